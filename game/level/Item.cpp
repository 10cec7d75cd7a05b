#include "game/level/Item.h"

namespace game {

// Placeholder bodies: the behaviour lands with the takeable-items work.
void Item::DeclareType(engine::ComponentType& t) {
    t.SetName("Item");
    DeclareItem(t);
}
void Item::DeclareItem(engine::ComponentType& t) { DeclareMissionItem(t); }
void Item::OnEnable() {}
void Item::OnCollisionEnter(const engine::Collision&) {}
void Item::ActiveItem() {}
void Item::Taked(engine::Transform*, bool) {}
void Item::DragDone() {}
void Item::FixPos() {}
void Item::Hitted(engine::Vec3) {}
void Item::Run() {}
void Item::FadeOutObject() {}

}  // namespace game
