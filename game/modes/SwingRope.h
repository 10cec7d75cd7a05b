#pragma once
// The rope both swinging heroes hang from: a spring joint fastened to a world point, its range
// a share of the distance at the moment it is thrown, so a long throw swings as wide as a
// short one.
#include "engine/math/Vector.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/GameObject.h"

namespace game {

struct SwingRope {
    float maxShare;  // of the distance to the point when the rope is fastened
    float minShare;
    float spring;
    float damper;
    float massScale;

    // Adds the joint to `hero` (which carries the body) and fastens it at `point`; `distance`
    // is measured from where the hero hangs by.
    engine::SpringJoint& Fasten(engine::GameObject& hero, engine::Vec3 point,
                                float distance) const {
        engine::SpringJoint& joint = hero.AddComponent<engine::SpringJoint>();
        joint.SetConnectedAnchor(point);
        joint.SetMaxDistance(maxShare * distance);
        joint.SetMinDistance(minShare * distance);
        joint.SetSpring(spring);
        joint.SetDamper(damper);
        joint.SetMassScale(massScale);
        return joint;
    }
};

}  // namespace game
