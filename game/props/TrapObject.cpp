#include "game/props/TrapObject.h"

#include "engine/anim/Animator.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/props/ITakeDamage.h"

namespace game {

namespace {

// The first component of `object` that can take damage, or none.
ITakeDamage* DamageTaker(engine::GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        engine::Component& c = object.GetComponentAt(i);
        if (c.isDestroying()) continue;
        if (auto* taker = dynamic_cast<ITakeDamage*>(&c)) return taker;
    }
    return nullptr;
}

}  // namespace

void TrapObject::DeclareType(engine::ComponentType& t) {
    t.SetName("TrapObject");
    t.AddField("audioSource", &TrapObject::audioSource);
}

void TrapObject::Start() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetSpeed(engine::Random::Global().Range(MIN_SPEED, MAX_SPEED));
}

void TrapObject::OnTriggerEnter(engine::Collider& other) {
    ITakeDamage* victim = DamageTaker(other.gameObject());
    if (!victim) return;
    if (engine::AudioSource* snap = audioSource.Get()) snap->Play();
    victim->TakeDamage();
}

}  // namespace game
