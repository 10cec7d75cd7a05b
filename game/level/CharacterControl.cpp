/*
 * Turns contacts and rope pulls into stuns, animation triggers and mission reports. A contact is
 * judged by StunnedBy and, if it counts, Stun updates animState, sends the partner running and may
 * report to the level. A pull runs through Taked and DragDone instead, and neither of them reports
 * to the level.
 */
#include "game/level/CharacterControl.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/level/HangingPivot.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelObjects.h"

namespace game {

void CharacterControl::DeclareType(engine::ComponentType& t) {
    t.SetName("CharacterControl");
    DeclareItem(t);
    t.AddField("stunEffect", &CharacterControl::stunEffect);
    t.AddField("inMission", &CharacterControl::inMission);
    t.AddField("needMoveStart", &CharacterControl::needMoveStart);
    t.AddField("pointMove", &CharacterControl::pointMove);
    t.AddField("dieOnGameover", &CharacterControl::dieOnGameover);
}

void CharacterControl::Start() {
    if (!needMoveStart) return;
    // Held as a Ref because the completion callback runs three seconds later and has to look the
    // animator up again then.
    const engine::Ref<engine::Animator> walker(animState ? animState->mAnimator.Get() : nullptr);
    FireTrigger(walker.Get(), "Walk");
    world()
        .Service<engine::Tweener>()
        .Move(gameObject(), pointMove, WALK_IN_TIME)
        .OnComplete([walker] { FireTrigger(walker.Get(), "Idle"); });
}

// With dieOnGameover, walls, webs and knives count too. A missing animState passes here as not
// stunned, which is why Stun has to turn it away itself.
bool CharacterControl::StunnedBy(const engine::GameObject& other) const {
    const GameState state = CurrentGameState();
    if (dieOnGameover) return state != GameState::Start;
    const AnimState* anim = animState.Get();
    return state == GameState::Running && !other.CompareTag(TAG_WALL) && other.name() != NAME_WEB &&
           !(anim && anim->currentState == AnimState::State::Stun) && !other.CompareTag(TAG_KNIFE);
}

void CharacterControl::OnCollisionEnter(const engine::Collision& collision) {
    if (StunnedBy(collision.gameObject())) Stun();
}

void CharacterControl::Stun() {
    AnimState* anim = animState.Get();
    if (!anim) {
        // Without its state the character could not tell it is already stunned, and would be
        // counted again at every touch.
        LogMissing("animState", "the character cannot be stunned");
        return;
    }
    // Set before ChangeState, which reads it to pick the trigger; StunnedBy also reads it to
    // ignore further contacts.
    anim->currentState = AnimState::State::Stun;
    SetShown(stunEffect, true);
    anim->ChangeState();
    if (Item* partner = charInteraction.Get()) partner->Run();
    // Reported last, since MissionDone can win or lose the level on the spot.
    if (inMission)
        if (LevelManager* level = LevelManager::Instance()) level->MissionDone(this);
}

void CharacterControl::Taked(engine::Transform* anchor, bool /*follow*/) {
    isTaked = true;
    if (OnTakedItem.HasListeners()) OnTakedItem.Raise();
    FireTrigger(charAnimator.Get(), "Scare");
    if (isNeedRotate && anchor) {
        // A walk-in still under way would otherwise keep moving the character after it is hung.
        world().Service<engine::Tweener>().Kill(gameObject());
        HangFromAnchor(transform(), *anchor, transform().rotation(), TurnAround::BeforeParenting);
        FireTrigger(gameObject(), "Pulled");
    }
}

void CharacterControl::DragDone() {
    if (ragdoll) Hitted(HIT_PUSH * transform().forward());
    if (hasAnimDie) {
        // Upright again, facing where it faced, for its knocked-out animation.
        transform().SetEulerAngles({0.0f, transform().eulerAngles().y, 0.0f});
        FireTrigger(gameObject(), "Stun");
    }
}

}  // namespace game
