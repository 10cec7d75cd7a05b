#include "game/props/Flowerpot.h"

#include "engine/physics/Collision.h"
#include "engine/scene/World.h"

namespace game {

void Flowerpot::DeclareType(engine::ComponentType& t) {
    t.SetName("Flowerpot");
    t.AddField("brokenFlower", &Flowerpot::brokenFlower);
    t.AddField("speedRotate", &Flowerpot::speedRotate);
}

void Flowerpot::Update() {
    transform().Rotate({0.0f, 0.0f, speedRotate * world().time().deltaTime()});
}

void Flowerpot::OnCollisionEnter(const engine::Collision& /*collision*/) {
    engine::GameObject* broken = brokenFlower.Get();
    // Without a broken form there is nothing to break into: the pot stays whole.
    if (!broken) return;
    broken->SetActive(true);
    // Out of the pot first, or hiding the pot would hide the pieces with it.
    broken->transform().SetParent(nullptr, true);
    gameObject().SetActive(false);
}

}  // namespace game
