#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this length a vector has no usable direction: a micrometre is far under anything the
// game can show.
constexpr float kMinNormalizeLength = 1e-6f;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

// std::lerp gives the exact end points and lerp(a, a, t) == a, which a + (b - a) * t does not.
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01(t);
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
}

float Lerp(float a, float b, float t) {
    return std::lerp(a, b, Clamp01(t));
}

// A negative step would move away from the target, which no caller means; it stays put.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistanceDelta) return target;
    if (maxDistanceDelta <= 0.0f) return current;
    return current + delta * (maxDistanceDelta / distance);
}

float MoveTowards(float current, float target, float maxDelta) {
    const float delta = target - current;
    if (std::abs(delta) <= maxDelta) return target;
    if (maxDelta <= 0.0f) return current;
    return current + std::copysign(maxDelta, delta);
}

Vec3 SafeNormalize(Vec3 v) {
    // Scale by the largest component first so neither huge nor tiny vectors over- or
    // underflow when squared. The negated test also sends NaN input to zero.
    const float largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    if (!(largest >= kMinNormalizeLength) || !std::isfinite(largest)) return vec3::Zero;
    const Vec3 scaled = v / largest;
    const float scaledLength = glm::length(scaled);
    if (largest * scaledLength < kMinNormalizeLength) return vec3::Zero;
    return scaled / scaledLength;
}

float AngleBetween(Vec3 from, Vec3 to) {
    const Vec3 a = SafeNormalize(from);
    const Vec3 b = SafeNormalize(to);
    if (a == vec3::Zero || b == vec3::Zero) return 0.0f;
    // atan2 of (sin, cos) stays accurate for tiny and near-180 angles where acos(dot) does not.
    const float radians = std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
    return std::min(glm::degrees(radians), 180.0f);
}

}  // namespace engine
