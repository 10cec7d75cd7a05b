/*
 * Evaluate pins both ends of the progress range, then picks a formula by curve. Many families
 * define just an in curve, from which Out and InOut derive the other two by mirroring; bounce
 * starts from its out curve, and some sine, expo and elastic curves are written out directly.
 * Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;              // overshoot: about 10% past the end
constexpr float BACK_IN_OUT = BACK * 1.525f;  // the same overshoot when split in two halves
constexpr float ELASTIC = 2.0f * PI / 3.0f;   // 2 pi / period 0.3, in units of 10 t
constexpr float ELASTIC_IN_OUT = 2.0f * PI / 4.5f;

float OutBounce(float t) {
    // Four parabolas, each bounce a quarter of the height of the one before.
    constexpr float N = 7.5625f;
    // N is D squared, so with x = D * t the arcs are x², (x - 1.5)² + 0.75 and so on. They reach 1
    // at x = 1, 2, 2.5 and 2.75, which keeps the branches joined.
    constexpr float D = 2.75f;
    if (t < 1.0f / D) return N * t * t;
    if (t < 2.0f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// In-out from an in curve: the in curve over the first half, mirrored over the second.
template <class In>
float InOut(float t, In in) {
    // The halves meet at 0.5 because in(1) is 1. With Pow2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

// Out from in: the in curve run backwards and upside down.
template <class In>
float Out(float t, In in) {
    return 1.0f - in(1.0f - t);
}

float Pow2(float t) {
    return t * t;
}
float Pow3(float t) {
    return t * t * t;
}
float Pow4(float t) {
    return Pow2(Pow2(t));
}
float Pow5(float t) {
    return Pow4(t) * t;
}
float InSine(float t) {
    return 1.0f - std::cos(t * PI * 0.5f);
}
float InExpo(float t) {
    // The formula alone would give 2^-10, about 0.001, at t = 0.
    return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
}
float InCirc(float t) {
    // The max keeps the root from turning into NaN should t exceed 1.
    return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
}
float InBack(float t) {
    // The coefficients differ by 1, so the curve still ends at 1, but it dips below 0 on the way:
    // about -0.088 at t = 0.5.
    return (BACK + 1.0f) * t * t * t - BACK * t * t;
}
float InBackInOut(float t) {
    // This dips to about -0.2; InOut halves that to -0.1, the same depth as InBack.
    return (BACK_IN_OUT + 1.0f) * t * t * t - BACK_IN_OUT * t * t;
}
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // NaN lands on 0 with the first test; both ends exact for every curve.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return Pow2(t);
        case Ease::OutQuad:
            return Out(t, Pow2);
        case Ease::InOutQuad:
            return InOut(t, Pow2);
        case Ease::InCubic:
            return Pow3(t);
        case Ease::OutCubic:
            return Out(t, Pow3);
        case Ease::InOutCubic:
            return InOut(t, Pow3);
        case Ease::InQuart:
            return Pow4(t);
        case Ease::OutQuart:
            return Out(t, Pow4);
        case Ease::InOutQuart:
            return InOut(t, Pow4);
        case Ease::InQuint:
            return Pow5(t);
        case Ease::OutQuint:
            return Out(t, Pow5);
        case Ease::InOutQuint:
            return InOut(t, Pow5);
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return std::sin(t * PI * 0.5f);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * PI);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            // This approaches 1 - 2^-10, about 0.999, so the exact 1 at the end comes from the
            // early return above.
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return InOut(t, InExpo);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return Out(t, InCirc);
        case Ease::InOutCirc:
            return InOut(t, InCirc);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return Out(t, InBack);
        case Ease::InOutBack:
            return InOut(t, InBackInOut);
        case Ease::InElastic:
            // The sine's phase is set so the swing ends on target: at t = 1 it is sin(-pi / 2) =
            // -1, and the leading minus makes the result 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ELASTIC);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * ELASTIC) + 1.0f;
        case Ease::InOutElastic: {
            // At t = 0.5 the phase is -1.125 * 2 pi / 4.5 = -pi / 2, so s is -1 and both branches
            // give 0.5.
            const float s = std::sin((20.0f * t - 11.125f) * ELASTIC_IN_OUT);
            return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * s
                            : 0.5f * std::exp2(10.0f - 20.0f * t) * s + 1.0f;
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, InBounce);
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace engine
