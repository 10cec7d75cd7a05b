#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::BeginFrame(double unscaledDelta) {
    const double dt = std::clamp(unscaledDelta, 0.0, MAX_DELTA);
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    deltaTime_ = paused_ ? 0.0 : dt * timeScale_;
    time_ += deltaTime_;
}

int Time::FixedStepsDue() {
    // A tiny tolerance so that 0.02 accumulated in float-ish steps still lands on the tick.
    constexpr double EPS = 1e-9;
    const auto due = static_cast<std::int64_t>(std::floor(time_ / FIXED_DELTA + EPS)) - fixedTicks_;
    if (due <= 0) return 0;
    const auto cap = static_cast<std::int64_t>(std::floor(MAX_DELTA / FIXED_DELTA + EPS));
    if (due > cap) {
        fixedTicks_ += due - cap;
        return static_cast<int>(cap);
    }
    return static_cast<int>(due);
}

}  // namespace engine
