// Eight floats at a time with GCC's vector types, for batches over arrays (the herd). Every
// operation rounds as its scalar form does (no fused multiply-add is ever formed from them), so a
// batch gives the same numbers lane by lane as the one-at-a-time code it stands for, whichever
// clone (AVX2 or the portable default) runs it.
#pragma once
#include <cstdint>
#include <cstring>

// Every helper here is inlined into its caller (a batch compiled for one target), so no call
// passes a vector across the boundary whose calling convention the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"
#define LANES_INLINE [[gnu::always_inline]] inline

namespace lanes {
constexpr int kWidth = 8;
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t M8 __attribute__((vector_size(32)));  // a lane mask: all ones or zero

LANES_INLINE F8 Load(const float* p) {
    F8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
LANES_INLINE void Store(float* p, const F8& v) { std::memcpy(p, &v, sizeof v); }
LANES_INLINE F8 Splat(float x) { return F8{} + x; }
// `m ? a : b` lane by lane, as bits: GCC lowers it well for every target.
LANES_INLINE F8 Select(const M8& m, const F8& a, const F8& b) {
    M8 ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const M8 r = (ia & m) | (ib & ~m);
    F8 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}
LANES_INLINE F8 Abs(const F8& a) {
    M8 i;
    std::memcpy(&i, &a, sizeof i);
    i &= 0x7fffffff;
    F8 out;
    std::memcpy(&out, &i, sizeof out);
    return out;
}
LANES_INLINE F8 Min(const F8& a, const F8& b) { return Select(a < b, a, b); }
LANES_INLINE F8 Max(const F8& a, const F8& b) { return Select(a < b, b, a); }
LANES_INLINE F8 Sqrt(const F8& a) {
    F8 r;
    for (int k = 0; k < kWidth; ++k) r[k] = __builtin_sqrtf(a[k]);
    return r;
}

// Whether every lane of the mask is set: the two halves and-ed, then their two words.
LANES_INLINE bool All(const M8& m) {
    typedef int32_t M4 __attribute__((vector_size(16)));
    const M4 half = __builtin_shufflevector(m, m, 0, 1, 2, 3) & __builtin_shufflevector(m, m, 4, 5, 6, 7);
    uint64_t words[2];
    std::memcpy(words, &half, sizeof words);
    return (words[0] & words[1]) == ~uint64_t{0};
}
// Whether any lane of the mask is set.
LANES_INLINE bool Any(const M8& m) {
    typedef int32_t M4 __attribute__((vector_size(16)));
    const M4 half = __builtin_shufflevector(m, m, 0, 1, 2, 3) | __builtin_shufflevector(m, m, 4, 5, 6, 7);
    uint64_t words[2];
    std::memcpy(words, &half, sizeof words);
    return (words[0] | words[1]) != 0;
}

// Eight rows of eight floats turned into eight columns in place: afterwards r[c][k] is what
// r[k][c] was. Pairs of rows interleaved, then pairs of pairs, then the halves swapped: on AVX the
// 24 shuffles of an 8 × 8 transpose (unpack, shufps, perm2f128).
LANES_INLINE void Transpose(F8 (&r)[8]) {
    F8 t[8], u[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = __builtin_shufflevector(r[k], r[k + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[k + 1] = __builtin_shufflevector(r[k], r[k + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int k = 0; k < 8; k += 4)
        for (int h = 0; h < 2; ++h) {
            u[k + 2 * h] = __builtin_shufflevector(t[k + h], t[k + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[k + 2 * h + 1] = __builtin_shufflevector(t[k + h], t[k + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (int c = 0; c < 4; ++c) {
        r[c] = __builtin_shufflevector(u[c], u[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[c + 4] = __builtin_shufflevector(u[c], u[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The same operations on one float, so one formula serves a lane and a batch.
LANES_INLINE float Select(bool m, float a, float b) { return m ? a : b; }
LANES_INLINE float Abs(float a) { return __builtin_fabsf(a); }
LANES_INLINE float Min(float a, float b) { return a < b ? a : b; }
LANES_INLINE float Max(float a, float b) { return a < b ? b : a; }
LANES_INLINE float Sqrt(float a) { return __builtin_sqrtf(a); }

// atan2(y, x) to within 1e-5 radians, exact on the axes and 0 at the origin: a minimax
// polynomial for atan on [0, 1], summed in pairs (Estrin) rather than one long chain. z2 is held
// above 1e-8, which changes nothing at float precision but keeps z8 out of the subnormal range,
// where multiplications take a hundred times longer.
template <class F>
LANES_INLINE F Atan2(const F& y, const F& x) {
    const F ax = Abs(x), ay = Abs(y);
    const F lo = Min(ax, ay), hi = Max(ax, ay);
    const F z = Select(hi > 0.0f, lo / hi, lo * 0.0f);  // 0 / 0 is dropped at the origin
    const F z2 = Max(z * z, z * 0.0f + 1e-8f), z4 = z2 * z2, z8 = z4 * z4;
    const F p01 = 0.99999934f + z2 * -0.33329856f, p23 = 0.19946536f + z2 * -0.13908534f;
    const F p45 = 0.09642004f + z2 * -0.05590409f, p67 = 0.02186123f + z2 * -0.00405405f;
    F r = z * ((p01 + z4 * p23) + z8 * (p45 + z4 * p67));
    r = Select(ay > ax, 1.57079632679489661923f - r, r);
    r = Select(x < 0.0f, 3.14159265358979323846f - r, r);
    return Select(y < 0.0f, -r, r);
}

// Sine and cosine of a small angle (to float precision within |a| <= 0.8, a frame's turn); the
// caller takes the library's for larger ones. a2 is held above 1e-8 as in Atan2.
template <class F>
LANES_INLINE void SinCosSmall(const F& a, F& sine, F& cosine) {
    const F a2 = Max(a * a, a * 0.0f + 1e-8f), a4 = a2 * a2, a8 = a4 * a4;
    sine = a * ((1.0f - a2 * (1.0f / 6)) + a4 * ((1.0f / 120) - a2 * (1.0f / 5040)) + a8 * (1.0f / 362880));
    cosine = (1.0f - a2 * 0.5f) + a4 * ((1.0f / 24) - a2 * (1.0f / 720)) + a8 * ((1.0f / 40320) - a2 * (1.0f / 3628800));
}
}  // namespace lanes
