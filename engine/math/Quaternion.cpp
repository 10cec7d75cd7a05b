#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Angles.h"

namespace engine {

namespace {

// Below this sine two directions count as parallel: the cross product is mostly float noise.
constexpr float kParallelSine = 1e-5f;

// How close to +-90 pitch counts as gimbal lock, as the half-angle measure used in ToEuler
// (about 0.0008 degrees). Far above float noise, so an exact 90 always lands here, and small
// enough that dropping the roll there moves nothing visibly.
constexpr float kGimbalLock = 1e-5f;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// Rotation of `radians` about a unit axis.
Quat AxisRotation(float radians, Vec3 unitAxis) {
    const float half = 0.5f * radians;
    const Vec3 v = unitAxis * std::sin(half);
    return Quat{std::cos(half), v.x, v.y, v.z};
}

// Some unit vector perpendicular to unit `v`: world up where that works, else world right.
Vec3 PerpendicularPreferringUp(Vec3 v) {
    const Vec3 up = SafeNormalize(vec3::Up - v * glm::dot(v, vec3::Up));
    if (up != vec3::Zero) return up;
    return SafeNormalize(vec3::Right - v * glm::dot(v, vec3::Right));
}

}  // namespace

Quat FromEuler(Vec3 eulerDegrees) {
    const Quat qx = AxisRotation(glm::radians(eulerDegrees.x), vec3::Right);
    const Quat qy = AxisRotation(glm::radians(eulerDegrees.y), vec3::Up);
    const Quat qz = AxisRotation(glm::radians(eulerDegrees.z), vec3::Forward);
    return qy * qx * qz;
}

// Writing q = Y(yaw) * X(pitch) * Z(roll) out in half angles (c, s: cosine and sine of half
// the pitch) gives
//   q.w + q.x = (c + s) cos((yaw - roll) / 2)    q.y - q.z = (c + s) sin((yaw - roll) / 2)
//   q.w - q.x = (c - s) cos((yaw + roll) / 2)    q.y + q.z = (c - s) sin((yaw + roll) / 2)
// Reading the angles from these pairs with atan2 stays accurate right up to the poles and
// needs no asin (so there is no argument to clamp). Near pitch +90 the noise lands in
// yaw + roll, which is exactly the part of the rotation the pole ignores (and likewise
// yaw - roll near -90), so only the lock itself needs a special case.
Vec3 ToEuler(Quat q) {
    const float length = glm::length(q);
    if (!(length > 0.0f) || !std::isfinite(length)) return vec3::Zero;
    q /= length;

    const float plus = std::hypot(q.w + q.x, q.y - q.z);   // |cx + sx|, 0 at pitch -90
    const float minus = std::hypot(q.w - q.x, q.y + q.z);  // |cx - sx|, 0 at pitch +90
    const float pitch = std::atan2(plus * plus - minus * minus, 2.0f * plus * minus);
    const float halfSum = std::atan2(q.y + q.z, q.w - q.x);   // (yaw + roll) / 2
    const float halfDiff = std::atan2(q.y - q.z, q.w + q.x);  // (yaw - roll) / 2

    float yaw = halfSum + halfDiff;
    float roll = halfSum - halfDiff;
    if (minus < kGimbalLock) {
        // Pitch +90: only yaw - roll matters; put all of it in the yaw.
        yaw = 2.0f * halfDiff;
        roll = 0.0f;
    } else if (plus < kGimbalLock) {
        // Pitch -90: only yaw + roll matters.
        yaw = 2.0f * halfSum;
        roll = 0.0f;
    }
    return {WrapAngle360(glm::degrees(pitch)), WrapAngle360(glm::degrees(yaw)),
            WrapAngle360(glm::degrees(roll))};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unitAxis = SafeNormalize(axis);
    if (unitAxis == vec3::Zero) return QuatIdentity;
    return AxisRotation(glm::radians(degrees), unitAxis);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = SafeNormalize(forward);
    if (f == vec3::Zero) return QuatIdentity;

    // With the columns (right, up, forward) to be a rotation, right = up x forward.
    Vec3 right = glm::cross(SafeNormalize(up), f);
    if (glm::length(right) < kParallelSine) {
        // Forward runs along `up` (or up is zero): fall back to world up, and when forward is
        // straight up or down keep +X as right, which is what a pure pitch would give.
        right = glm::cross(vec3::Up, f);
        if (glm::length(right) < kParallelSine) right = vec3::Right;
    }
    right = glm::normalize(right);
    const Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = SafeNormalize(from);
    const Vec3 b = SafeNormalize(to);
    if (a == vec3::Zero || b == vec3::Zero) return QuatIdentity;

    const Vec3 axis = glm::cross(a, b);
    const float sine = glm::length(axis);
    const float cosine = glm::dot(a, b);
    if (sine < kParallelSine) {
        if (cosine > 0.0f) return QuatIdentity;
        // Opposite: every perpendicular axis is shortest. Turning about (tilted) up keeps a
        // character upright when it turns round.
        return AxisRotation(glm::pi<float>(), PerpendicularPreferringUp(a));
    }
    // atan2 rather than 1 + dot, which cancels badly close to 180 degrees.
    return AxisRotation(std::atan2(sine, cosine), axis / sine);
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float cosine = glm::dot(a, b);
    if (cosine < 0.0f) {
        b = -b;
        cosine = -cosine;
    }
    // The sine from the chord keeps small angles accurate, where acos(dot) is coarse.
    const float sine = glm::length(b - a * cosine);
    if (sine < kParallelSine) return glm::normalize(a * (1.0f - t) + b * t);
    const float theta = std::atan2(sine, cosine);
    const float wa = std::sin((1.0f - t) * theta) / sine;
    const float wb = std::sin(t * theta) / sine;
    return glm::normalize(a * wa + b * wb);
}

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    // After the flip the two are within 90 degrees of each other in 4D, so the blend is never
    // near zero and the normalise is safe.
    return glm::normalize(a * (1.0f - t) + b * t);
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    if (maxDegreesDelta <= 0.0f) return from;
    const float angle = Angle(from, to);
    if (angle <= maxDegreesDelta) return to;
    return Slerp(from, to, maxDegreesDelta / angle);
}

float Angle(Quat a, Quat b) {
    const Quat r = glm::conjugate(a) * b;
    // Half angle from atan2 of (sin, |cos|): accurate for tiny angles, short way round, and
    // the same for q and -q.
    const float half = std::atan2(glm::length(Vec3{r.x, r.y, r.z}), std::abs(r.w));
    return std::min(glm::degrees(2.0f * half), 180.0f);
}

Quat Inverse(Quat q) {
    return glm::conjugate(q);
}

}  // namespace engine
