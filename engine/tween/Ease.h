#pragma once
// Easing curves: map a tween's progress t in [0, 1] to the fraction of the way it has come.
// These are the classic Penner equations every tween library shares, so curves tuned
// elsewhere look the same here.
#include <cstdint>

namespace engine {

// clang-format off
enum class Ease : std::uint8_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,           // overshoot 1.70158 (about 10% past the end)
    InElastic, OutElastic, InOutElastic,  // amplitude 1, period 0.3 (0.45 for InOut)
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// What a tween uses unless told otherwise: quick start, soft landing.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// The curve at t. t is clamped to [0, 1] and both ends are exact (0 and 1), so a finished
// tween lands exactly on its end value. Back and Elastic leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
