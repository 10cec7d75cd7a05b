#pragma once
// Rotations. Euler angles are in degrees and applied Z first, then X, then Y (about the
// fixed axes), so the quaternion is Y * X * Z. Angles read back are each in [0, 360).
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Vector.h"

namespace engine {

using Quat = glm::quat;

inline const Quat QuatIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles (degrees, x = pitch, y = yaw, z = roll).
Quat FromEuler(Vec3 eulerDegrees);
// Euler angles of q; each component in [0, 360). At gimbal lock (x = 90 or 270) the roll is
// folded into the yaw and z reads 0.
Vec3 ToEuler(Quat q);

// Rotation of `degrees` about `axis` (need not be unit length; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);

// Rotation whose +Z points along `forward` and whose +Y lies as close to `up` as possible.
// A zero forward gives identity; forward parallel to up picks a stable perpendicular (world up
// if it can, and straight up or down keeps +X as right, as a pure pitch would).
Quat LookRotation(Vec3 forward, Vec3 up = vec3::Up);

// Rotation that turns direction `from` onto direction `to` (shortest arc). Opposite directions
// turn 180 degrees about world up, tilted to be perpendicular to `from` (about world right
// when `from` is vertical). A zero vector gives identity.
Quat FromToRotation(Vec3 from, Vec3 to);

// Spherical interpolation the short way, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
// Normalised linear interpolation the short way, t clamped to [0, 1].
Quat Lerp(Quat a, Quat b, float t);

// Turns `from` towards `to` by at most `maxDegreesDelta`; never overshoots. A step <= 0 keeps
// `from`.
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);

// Angle between two rotations in degrees, in [0, 180].
float Angle(Quat a, Quat b);

// Inverse of a unit rotation.
Quat Inverse(Quat q);

}  // namespace engine
