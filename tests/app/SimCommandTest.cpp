// The balance simulator through its front door: short simulated spans of the real game.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "TempFolder.h"
#include "core/AbbrevationUtility.h"

namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;

// The tests run the sim command as a process and check what it leaves in its output folder: a
// timeline by the minute, an event log, a summary and the recorded presses. CSV rows become maps
// from the header's names to text, so the tests don't depend on column order. The files are held
// against one another, against a plain game run with the same presses, and against runs with
// another seed, policy or changed content. Each test has its own work folder, so outputs of
// different tests cannot mix.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> header;
    std::getline(in, line);
    std::istringstream h(line);
    for (std::string f; std::getline(h, f, ',');) header.push_back(f);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::map<std::string, std::string> row;
        size_t i = 0;
        for (std::string f; std::getline(l, f, ',') && i < header.size(); ++i) row[header[i]] = f;
        rows.push_back(row);
    }
    return rows;
}

json ReadJson(const fs::path& path) { return json::parse(TempFolder::ReadFile(path)); }

class SimCommandTest : public testing::Test {
protected:
    TempFolder work;
    FurlongResult Sim(std::vector<std::string> args) {
        args.insert(args.begin(), "sim");
        return RunFurlongProcess(args);
    }
    // A copy of the content with one field of one track's record changed from what it was.
    fs::path ContentWith(const std::string& mapName, const std::string& field,
                         const std::function<json(const json&)>& change) {
        const fs::path content = work / "content";
        // The source content stays untouched, because the edit is made in the copy. The copy does
        // not overwrite existing files, so a test can call this only once.
        fs::copy(fs::path(FURLONG_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        json tracks = ReadJson(content / "tracks.json");
        // Only the component with this map name is changed. The callback gets the current value,
        // so a test can scale a price without knowing it.
        for (json& o : tracks["objects"])
            for (json& c : o["components"])
                if (c["type"] == "MapManagment" && c["mapData"]["MapName"] == mapName)
                    c["mapData"][field] = change(c["mapData"][field]);
        TempFolder::WriteFile(content / "tracks.json", tracks.dump());
        return content;
    }
};

double Number(const std::string& s) { return std::stod(s); }
}  // namespace

TEST_F(SimCommandTest, ABuyerRunRecordsWhatItSawAndAPlainRunOfItsPressesShowsTheSameBalance) {
    const fs::path out = work / "out";
    const FurlongResult r = Sim({"--hours", "0.25", "--policy", "buyer", "--seed", "3", "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;

    const auto timeline = ReadCsv(out / "timeline.csv");
    // A quarter of an hour is 900 seconds, which gives 15 rows; the row for minute m is at index m
    // - 1 and the last one is stamped 900.
    ASSERT_EQ(timeline.size(), 15u) << "one row a minute";
    EXPECT_EQ(timeline.back().at("time_s"), "900");
    EXPECT_GT(Number(timeline.back().at("Meadow_level")), 10);
    EXPECT_EQ(timeline.front().at("Silverton_level"), "0") << "not owned yet";

    const json s = ReadJson(out / "summary.json");
    EXPECT_GE(s["player_levels"].size(), 4u);
    EXPECT_EQ(s["track_unlocks"][1]["track"], "Willowbrook");
    // Checked fatally before the number is read below, since a null there would make the
    // conversion throw.
    ASSERT_TRUE(s["track_unlocks"][1]["bought_s"].is_number()) << s.dump(1);
    EXPECT_GE(s["track_unlocks"][1]["bought_s"].get<double>(), s["track_unlocks"][1]["available_s"].get<double>());
    EXPECT_GT(s["longest_wait"]["seconds"].get<double>(), 0);
    // Every coin is accounted for: the start balance, what came in by source, what was spent.
    int64_t in = 8;
    for (auto& [source, coins] : s["coins_by_source"].items()) in += coins.get<int64_t>();
    // With S as the sum over all sources, 8 + S less the coins spent must equal the final balance.
    // A source that is missing or counted twice breaks the equation.
    EXPECT_EQ(in - s["coins_spent"].get<int64_t>(), s["final"]["balance"].get<int64_t>());
    EXPECT_GT(s["coins_by_source"]["crossings"].get<int64_t>(), 0);

    const auto events = ReadCsv(out / "events.csv");
    std::map<std::string, int> kinds;
    for (auto& e : events) ++kinds[e.at("kind")];
    EXPECT_GT(kinds["level_up"], 10);
    EXPECT_GE(kinds["track_bought"], 1);
    EXPECT_GE(kinds["player_level"], 3);
    EXPECT_EQ(kinds["player_level"], kinds["level_bonus"]) << "every level-up panel is closed";

    // The same seed, clock and presses in a plain headless run: the same balance at each minute.
    for (int minute : {5, 15}) {
        // Each replay starts from an empty save, so the 15-minute run does not build on the
        // 5-minute one.
        TempFolder save;
        const auto row = timeline.at(static_cast<size_t>(minute - 1));
        const fs::path dump = work / ("ui" + std::to_string(minute) + ".json");
        const FurlongResult replay = RunFurlongProcess(
            {"--headless", "--seed", "3", "--now", "2026-12-22T10:00:00", "--script", (out / "actions.txt").string(),
             "--run-for", std::to_string(minute * 60), "--save-dir", save.Path().string(), "--dump-ui", dump.string()});
        ASSERT_EQ(replay.code, 0) << replay.err;
        const json ui = ReadJson(dump);
        const int64_t balance = std::stoll(row.at("balance"));
        // The label is rounded from a float, so the expected text takes the same conversion. The
        // stored value checked below is the exact balance.
        EXPECT_EQ(ui["Main_Coin_txt"]["text"], "$ " + AbbrevationUtility::AbbreviateNumber(static_cast<float>(balance)));
        EXPECT_EQ(ui["MainLevel_txt"]["text"], "Level " + row.at("level"));
        const FurlongResult stored = RunFurlongProcess({"prefs", "get", "TotalCoins", "--save-dir", save.Path().string()});
        EXPECT_EQ(stored.out, row.at("balance") + "\n") << "minute " << minute;
    }
}

TEST_F(SimCommandTest, TheSameSeedTwiceGivesTheSameFilesAndAnotherSeedOtherEvents) {
    auto run = [&](const std::string& seed, const std::string& name) {
        const FurlongResult r = Sim({"--hours", "0.1", "--seed", seed, "--out", (work / name).string()});
        EXPECT_EQ(r.code, 0) << r.err;
    };
    run("7", "a");
    run("7", "b");
    run("8", "c");
    for (const char* f : {"timeline.csv", "events.csv", "actions.txt"})
        EXPECT_EQ(TempFolder::ReadFile(work / "a" / f), TempFolder::ReadFile(work / "b" / f)) << f;
    // Two empty files would also be equal, so the comparison above needs this.
    EXPECT_FALSE(TempFolder::ReadFile(work / "a" / "timeline.csv").empty());
    // Only the event logs must differ between seeds.
    EXPECT_NE(TempFolder::ReadFile(work / "a" / "events.csv"), TempFolder::ReadFile(work / "c" / "events.csv"));
}

TEST_F(SimCommandTest, ADearerTrackIsBoughtLater) {
    // Six seeds, since a lucky bonus coin can pay for either price at once.
    auto boughtAt = [&](const std::string& name, const std::vector<std::string>& extra) {
        // Twelve simulated minutes for each of six seeds, with three jobs at a time. The extra
        // options go last, so both calls share the same base.
        std::vector<std::string> args{"--hours", "0.2", "--seeds", "1..6", "-j", "3", "--out", (work / name).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const FurlongResult r = Sim(args);
        EXPECT_EQ(r.code, 0) << r.err;
        const json s = ReadJson(work / name / "summary.json");
        const json& t = s["track_unlocks"][1];
        EXPECT_EQ(t["track"], "Willowbrook");
        // All six seeds must have bought the track; otherwise the two medians would be taken over
        // different sets of runs.
        EXPECT_EQ(t["bought"]["seeds"], 6) << name;
        std::vector<double> each;
        for (const json& seed : s["per_seed"]) each.push_back(seed["track_unlocks"][1]["bought_s"].get<double>());
        return std::make_pair(t["bought"].value("median", 0.0), each);
    };
    const auto plain = boughtAt("plain", {});
    const fs::path dearer =
        ContentWith("Willowbrook", "UnlockPrice_", [](const json& price) { return 2 * price.get<int64_t>(); });
    const auto dear = boughtAt("dearer", {"--content", dearer.string()});
    // The median must move by more than ten seconds, while a single seed need only not buy
    // earlier.
    EXPECT_GT(dear.first, plain.first + 10);
    for (size_t i = 0; i < plain.second.size() && i < dear.second.size(); ++i)
        EXPECT_GE(dear.second[i], plain.second[i]) << "seed " << i + 1;
}

TEST_F(SimCommandTest, TheIdlePlayerBuysNothingButCollects) {
    const fs::path out = work / "idle";
    const FurlongResult r = Sim({"--hours", "0.1", "--policy", "idle", "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const json s = ReadJson(out / "summary.json");
    EXPECT_EQ(s["purchases"], 0);
    // No purchase ends the wait, so it is reported as lasting to the end of the run.
    EXPECT_TRUE(s["longest_wait"]["until_end"].get<bool>());
    EXPECT_EQ(s["coins_spent"], 0);
    EXPECT_GT(s["coins_by_source"]["bonus_coins"].get<int64_t>(), 0) << "the bonus coin is tapped";
    // The log may hold nothing but bonus coins: any purchase or level-up would show as another
    // kind.
    for (auto& e : ReadCsv(out / "events.csv")) EXPECT_EQ(e.at("kind"), "bonus_coin");
    const auto timeline = ReadCsv(out / "timeline.csv");
    EXPECT_EQ(timeline.back().at("Meadow_level"), "1");
}

TEST_F(SimCommandTest, SeveralSeedsRunAsChildrenAndGiveMediansBandsAndTheReport) {
    const fs::path out = work / "seeds";
    const FurlongResult r = Sim({"--hours", "0.1", "--seeds", "1..3", "-j", "3", "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("sim-s/s"), std::string::npos) << "progress lines on a stderr that is no terminal";
    const json s = ReadJson(out / "summary.json");
    EXPECT_EQ(s["seeds"], json({1, 2, 3}));
    ASSERT_FALSE(s["player_levels"].empty());
    // Index 0 is level 1, so index 1 is the first level that has to be reached by playing.
    const json& level2 = s["player_levels"][1];
    EXPECT_EQ(level2["level"], 2);
    EXPECT_LE(level2["min"].get<double>(), level2["median"].get<double>());
    EXPECT_LE(level2["median"].get<double>(), level2["max"].get<double>());
    // 0.1 hours are six minutes, which gives one row of bands a minute.
    EXPECT_EQ(ReadCsv(out / "bands.csv").size(), 6u);

    // A child plays exactly what a single run of its seed plays.
    const fs::path single = work / "single";
    ASSERT_EQ(Sim({"--hours", "0.1", "--seed", "2", "--out", single.string()}).code, 0);
    // Byte equality shows that running beside other children does not disturb a seed's play.
    EXPECT_EQ(TempFolder::ReadFile(out / "seed-2" / "timeline.csv"), TempFolder::ReadFile(single / "timeline.csv"));

    const std::string html = TempFolder::ReadFile(out / "report.html");
    size_t svgs = 0;
    // The search resumes one character after each hit, so it moves on and counts each opening tag
    // once.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++svgs;
    EXPECT_EQ(svgs, 4u) << "every plot drawn";
    for (const char* png : {"balance.png", "level.png", "wait.png", "tracks.png"}) EXPECT_TRUE(fs::exists(out / png)) << png;
}

TEST_F(SimCommandTest, AStartFromASaveUsesACopyAndLeavesTheSaveAlone) {
    const fs::path save = work / "save";
    ASSERT_EQ(RunFurlongProcess({"--headless", "--run-for", "2", "--save-dir", save.string()}).code, 0);
    ASSERT_EQ(RunFurlongProcess({"prefs", "set", "TotalCoins", "text", "5000", "--save-dir", save.string()}).code, 0);
    // Maps each relative path to the file's bytes, so a snapshot taken before can be compared with
    // one taken after.
    auto files = [&] {
        std::map<std::string, std::string> all;
        for (auto& e : fs::recursive_directory_iterator(save))
            if (e.is_regular_file()) all[fs::relative(e.path(), save)] = TempFolder::ReadFile(e.path());
        return all;
    };
    const auto before = files();

    const fs::path out = work / "out";
    const FurlongResult r = Sim({"--hours", "0.05", "--from-save", save.string(), "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = ReadCsv(out / "events.csv");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().at("kind"), "level_up");
    // 5000 - 4 = 4996: the first level-up costs 4, and nothing was earned before it. This shows
    // that the run started from the saved balance and not from a new game's 8.
    EXPECT_EQ(events.front().at("balance"), "4996") << "the saved balance, less the first level-up";
    const auto after = files();
    // Equal counts together with equal bytes for each earlier name mean that no file was added,
    // removed or changed.
    EXPECT_EQ(after.size(), before.size());
    for (auto& [name, bytes] : before) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;

    // A save a game is playing is not copied half written.
    const int held = ::open((save / "furlong.lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const FurlongResult busy = Sim({"--hours", "0.05", "--from-save", save.string(), "--out", (work / "busy").string()});
    ::close(held);
    EXPECT_NE(busy.code, 0);
    EXPECT_NE(busy.err.find("is in use by another Furlong"), std::string::npos) << busy.err;
}

TEST_F(SimCommandTest, BadOptionsAreClearErrors) {
    // Each case has one mistake and expects a message about that option or folder. Only a non-zero
    // exit code is required, not a particular one.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--hours", "1"}, "--out FOLDER is needed"},
        {{"--seeds", "5..1", "--out", "x"}, "--seeds: expected a range"},
        {{"--now", "soon", "--out", "x"}, "--now: expected a local date and time"},
        {{"--policy", "lazy", "--out", "x"}, "--policy"},
        {{"--from-save", "/no/such/folder", "--out", (work / "o").string()}, "is not a folder"},
    };
    for (const Case& c : cases) {
        const FurlongResult r = Sim(c.args);
        EXPECT_NE(r.code, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(SimCommandTest, TheCheckWarnsWhereTheBuyerWaitsTooLongNamingTrackAndLevel) {
    // The exit code carries the verdict: 0 when no wait is over the limit, 1 when one is, and 2
    // when the limit cannot be read. No output folder is passed, so a check must run without one.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::vector<const char*> says;
    } cases[] = {
        {{"--max-wait", "2h"}, 0, {"check: 0 wait(s) over 2h00m00s"}},
        {{"--max-wait", "5m"}, 1, {"waited", "for Crownhill (limit 0h05m00s)", "the last purchase was"}},
        {{"--max-wait", "soon"}, 2, {"--max-wait: expected a time"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const FurlongResult r = Sim(args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        // Both streams are searched as one text, so a case need not say which of them carries its
        // message.
        for (const char* s : c.says) EXPECT_NE((r.out + r.err).find(s), std::string::npos) << s << "\n" << r.out << r.err;
    }
    // A first level-up that nobody can pay for: the wall is named by track and level.
    const fs::path wall = ContentWith("Meadow", "StartingLevelUpdateValue", [](const json&) { return 100000000; });
    const FurlongResult r = Sim({"--check", "--hours", "0.1", "--max-wait", "5m", "--content", wall.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("for Meadow level 2 (still waiting at the end)"), std::string::npos) << r.out;
}

TEST_F(SimCommandTest, TheActivePlayerVisitsTapsWatchesVideosAndIsPaidForTheTimeAway) {
    const fs::path out = work / "active";
    // 1.2 hours are 72 minutes: a visit of 6, an hour away, and a second visit of 6. The times and
    // row numbers below follow from this.
    const FurlongResult r = Sim({"--hours", "1.2", "--policy", "active", "--visit-minutes", "6", "--away-hours", "1",
                                 "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const json s = ReadJson(out / "summary.json");
    EXPECT_GT(s["track_taps"].get<int>(), 20);
    std::vector<std::map<std::string, std::string>> welcome;
    std::map<std::string, int> videos, rewards;
    int level = 1, exactBonuses = 0;
    for (auto& e : ReadCsv(out / "events.csv")) {
        // Relies on the log's order: the level must be updated before the reward that depends on
        // it is read. The first six characters of the text are skipped and the number after them
        // is taken.
        if (e.at("kind") == "player_level") level = std::stoi(e.at("what").substr(6));
        if (e.at("kind") == "video") ++videos[e.at("what")];
        if (e.at("kind") == "video_reward") ++rewards[e.at("what")];
        // From level 5 to 9 the bonus is 1000 times the level, paid twice through the video: the
        // reward is measured alone, with no crossing mixed in.
        if (e.at("kind") == "video_reward" && e.at("what") == "levelUp_Pnl" && level >= 5 && level <= 9) {
            EXPECT_EQ(std::stoll(e.at("amount")), 2000 * level) << "level " << level;
            ++exactBonuses;
        }
        // Paid on closing the panel, or twice through its video.
        if (e.at("kind") == "welcome_back" || (e.at("kind") == "video_reward" && e.at("what") == "WelComeBack_pnl"))
            welcome.push_back(e);
    }
    ASSERT_EQ(welcome.size(), 1u) << "one return after an hour away";
    EXPECT_GT(std::stoll(welcome[0].at("amount")), 0);
    // The second visit starts after 6 + 60 = 66 minutes, at 3960 seconds; the 15 seconds leave
    // time to close the panel or watch its video.
    EXPECT_NEAR(Number(welcome[0].at("time_s")), 66 * 60, 15) << "paid as the second visit starts";
    EXPECT_EQ(s["coins_by_source"]["welcome_back"].get<int64_t>(), std::stoll(welcome[0].at("amount")));
    // The hour away is 3600 seconds by itself, so counting it as a wait would reach this bound.
    EXPECT_LT(s["longest_wait"]["seconds"].get<double>(), 3600) << "time away is no wait for a purchase";

    // The level-up panel's and the investment's videos pay; a boost's video is taken.
    EXPECT_GT(videos["levelUp_Pnl"], 2);
    // Each level-up video that was watched must have its reward, with none lost and none paid
    // twice.
    EXPECT_EQ(rewards["levelUp_Pnl"], videos["levelUp_Pnl"]);
    EXPECT_GE(exactBonuses, 2);
    EXPECT_GT(videos["BoostTime_pnl"] + videos["Plus2Hores_pnl"] + videos["Twox_Experience_pnl"], 0);
    // The books balance with the rewards in them.
    int64_t in = 8;
    for (auto& [source, coins] : s["coins_by_source"].items()) in += coins.get<int64_t>();
    EXPECT_EQ(in - s["coins_spent"].get<int64_t>(), s["final"]["balance"].get<int64_t>());
    EXPECT_GT(s["coins_by_source"]["videos"].get<int64_t>(), 0);

    // While away nothing runs: the rows keep the balance and earn nothing.
    const auto timeline = ReadCsv(out / "timeline.csv");
    ASSERT_EQ(timeline.size(), 72u);
    // Minutes 7 to 66 are the 60 rows away, at indexes 6 to 65. They are compared with index 5,
    // the last minute of the first visit; the welcome payment comes after them.
    for (size_t minute = 7; minute <= 66; ++minute) {
        EXPECT_EQ(timeline[minute - 1].at("income_per_min"), "0") << minute;
        EXPECT_EQ(timeline[minute - 1].at("balance"), timeline[5].at("balance")) << minute;
    }
}

TEST_F(SimCommandTest, TheBuyerOpensGiftBoxesAndClaimsCompleteMegaHorses) {
    const fs::path out = work / "gifts";
    const FurlongResult r = Sim({"--hours", "0.25", "--seed", "3", "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::map<std::string, std::string>> boxes, claims;
    int levels = 0;
    for (auto& e : ReadCsv(out / "events.csv")) {
        if (e.at("kind") == "gift_box") boxes.push_back(e);
        if (e.at("kind") == "mega_claim") claims.push_back(e);
        if (e.at("kind") == "player_level") ++levels;
    }
    // One box a level-up, opened at once; the lowest slot of the first track fills first.
    EXPECT_EQ(static_cast<int>(boxes.size()), levels);
    ASSERT_GE(boxes.size(), 3u);
    // Three boxes complete this horse, so the first shows 1/3 and the third, at index 2, shows
    // 3/3.
    EXPECT_EQ(boxes[0].at("what"), "Meadow Thunder 1/3");
    EXPECT_EQ(boxes[2].at("what"), "Meadow Thunder 3/3");
    ASSERT_FALSE(claims.empty());
    EXPECT_EQ(claims[0].at("what"), "Meadow Thunder");
    EXPECT_EQ(claims[0].at("amount"), "500") << "its coin gift";
    // The claim may come at the same second as the third box but not before it.
    EXPECT_GE(Number(claims[0].at("time_s")), Number(boxes[2].at("time_s")));
    const json s = ReadJson(out / "summary.json");
    // The summary must count at least this one gift of 500 coins among its sources.
    EXPECT_GE(s["coins_by_source"]["gifts"].get<int64_t>(), 500);
    // The claimed horse runs on its track.
    const auto timeline = ReadCsv(out / "timeline.csv");
    EXPECT_GE(std::stoi(timeline.back().at("Meadow_horses")), 3);
}
