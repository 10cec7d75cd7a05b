#pragma once
// The catch point: the tip of a thrown rope. It follows the far end of the rope model, sweeps
// the path it travelled since the last physics step for the first collider in its layer mask,
// and reports that strike once through onImpact, with the struck object's Item as target.
// Showing it again re-arms it. The controllers decide what a strike means.
#include <array>
#include <functional>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"
#include "game/level/Item.h"

namespace game {

class Anchor : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float SWEEP_RADIUS = 0.05f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> pointAnchor;  // the node followed: the rope model's far end
    engine::Ref<Item> target;                     // what the strike hit, or none
    // Set by the controller; once per strike. A copy has none: it is the original's controller's.
    engine::NotCopied<std::function<void()>> onImpact;
    engine::LayerMask layerMask = engine::ALL_LAYERS;
    bool hasItem = false;  // struck (an item or not); no sweep runs while set
    bool isFollow = true;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    // Follows the anchor and sweeps the path since the last physics step now, as a physics
    // step would. The controller calls it when the rope stops growing: the last stretch of a
    // throw, which often falls between two physics steps, then still strikes what it reaches.
    void SweepNow();

private:
    // Every turn the tip's path took since the last physics step (out along the rope, then
    // back when it is pulled in): each leg is swept in turn, so a turn-around between two
    // steps never cuts off the far end of the path. A straight path keeps no turns.
    static constexpr int MAX_TURNS = 8;
    void Follow();
    void NotePosition(engine::Vec3 position);
    // Sweeps one leg; true when it struck.
    bool SweepLeg(engine::Vec3 from, engine::Vec3 to);
    void Strike(engine::GameObject& struck);
    void Rearm();

    // The path of the current throw; a copy starts without one.
    engine::NotCopied<engine::Vec3, 0> prePos;
    engine::NotCopied<std::array<engine::Vec3, MAX_TURNS>> turns_;
    engine::NotCopied<int> turnCount_;
    engine::NotCopied<engine::Vec3, 0> lastNoted_;  // the latest position noted on the path
};

}  // namespace game
