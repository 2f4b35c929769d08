// Console log lines go to stderr, the optional log file and the test sink.
#include "platform/Log.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <mutex>

namespace Log {
namespace {
struct State {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    std::vector<Sink> sinks;
};
State& S() {
    static State s;
    return s;
}

void Write(Level level, std::string_view message) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    const char* tag = level == Level::Error ? "[error] " : "[info] ";
    if (s.echo) std::cerr << tag << message << '\n';
    if (s.file.is_open()) {
        s.file << tag << message << '\n';
        s.file.flush();
    }
    for (auto& sink : s.sinks)
        if (sink) sink(level, message);
}
}  // namespace

void Info(std::string_view message) { Write(Level::Info, message); }
void Error(std::string_view message) { Write(Level::Error, message); }

void OpenFile(const std::filesystem::path& path) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void SetEcho(bool echo) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void SetSink(Sink sink) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    if (sink) s.sinks.push_back(std::move(sink));
}

Capture::Capture() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back([this](Level l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}

Capture::~Capture() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.sinks.empty()) s.sinks.pop_back();
}

bool Capture::Contains(std::string_view part, Level level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(part) != std::string::npos;
    });
}

bool Capture::Contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}
}  // namespace Log
