/*
 * Moves the object each frame by a fixed share of the gap to a goal, worked out afresh from the
 * target.
 */
#include "game/props/PetFollow.h"

#include "engine/scene/Transform.h"

namespace game {

void PetFollow::DeclareType(engine::ComponentType& t) {
    t.SetName("PetFollow");
    t.AddField("target", &PetFollow::target);
    t.AddField("height", &PetFollow::height);
    t.AddField("disX", &PetFollow::disX);
}

engine::Vec3 PetFollow::Goal() const {
    const engine::GameObject* followed = target.Get();
    // With no target the goal is the pet's own position, which means no movement.
    if (!followed) return transform().position();
    const engine::Vec3 p = followed->transform().position();
    return {p.x + disX, p.y + height, p.z};
}

void PetFollow::Start() {
    transform().SetParent(nullptr, true);
    if (target.Get()) transform().SetPosition(Goal());
}

void PetFollow::Update() {
    if (!target.Get()) return;
    const engine::Vec3 from = transform().position();
    // Each step leaves nine tenths of the gap: 1 unit becomes 0.9, then 0.81, and about 0.12 after
    // twenty frames.
    transform().SetPosition(from + (Goal() - from) * CATCH_UP);
}

}  // namespace game
