// The content check of the simulator: a quick model of the buyer over the content's tracks, prices
// and earnings, without the horses. It warns where the wait for the next purchase passes a limit.
#include "app/SimCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "app/SimCommand.h"
#include "app/SimPolicy.h"
#include "app/SimRecorder.h"
#include "core/GameManager.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "tracks/HoresController.h"

using json = nlohmann::json;

namespace {
// One track as the model plays it; the price steps follow the track level-up of the game.
struct ModelTrack {
    std::string name;
    int32_t unlockLevel = 1;
    int64_t unlockPrice = 0;
    double lapSeconds = 60;
    int32_t earningStep = 1, priceStepGrowth = 1;
    bool owned = false;
    // targetIndex is the position in the target list of the next level that brings a horse.
    int32_t level = 1, earning = 0, price = 0, horses = 1, targetIndex = 0;
    // growAt is the level from which the next purchase raises priceStep, and growSpacing is how
    // far growAt then moves.
    int32_t growAt = 0, growSpacing = 0, priceStep = 0;

    void LevelUp(const std::vector<int32_t>& targets) {
        // Tested on the level before the purchase. With growAt 5, growSpacing 5, priceStep and
        // priceStepGrowth 2 and price 10, buying at level 5 moves growAt to 10, growSpacing to 3,
        // priceStep to 4 and price to 14. The spacing shrinks 5, 3, 1 and stays at 1, so in the
        // end the step grows at each level.
        if (level >= growAt) {
            growAt += growSpacing;
            growSpacing = growSpacing >= 5 ? growSpacing - 2 : 1;
            priceStep += priceStepGrowth;
        }
        price += priceStep;
        ++level;
        earning += earningStep;
        // Only the target at targetIndex is compared, so the list must ascend and start above
        // level 1; a target that is already passed would block those after it. Levels rise by one,
        // so equality cannot jump over a target.
        if (targetIndex < static_cast<int32_t>(targets.size()) && level == targets[static_cast<size_t>(targetIndex)]) {
            ++targetIndex;
            ++horses;
        }
    }
};

// Pointers into the documents: the lists are walked in place, never copied.
const json* FindComponent(const json& objects, const std::string& type) {
    // Depth first: an object's own components come before its children, and the first match wins.
    // The pointer is good only while the document lives.
    for (const json& o : objects) {
        if (o.contains("components"))
            for (const json& c : o["components"])
                if (c.value("type", "") == type) return &c;
        if (o.contains("children"))
            if (const json* f = FindComponent(o["children"], type)) return f;
    }
    return nullptr;
}

const json* FindObject(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const json* f = FindObject(o["children"], name)) return f;
    }
    return nullptr;
}

// The content files of the game scene.
std::vector<json> GameSceneDocs() {
    std::vector<json> docs;
    const json scenes = ReadContentJson("scenes.json");
    for (const json& s : scenes["scenes"])
        if (s.value("index", -1) == 1)
            for (const json& f : s["files"]) docs.push_back(ReadContentJson(f.is_string() ? f.get<std::string>() : f["file"].get<std::string>()));
    return docs;
}

// A lap: the loop of waypoints at the horses' cruising speed.
double LapSeconds(const json& track, const json& manager) {
    std::vector<std::array<double, 3>> points;
    for (const json& path : manager.value("Targets", json::array())) {
        std::string p = path.get<std::string>();
        // Only the last part of the path is looked up, below the track: "A/B/P1" searches for
        // "P1". Without a slash, rfind gives npos, npos + 1 wraps to 0 and the whole text is used.
        const json* o = track.contains("children") ? FindObject(track["children"], p.substr(p.rfind('/') + 1)) : nullptr;
        if (o && o->contains("position")) points.push_back({(*o)["position"][0], (*o)["position"][1], (*o)["position"][2]});
    }
    double length = 0;
    // The modulo joins the last point to the first: four corners of a square with side 10 give 40.
    // Fewer than two points give 0.
    for (size_t i = 0; i < points.size() && points.size() > 1; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        length += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
    // The fallback of 60 seconds also keeps the income sum from dividing by zero.
    return length > 0 ? length / HoresController::kCruiseSpeed : 60;
}

// The game's own coin bonus at a level, on average (it is drawn at random at the first levels).
double MeanBonus(int32_t level) {
    // Sets the shared player level before drawing and leaves it set, so a main PrefStore must be
    // in place before the call.
    GameManager::LevelNo = level;
    GameManager gm;
    double sum = 0;
    constexpr int kDraws = 64;
    for (int i = 0; i < kDraws; ++i) sum += gm.Bonus();
    return sum / kDraws;
}
}  // namespace

int RunSimCheck(const SimOptions& o) {
    double limit = 0;
    if (!ParseSimDuration(o.maxWait, limit)) {
        std::cerr << "furlong sim --check: --max-wait: expected a time like 30m, 2h or 90s\n";
        return 2;
    }
    if (!o.contentDir.empty()) SetContentFolder(o.contentDir);
    std::vector<ModelTrack> tracks;
    std::vector<int32_t> targets;
    try {
        const std::vector<json> docs = GameSceneDocs();
        // Points into docs, which stays unchanged until the try block ends; what the model needs
        // is copied into tracks and targets.
        const json* gm = nullptr;
        for (const json& d : docs)
            if (!gm) gm = FindComponent(d["objects"], "GameManager");
        if (!gm) throw std::runtime_error("the game scene has no GameManager");
        targets = (*gm)["MapTargetLevelList"].get<std::vector<int32_t>>();
        for (const json& name : (*gm)["AllMapList"]) {
            const json* object = nullptr;
            for (const json& d : docs)
                if (!object) object = FindObject(d["objects"], name.get<std::string>());
            const json* manager = nullptr;
            if (object && object->contains("components"))
                for (const json& c : (*object)["components"])
                    if (c.value("type", "") == "MapManagment") manager = &c;
            if (!manager) throw std::runtime_error("no track " + name.get<std::string>());
            const json& d = (*manager)["mapData"];
            ModelTrack t;
            t.name = d["MapName"];
            t.unlockLevel = d["UnlockAfterLevel"];
            t.unlockPrice = d["UnlockPrice_"];
            t.earning = d["StartingHoresEarning"];
            t.earningStep = d["HoresEarningUpdateValue"];
            t.price = d["StartingLevelUpdateValue"];
            t.priceStepGrowth = d["LevelUpdateIncreseValue_updateValue"];
            t.growAt = d["Starting_After_Level_Increse_LevelUpdateIncreseValue"];
            t.growSpacing = d["Starting_LevelValueIncreseValue"];
            t.priceStep = t.priceStepGrowth;  // as a new track record starts it
            t.lapSeconds = LapSeconds(*object, *manager);
            tracks.push_back(t);
        }
    } catch (const std::exception& e) {
        std::cerr << "furlong sim --check: the content cannot be read: " << e.what() << "\n";
        return 3;
    }
    if (tracks.empty()) return 3;

    PrefStore store;  // the game's bonus and level table read the player level from a store
    // Must come before the first MeanBonus(). The store is a local, so it is detached again below
    // before the function returns.
    PrefStore::SetMain(&store);
    // A fixed seed makes the averaged bonuses, and so the warnings, repeat from run to run.
    Random::Seed(1);
    tracks[0].owned = true;
    size_t current = 0;
    double balance = 8, experience = 0, lastPurchase = 0;
    int32_t level = 1;
    double bonus = MeanBonus(level);
    int warnings = 0;
    std::string lastBought = "the start";
    const double end = o.hours * 3600;
    // Captures by reference: it must be called before lastBought is updated, or it would name the
    // purchase that ended the wait.
    auto warn = [&](double at, double wait, const std::string& what) {
        ++warnings;
        std::printf("warning: %s: waited %s for %s (limit %s), the last purchase was %s\n", SimClockText(at).c_str(),
                    SimClockText(wait).c_str(), what.c_str(), SimClockText(limit).c_str(), lastBought.c_str());
    };
    std::string next;
    for (double t = 1; t <= end; t += 1) {
        // One second: the horses' crossings, the bonus coin (seven in ten, every 50 s) and experience.
        double income = 0;
        // Each horse earns once a lap: 3 horses at 10 coins and a 60 second lap bring 0.5 a
        // second.
        for (const ModelTrack& k : tracks)
            if (k.owned) income += static_cast<double>(k.horses) * k.earning / k.lapSeconds;
        // A mean bonus of 100 adds 0.7 * 100 / 50 = 1.4 coins a second.
        balance += income + 0.7 * bonus / 50;
        // Only the current track's horses give experience, one point a lap each, while all owned
        // tracks give income.
        experience += tracks[current].horses / tracks[current].lapSeconds;
        if (experience >= GameManager::GetLevelExpLimit()) {
            experience = 0;
            // Paid with the average of the level just finished; the new level's average is worked
            // out only after LevelNo has moved.
            balance += bonus;  // the level-up panel's bonus
            GameManager::LevelNo = ++level;
            bonus = MeanBonus(level);
        }
        // The buyer: a track half an hour of income pays for is saved for, else the cheapest.
        for (;;) {
            // Chosen afresh after each purchase, since a level-up changes the price. Income keeps
            // its value from the start of this second, so a track bought now starts to earn in the
            // next one.
            std::optional<size_t> best;
            bool track = false;
            double price = 0;
            for (size_t i = 0; i < tracks.size(); ++i) {
                const ModelTrack& k = tracks[i];
                if (!k.owned && level >= k.unlockLevel && k.unlockPrice <= SimPolicy::kSaveMinutes * 60 * income &&
                    (!track || k.unlockPrice < price)) {
                    best = i, track = true, price = static_cast<double>(k.unlockPrice);
                }
            }
            // Skipped when the loop above found a track to save for.
            for (size_t i = 0; i < tracks.size() && !track; ++i) {
                const ModelTrack& k = tracks[i];
                if (!k.owned && level < k.unlockLevel) continue;
                const double p = k.owned ? k.price : static_cast<double>(k.unlockPrice);
                if (!best || p < price) best = i, price = p, track = !k.owned;
            }
            if (!best) break;
            ModelTrack& k = tracks[*best];
            // Set before the price is checked, so that a wait still open at the end can name what
            // it was for.
            next = track ? k.name : k.name + " level " + std::to_string(k.level + 1);
            // Also ends the turn when a track is being saved for, so nothing smaller is bought
            // meanwhile.
            if (price > balance) break;
            // Comes before lastPurchase is moved. With a limit of 30m, a wait of 1800 seconds
            // passes and 1801 warns.
            if (t - lastPurchase > limit) warn(t, t - lastPurchase, next);
            balance -= price;
            if (track)
                k.owned = true;
            else
                k.LevelUp(targets);
            // The track last bought or levelled becomes the one that gives experience.
            current = *best;
            lastPurchase = t;
            lastBought = next + " at " + SimClockText(t);
        }
    }
    // A wait that no purchase ended is not seen by the loop, so it is checked here.
    if (end - lastPurchase > limit) warn(end, end - lastPurchase, next + " (still waiting at the end)");
    PrefStore::SetMain(nullptr);
    double shortest = tracks[0].lapSeconds, longest = shortest;
    for (const ModelTrack& k : tracks) shortest = std::min(shortest, k.lapSeconds), longest = std::max(longest, k.lapSeconds);
    std::printf("check: %d wait(s) over %s in %s of the buyer (laps of %.0f to %.0f s at cruising speed, the bonus "
                "coin on average, no gifts)\n",
                warnings, SimClockText(limit).c_str(), SimClockText(end).c_str(), shortest, longest);
    // 1 tells a calling script that a wait passed the limit, apart from 2 for a bad --max-wait and
    // 3 for unusable content.
    return warnings > 0 ? 1 : 0;
}
