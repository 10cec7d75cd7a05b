#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    // Never removed: the world drops its hooks before its services, so the hook cannot
    // outlive this system.
    world_.AddHook(FramePhase::Routines, [this] { Advance(world_.time().deltaTime()); });
}

void AnimationSystem::Add(Animator& animator) {
    if (animator.systemSlot_ >= 0) return;
    animator.systemSlot_ = static_cast<std::int32_t>(animators_.size());
    animators_.emplace_back(&animator);
    ++count_;
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator.systemSlot_ < 0) return;
    animators_[static_cast<std::size_t>(animator.systemSlot_)].Reset();
    animator.systemSlot_ = -1;
    --count_;
    holes_ = true;
    if (!walking_) Compact();
}

void AnimationSystem::Advance(float deltaTime) {
    if (walking_) return;  // an event handler ticking the world: the outer walk goes on
    walking_ = true;
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Destroyed ones leave at the end of the frame; until then they read as not live.
        Animator* a = animators_[i].Get();
        if (a && a->isActiveAndEnabled()) a->Advance(deltaTime);
    }
    walking_ = false;
    Compact();
}

void AnimationSystem::Compact() {
    if (!holes_) return;
    holes_ = false;
    std::size_t w = 0;
    for (std::size_t r = 0; r < animators_.size(); ++r) {
        Animator* a = animators_[r].Get();
        if (!a) continue;
        a->systemSlot_ = static_cast<std::int32_t>(w);
        animators_[w++] = animators_[r];
    }
    animators_.resize(w);
}

}  // namespace engine
