#pragma once
// A character's named state and the animation trigger each one fires: callers set
// currentState, then ChangeState() tells the animator.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class AnimState : public engine::Component {
public:
    enum class State : std::int32_t { Idle = 0, ShowGun = 1, HoldOn = 2, Stun = 3, Run = 4 };

    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Animator> mAnimator;
    State initState = State::Idle;
    State currentState = State::Idle;

    void Start() override;
    // Fires the trigger of currentState on mAnimator; Idle fires none.
    void ChangeState();
    // The trigger a state fires, or nullptr for Idle.
    static const char* TriggerOf(State state);
};

}  // namespace game
