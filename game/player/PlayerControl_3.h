#pragma once
// The hero's controller in the steered-rope levels. StartGame launches a rope that flies
// straight ahead at a constant speed; dragging sideways steers its heading, within 45 degrees
// either way. A person it strikes is knocked over as a ragdoll, reported to the level manager,
// and the level camera turns to follow the falling body while the rope flies on; a strike on
// anything that is not an item loses the level.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/level/MissionItem.h"
#include "game/modes/CameraControl.h"
#include "game/player/Anchor.h"

namespace game {

class PlayerControl_3 : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float DEGREES_PER_PIXEL = 0.15f;
    static constexpr float STEER_LIMIT = 45.0f;
    static constexpr float WIND_UP = 0.2f;
    static constexpr float RETRACT_TIME = 0.5f;
    static constexpr float HIT_FORCE = 300.0f;  // along the rope's heading
    static constexpr float FLING = 2.0f;
    static constexpr float CAMERA_TURN_PER_FRAME = 0.1f;  // a fixed share a frame

    // The steering clamp on a heading offset in degrees, read as an angle round the circle:
    // (45, 180) is past the left limit, below -45 or (180, 315) past the right one, and 315
    // and above is already within 45 degrees of straight ahead.
    static float ClampAngle(float angle);

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> handAnimator;  // "Fire" at the launch
    engine::Ref<engine::GameObject> pointRay;    // not read
    engine::Ref<engine::GameObject> spiderRope;  // the flying rope itself
    engine::Ref<Anchor> spiderRopeCatchPoint;    // its tip
    engine::Vec3 pointAim{0.0f};                 // not read
    float maxRaycast = 20.0f;                    // not read
    engine::Ref<MissionItem> target;
    engine::LayerMask layer = engine::ALL_LAYERS;  // not read
    engine::Ref<engine::LineRenderer> line;        // not read
    engine::Ref<engine::GameObject> crossHair;     // not read
    engine::Ref<engine::AudioSource> takeItemSound;
    engine::Ref<engine::GameObject> pointHead;
    float speedRope = 4.0f;           // world units per second
    engine::Ref<CameraControl> mCam;  // enabled at the launch; turns towards a struck body

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void StartGame();
    engine::Routine ThrowSpiderRope();
    void ThrowRope();
    void SetUpRope();
    void OnPointerDown();
    void OnPointerUp();
    void OnRopeImpact();
    void TakeItem();

    float angle() const { return angle_; }
    bool isThrowing() const { return isThrowing_; }
    bool isPressed() const { return isPressed_; }
    engine::GameObject* hipRagdoll() const { return hipRagdoll_.Get(); }

private:
    bool InputAllowed() const;
    void Steer();
    void EndOfTake();
    engine::Vec2 PointerPosition() const;

    bool isThrowing_ = false;
    bool isPressed_ = false;
    engine::Vec3 originPoint{0.0f};  // the pointer at the press
    float oldAngle = 0.0f;           // minus the heading at the press
    float angle_ = 0.0f;
    engine::Ref<engine::GameObject> hipRagdoll_;
};

}  // namespace game
