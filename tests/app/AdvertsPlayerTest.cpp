// What a player meets of the adverts, run as the built game headless with its house adverts:
// rewarded videos from the game's buttons, their retries, display failures, the interstitial after
// a level-up, the level milestone in the attribution journal, and bad advert settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "ScriptedGame.h"
#include "TempFolder.h"
#include "core/TargetTime.h"
#include "platform/Clock.h"

namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;
// The content in the source tree is shared by all tests and is only read. A test that changes
// settings works on the copy from EditableContent().
const fs::path kContent = fs::path(FURLONG_SOURCE_DIR) / "content";

// Each launch is a separate process, so nothing carries over in memory. The save folder holds what
// passes from one launch to the next, and the second folder holds the script, the dumps and the
// audio log that the test reads afterwards.
class AdvertsPlayerTest : public testing::Test {
protected:
    FurlongResult Furlong(std::vector<std::string> args) const { return RunFurlongProcess(std::move(args)); }
    void Pref(const std::string& key, const std::string& type, const std::string& value) {
        ASSERT_EQ(Furlong({"prefs", "--save-dir", save_->Path().string(), "set", key, type, value}).code, 0);
    }
    // Asks the game's own prefs command, so tests see the stored text just as the game wrote it.
    // One trailing newline is cut, and a key that was never stored reads as an empty string.
    std::string Stored(const std::string& key) const {
        std::string out = Furlong({"prefs", "--save-dir", save_->Path().string(), "get", key}).out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // Coins earned by crossings: one per point of experience at the first track's earning of 1.
    int64_t Coins() const { return std::stoll(Stored("TotalCoins")); }
    // A missing value counts as 0. The experience is stored as a float, so it is rounded before it
    // is compared with whole coins.
    int64_t Experience() const {
        const std::string v = Stored("zuri_deng_ji_pro");
        return v.empty() ? 0 : std::llround(std::stod(v));
    }

    // A headless run from `now`; "dump NAME" lines of the script write dumps that Dump() reads.
    FurlongResult Play(const std::string& now, double seconds, const std::string& script,
                       std::vector<std::string> extra = {}) {
        ScriptedGame::WriteScript(io_.Path(), script);
        // The fixed seed and the given start time make runs repeatable, so a test can expect exact
        // amounts and times.
        std::vector<std::string> args = {"--headless", "--seed", "3", "--run-for", std::to_string(seconds), "--now", now,
                                         "--save-dir", save_->Path().string(), "--content-dir", content_.string(),
                                         "--script", (io_ / "script.txt").string(), "--audio-log",
                                         (io_ / "audio.jsonl").string()};
        // Extra options go after the standard ones.
        args.insert(args.end(), extra.begin(), extra.end());
        FurlongResult r = Furlong(args);
        // A bad exit code is reported together with the process's error output, but the test goes
        // on and can still show what its dumps contain.
        EXPECT_EQ(r.code, 0) << r.err;
        lastRun_ = seconds;
        return r;
    }
    // A missing dump fails the test and yields an empty object, so Shown() answers false
    // afterwards instead of throwing.
    json Dump(const std::string& name) const {
        std::ifstream in(io_ / (name + ".json"));
        EXPECT_TRUE(in) << "no dump " << name;
        return in ? json::parse(in) : json::object();
    }
    // False both for an object that is absent from the dump and for one that is there but
    // inactive. Tests that need to know an advert was not there at all use contains() instead.
    static bool Shown(const json& dump, const std::string& name) {
        return dump.contains(name) && dump[name].value("active", false);
    }
    // "play" and "stop" of the music, in order, without the stop of the quit.
    std::vector<std::string> MusicEvents() const {
        std::vector<std::pair<std::string, double>> all;
        std::ifstream in(io_ / "audio.jsonl");
        for (std::string line; std::getline(in, line);) {
            const json e = json::parse(line);
            if (e["clip"] == "bg") all.emplace_back(e["event"], e["time"]);
        }
        // Quitting also stops the music. A last "stop" within 0.05 s of the end of the run is
        // taken as that one and dropped: in a 30 s run a stop at 29.97 s goes, while one at 14 s
        // stays. This relies on lastRun_, which Play() sets.
        if (!all.empty() && all.back().first == "stop" && all.back().second >= lastRun_ - 0.05) all.pop_back();
        std::vector<std::string> out;
        for (auto& [event, time] : all) out.push_back(event);
        return out;
    }
    // The journal lies in the save folder, so it spans all launches with that folder. If no
    // journal was written the result is empty, not an error.
    std::vector<json> Attribution() const {
        std::vector<json> out;
        std::ifstream in(*save_ / "attribution.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    // A first run that leaves a player who quit at 10:00 with one horse on the first track.
    void FirstRun() { Play("2026-12-22T09:59:55", 5, ""); }
    // A copy of the content for this test to edit.
    const fs::path& EditableContent() {
        // Copies once for each test: later calls find content_ already changed and return the same
        // folder, edits included. Runs started after the first call use the copy.
        if (content_ == kContent) {
            content_ = io_ / "content";
            fs::copy(kContent, content_, fs::copy_options::recursive);
        }
        return content_;
    }

    std::optional<TempFolder> save_{std::in_place};  // a fresh one for each case of a table
    TempFolder io_;
    fs::path content_ = kContent;
    double lastRun_ = 0;
};

TEST_F(AdvertsPlayerTest, WelcomeBackClaimX2PlaysTheVideoCardAndPaysTwiceTheOfflineAmount) {
    FirstRun();
    // The first run quit at 10:00, so this launch is three hours later. The panel is dumped before
    // the click, because the offered amount has to be read while it is still open, and ad-earn
    // ends the video early.
    Play("2026-12-22T13:00:00", 30,
         "at 12 dump before\n"
         "at 12 click WelcomeBack_Video_btn\n"
         "at 14 dump playing\n"
         "at 14 ad-earn\n"
         "at 15 dump after\n");
    const json before = Dump("before"), playing = Dump("playing"), after = Dump("after");
    ASSERT_TRUE(Shown(before, "WelComeBack_pnl"));
    const int64_t offline = std::stoll(before["WelcomeBack_Coins_txt"]["text"].get<std::string>());
    EXPECT_EQ(offline, 9) << "one horse earning 1, three hours, times 3";
    ASSERT_TRUE(Shown(playing, "HouseAd_Rewarded"));
    EXPECT_TRUE(Shown(playing, "HouseAd_Picture"));
    EXPECT_TRUE(Shown(playing, "HouseAd_Close_btn"));
    // The video lasts 5 s and was started 2 s before this dump, so 3 s remain.
    EXPECT_EQ(playing["HouseAd_Countdown_txt"]["text"], "Reward in 3 s");
    EXPECT_FALSE(Shown(after, "HouseAd_Rewarded"));
    EXPECT_FALSE(Shown(after, "WelComeBack_pnl"));
    // 8 coins come from neither crossings nor the claim. With the offline amount of 9 the video
    // pays 18, so the total is 26 plus one coin for each point of experience.
    EXPECT_EQ(Coins(), 8 + Experience() + 2 * offline);
    EXPECT_EQ(Stored("sum_count_"), "1");
    // The music starts with the game, stops for the video and starts again when it closes.
    EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"play", "stop", "play"}));
}

TEST_F(AdvertsPlayerTest, AVideoPlaysToItsEndByItselfAndClosingItEarlyGrantsAndCountsNothing) {
    FirstRun();
    // The first video is closed after 1 s of its 5 s. The second runs untouched from second 15, so
    // 1 s is left at 19 and it has ended by 21.
    Play("2026-12-22T13:00:00", 30,
         "at 12 click WelcomeBack_Video_btn\n"
         "at 13 ad-close\n"
         "at 14 dump closed\n"
         "at 15 click WelcomeBack_Video_btn\n"  // the next video, asked for 1 s after the close, is there
         "at 19 dump counting\n"
         "at 21 dump ended\n");
    const json closed = Dump("closed"), counting = Dump("counting"), ended = Dump("ended");
    EXPECT_FALSE(Shown(closed, "HouseAd_Rewarded"));
    EXPECT_TRUE(Shown(closed, "WelComeBack_pnl")) << "nothing was granted";
    ASSERT_TRUE(Shown(counting, "HouseAd_Rewarded"));
    EXPECT_EQ(counting["HouseAd_Countdown_txt"]["text"], "Reward in 1 s");
    EXPECT_FALSE(Shown(ended, "HouseAd_Rewarded"));
    EXPECT_FALSE(Shown(ended, "WelComeBack_pnl"));
    EXPECT_EQ(Stored("sum_count_"), "1") << "only the watched video counts";
    // One stop and one restart for each video: closing early brings the music back just as
    // watching to the end does.
    EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"play", "stop", "play", "stop", "play"}));
}

TEST_F(AdvertsPlayerTest, WithoutFillTheVideoButtonsDoNothingAndTheLoadsAreRetriedAtTheirDelays) {
    FirstRun();
    // With a fill of 0 no load succeeds. The waits triple from 3 to 9, 27 and 81 s, so the last
    // retry line comes only after 39 s of waiting, and the normal tier's loads are set for 60 s. A
    // 200 s run leaves room for both.
    const FurlongResult r = Play("2026-12-22T13:00:00", 200,
                                 "at 20 click WelcomeBack_Video_btn\n"
                                 "at 21 dump pressed\n",
                                 {"--ads-fill", "0"});
    const json pressed = Dump("pressed");
    EXPECT_FALSE(pressed.contains("HouseAd_Rewarded"));
    EXPECT_TRUE(Shown(pressed, "WelComeBack_pnl"));
    EXPECT_FALSE(Stored("sum_count_").size());
    // A press without a video must not touch the music: no stop is logged at all.
    EXPECT_EQ(MusicEvents(), std::vector<std::string>{"play"});
    for (const char* line : {"HandleRewardedAdFailedToLoad event received with message: No fill",
                             "Rewarded video (normal tier) loads in 60 s", "Interstitial (normal tier) loads in 60 s",
                             "LoadRewardedAd retry in 3 s", "LoadRewardedAd retry in 9 s", "LoadRewardedAd retry in 27 s",
                             "LoadRewardedAd retry in 81 s", "LoadInterstitial retry in 81 s",
                             "Banner HandleFailedToReceiveAd event received with message: No fill"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
    // No offline amount was claimed, so coins beyond the first 8 were earned by crossings while
    // the loads kept failing.
    EXPECT_GT(Coins(), 8 + 2) << "the game went on";
}

TEST_F(AdvertsPlayerTest, AVideoThatFailsToDisplayLeavesTheMusicPausedAndGrantsNothing) {
    FirstRun();
    // The player tries twice in one run. The panel must still be open after the second attempt,
    // since a reward would have closed it.
    Play("2026-12-22T13:00:00", 40,
         "at 12 click WelcomeBack_Video_btn\n"
         "at 13 dump failed\n"
         "at 20 click WelcomeBack_Video_btn\n"
         "at 21 ad-fail\n"
         "at 22 dump failed2\n",
         {"--ads-fail-display"});
    EXPECT_FALSE(Dump("failed").contains("HouseAd_Rewarded"));
    EXPECT_TRUE(Shown(Dump("failed2"), "WelComeBack_pnl"));
    EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"play", "stop"})) << "never back without a close";
    EXPECT_EQ(Stored("sum_count_"), "");
}

TEST_F(AdvertsPlayerTest, ScriptedAdvertActionsWithNothingOnScreenAreRefused) {
    // All three actions run in the same second with no advert open. Play() also checks the exit
    // code, so a refused action is logged and does not end the game.
    const FurlongResult r = Play("2026-12-22T10:00:00", 3, "at 1 ad-earn\nat 1 ad-close\nat 1 ad-fail\n");
    for (const char* line : {"ad-earn: refused, no rewarded video is on screen", "ad-close: refused, no advert is on screen",
                             "ad-fail: refused, no advert is on screen"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
}

TEST_F(AdvertsPlayerTest, ALevelThreePlayerSeesAnInterstitialAfterTheLevelUpAndALevelTwoPlayerDoesNot) {
    // The player starts one level below the result: 1 becomes 2, which is too low for an
    // interstitial, and 2 becomes 3, the first level that gets one.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        // A new save folder for each case, so the level and the advert count of the first case do
        // not reach the second.
        save_.emplace();
        Pref("zuri_deng_ji", "int", std::to_string(level));
        // More experience than either level-up needs, so the single click on the button is enough.
        Pref("zuri_deng_ji_pro", "float", "100000");
        Pref("PrivacyAccepted", "text", "Yes");
        Play("2026-12-22T10:00:00", 20,
             "at 12 click MainLevelUp_btn\n"
             "at 13 click levelUp_Close_btn\n"
             "at 13.5 dump closed\n"
             "at 15 dump later\n");
        // The dumps are taken 0.5 s and 2 s after the level-up panel is closed, on either side of
        // the moment when the close control appears.
        const json closed = Dump("closed"), later = Dump("later");
        EXPECT_EQ(Stored("zuri_deng_ji"), std::to_string(level + 1));
        if (level + 1 > 2) {  // the level the interstitial request sees
            ASSERT_TRUE(Shown(closed, "HouseAd_Interstitial"));
            EXPECT_FALSE(Shown(closed, "HouseAd_Close_btn")) << "the close control comes after 2 s";
            EXPECT_TRUE(Shown(later, "HouseAd_Close_btn"));
            EXPECT_EQ(Stored("sum_count_"), "1");
        } else {
            // The advert must be missing from the dump altogether, not merely hidden.
            EXPECT_FALSE(closed.contains("HouseAd_Interstitial"));
            EXPECT_EQ(Stored("sum_count_"), "");
        }
    }
}

// The milestone at level 10: sent to both services 1 to 3 s after the level-up when 5 adverts were
// seen and the first launch lies more than ten minutes back, never with 4.
TEST_F(AdvertsPlayerTest, LevelTenMilestoneReachesBothServicesOnlyAfterFiveAdverts) {
    // 5 is the smallest advert count that lets the milestone through and 4 the largest that does
    // not.
    for (int seen : {5, 4}) {
        SCOPED_TRACE(seen);
        save_.emplace();
        Pref("zuri_deng_ji", "int", "9");
        Pref("zuri_deng_ji_pro", "float", "100000");
        Pref("PrivacyAccepted", "text", "Yes");
        Pref("sum_count_", "int", std::to_string(seen));
        // One hour before the launch below, so the ten-minute rule is met in both cases and the
        // advert count alone decides.
        Pref("launchDateTime", "text", "12/22/2026 9:00:00 AM");
        Play("2026-12-22T10:00:00", 20, "at 10 click MainLevelUp_btn\n");
        EXPECT_EQ(Stored("zuri_deng_ji"), "10");
        // The launch time plus the 10 s at which the script clicks, so the differences below are
        // measured from the level-up.
        const auto start = *LocalDateTime::ParseIso("2026-12-22T10:00:10");
        std::vector<std::string> sent;
        for (const json& line : Attribution()) {
            if (line["call"] != "event") continue;
            sent.push_back(line["service"].get<std::string>() + " " + line["name"].get<std::string>());
            EXPECT_EQ(line["name"], "World_Level10");
            const int64_t after = LocalDateTime::ParseIso(line["time"].get<std::string>())->ToSeconds() - start.ToSeconds();
            EXPECT_GE(after, 1);
            EXPECT_LE(after, 4);  // up to 3 s, plus the frames of the loading scene and whole seconds
            // The parameters are checked for service B alone, which gets the event name again as a
            // key with the text "1".
            if (line["service"] == "B") {
                EXPECT_EQ(line["parameters"], (json{{"World_Level10", "1"}}));
            }
        }
        if (seen == 5) {
            // Each service has its own delay, so the order of the journal lines is not fixed and
            // the list is sorted before comparing.
            std::sort(sent.begin(), sent.end());
            EXPECT_EQ(sent, (std::vector<std::string>{"A World_Level10", "B World_Level10"}));
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // Nothing secret goes into the journal.
        const std::string journal = TempFolder::ReadFile(*save_ / "attribution.jsonl");
        EXPECT_EQ(journal.find("FYHEQRJKFVKYWUGXVNTBH9GJ84KJWHJN"), std::string::npos);
    }
}

TEST_F(AdvertsPlayerTest, AFirstLaunchInitialisesTheFirstAttributionServiceWithItsOptInList) {
    Play("2026-12-22T10:00:00", 3, "");
    const auto lines = Attribution();
    // Two lines, both from service A: a first launch writes nothing for service B.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["service"], "A");
    EXPECT_EQ(lines[0]["call"], "optIn");
    // A flat brace list builds a JSON array, so the order of the five names is compared too.
    EXPECT_EQ(lines[0]["parameters"],
              (json{"ip_address", "advertising_id", "developer_device_id", "limit_ad_tracking", "referrer"}));
    EXPECT_EQ(lines[1]["call"], "connect");
    EXPECT_EQ(lines[1]["time"], "2026-12-22T10:00:00");
    // The same save folder is used an hour later. The journal keeps its lines between launches, so
    // an unchanged count means that this launch added none.
    Play("2026-12-22T11:00:00", 3, "");
    EXPECT_EQ(Attribution().size(), 2u) << "the next launch initialises nothing";
}

TEST_F(AdvertsPlayerTest, ASettingsPanelShowsItsNativeCardOrTheMRecAfterASecondAndTheBannerComesBackOnClosing) {
    Pref("PrivacyAccepted", "text", "Yes");
    // The dumps at 13 and 13.1 s are 1.0 and 1.1 s after the click, on either side of the slot's
    // 1.05 s delay. The last one, 0.1 s after closing, checks that the banner returns at once.
    Play("2026-12-22T10:00:00", 20,
         "at 12 click Setting_btn\n"
         "at 13 dump early\n"
         "at 13.1 dump open\n"
         "at 14 click Setting_Close_btn\n"
         "at 14.1 dump closed\n");
    const json early = Dump("early"), open = Dump("open"), closed = Dump("closed");
    EXPECT_FALSE(Shown(early, "Setting_nativeAds") || Shown(early, "HouseAd_MRec"));
    const bool card = Shown(open, "Setting_nativeAds"), mrec = Shown(open, "HouseAd_MRec");
    // For two bools "not equal" means exactly one is true, so showing both fails as well as
    // showing neither. Which one appears depends on the loads, so the test accepts either.
    EXPECT_NE(card, mrec) << "the native card, or the MREC in its place";
    if (card) {
        EXPECT_NE(open["Setting_NativeTitle_txt"]["text"], "");
        EXPECT_NE(open["Setting_NativeInstall_txt"]["text"], "");
        EXPECT_FLOAT_EQ(open["Setting_NativeRating_img"]["value"].get<float>(), 0.9f);
    }
    EXPECT_FALSE(Shown(closed, "Setting_pnl"));
    EXPECT_FALSE(Shown(closed, "HouseAd_MRec"));
    // Either banner will do, as the test does not fix which network supplies it.
    EXPECT_TRUE(Shown(closed, "HouseAd_Banner") || Shown(closed, "HouseAd_MaxBanner"));
}

TEST_F(AdvertsPlayerTest, MalformedAdvertSettingsTurnAdvertsOffWithOneLineNamingTheField) {
    const fs::path& content = EditableContent();
    json settings = json::parse(TempFolder::ReadFile(content / "settings.json"));
    // Kept before it is overwritten, so that the log can be searched for the original value
    // further down.
    const std::string secret = settings["ads"]["RewardVideoID"];
    // This value has 18 characters where 38 are expected, so the check on this one field turns
    // adverts off as a whole.
    settings["ads"]["RewardVideoID"] = "ca-app-pub-123/456";
    // With full fill every house advert could load, so a missing video can only come from the
    // rejected setting.
    settings["ads"]["house"]["fill"] = 1;
    TempFolder::WriteFile(content / "settings.json", settings.dump());
    FirstRun();
    const FurlongResult r = Play("2026-12-22T13:00:00", 30,
                                 "at 12 click WelcomeBack_Video_btn\n"
                                 "at 13 dump pressed\n");
    size_t lines = 0;
    // Each search starts one character after the last match, so every occurrence is counted. Only
    // the second launch's output is searched, so the line must appear once per launch.
    for (size_t at = 0; (at = r.err.find("adverts and attribution are off", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
    EXPECT_NE(r.err.find("setting \"ads.RewardVideoID\" is not a 38-character ad-network unit identifier"), std::string::npos);
    EXPECT_EQ(r.err.find("ca-app-pub-123/456"), std::string::npos) << "values are never logged";
    // The first 11 characters are skipped, the length of "ca-app-pub-", so the search is for the
    // part that sets the identifier apart and not for a common prefix.
    EXPECT_EQ(r.err.find(secret.substr(11)), std::string::npos);
    EXPECT_FALSE(Dump("pressed").contains("HouseAd_Rewarded"));
    EXPECT_TRUE(Shown(Dump("pressed"), "WelComeBack_pnl"));
    EXPECT_GT(Coins(), 8) << "the game runs";
    // With attribution off the journal is not even created, whereas a normal first launch writes
    // two lines to it.
    EXPECT_FALSE(fs::exists(*save_ / "attribution.jsonl"));
}

TEST_F(AdvertsPlayerTest, UnreadableStampAndCountAreNamedAndNeverEndTheGame) {
    // One value is text that is no date, the other is text under a key that normally holds an int,
    // so both ways of being unreadable are covered in one launch.
    Pref("launchDateTime", "text", "not a date");
    Pref("sum_count_", "text", "many");
    const FurlongResult r = Play("2026-12-22T10:00:00", 5, "");
    EXPECT_NE(r.err.find("[error] launchDateTime"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[error] sum_count_"), std::string::npos) << r.err;
    // The bad stamp is replaced by the launch time in the month/day/year form with a 12-hour
    // clock.
    EXPECT_EQ(Stored("launchDateTime"), "12/22/2026 10:00:00 AM") << "a new install writes its stamp";
    EXPECT_EQ(Stored("sum_count_"), "many") << "left until an advert writes the count";
}
}  // namespace
