#pragma once
// The world's animation service (World::Service<AnimationSystem>()): keeps the live
// animators and advances them once per frame with the scaled frame time. It runs on the
// FramePhase::Routines hook, so in a frame animation advances after every Update and after
// the timed routines resume, and before delayed calls, tweens and LateUpdate.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {

class Animator;
class World;

class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Animators join when enabled and leave when disabled (Animator does this itself).
    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t count() const { return count_; }

    // Advances every live animator by `deltaTime` seconds, in the order they joined. Ones
    // that join during the walk wait for the next call; ones that leave are skipped.
    void Advance(float deltaTime);

private:
    void Compact();

    World& world_;
    std::vector<Ref<Animator>> animators_;  // none where one left; compacted after a walk
    std::size_t count_ = 0;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace engine
