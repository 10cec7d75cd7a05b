/*
 * Relays a segment's break to one listener and, as a separate operation, widens both swing limits
 * of the character joint found in Awake.
 */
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

// Only tells the listener: the joint is left as it is, and with no listener nothing happens.
void RopeSegment::Break() {
    if (OnBreak) OnBreak();
}

void RopeSegment::SetSwingOnBreak() {
    engine::CharacterJoint* j = joint.Get();
    if (!j) return;
    // Only the angle changes; each limit keeps its bounciness and contact distance.
    engine::SoftJointLimit swing1 = j->swing1Limit(), swing2 = j->swing2Limit();
    swing1.limit = BROKEN_SWING_LIMIT;
    swing2.limit = BROKEN_SWING_LIMIT;
    j->SetSwing1Limit(swing1);
    j->SetSwing2Limit(swing2);
}

}  // namespace game
