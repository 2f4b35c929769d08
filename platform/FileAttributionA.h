// The first attribution layer's provider for this machine: every call becomes a line of the journal.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/AttributionJournal.h"
#include "platform/AttributionServiceA.h"

class FileAttributionA : public AttributionServiceA {
public:
    explicit FileAttributionA(std::shared_ptr<AttributionJournal> journal) : journal_(std::move(journal)) {}
    std::shared_ptr<Instance> GetInstance(const std::string& apiKey) override;

private:
    class FileInstance;
    std::shared_ptr<AttributionJournal> journal_;
    // Instances by key; the key itself is never written anywhere.
    std::map<std::string, std::shared_ptr<Instance>> instances_;
};
