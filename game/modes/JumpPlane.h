#pragma once
// A launch pad: whatever enters its trigger volume plays the pad's spring animation, and a
// takeable item is thrown up and along the pad's facing.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class JumpPlane : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    enum class Direction : std::int32_t { Left = 0, Right = 1, Forward = 2, Back = 3 };

    // The launch impulse is this times (the pad's forward + straight up).
    static constexpr float LAUNCH = 7.0f;

    // --- fields (declaration order of the game's data); only mAnimator is read ---------------
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::Rigidbody> mRigidbody;
    engine::Ref<engine::GameObject> from;
    engine::Ref<engine::GameObject> to;
    engine::Ref<engine::Collider> mCollider;
    engine::Ref<engine::GameObject> trigger;
    Direction direction = Direction::Forward;
    engine::Ref<engine::AudioSource> jumpAudio;
    engine::Ref<engine::GameObject> jumpTrigger;

    void OnTriggerEnter(engine::Collider& other) override;

    // The impulse an item entering now gets.
    engine::Vec3 LaunchImpulse() const;
};

}  // namespace game
