#include "engine/base/Random.h"

namespace engine {

Random& Random::Global() {
    static Random global;
    return global;
}

std::uint64_t Random::NextU64() {
    // SplitMix64 (Steele, Lea, Flood 2014): a Weyl sequence run through a 64-bit finaliser.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float Random::UnitFromBits(std::uint32_t bits) {
    constexpr std::uint32_t MASK = (1u << 24) - 1;
    return static_cast<float>(bits & MASK) / static_cast<float>(MASK);
}

float Random::Range(float a, float b) {
    return RangeFromUnit(a, b, Value());
}

float Random::RangeFromUnit(float a, float b, float t) {
    // In double so b - a cannot overflow; each end is taken from its own side so t = 0 gives
    // exactly a and t = 1 exactly b. Separate statements keep the compiler from fusing them.
    const double span = static_cast<double>(b) - static_cast<double>(a);
    double r;
    if (t <= 0.5f) {
        const double step = span * static_cast<double>(t);
        r = static_cast<double>(a) + step;
    } else {
        const double step = span * static_cast<double>(1.0f - t);
        r = static_cast<double>(b) - step;
    }
    float result = static_cast<float>(r);
    // Rounding must never step outside the two ends.
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    if (result < lo) result = lo;
    if (result > hi) result = hi;
    return result;
}

std::uint64_t Random::Below(std::uint64_t n) {
    if (n <= 1) return 0;
    // Mask to the next power of two and redraw the overshoot: unbiased, fewer than two draws
    // on average, and plain integer steps.
    std::uint64_t mask = n - 1;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    mask |= mask >> 32;
    for (;;) {
        const std::uint64_t x = NextU64() & mask;
        if (x < n) return x;
    }
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(Below(span)));
}

}  // namespace engine
