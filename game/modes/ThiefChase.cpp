#include "game/modes/ThiefChase.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/World.h"
#include "game/level/LevelManager.h"
#include "game/modes/GameRunning.h"

namespace game {

void ThiefChase::DeclareType(engine::ComponentType& t) {
    t.SetName("ThiefChase");
    t.AddField("mAnimator", &ThiefChase::mAnimator);
    t.AddField("targetAnimator", &ThiefChase::targetAnimator);
    t.AddField("speed", &ThiefChase::speed);
    t.AddField("speedTarget", &ThiefChase::speedTarget);
    t.AddField("target", &ThiefChase::target);
    t.AddField("targetShirt", &ThiefChase::targetShirt);
    t.AddField("myClothe", &ThiefChase::myClothe);
    t.AddOperation("OnTargetTakedClother", &ThiefChase::OnTargetTakedClother);
    t.AddOperation("OnMyTakedClothe", &ThiefChase::OnMyTakedClothe);
}

void ThiefChase::Start() {
    const engine::Ref<ThiefChase> self(this);
    if (Item* shirt = targetShirt.Get())
        shirt->OnTakedItem.Join(
            [self] {
                if (ThiefChase* chase = self.Get()) chase->OnTargetTakedClother();
            },
            this);
    if (Item* clothe = myClothe.Get())
        clothe->OnTakedItem.Join(
            [self] {
                if (ThiefChase* chase = self.Get()) chase->OnMyTakedClothe();
            },
            this);
}

void ThiefChase::OnDestroy() {
    if (Item* shirt = targetShirt.Get()) shirt->OnTakedItem.LeaveAll(this);
    if (Item* clothe = myClothe.Get()) clothe->OnTakedItem.LeaveAll(this);
}

void ThiefChase::Update() {
    if (isTargetLostClothe || isCatch || !IsGameRunning()) return;
    engine::GameObject* victim = target.Get();
    if (!victim) return;
    engine::Transform& her = victim->transform();
    engine::Transform& him = transform();
    if (!isRunAnimStarted) {
        // Both stand in their menu poses until play begins; then the chase is on.
        isRunAnimStarted = true;
        if (engine::Animator* thief = mAnimator.Get()) thief->SetTrigger("Run");
        if (engine::Animator* victimAnim = targetAnimator.Get()) victimAnim->SetTrigger("Run");
    }
    TurnAtStreetEnd(her);
    TurnAtStreetEnd(him);

    const float deltaTime = world().time().deltaTime();
    him.Translate(engine::vec3::Forward * (speed * deltaTime));
    her.Translate(engine::vec3::Forward * (speedTarget * deltaTime));

    const float x = her.position().x;
    if (glm::distance(him.position(), her.position()) <= CATCH_DISTANCE && x > -CATCH_HALF_WIDTH &&
        x < CATCH_HALF_WIDTH) {
        isCatch = true;
        Catch();
    }
}

void ThiefChase::TurnAtStreetEnd(engine::Transform& runner) {
    // Only while still heading on past the end: a runner already turned back but not yet
    // inside the end in one step (a short frame) must not turn again and run on out.
    if (runner.position().x <= TURN_X || runner.forward().x <= 0.0f) return;
    const float yaw = runner.localEulerAngles().y;
    runner.SetLocalEulerAngles({0.0f, yaw - 180.0f, 0.0f});
}

void ThiefChase::Catch() {
    if (engine::Animator* thief = mAnimator.Get()) thief->SetTrigger("Catch");
    if (engine::Animator* victim = targetAnimator.Get()) victim->SetTrigger("Catch");
    if (LevelManager* level = LevelManager::Instance()) level->LoseBecause(LoseReason::Caught);
}

void ThiefChase::OnTargetTakedClother() {
    isTargetLostClothe = true;
}

void ThiefChase::OnMyTakedClothe() {
    isMyLostClothe = true;
    if (engine::Animator* thief = mAnimator.Get()) thief->SetTrigger("Stun");
    // A level already decided (she was caught, or the cap's own count won it) is not won
    // again: a second Win would pass the level twice.
    if (!IsGameRunning()) return;
    if (LevelManager* level = LevelManager::Instance()) level->Win(WIN_DELAY);
}

}  // namespace game
