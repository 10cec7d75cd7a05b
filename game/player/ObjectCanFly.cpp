/*
 * Pushes a struck object once along the direction the caller gives, whose length scales the push,
 * and logs an error when there is no rigid body to take it.
 */
#include "game/player/ObjectCanFly.h"

#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace game {

void ObjectCanFly::DeclareType(engine::ComponentType& t) {
    t.SetName("ObjectCanFly");
}

void ObjectCanFly::Fly(engine::Vec3 dir) {
    auto* body = gameObject().GetComponent<engine::Rigidbody>();
    if (!body) {
        engine::Log::Error("ObjectCanFly",
                           "'" + gameObject().name() + "' has no Rigidbody to fly with");
        return;
    }
    body->AddForce(dir * FLY_IMPULSE, engine::ForceMode::Impulse);
}

}  // namespace game
