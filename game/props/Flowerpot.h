#pragma once
// A flower pot on a ledge: it turns slowly on its stand, and the first thing it touches
// (a rope tip, a pot, the ground) breaks it: the broken pot takes its place in the scene.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class Flowerpot : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> brokenFlower;  // the broken pot, hidden until the break
    float speedRotate = 0.0f;                      // degrees a second about its own z axis

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
