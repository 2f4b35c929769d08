// The horse-list snapshot: per permanent horse its position, rotation, target, waypoint index and
// tag, under keys derived from the track's MapName.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

class HoresController;

struct HorseArrayElement {
    Vector3 pos;
    Vector3 Targetpos;
    Vector3 rot;
    int32_t T_Index = 0;
    std::string Tag;
    // The first key of the entry whose text is absent or not a vector text; empty when readable.
    std::string UnreadableKey;
};

class SaveDataOnPause {
public:
    // Writes the permanent horses of the list, numbered 0, 1, ... in list order.
    static void SaveHoresList(const std::vector<HoresController*>& HorseList, const std::string& MapName);
    // Reads the entries 0 .. HoresListLenth - 1.
    static std::vector<HorseArrayElement> GetHoresList(int32_t HoresListLenth, const std::string& MapName);
    // "(x, y, z)" or "x, y, z"; the zero vector when the text is not a vector text.
    static Vector3 StringToVector3(const std::string& sVector);
    static std::optional<Vector3> TryStringToVector3(std::string_view sVector);
    // "(12.3, 0.0, -4.6)": one decimal, halves away from zero, "." whatever the device's format.
    static std::string VectorText(Vector3 v);
    static std::string Key(const std::string& MapName, int32_t index, const char* suffix);
};
