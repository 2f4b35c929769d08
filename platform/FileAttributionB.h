// The second attribution layer's provider for this machine: every call becomes a line of the journal.
#pragma once
#include <memory>

#include "platform/AttributionJournal.h"
#include "platform/AttributionServiceB.h"

class FileAttributionB : public AttributionServiceB {
public:
    explicit FileAttributionB(std::shared_ptr<AttributionJournal> journal) : journal_(std::move(journal)) {}
    void Init(const std::string& devKey) override;
    void Start() override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

private:
    std::shared_ptr<AttributionJournal> journal_;
};
