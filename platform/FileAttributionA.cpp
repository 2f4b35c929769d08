// Journal lines of the first attribution layer: "optIn", "connect" and "event".
#include "platform/FileAttributionA.h"

// Hands out one instance per API key, and each instance turns its calls into journal lines under
// the tag "A". The instances share the provider's journal and keep it alive through shared
// ownership.
class FileAttributionA::FileInstance : public AttributionServiceA::Instance {
public:
    explicit FileInstance(std::shared_ptr<AttributionJournal> journal) : journal_(std::move(journal)) {}
    void OptIn(const std::vector<std::string>& names) override { journal_->Write("A", {{"call", "optIn"}, {"parameters", names}}); }
    void Connect() override { journal_->Write("A", {{"call", "connect"}}); }
    void SendEvent(const std::string& name) override { journal_->Write("A", {{"call", "event"}, {"name", name}}); }

private:
    std::shared_ptr<AttributionJournal> journal_;
};

std::shared_ptr<AttributionServiceA::Instance> FileAttributionA::GetInstance(const std::string& apiKey) {
    // A new key gets an empty slot here, filled below; a known key returns its existing instance.
    auto& slot = instances_[apiKey];
    if (!slot) slot = std::make_shared<FileInstance>(journal_);
    return slot;
}
