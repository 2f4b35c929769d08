// What one simulated play-through saw: the per-minute timeline, the events and the summary of a
// seed, written as it goes so a long run keeps a flat memory.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The coins a player action moved, by where they come from.
enum class SimSource { None, WelcomeBack, BonusCoins, LevelUpBonus, Gifts, Videos };

class SimRecorder {
public:
    // The tracks' names in list order make the per-track columns.
    SimRecorder(const std::filesystem::path& outDir, std::vector<std::string> trackNames);

    // The balance when the play-through starts: what the horses earn is counted from here.
    void Start(int64_t balance);
    // One row of the timeline; `runTime` counts simulated seconds from the start of the play-through.
    struct TrackRow {
        bool owned = false;
        int32_t level = 0, horses = 0, earning = 0;
    };
    void Row(double runTime, int64_t balance, int32_t level, float experience, const std::vector<TrackRow>& tracks);

    // A player action and the change of the balance it caused at once (negative for a purchase).
    // `source` says where gained coins came from; `purchase` marks what the player paid for.
    void Event(double runTime, const std::string& kind, const std::string& what, int64_t amount, int64_t balance,
               SimSource source = SimSource::None, bool purchase = false);
    // A player level reached (first time only) and a track that became buyable.
    void PlayerLevel(double runTime, int32_t level);
    void TrackAvailable(double runTime, size_t track);
    void TrackBought(double runTime, size_t track);

    // The player was away (no game ran) for this long: it does not count as waiting for a purchase.
    void Away(double seconds) { awaySincePurchase_ += seconds; }
    // The peak memory of the process and the wall seconds since the start at the end of each
    // simulated day (day -1: the end of the run).
    void DayDone(int day, int64_t kilobytes, double wallSeconds);
    void Finish(double runTime, double wallSeconds, const nlohmann::json& extra);

    // What the horses earned in the last minute of the timeline.
    int64_t LastIncome() const { return lastIncome_; }

private:
    std::filesystem::path dir_;
    std::vector<std::string> trackNames_;
    std::ofstream timeline_, events_, purchases_;
    int64_t lastBalance_ = 0;
    int64_t actionDeltaSinceRow_ = 0;  // what player actions moved since the last row
    int64_t crossings_ = 0;
    int64_t lastIncome_ = 0;
    std::map<SimSource, int64_t> bySource_;
    int64_t spent_ = 0;
    int purchaseCount_ = 0;
    double lastPurchase_ = 0;
    double awaySincePurchase_ = 0;
    struct Wait {
        double seconds = -1, from = 0, to = 0;
        std::string bought;
    } longest_;
    std::map<int32_t, double> levels_;
    std::vector<std::optional<double>> available_, bought_;
    std::map<int, int64_t> peakKb_;
    std::map<int, double> dayWall_;
};

// The text of a time of day in simulated hours, minutes and seconds ("5h07m12s").
std::string SimClockText(double seconds);
