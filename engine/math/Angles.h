#pragma once
// Scalar angle helpers, all in degrees.

namespace engine {

// x wrapped into [0, length).
float Repeat(float x, float length);

// Angle wrapped into [0, 360).
float WrapAngle360(float degrees);

// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);

// Like MoveTowards for angles: takes the shortest way round and never overshoots. Steps are
// current +/- maxDelta (not wrapped); on arrival it returns `target` as given.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Interpolates between two angles the shortest way round, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);

}  // namespace engine
