// The game's one random source; seeded from the command line for repeatable runs.
#include "platform/Random.h"

namespace Random {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

void Seed(uint64_t seed) { Engine().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Engine());
}

float Range(float min, float max) {
    if (max <= min) return min;
    // uniform_real_distribution is half-open; nextafter makes the upper end reachable.
    std::uniform_real_distribution<float> dist(min, std::nextafter(max, max + 1.0f));
    float v = dist(Engine());
    return v > max ? max : v;
}
}  // namespace Random
