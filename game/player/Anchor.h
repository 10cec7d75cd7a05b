#pragma once
// The catch point: the tip of a thrown rope. It follows the far end of the rope model, sweeps
// the path it travelled since the last physics step for the first collider in its layer mask,
// and reports that strike once through onImpact, with the struck object's Item as target.
// Showing it again re-arms it. The controllers decide what a strike means.
#include <functional>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/Item.h"

namespace game {

class Anchor : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float SWEEP_RADIUS = 0.05f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> pointAnchor;  // the node followed: the rope model's far end
    engine::Ref<Item> target;                     // what the strike hit, or none
    std::function<void()> onImpact;               // set by the controller; once per strike
    engine::LayerMask layerMask = engine::ALL_LAYERS;
    bool hasItem = false;  // struck (an item or not); no sweep runs while set
    bool isFollow = true;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Vec3 prePos{0.0f};
};

}  // namespace game
