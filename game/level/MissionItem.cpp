#include "game/level/MissionItem.h"

namespace game {

void MissionItem::DeclareType(engine::ComponentType& t) {
    t.SetName("MissionItem");
    DeclareMissionItem(t);
}

void MissionItem::DeclareMissionItem(engine::ComponentType& t) {
    t.AddField("id", &MissionItem::id);
    t.AddField("nameItem", &MissionItem::nameItem);
    t.AddField("typeItem", &MissionItem::typeItem);
    t.AddField("canBroken", &MissionItem::canBroken);
    t.AddField("hasAnimDie", &MissionItem::hasAnimDie);
    t.AddField("hasObjectOnMan", &MissionItem::hasObjectOnMan);
    t.AddField("dontCheckCondition", &MissionItem::dontCheckCondition);
    t.AddField("isNeedRotate", &MissionItem::isNeedRotate);
    t.AddField("isTaked", &MissionItem::isTaked);
    t.AddField("timeFinish", &MissionItem::timeFinish);
    t.AddField("isFixPos", &MissionItem::isFixPos);
    t.AddField("fixPos", &MissionItem::fixPos);
    t.AddField("fixPos_2", &MissionItem::fixPos_2);
    // Taked and Hitted take a node and a vector, which calls by name cannot carry: the rope
    // controllers call them from code.
    t.AddOperation("DragDone", &MissionItem::DragDone);
    t.AddOperation("ActiveItem", &MissionItem::ActiveItem);
    t.AddOperation("FixPos", &MissionItem::FixPos);
}

void MissionItem::Taked(engine::Transform* /*anchor*/, bool /*follow*/) {}

void MissionItem::DragDone() {}

void MissionItem::Hitted(engine::Vec3 /*_dir*/) {}

void MissionItem::ActiveItem() {}

void MissionItem::FixPos() {}

}  // namespace game
