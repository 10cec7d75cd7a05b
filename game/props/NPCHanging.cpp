/*
 * Puts the person at a random spot in Start, then waits for one of two calls. PiggyBack keeps the
 * object in play and hangs it under the climber; Die hides it and leaves a separate body in its
 * place.
 */
#include "game/props/NPCHanging.h"

#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void NPCHanging::DeclareType(engine::ComponentType& t) {
    t.SetName("NPCHanging");
    t.AddField("ragdoll", &NPCHanging::ragdoll);
    t.AddField("mAnimator", &NPCHanging::mAnimator);
    t.AddField("listPoint", &NPCHanging::listPoint);
    t.AddField("hudObject", &NPCHanging::hudObject);
    t.AddOperation("Die", &NPCHanging::Die);
}

void NPCHanging::Start() {
    // With no spots listed, or an empty entry drawn, the person stays where the scene placed them.
    if (listPoint.empty()) return;
    const int index = engine::Random::Global().Range(0, static_cast<int>(listPoint.size()));
    if (const engine::GameObject* spot = listPoint[static_cast<std::size_t>(index)].Get())
        transform().SetPosition(spot->transform().position());
}

void NPCHanging::PiggyBack(engine::Transform* back) {
    if (engine::GameObject* hud = hudObject.Get()) hud->SetActive(false);
    if (engine::Collider* body = gameObject().GetComponent<engine::Collider>())
        body->SetEnabled(false);
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("PiggyBack");
    if (!back) return;
    // The world pose is kept, so the person does not jump at the change of parent; the two tweens
    // then bring the local offset and angles to zero.
    transform().SetParent(back, true);
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    tweens.MoveLocal(gameObject(), engine::Vec3(0.0f), MOUNT_TIME);
    tweens.RotateLocal(gameObject(), engine::Vec3(0.0f), MOUNT_TIME);
}

void NPCHanging::Die() {
    if (engine::GameObject* body = ragdoll.Get()) {
        // Detached first: a ragdoll kept under the person would be hidden with them by the last
        // step.
        body->transform().SetParent(nullptr, true);
        body->SetActive(true);
    }
    gameObject().SetActive(false);
}

}  // namespace game
