#pragma once
// Whole-number arithmetic that stops at the ends of int instead of wrapping. Stored progress
// (money, rounds, ad counts) comes from files a player or a damaged disk may have changed, so
// sums and products of it must never overflow: a balance near the top stays at the top after
// a win rather than turning negative.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

constexpr int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

constexpr int AddSaturated(int a, int b) {
    return ClampToInt(static_cast<std::int64_t>(a) + b);
}

constexpr int SubSaturated(int a, int b) {
    return ClampToInt(static_cast<std::int64_t>(a) - b);
}

constexpr int MulSaturated(int a, int b) {
    return ClampToInt(static_cast<std::int64_t>(a) * b);
}

}  // namespace engine
