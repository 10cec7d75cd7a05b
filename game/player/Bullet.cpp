/*
 * Flies a reusable shot at one target and tests the path of each physics step for a hit. A flight
 * lasts as long as target_ is set: SetTarget begins it, FixedUpdate moves the bullet and may deal
 * damage, and HideObject ends it and puts the bullet back for another use. An idle bullet skips
 * its physics step entirely.
 */
#include "game/player/Bullet.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/props/ITakeDamage.h"

namespace game {

void Bullet::DeclareType(engine::ComponentType& t) {
    t.SetName("Bullet");
    t.AddField("speed", &Bullet::speed);
    t.AddField("renderObject", &Bullet::renderObject);
    t.AddField("speedRotate", &Bullet::speedRotate);
    t.AddField("timeLife", &Bullet::timeLife);
    t.AddField("isFollow", &Bullet::isFollow);
    t.AddField("flySound", &Bullet::flySound);
    t.AddField("originPoint", &Bullet::originPoint);
    t.AddOperation("HideObject", &Bullet::HideObject);
}

// Records the resting place in local space, replacing any loaded originPoint; HideObject returns
// the bullet here.
void Bullet::Start() {
    originPoint = transform().localPosition();
}

void Bullet::SetTarget(engine::GameObject& target,
                       std::vector<engine::Ref<engine::GameObject>>* list) {
    target_ = &target;
    // Makes the first step take a new starting point, so the sweep does not stretch back to where
    // the last flight ended.
    hasPrePos_ = false;
    poinTarget_ = target.transform().position() + AIM_RAISE;
    transform().LookAt(static_cast<const engine::Vec3&>(poinTarget_));
    if (engine::AudioSource* sound = flySound.Get()) sound->Play();
    if (list) {
        const engine::GameObject* self = &gameObject();
        std::erase_if(*list, [self](const engine::Ref<engine::GameObject>& entry) {
            return entry.Get() == self;
        });
    }
    Invoke("HideObject", timeLife);
}

void Bullet::HideObject() {
    // Drops the timer when the flight ends early. Otherwise, with a 2 second life, a bullet that
    // hit after 0.5 seconds and was fired again at 1 would vanish at 2, halfway through its new
    // flight.
    CancelInvoke("HideObject");
    target_.Reset();
    gameObject().SetActive(false);
    transform().SetLocalPosition(originPoint);
}

void Bullet::FixedUpdate() {
    engine::GameObject* aimed = target_.Get();
    if (!aimed) return;
    if (!aimed->activeInHierarchy()) {
        HideObject();
        return;
    }
    engine::Transform& self = transform();
    if (!hasPrePos_) {
        prePos_ = self.position();
        hasPrePos_ = true;
    }
    const float step = world().time().fixedDeltaTime();
    // Turning comes before moving, so this step already heads for the target's current position.
    if (isFollow) self.LookAt(aimed->transform().position() + FOLLOW_RAISE);
    self.SetPosition(self.position() + self.forward() * (speed * step));

    // The path since the last step, so a fast bullet cannot pass through its target between
    // two steps. Other colliders on the way do not stop it.
    const engine::Vec3 from = prePos_;
    const engine::Vec3 moved = self.position() - from;
    const float distance = glm::length(moved);
    // Avoids dividing by zero when the bullet has barely moved, as with a speed of 0.
    const engine::Vec3 direction = distance < MIN_SWEEP ? engine::vec3::Zero : moved / distance;
    auto& physics = world().Service<engine::PhysicsWorld>();
    for (const engine::RaycastHit& hit : physics.RaycastAll(from, direction, distance)) {
        if (&hit.gameObject() != aimed) continue;
        ITakeDamage* receiver = FindDamageReceiver(*aimed);
        // A target that cannot take damage does not stop the bullet, which flies on until its time
        // runs out or the target is hidden.
        if (!receiver) continue;
        receiver->TakeDamage();
        HideObject();
        // One flight damages once, even if the target appears again among the hits.
        break;
    }
    prePos_ = self.position();

    // Spun about the bullet's own up axis, whichever way the body sits under it.
    if (engine::GameObject* body = renderObject.Get())
        body->transform().Rotate(self.up(), speedRotate * step, engine::Space::World);
}

}  // namespace game
