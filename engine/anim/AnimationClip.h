#pragma once
// A clip: a length, a loop flag, animation events (operations called by name at set times)
// and keyframe tracks that move the animated object and its child nodes. Clips are immutable
// once parsed and shared by every animator that plays them (docs/animation.md).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/ComponentType.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip, in [0, length]
    std::string operation;
    // monostate: no argument (the operation taking none is called); otherwise a number or
    // text, passed to the one-argument overload when a component declares one.
    OperationArg argument;
};

enum class AnimatedProperty : std::uint8_t { LocalPosition, LocalEulerAngles, LocalScale };

struct Keyframe {
    float time = 0.0f;
    Vec3 value{0.0f};
};

struct AnimationTrack {
    std::size_t node = 0;  // index into AnimatorController::nodePaths()
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    bool smooth = false;         // ease in and out between keys instead of a straight line
    std::vector<Keyframe> keys;  // at least one, times strictly increasing

    // The value at `time` seconds: held before the first key and after the last one.
    Vec3 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time; equal times keep their file order
    std::vector<AnimationTrack> tracks;
};

}  // namespace engine
