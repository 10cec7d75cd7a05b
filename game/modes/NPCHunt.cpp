#include "game/modes/NPCHunt.h"

namespace game {

// Placeholder bodies: the chase lands with the hunter work.
void NPCHunt::DeclareType(engine::ComponentType& t) {
    t.SetName("NPCHunt");
    DeclareItem(t);
}
void NPCHunt::Start() {}
void NPCHunt::Update() {}
void NPCHunt::ActiveItem() {}
void NPCHunt::StartChase() {}
void NPCHunt::Stop() {}
void NPCHunt::Attack() {}
void NPCHunt::Catched() {}
void NPCHunt::Stun() { isStun = true; }

}  // namespace game
