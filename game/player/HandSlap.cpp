/*
 * Runs a slap as a chain of timed steps: Slap starts the turn, the end of the turn triggers the
 * animation and schedules TargetStun, and TargetStun acts on the target.
 */
#include "game/player/HandSlap.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/level/CharacterControl.h"
#include "game/level/LevelObjects.h"

namespace game {

void HandSlap::DeclareType(engine::ComponentType& t) {
    t.SetName("HandSlap");
    t.AddField("target", &HandSlap::target);
    t.AddField("mAnimator", &HandSlap::mAnimator);
    t.AddField("slapSound", &HandSlap::slapSound);
    t.AddOperation("Slap", &HandSlap::Slap);
    t.AddOperation("TargetStun", &HandSlap::TargetStun);
}

void HandSlap::Slap() {
    // The goal is taken from the yaw at the call, with pitch and roll going to 0: from yaw 30 the
    // hand turns to 210.
    const float yaw = transform().localEulerAngles().y;
    const engine::Ref<HandSlap> self(this);
    world()
        .Service<engine::Tweener>()
        .RotateLocal(transform(), {0.0f, yaw + 180.0f, 0.0f}, TURN_TIME)
        .OnComplete([self] {
            HandSlap* hand = self.Get();
            if (!hand) return;
            FireTrigger(hand->mAnimator.Get(), "Slap");
            // With the 0.3 s turn before it, the stun comes about 1.1 s after Slap.
            hand->Invoke("TargetStun", STUN_DELAY);
        });
}

void HandSlap::TargetStun() {
    // The target is looked up when the slap lands, not when it starts.
    engine::GameObject* slapped = target.Get();
    if (!slapped) {
        engine::Log::Error("HandSlap", "'" + gameObject().name() + "': target is not set");
        return;
    }
    FireTrigger(*slapped, "Stun");
    if (const auto* character = slapped->GetComponent<CharacterControl>())
        SetShown(character->stunEffect, true);
    if (engine::AudioSource* sound = slapSound.Get()) sound->Play();
}

}  // namespace game
