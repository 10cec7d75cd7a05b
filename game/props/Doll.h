#pragma once
// A doll whose head turns half round at each RotateHead (bound in scenes or animations);
// isCloseEyes flips with every turn for whatever reads it.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class Doll : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float TURN_TIME = 0.5f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::AudioSource> audioSource;  // not read
    bool isCloseEyes = true;
    engine::Ref<engine::Animator> mAnimator;  // not read

    void RotateHead();
};

}  // namespace game
