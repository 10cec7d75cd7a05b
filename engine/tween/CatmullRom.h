#pragma once
// Smooth paths through points: a uniform Catmull-Rom spline (it passes through every point),
// walked by arc length so a node moves along it at an even pace whatever the spacing.
#include <span>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Arc-length samples taken along each segment between two points.
inline constexpr int PATH_SAMPLES_PER_SEGMENT = 16;

// One segment, from p1 (t = 0) to p2 (t = 1); p0 and p3 shape the tangents.
Vec3 CatmullRomPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);
Vec3 CatmullRomTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

// Fills `lengths` with the cumulative length at every sample of the curve through `points`
// (one entry more than the samples; reuses the vector's storage).
void MeasurePath(std::span<const Vec3> points, std::vector<float>& lengths);

// The point a `fraction` of the way along the curve by length (outside [0, 1] the end
// segments carry on, so overshooting eases overshoot along the curve). `tangent`, when
// given, receives the direction of travel (not normalised; zero on a degenerate path).
Vec3 SamplePath(std::span<const Vec3> points, std::span<const float> lengths, float fraction,
                Vec3* tangent = nullptr);

}  // namespace engine
