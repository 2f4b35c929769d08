// Checked reads of stored counts and flags that an edited or damaged save may hold out of range.
#pragma once
#include <cstdint>

#include "core/Prefs.h"

// For ranges known only at the read (a mega horse's parts) and for both ends clamped (a count below
// its range reads as the range's start). Each read returns a value the game can use: a count outside
// its range is clamped, a count stored as text reads as its default, a flag other than 0 or 1 reads
// as false. Every such value is reported once, on one error line naming the key; the entry stays
// until the game writes it.
class PrefCheck {
public:
    static int32_t Clamped(const IntPref& pref, int32_t lo, int32_t hi);
    static bool Flag(const FlagPref& pref);
};
