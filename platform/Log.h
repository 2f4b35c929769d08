// The console log: information and error lines, to stderr and to a rotating log file in the save folder.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Log {
enum class Level { Info, Error };

void Info(std::string_view message);
void Error(std::string_view message);

// Sends the log to this file as well (appends; each line with its local time). When it passes
// `maxBytes` it becomes NAME.1.log and so on, `keepFiles` of them kept. An empty path closes it.
void OpenFile(const std::filesystem::path& path, size_t maxBytes = 1 << 20, size_t keepFiles = 3);
// Writes out what is buffered (done by itself every second, at each error line and at exit).
void Flush();
// Turns the stderr copy on or off (tests keep it quiet).
void SetEcho(bool echo);

// Test hook: every line also goes to this sink while it is set.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

// Collects lines for the lifetime of the object (tests).
class Capture {
public:
    Capture();
    ~Capture();
    struct Line {
        Level level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view part, Level level) const;
    bool Contains(std::string_view part) const;

private:
    std::vector<Line> lines_;
};
}  // namespace Log
