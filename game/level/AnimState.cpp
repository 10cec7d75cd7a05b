/*
 * Turns a state value into an animator trigger. Start copies initState into currentState and
 * applies it; later changes set currentState first, then call ChangeState, which is also
 * registered as an operation.
 */
#include "game/level/AnimState.h"

namespace game {

void AnimState::DeclareType(engine::ComponentType& t) {
    t.SetName("AnimState");
    t.AddField("mAnimator", &AnimState::mAnimator);
    t.AddField("initState", &AnimState::initState);
    t.AddField("currentState", &AnimState::currentState);
    t.AddOperation("ChangeState", &AnimState::ChangeState);
}

const char* AnimState::TriggerOf(State state) {
    switch (state) {
        case State::ShowGun:
            return "ShowGun";
        case State::HoldOn:
            return "HoldOn";
        case State::Stun:
            return "Stun";
        case State::Run:
            return "Run";
        // Idle has no trigger, so ChangeState leaves the animator untouched for it.
        case State::Idle:
            break;
    }
    return nullptr;
}

void AnimState::Start() {
    // This overwrites any currentState set before Start.
    currentState = initState;
    ChangeState();
}

void AnimState::ChangeState() {
    if (const char* trigger = TriggerOf(currentState))
        if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(trigger);
}

}  // namespace game
