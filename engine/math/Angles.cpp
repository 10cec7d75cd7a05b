#include "engine/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Repeat(float x, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // fmod is exact; only the shift of a negative remainder can round.
    float r = std::fmod(x, length);
    if (r < 0.0f) r += length;
    // A tiny negative remainder plus length can round up to length itself; that point is
    // the same place on the cycle as 0. Adding 0 also turns -0 into +0.
    if (r >= length) r = 0.0f;
    return r + 0.0f;
}

float WrapAngle360(float degrees) {
    return Repeat(degrees, 360.0f);
}

float DeltaAngle(float current, float target) {
    // Wrap both first: the difference of two big angles would lose the fraction.
    float delta = WrapAngle360(target) - WrapAngle360(current);
    delta = WrapAngle360(delta);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Steps stay unwrapped (current +/- maxDelta) so the value keeps moving continuously in the
// caller's range; on arrival it returns `target` as given, so callers can test for equality.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (std::abs(delta) <= maxDelta) return target;
    if (maxDelta <= 0.0f) return current;
    return current + std::copysign(maxDelta, delta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace engine
