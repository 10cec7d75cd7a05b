#include "game/player/RopeSegment.h"

#include "engine/scene/GameObject.h"

namespace game {

void RopeSegment::DeclareType(engine::ComponentType& t) {
    t.SetName("RopeSegment");
    t.AddOperation("Break", &RopeSegment::Break);
    t.AddOperation("SetSwingOnBreak", &RopeSegment::SetSwingOnBreak);
}

void RopeSegment::Awake() {
    joint = gameObject().GetComponent<engine::CharacterJoint>();
}

void RopeSegment::Break() {
    if (OnBreak) OnBreak();
}

void RopeSegment::SetSwingOnBreak() {
    engine::CharacterJoint* j = joint.Get();
    if (!j) return;
    j->SetSwing1Limit(BROKEN_SWING_LIMIT);
    j->SetSwing2Limit(BROKEN_SWING_LIMIT);
}

}  // namespace game
