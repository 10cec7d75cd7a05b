#pragma once
// Vector types and helpers. Space is left-handed: +X right, +Y up, +Z forward, metres.
#include <glm/glm.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Mat4 = glm::mat4;

namespace vec3 {
inline constexpr Vec3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace vec3

// Linear interpolation with t clamped to [0, 1].
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
float Lerp(float a, float b, float t);
// Interpolation without the clamp (t may leave [0, 1]).
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);

// Moves `current` straight towards `target` by at most `maxDistanceDelta`; never overshoots.
// A negative step does not move away: it keeps `current`.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);

// Unit vector of v, or zero when v is (nearly) zero: never NaN.
Vec3 SafeNormalize(Vec3 v);

// Unsigned angle between two directions in degrees, in [0, 180]. Zero vectors give 0.
float AngleBetween(Vec3 from, Vec3 to);

}  // namespace engine
