/*
 * Gives the animator one random speed at start; on a trigger entry it looks up a damage receiver
 * from the entering object, plays the sound if one is set and then deals the damage.
 */
#include "game/props/TrapObject.h"

#include "engine/anim/Animator.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/props/ITakeDamage.h"

namespace game {

void TrapObject::DeclareType(engine::ComponentType& t) {
    t.SetName("TrapObject");
    t.AddField("audioSource", &TrapObject::audioSource);
}

void TrapObject::Start() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetSpeed(engine::Random::Global().Range(MIN_SPEED, MAX_SPEED));
}

void TrapObject::OnTriggerEnter(engine::Collider& other) {
    ITakeDamage* victim = FindDamageReceiver(other.gameObject());
    // Objects with no receiver end here, before the sound.
    if (!victim) return;
    if (engine::AudioSource* snap = audioSource.Get()) snap->Play();
    victim->TakeDamage();
}

}  // namespace game
