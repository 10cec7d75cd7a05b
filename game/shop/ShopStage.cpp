#include "game/shop/ShopStage.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace game {

void ShopStage::DeclareType(engine::ComponentType& t) {
    t.SetName("ShopStage");
    t.AddField("distance", &ShopStage::distance);
    t.AddField("offset", &ShopStage::offset);
}

void ShopStage::Place() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    engine::Transform& self = transform();
    self.SetPosition(eye.position() + eye.forward() * distance + eye.right() * offset.x +
                     eye.up() * offset.y + eye.forward() * offset.z);
    // Facing the camera: the stage's +Z points back at it, as people face +Z.
    self.SetRotation(eye.rotation() * engine::FromEuler({0.0f, 180.0f, 0.0f}));
}

}  // namespace game
