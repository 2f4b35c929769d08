// The log file: a local time on every line, bounded by rotation, error lines written at once.
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <regex>

#include "TempFolder.h"

namespace {
// Echo and the open file are state of Log itself and outlive a test, so the fixture sets both
// back. The destructor body runs before folder is destroyed, so the log is pointed elsewhere while
// the folder still exists.
struct LogTest : testing::Test {
    LogTest() { Log::SetEcho(false); }
    ~LogTest() override {
        Log::OpenFile({});
        Log::SetEcho(true);
    }
    TempFolder folder;
};

TEST_F(LogTest, EveryLineHasItsLocalTimeAndErrorsAreWrittenAtOnce) {
    const auto file = folder / "furlong.log";
    Log::OpenFile(file);
    Log::Info("first");
    Log::Error("broken");  // an error line writes out what is buffered, itself included
    // Read with no Flush before it, so both lines are found only if Error wrote out the buffer.
    const std::string text = TempFolder::ReadFile(file);
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|error)\] (first|broken))");
    std::istringstream lines(text);
    std::string l;
    int n = 0;
    while (std::getline(lines, l)) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        ++n;
    }
    EXPECT_EQ(n, 2);
}

TEST_F(LogTest, TheFileRotatesAtItsLimitAndKeepsAFew) {
    const auto file = folder / "furlong.log";
    Log::OpenFile(file, 4096, 2);
    // Each line has at least 20 characters, so the run writes over 40000 bytes, far beyond three
    // files of 4096, and the oldest must be dropped.
    for (int i = 0; i < 2000; ++i) Log::Info("line " + std::to_string(i) + " of a long run");
    Log::Flush();
    EXPECT_TRUE(std::filesystem::exists(folder / "furlong.1.log"));
    EXPECT_TRUE(std::filesystem::exists(folder / "furlong.2.log"));
    EXPECT_FALSE(std::filesystem::exists(folder / "furlong.3.log"));
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) total += entry.file_size();
    // The current file plus two rotated ones, 12288 bytes at most.
    EXPECT_LE(total, 3u * 4096);
    EXPECT_NE(TempFolder::ReadFile(file).find("line 1999 of"), std::string::npos) << "the newest lines are in the file";
}
}  // namespace
