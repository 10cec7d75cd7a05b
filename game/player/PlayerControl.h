#pragma once
// The hero's controller in the ordinary rope levels. It sits on the aiming rig (the node that
// carries the hand, the origin of the aim ray and the rope). While a finger is held, dragging
// turns the rig and the aim ray shows where the rope will go; lifting the finger throws: the
// hand plays its throw, the rope stretches to the aim point in 0.3 s, and the catch point
// reports the first thing it strikes. A takeable object is pulled back to the hand, a hunter
// is caught, anything else is a miss (the rope comes back, or in fire mode vanishes) or
// leaves the rope stuck. Completed takes and catches go to the level manager.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/level/MissionItem.h"
#include "game/player/Anchor.h"

namespace game {

// Looks of the hero's hand; nothing reads it yet.
enum class TypeHand : std::int32_t { Normal = 0, Look1 = 1, Look2 = 2, Look3 = 3, Look4 = 4 };

class PlayerControl : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float DEGREES_PER_PIXEL = 0.15f;
    static constexpr float AIM_LIMIT = 45.0f;   // yaw and pitch, either side of 0
    static constexpr float MISS_REACH = 10.0f;  // aim point when the ray hits nothing
    static constexpr float WIND_UP = 0.2f;      // the hand's throw before the rope leaves
    static constexpr float GROW_TIME = 0.3f;
    static constexpr float RETRACT_TIME = 0.7f;  // empty rope and take alike
    static constexpr float SECOND_ROPE_TIME = 0.3f;
    static constexpr float ROPE_UNITS_PER_SCALE = 10.0f;  // X scale 1 spans 0.1 units
    static constexpr float FLING = 2.0f;                  // impulse per unit towards the head

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> handAnimator;
    engine::Ref<engine::GameObject> pointRay;      // aim ray origin and direction (forward)
    engine::Ref<engine::GameObject> spiderRope;    // grows along its local X; parent = rope root
    engine::Ref<engine::GameObject> spiderRope_2;  // the rope left behind, under its own root
    bool isFire = false;
    engine::Ref<Anchor> spiderRopeCatchPoint;
    engine::Vec3 pointAim{0.0f};
    float maxRaycast = 20.0f;
    engine::Ref<MissionItem> target;
    engine::LayerMask layer = engine::ALL_LAYERS;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::GameObject> crossHair;
    engine::Ref<engine::AudioSource> takeItemSound;
    // Played once when a throw's rope reaches its aim point without striking anything.
    engine::Ref<engine::AudioSource> missSound;
    engine::Ref<engine::GameObject> pointHead;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void OnPointerDown();
    void OnPointerUp();
    engine::Routine ThrowSpiderRope();
    void ThrowRope();
    void SetUpRope();
    void OnRopeImpact();
    void TakeItem();
    void CatchItem();

    bool isThrowing() const { return isThrowing_; }
    bool isPressed() const { return isPressed_; }

private:
    bool InputAllowed() const;
    void Aim();
    void ClampRig();
    void EndOfGrowth();
    void EndOfTake();
    void RetractEmptyRope();
    // The second rope at the aim point, pointing back at the hand, shrinking away.
    void LeaveSecondRope();
    engine::GameObject* RopeRoot() const;
    void ShowRopeRoot(bool shown) const;
    engine::Vec2 PointerPosition() const;

    bool isThrowing_ = false;
    bool isPressed_ = false;
    bool struckThisThrow_ = false;  // the tip reported an impact since the throw began
    engine::Vec3 originPoint{0.0f};
    engine::Vec3 newPoint{0.0f};
};

}  // namespace game
