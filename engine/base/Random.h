#pragma once
// The game's one source of chance. Everything random (drops, item shuffles, effects) draws
// from Random::Global(), so a run is replayed by seeding it with the seed that run used.
//
// The generator is SplitMix64 and every mapping below is plain integer and IEEE arithmetic
// written out here, so one seed gives the same numbers on every platform and standard
// library (std::uniform_*_distribution would not). Not thread-safe: main thread only, or an
// instance of your own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "engine/base/Assert.h"

namespace engine {

class Random {
public:
    // Until someone seeds it, the global generator starts from DEFAULT_SEED, so tests and the
    // headless harness are repeatable; the game seeds it once at start-up.
    static constexpr std::uint64_t DEFAULT_SEED = 0x5eed0f5aa90be0ULL;

    explicit Random(std::uint64_t seed = DEFAULT_SEED) : state_(seed), seed_(seed) {}

    static Random& Global();

    void Seed(std::uint64_t seed) {
        state_ = seed;
        seed_ = seed;
    }
    // The last seed given (what to note down to replay a run).
    std::uint64_t seed() const { return seed_; }

    // The raw stream.
    std::uint64_t NextU64();

    // Uniform in [0, 1]; both 0 and 1 come up.
    float Value() { return UnitFromBits(static_cast<std::uint32_t>(NextU64() >> 40)); }
    // Uniform between a and b, both ends included; a > b is fine (same as Range(b, a)).
    float Range(float a, float b);
    // Uniform in [a, b), b excluded. When b <= a, returns a and draws nothing.
    int Range(int a, int b);
    // Uniform in [0, n) without bias; 0 when n is 0.
    std::uint64_t Below(std::uint64_t n);

    // One element, each equally likely. An empty list is a bug: it asserts, and if the assert
    // handler returns (tests), gives a shared default-made T (or aborts when T has none).
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        if (items.empty()) {
            ENGINE_ASSERT(!items.empty(), "Random::Pick from an empty list");
            if constexpr (std::is_default_constructible_v<T>) {
                static const T NONE{};
                return NONE;
            } else {
                std::abort();
            }
        }
        return items[static_cast<std::size_t>(Below(items.size()))];
    }

    // Where Range(a, b) lands for a unit value t: exactly a at t = 0, exactly b at t = 1, and
    // never outside the two ends in between.
    static float RangeFromUnit(float a, float b, float t);

    // The [0, 1] mapping: the low 24 bits of `bits` over 2^24 - 1, so 0 gives 0 and all ones
    // give exactly 1. Every step is exact in float except the one correctly rounded division.
    static float UnitFromBits(std::uint32_t bits);

private:
    std::uint64_t state_;
    std::uint64_t seed_;
};

}  // namespace engine
