#pragma once
// A spinner: turns its object about its own axes at a steady rate, every frame.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class RotateObject : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Vec3 rotateSpeed{0.0f};  // degrees per second about each own axis (Euler)

    void Update() override;
};

}  // namespace game
