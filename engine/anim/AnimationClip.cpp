#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

Vec3 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return Vec3{0.0f};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it exists because time > the first key's.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float u = (time - a.time) / (b.time - a.time);
    if (smooth) u = u * u * (3.0f - 2.0f * u);
    return LerpUnclamped(a.value, b.value, u);
}

}  // namespace engine
