// The simulator's timeline, events and summary files.
#include "app/SimRecorder.h"

#include <cmath>
#include <cstdio>

namespace {
// Writes the record of one play-through into three CSV files as it happens, and a JSON summary at
// the end. A row works out what the horses earned from the change of the balance less the actions
// since the row before, so an action has to be reported before the row that follows it. Times are
// simulated seconds from the start of the run, and time away is kept apart so that it does not
// count as a wait. Finish turns the totals, first times and longest wait gathered on the way into
// the summary.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros go first, then the point they leave bare: 12.500 gives 12.5 and 100.000 gives 100.
    // The fixed decimals guarantee a point, so the zeros of a whole number stay.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// CSV fields of ours hold no commas or quotes except the free text of an event.
std::string Quoted(const std::string& s) {
    if (s.find_first_of(",\"") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

const char* SourceKey(SimSource s) {
    switch (s) {
        case SimSource::WelcomeBack: return "welcome_back";
        case SimSource::BonusCoins: return "bonus_coins";
        case SimSource::LevelUpBonus: return "level_up_bonus";
        case SimSource::Gifts: return "gifts";
        case SimSource::Videos: return "videos";
        case SimSource::None: break;
    }
    return "other";
}
}  // namespace

std::string SimClockText(double seconds) {
    // Rounded to whole seconds before the split, so 59.6 gives 0h01m00s and not 60 in the seconds
    // field.
    const int64_t s = static_cast<int64_t>(std::llround(seconds));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lldh%02lldm%02llds", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buf;
}

SimRecorder::SimRecorder(const std::filesystem::path& outDir, std::vector<std::string> trackNames)
    : dir_(outDir), trackNames_(std::move(trackNames)) {
    std::filesystem::create_directories(dir_);
    timeline_.open(dir_ / "timeline.csv");
    events_.open(dir_ / "events.csv");
    purchases_.open(dir_ / "purchases.csv");
    if (!timeline_ || !events_ || !purchases_) throw std::runtime_error("cannot write into " + dir_.string());
    timeline_ << "time_s,balance,level,experience,income_per_min";
    // Row writes its tracks by position, so they must come in the same order and number as these
    // names.
    for (const auto& n : trackNames_) timeline_ << "," << n << "_level," << n << "_horses," << n << "_earning";
    timeline_ << "\n";
    events_ << "time_s,kind,what,amount,balance\n";
    purchases_ << "time_s,wait_s,kind,what,price\n";
    available_.resize(trackNames_.size());
    bought_.resize(trackNames_.size());
    bought_[0] = 0.0;  // the first track is owned from the start
    available_[0] = 0.0;
    levels_[1] = 0.0;
}

// Example: after a row at 1000, a purchase of 300 and a gift of 50 leave the action sum at -250; a
// balance of 900 now means 900 - 1000 + 250 = 150 earned by the horses.
void SimRecorder::Row(double runTime, int64_t balance, int32_t level, float experience,
                      const std::vector<TrackRow>& tracks) {
    // What the horses earned since the last row: the change of the balance less what actions moved.
    const int64_t income = balance - lastBalance_ - actionDeltaSinceRow_;
    crossings_ += income;
    lastIncome_ = income;
    lastBalance_ = balance;
    actionDeltaSinceRow_ = 0;
    timeline_ << Number(runTime) << "," << balance << "," << level << "," << Number(experience) << "," << income;
    for (const TrackRow& t : tracks) {
        if (t.owned)
            timeline_ << "," << t.level << "," << t.horses << "," << t.earning;
        else
            timeline_ << ",0,0,0";
    }
    timeline_ << "\n";
}

void SimRecorder::Event(double runTime, const std::string& kind, const std::string& what, int64_t amount,
                        int64_t balance, SimSource source, bool purchase) {
    events_ << Number(runTime) << "," << kind << "," << Quoted(what) << "," << amount << "," << balance << "\n";
    actionDeltaSinceRow_ += amount;
    if (amount > 0) bySource_[source] += amount;
    if (amount < 0) spent_ -= amount;
    if (!purchase) return;
    // With the last purchase at 100 s, 3600 s away and this one at 4000 s, the wait is 300 s. The
    // first purchase counts from the start of the run.
    const double wait = runTime - lastPurchase_ - awaySincePurchase_;
    awaySincePurchase_ = 0;
    purchases_ << Number(runTime) << "," << Number(wait) << "," << kind << "," << Quoted(what) << "," << -amount << "\n";
    // The length starts at -1, so even a wait of zero replaces it, and on a tie the earlier one
    // stays. From and to still span the time away, so they can lie further apart than the seconds
    // say.
    if (wait > longest_.seconds) longest_ = {wait, lastPurchase_, runTime, what};
    lastPurchase_ = runTime;
    ++purchaseCount_;
}

void SimRecorder::Start(int64_t balance) {
    lastBalance_ = balance;
    actionDeltaSinceRow_ = 0;
}

// emplace leaves an existing entry alone, which keeps the first time a level was reached.
void SimRecorder::PlayerLevel(double runTime, int32_t level) { levels_.emplace(level, runTime); }

void SimRecorder::TrackAvailable(double runTime, size_t track) {
    // An index past the list is ignored, and a repeated call keeps the first time.
    if (track < available_.size() && !available_[track]) available_[track] = runTime;
}

void SimRecorder::TrackBought(double runTime, size_t track) {
    if (track < bought_.size() && !bought_[track]) bought_[track] = runTime;
}

void SimRecorder::DayDone(int day, int64_t kilobytes, double wallSeconds) {
    peakKb_[day] = kilobytes;
    if (day >= 0) dayWall_[day] = wallSeconds;
}

void SimRecorder::Finish(double runTime, double wallSeconds, const nlohmann::json& extra) {
    timeline_.flush();
    events_.flush();
    purchases_.flush();
    // The caller's fields go in first, so a key set below wins over one of the same name. The
    // report also reads seed, policy, hours and final, which have to come in through extra.
    nlohmann::json s = extra;
    s["simulated_s"] = runTime;
    s["wall_s"] = wallSeconds;
    s["simulated_s_per_wall_s"] = wallSeconds > 0 ? runTime / wallSeconds : 0.0;
    nlohmann::json levels = nlohmann::json::array();
    for (auto& [level, t] : levels_) levels.push_back({{"level", level}, {"time_s", t}, {"time", SimClockText(t)}});
    s["player_levels"] = levels;
    nlohmann::json tracks = nlohmann::json::array();
    for (size_t i = 0; i < trackNames_.size(); ++i) {
        nlohmann::json t{{"track", trackNames_[i]}, {"index", i}};
        // A track that did not get this far is written as null, which the report tells apart from
        // a time of zero.
        t["available_s"] = available_[i] ? nlohmann::json(*available_[i]) : nlohmann::json();
        t["bought_s"] = bought_[i] ? nlohmann::json(*bought_[i]) : nlohmann::json();
        if (bought_[i]) t["bought"] = SimClockText(*bought_[i]);
        tracks.push_back(t);
    }
    s["track_unlocks"] = tracks;
    // The wait after the last purchase counts too, up to the end of the run.
    Wait longest = longest_;
    const double tail = runTime - lastPurchase_ - awaySincePurchase_;
    // Without a single purchase the longest wait is still -1, so the whole run less the time away
    // becomes the open wait.
    const bool open = tail > longest.seconds;
    if (open) longest = {tail, lastPurchase_, runTime, ""};
    s["longest_wait"] = {{"seconds", longest.seconds},
                         {"wait", SimClockText(longest.seconds)},
                         {"from_s", longest.from},
                         {"to_s", longest.to},
                         {"bought", longest.bought},
                         {"until_end", open}};
    s["purchases"] = purchaseCount_;
    nlohmann::json coins{{"crossings", crossings_}};
    // All sources are written, with 0 for those that paid nothing, so the summaries of several
    // seeds have the same keys.
    for (SimSource src : {SimSource::WelcomeBack, SimSource::BonusCoins, SimSource::LevelUpBonus, SimSource::Gifts,
                          SimSource::Videos, SimSource::None})
        coins[SourceKey(src)] = bySource_.count(src) ? bySource_[src] : 0;
    s["coins_by_source"] = coins;
    s["coins_spent"] = spent_;
    nlohmann::json rss = nlohmann::json::object();
    for (auto& [day, kb] : peakKb_) rss[day < 0 ? std::string("end") : "day_" + std::to_string(day)] = kb;
    s["peak_rss_kb"] = rss;
    // Wall seconds each simulated day took: the later days have more tracks and horses.
    nlohmann::json days = nlohmann::json::object();
    // The stored wall times count from the start, so a day's share is the difference to the day
    // before: 100 and 250 give 100 and 150.
    double before = 0;
    for (auto& [day, wall] : dayWall_) {
        days["day_" + std::to_string(day)] = wall - before;
        before = wall;
    }
    s["wall_s_by_day"] = days;
    std::ofstream(dir_ / "summary.json") << s.dump(2) << "\n";
}
