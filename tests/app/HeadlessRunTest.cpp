// The headless game through its front door: runs, scripts, UI dumps, repeatability and bad input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "TempFolder.h"

namespace {
// Starts the built game as a separate process without a window and judges it by its exit code, its
// output, its UI dumps and its saved preferences. Each test takes the fixed seed and clock from
// Base, appends its own options and often reads the store back with a second `prefs` process. The
// save folder lasts for the whole test, so a later process sees what an earlier one wrote.
// Scripts, dumps and altered content go to the work folder, apart from the save.
struct HeadlessRunTest : ::testing::Test {
    TempFolder save;
    TempFolder work;
    std::vector<std::string> Base(double seconds) {
        // The order matters to callers: one test replaces index 4, the save folder, and another
        // cuts the last two entries, the clock option and its value.
        return {"--headless", "--run-for", std::to_string(seconds), "--save-dir", save.Path().string(), "--seed", "5",
                "--now", "2026-12-22T10:00:00"};
    }
    std::string Script(const std::string& text, const std::string& name = "script.txt") {
        const auto path = work / name;
        TempFolder::WriteFile(path, text);
        return path.string();
    }
};
}  // namespace

TEST_F(HeadlessRunTest, RunsQuitsNormallyAndSavesTheQuitStamp) {
    auto args = Base(3);
    args.insert(args.end(), {"--dump-ui", (work / "ui.json").string()});
    FurlongResult r = RunFurlongProcess(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto ui = nlohmann::json::parse(TempFolder::ReadFile(work / "ui.json"));
    ASSERT_TRUE(ui.contains("Canvas"));
    EXPECT_TRUE(ui["Canvas"]["active"].get<bool>());
    // A new process reads the stamp, so it must have reached the store before the game exited;
    // 10:00:00 plus 3 simulated seconds is 10:00:03.
    FurlongResult stamp = RunFurlongProcess({"prefs", "get", "OffLineGameEarnig", "--save-dir", save.Path().string()});
    EXPECT_EQ(stamp.out, "12/22/2026 10:00:03 AM\n") << "the wall clock advanced with simulated time";
}

TEST_F(HeadlessRunTest, TheSameSeedAndClockRepeatTheRun) {
    auto a = Base(130);
    // The dump goes to standard output here, which lets the two runs be compared as plain strings.
    a.insert(a.end(), {"--dump-ui", "-"});
    const FurlongResult first = RunFurlongProcess(a);
    TempFolder otherSave;
    // The second run needs an empty folder of its own; in the first one it would start from the
    // save the first run left.
    a[4] = otherSave.Path().string();
    const FurlongResult second = RunFurlongProcess(a);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
}

TEST_F(HeadlessRunTest, ScriptedClicksAreRefusedOnInactiveOrUnknownObjects) {
    auto args = Base(2);
    // Both clicks fail for different reasons, yet the exit code stays 0: a refused click is logged
    // and the script goes on.
    args.insert(args.end(), {"--script", Script("at 0.5 click MainLevelUp_btn\nat 1 click NoSuchThing\n")});
    const FurlongResult r = RunFurlongProcess(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("click MainLevelUp_btn: refused, the button is not active"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("click NoSuchThing: no such object"), std::string::npos);
}

TEST_F(HeadlessRunTest, ScriptQuitEndsTheRunEarlyAndDumpsOnTheWay) {
    // The limit of 600 s is far beyond the scripted quit at 2 s, so the stamp of 10:00:02 can only
    // come from the script ending the run.
    auto args = Base(600);
    const auto dump = (work / "mid.json").string();
    args.insert(args.end(), {"--script", Script("at 1 dump-ui " + dump + "\nat 2 quit\n")});
    const FurlongResult r = RunFurlongProcess(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(TempFolder::ReadFile(dump).empty());
    FurlongResult stamp = RunFurlongProcess({"prefs", "get", "OffLineGameEarnig", "--save-dir", save.Path().string()});
    EXPECT_EQ(stamp.out, "12/22/2026 10:00:02 AM\n");
}

TEST_F(HeadlessRunTest, BadScriptsAndOptionsAreClearErrors) {
    struct Case {
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {{"--script", Script("at soon click X\n", "a.txt")}, "expected a time in seconds"},
        {{"--script", Script("at 1 dance\n", "b.txt")}, "unknown action \"dance\""},
        {{"--script", Script("at 1 click\n", "c.txt")}, "\"click\" takes 1 argument"},
        {{"--now", "yesterday"}, "--now: expected a local date and time"},
    };
    for (const Case& c : cases) {
        auto args = Base(1);
        // Base ends with the clock option, and one case supplies its own bad one; without the cut
        // that option would be given twice.
        args.resize(args.size() - 2);  // without --now
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const FurlongResult r = RunFurlongProcess(args);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(HeadlessRunTest, AnUnusableSaveFolderStopsTheStart) {
    // A regular file stands where a parent folder is needed, so the folder "sub" cannot be created
    // beneath it.
    TempFolder::WriteFile(work / "file", "x");
    const FurlongResult r = RunFurlongProcess({"--headless", "--run-for", "1", "--save-dir", (work / "file" / "sub").string()});
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.empty());
}

TEST_F(HeadlessRunTest, AMalformedContentFileNamesTheFileAndField) {
    // A copy of the content with one field of the wrong kind.
    const auto content = work / "content";
    std::filesystem::copy(std::filesystem::path(FURLONG_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    auto game = nlohmann::json::parse(TempFolder::ReadFile(content / "game.json"));
    // The loop takes references, since a change to copies would leave the parsed document, and so
    // the file written below, as it was.
    for (auto& o : game["objects"])
        if (o["name"] == "GameManager") o["components"][0]["MapTargetLevelList"] = "ten";
    TempFolder::WriteFile(content / "game.json", game.dump());
    auto args = Base(1);
    args.insert(args.end(), {"--content-dir", content.string()});
    const FurlongResult r = RunFurlongProcess(args);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("content/game.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("MapTargetLevelList: expected a list of whole numbers"), std::string::npos) << r.err;
}

// The run's earnings count on from the default and are saved; the unreadable text is kept aside,
// and the log says so once, not at every crossing.
TEST_F(HeadlessRunTest, ABalanceThatIsNotANumberIsReportedOnceAndTheRunsEarningsAreKept) {
    // The type is text because an int preference would refuse "12abc" before the game ever saw it.
    ASSERT_EQ(RunFurlongProcess({"prefs", "set", "TotalCoins", "text", "12abc", "--save-dir", save.Path().string()}).code, 0);
    const FurlongResult r = RunFurlongProcess(Base(120));
    EXPECT_EQ(r.code, 0) << "the game keeps running";
    size_t reports = 0;
    // The search resumes one character past each hit, so every report in the log is counted, and a
    // repeated one makes the count 2.
    for (size_t at = r.err.find("\"TotalCoins\" is not"); at != std::string::npos; at = r.err.find("\"TotalCoins\" is not", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << r.err;
    const FurlongResult coins = RunFurlongProcess({"prefs", "get", "TotalCoins", "--save-dir", save.Path().string()});
    EXPECT_GT(std::stoll(coins.out), 8) << "what the run earned is saved";
    const FurlongResult kept = RunFurlongProcess({"prefs", "get", "TotalCoins.unreadable", "--save-dir", save.Path().string()});
    EXPECT_EQ(kept.out, "12abc\n");
}
