/*
 * Gives the body a single impulse in Start, or logs what is missing and does nothing.
 */
#include "game/props/PullBack.h"

#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace game {

void PullBack::DeclareType(engine::ComponentType& t) {
    t.SetName("PullBack");
    t.AddField("force", &PullBack::force);
}

void PullBack::Start() {
    auto* body = gameObject().GetComponent<engine::Rigidbody>();
    const engine::Transform* parent = transform().parent();
    if (!body || !parent) {
        // If both are missing, the message names the Rigidbody.
        engine::Log::Error("PullBack", "'" + gameObject().name() + "' has no " +
                                           (body ? "parent to push back from" : "Rigidbody"));
        return;
    }
    // An impulse changes speed by force over mass, whatever the frame time: 50 on a mass of 2
    // gives 25 units a second.
    body->AddForce(-force * parent->forward(), engine::ForceMode::Impulse);
}

}  // namespace game
