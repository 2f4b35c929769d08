// Snapshot texts: fixed one-decimal vectors that read back the same on every device.
#include "tracks/SaveDataOnPause.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/SceneObject.h"
#include "tracks/HoresController.h"

namespace {
// One component with one decimal, rounded half away from zero on the float's exact value
// (a float times ten is exact in a double).
void AppendComponent(std::string& out, float v) {
    const double tenths = std::round(static_cast<double>(v) * 10.0);
    // A value that rounds to zero prints without a sign: -0.04 gives tenths of -0.0, which is not
    // below 0, so the text is "0.0".
    if (tenths < 0) out += '-';
    const double a = std::fabs(tenths);
    char buf[64];
    if (!std::isfinite(a)) {  // never a real position; printed as it always was
        std::snprintf(buf, sizeof buf, "%.0f.%d", std::floor(a / 10.0), static_cast<int>(std::fmod(a, 10.0)));
        out += buf;
        return;
    }
    // As "%.0f.%d" prints the whole part and the tenths digit, without parsing a format each time
    // (a save writes three of these for every horse).
    char* end = std::to_chars(buf, buf + sizeof buf, std::floor(a / 10.0), std::chars_format::fixed, 0).ptr;
    *end++ = '.';
    // The last digit of the tenths: -4.56 becomes -46, whose sign is already written, then 4 and 6
    // make "-4.6". The largest float has 39 whole digits, so the buffer always has room.
    end = std::to_chars(end, buf + sizeof buf, static_cast<int>(std::fmod(a, 10.0))).ptr;
    out.append(buf, end);
}

// Gives a number only when the whole text, apart from outer blanks, is one finite number.
std::optional<float> ParseNumber(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    bool negative = false;
    // from_chars refuses a leading '+', so the sign is taken off here and put back at the end.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would accept a second minus itself, and "--5" would then read as 5.
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    float v = 0;
    // from_chars never looks at the locale, so a device with a decimal comma reads "." too.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Refuses leftovers such as "1.5x", values outside a float's range, and the words "inf" and
    // "nan", which from_chars does parse.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}
}  // namespace

// "Farm", 2 and "Tag" give "FarmHorse_2Tag". Saving and reading both build their keys here, so a
// changed format leaves existing snapshots unread.
std::string SaveDataOnPause::Key(const std::string& MapName, int32_t index, const char* suffix) {
    return MapName + "Horse_" + std::to_string(index) + suffix;
}

std::string SaveDataOnPause::VectorText(Vector3 v) {
    std::string out = "(";
    AppendComponent(out, v.x);
    out += ", ";
    AppendComponent(out, v.y);
    out += ", ";
    AppendComponent(out, v.z);
    out += ')';
    return out;
}

std::optional<Vector3> SaveDataOnPause::TryStringToVector3(std::string_view s) {
    // Brackets come off only as a pair; a lone one stays and makes its number unreadable.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const size_t comma = s.find(',');
        // Only the last component may lack a comma after it. An empty text therefore fails on the
        // first round.
        if (comma == std::string_view::npos && i < 2) return std::nullopt;
        auto v = ParseNumber(s.substr(0, comma));
        if (!v) return std::nullopt;
        c[i] = *v;
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
    return Vector3{c[0], c[1], c[2]};
}

// A failed read looks the same as a saved zero vector here, so GetHoresList uses
// TryStringToVector3 instead.
Vector3 SaveDataOnPause::StringToVector3(const std::string& sVector) {
    return TryStringToVector3(sVector).value_or(Vector3{});
}

void SaveDataOnPause::SaveHoresList(const std::vector<HoresController*>& HorseList, const std::string& MapName) {
    PrefStore& store = PrefStore::Main();
    // Moves on only after a horse is written, so permanent, temporary, permanent become entries 0
    // and 1 without a gap. Entries beyond the last one written keep their old texts; the reader's
    // count decides how many are used.
    int32_t i = 0;
    for (HoresController* h : HorseList) {
        if (!h || h->TempHores) continue;
        const SceneObject* o = h->Object();
        store.SetString(Key(MapName, i, "position"), VectorText(o->Position()));
        store.SetString(Key(MapName, i, "Rotation"), VectorText(o->EulerAngles()));
        store.SetString(Key(MapName, i, "TargetPosition"), VectorText(h->Currat_target_pos));
        store.SetString(Key(MapName, i, "Tag"), o->tag);
        store.SetInt(Key(MapName, i, "TargetIndex"), h->poscounter);
        Log::Info("Save Hores List!");
        ++i;
    }
}

std::vector<HorseArrayElement> SaveDataOnPause::GetHoresList(int32_t HoresListLenth, const std::string& MapName) {
    std::vector<HorseArrayElement> list;
    // Must come before the reserve, where a negative count would turn into a huge size.
    if (HoresListLenth <= 0) return list;
    const PrefStore& store = PrefStore::Main();
    list.reserve(static_cast<size_t>(HoresListLenth));
    for (int32_t i = 0; i < HoresListLenth; ++i) {
        HorseArrayElement e;
        // A failed vector stays zero and the entry is still listed; only the first failing key is
        // kept, in the order of the reads below.
        auto read = [&](const char* suffix, Vector3& out) {
            const std::string key = Key(MapName, i, suffix);
            auto v = TryStringToVector3(store.GetString(key));
            if (v)
                out = *v;
            else if (e.UnreadableKey.empty())
                e.UnreadableKey = key;
        };
        read("position", e.pos);
        read("TargetPosition", e.Targetpos);
        read("Rotation", e.rot);
        // Neither the index nor the tag marks the entry unreadable: MapManagment wraps the index
        // onto its waypoints and checks the tag against the templates.
        e.T_Index = store.GetInt(Key(MapName, i, "TargetIndex"), 0);
        e.Tag = store.GetString(Key(MapName, i, "Tag"));
        Log::Info("Horse " + std::to_string(i) + ": position " + VectorText(e.pos) + ", rotation " + VectorText(e.rot) +
                  ", waypoint " + std::to_string(e.T_Index));
        list.push_back(std::move(e));
    }
    return list;
}
