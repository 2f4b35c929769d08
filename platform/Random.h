// One seedable source of uniform random numbers.
#pragma once
#include <cstdint>
#include <random>

namespace Random {
void Seed(uint64_t seed);
// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float in [min, max], both ends included.
float Range(float min, float max);
std::mt19937_64& Engine();
}  // namespace Random
