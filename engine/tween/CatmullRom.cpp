#include "engine/tween/CatmullRom.h"

#include <algorithm>

namespace engine {

namespace {

// Point i of the path, with mirrored phantoms past either end so the curve leaves the first
// point and reaches the last heading along their neighbours.
Vec3 ControlPoint(std::span<const Vec3> points, std::ptrdiff_t i) {
    const auto n = static_cast<std::ptrdiff_t>(points.size());
    if (i < 0) return 2.0f * points[0] - points[1];
    if (i >= n) return 2.0f * points[n - 1] - points[n - 2];
    return points[static_cast<std::size_t>(i)];
}

// Segment `segment` at local parameter t (may leave [0, 1] on the end segments).
Vec3 SegmentPoint(std::span<const Vec3> points, std::ptrdiff_t segment, float t, Vec3* tangent) {
    const Vec3 p0 = ControlPoint(points, segment - 1);
    const Vec3 p1 = ControlPoint(points, segment);
    const Vec3 p2 = ControlPoint(points, segment + 1);
    const Vec3 p3 = ControlPoint(points, segment + 2);
    if (tangent) *tangent = CatmullRomTangent(p0, p1, p2, p3, t);
    return CatmullRomPoint(p0, p1, p2, p3, t);
}

}  // namespace

Vec3 CatmullRomPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 CatmullRomTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

void MeasurePath(std::span<const Vec3> points, std::vector<float>& lengths) {
    lengths.clear();
    lengths.push_back(0.0f);
    if (points.size() < 2) return;
    const auto segments = static_cast<std::ptrdiff_t>(points.size()) - 1;
    float total = 0.0f;
    Vec3 previous = points[0];
    for (std::ptrdiff_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= PATH_SAMPLES_PER_SEGMENT; ++k) {
            const float t = static_cast<float>(k) / PATH_SAMPLES_PER_SEGMENT;
            const Vec3 p = SegmentPoint(points, s, t, nullptr);
            total += glm::length(p - previous);
            lengths.push_back(total);
            previous = p;
        }
    }
}

Vec3 SamplePath(std::span<const Vec3> points, std::span<const float> lengths, float fraction,
                Vec3* tangent) {
    if (tangent) *tangent = vec3::Zero;
    if (points.empty()) return vec3::Zero;
    const float total = lengths.empty() ? 0.0f : lengths.back();
    if (points.size() < 2 || lengths.size() < 2 || !(total > 0.0f)) return points[0];

    // The sample interval holding this distance; the first and last intervals also take
    // distances beyond the ends, where the fraction within them leaves [0, 1].
    const float distance = fraction * total;
    const auto upper = std::upper_bound(lengths.begin(), lengths.end(), distance);
    const auto last = static_cast<std::ptrdiff_t>(lengths.size()) - 2;
    const std::ptrdiff_t k = std::clamp<std::ptrdiff_t>(upper - lengths.begin() - 1, 0, last);
    const auto ku = static_cast<std::size_t>(k);
    const float span = lengths[ku + 1] - lengths[ku];
    const float within = span > 0.0f ? (distance - lengths[ku]) / span : 0.0f;

    const std::ptrdiff_t segment = k / PATH_SAMPLES_PER_SEGMENT;
    const float t =
        (static_cast<float>(k % PATH_SAMPLES_PER_SEGMENT) + within) / PATH_SAMPLES_PER_SEGMENT;
    const Vec3 p = SegmentPoint(points, segment, t, tangent);
    return fraction == 1.0f ? points.back() : p;  // land exactly on the last point
}

}  // namespace engine
