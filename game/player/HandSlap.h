#pragma once
// A hand that slaps a character: it turns half a turn about its up axis, plays its slap, and
// 0.8 s later the character is stunned. Slapping again mid-turn starts a new half turn from
// wherever the hand has got to, and stuns once more.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class HandSlap : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float TURN_TIME = 0.3f;
    static constexpr float STUN_DELAY = 0.8f;  // from the end of the turn

    engine::Ref<engine::GameObject> target;   // the character (its animator and CharacterControl)
    engine::Ref<engine::Animator> mAnimator;  // the hand's own
    engine::Ref<engine::AudioSource> slapSound;

    // Turns the hand and slaps `target`.
    void Slap();
    // The slap lands: the target's "Stun" trigger, its stun effect shown, the sound.
    void TargetStun();
};

}  // namespace game
