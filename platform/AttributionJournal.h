// Where the attribution layers write what they are asked: one JSON object per line, with the local
// time, in a file of the save folder. Nothing leaves the machine and no key is written.
#pragma once
#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

class AttributionJournal {
public:
    explicit AttributionJournal(std::filesystem::path file) : file_(std::move(file)) {}
    // Adds "service" and "time" (local, from the wall clock) to `record` and appends it. A file
    // that cannot be written is logged once and the record dropped.
    void Write(const std::string& service, nlohmann::json record);
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::mutex mutex_;
    bool reported_ = false;
};
