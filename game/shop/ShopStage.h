#pragma once
// Holds the shop's mannequin (and the backdrop behind it) in front of the level's camera,
// wherever each level put its camera: the stage sits `distance` ahead of the camera, moved by
// `offset` along the camera's right, up and forward, and faces the camera. It lives under the
// shop screen, so it shows only while the shop is open.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class ShopStage : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    float distance = 4.0f;
    engine::Vec3 offset{0.0f, 0.0f, 0.0f};

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();
};

}  // namespace game
