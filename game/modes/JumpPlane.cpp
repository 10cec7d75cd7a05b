/*
 * Plays the pad's jump animation for any collider that enters, and launches those whose object has
 * both an Item and a rigidbody.
 */
#include "game/modes/JumpPlane.h"

#include "game/level/Item.h"

namespace game {

void JumpPlane::DeclareType(engine::ComponentType& t) {
    t.SetName("JumpPlane");
    t.AddField("mAnimator", &JumpPlane::mAnimator);
    t.AddField("mRigidbody", &JumpPlane::mRigidbody);
    t.AddField("from", &JumpPlane::from);
    t.AddField("to", &JumpPlane::to);
    t.AddField("mCollider", &JumpPlane::mCollider);
    t.AddField("trigger", &JumpPlane::trigger);
    t.AddField("direction", &JumpPlane::direction);
    t.AddField("jumpAudio", &JumpPlane::jumpAudio);
    t.AddField("jumpTrigger", &JumpPlane::jumpTrigger);
}

// A pad facing +z gives (0, 7, 7), a 45-degree throw; the speed gained is that divided by the
// body's mass.
engine::Vec3 JumpPlane::LaunchImpulse() const {
    return LAUNCH * (transform().forward() + engine::Vec3(0.0f, 1.0f, 0.0f));
}

void JumpPlane::OnTriggerEnter(engine::Collider& other) {
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger("Jump");
    engine::GameObject& entering = other.gameObject();
    if (!entering.GetComponent<Item>()) return;
    engine::Rigidbody* body = entering.GetComponent<engine::Rigidbody>();
    if (!body) return;
    // The old velocity goes first, or an item of mass 1 falling at 10 would still leave downwards
    // at 3.
    body->SetVelocity(engine::Vec3(0.0f));
    body->AddForce(LaunchImpulse(), engine::ForceMode::Impulse);
}

}  // namespace game
