// Journal lines of the second attribution layer: "init", "start" and "event".
#include "platform/FileAttributionB.h"

void FileAttributionB::Init(const std::string& devKey) {
    // Only whether a key was given: the key is a secret of the build.
    journal_->Write("B", {{"call", "init"}, {"keyGiven", !devKey.empty()}});
}

void FileAttributionB::Start() { journal_->Write("B", {{"call", "start"}}); }

void FileAttributionB::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    journal_->Write("B", {{"call", "event"}, {"name", name}, {"parameters", values}});
}
