#pragma once
// The hero's controller in the leap levels. The player points at the scene: a ray from the
// camera through the finger finds the spot, flattened onto the controller's depth plane, and
// the figure leans out towards it from the aim pivot. On release the figure itself flies
// there in 0.5 s with the catch point in its hands; a takeable object it strikes rides back
// with it and is handed to the level manager. A strike on anything else, or nothing at all,
// brings it back empty-handed.
#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/level/MissionItem.h"
#include "game/player/Anchor.h"

namespace game {

class PlayerControl_2 : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float REACH_TIME = 0.5f;  // out, and back again
    static constexpr float LOWEST_REACH = -2.2f;
    static constexpr float LANDING_SHIFT_X = 0.5f;  // every reach lands this far right of the aim
    // The figure's pose under the aim pivot while aiming and reaching.
    static constexpr engine::Vec3 AIM_POSITION{0.0f, 0.0f, 1.88f};
    static constexpr engine::Vec3 AIM_EULER{90.0f, 180.0f, 0.0f};

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::GameObject> player;        // the figure that flies out and back
    engine::Ref<MissionItem> target;               // held by a take in progress
    engine::Ref<engine::Animator> mAnimator;       // the figure's: "Action" and "Idle"
    engine::LayerMask layer = engine::ALL_LAYERS;  // what the aiming ray can hit
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::GameObject> crossHair;
    float maxRaycast = 50.0f;
    engine::Ref<engine::GameObject> spiderRope;  // its tweens are killed at a strike
    engine::Ref<Anchor> spiderRopeCatchPoint;    // carried by the figure
    engine::Ref<engine::GameObject> rootAim;     // the figure hangs under it while aiming
    engine::Ref<engine::GameObject> handRoot;    // a taken object rides here

    void OnEnable() override;
    void Update() override;

    void OnPointerDown();
    void OnPointerUp();
    engine::Routine ThrowSpiderRope(engine::Vec3 point);
    void OnRopeImpact();
    void TakeItem();
    void LoadCurrentSkin();

    bool isPressed() const { return isPressed_; }
    bool isThrowing() const { return isThrowing_; }
    bool hasTarget() const { return hasTarget_; }
    engine::Vec3 hitPoint() const { return hitPoint_; }

private:
    bool InputAllowed() const;
    void Aim();
    // Turns the aim pivot's forward at `point`, with no roll of its own.
    void TurnRootAim(engine::Vec3 point) const;
    void CollapseAim() const;
    void EndOfReach();
    // The figure goes back to its rest place under the aim pivot's parent; `done` runs when
    // it is there.
    void Return(std::function<void()> done);
    // What every return ends with: the rest pose, and a free hand again.
    void BackAtRest();

    bool isPressed_ = false;
    bool isThrowing_ = false;
    bool hasTarget_ = false;
    engine::Vec3 originPoint{0.0f};
    engine::Vec3 originAngle{0.0f};
    engine::Vec3 hitPoint_{0.0f};
};

}  // namespace game
