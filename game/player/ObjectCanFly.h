#pragma once
// A prop that flies off when the rope tip strikes it: the tip pushes it along the rope.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

class ObjectCanFly : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float FLY_IMPULSE = 10.0f;

    // An impulse of FLY_IMPULSE x dir on the object's rigid body; nothing else changes.
    void Fly(engine::Vec3 dir);
};

}  // namespace game
