#include "game/player/Anchor.h"

namespace game {

// Placeholder bodies: the sweep lands with the rope-tip work.
void Anchor::DeclareType(engine::ComponentType& t) { t.SetName("Anchor"); }
void Anchor::OnEnable() {}
void Anchor::OnDisable() {}
void Anchor::Update() {}
void Anchor::FixedUpdate() {}

}  // namespace game
