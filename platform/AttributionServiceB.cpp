// The second attribution provider the game uses; by default one that records nothing.
#include "platform/AttributionServiceB.h"

namespace {
class Quiet : public AttributionServiceB {
public:
    void Init(const std::string&) override {}
    void Start() override {}
    void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
};

std::shared_ptr<AttributionServiceB>& Slot() {
    static std::shared_ptr<AttributionServiceB> slot = std::make_shared<Quiet>();
    return slot;
}
}  // namespace

AttributionServiceB& AttributionServiceB::Main() { return *Slot(); }
void AttributionServiceB::SetMain(std::shared_ptr<AttributionServiceB> service) {
    Slot() = service ? std::move(service) : std::make_shared<Quiet>();
}
