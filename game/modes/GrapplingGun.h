#pragma once
// The hero's controller in the grapple-gun levels, a simpler cousin of the swing controller.
// Holding the screen plays the throw; the throw clip fires the grapple at the next point of
// the course and a spring joint swings the hero from it. Letting go drops the rope. When the
// jump clip ends, a ray looks straight down for a landing roof: he lands on it, or dies when
// there is none. Landing on a roof once every point is behind him wins the level.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/modes/SwingRope.h"
#include "game/modes/ThiefRun.h"
#include "game/player/Throwhook.h"

namespace game {

class GrapplingGun : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    // The joint's range as shares of the hero's distance to the point when it attaches, and
    // the spring that holds him between them.
    static constexpr SwingRope ROPE{0.8f, 0.25f, 9.0f, 1.0f, 4.5f};
    static constexpr float LANDING_RAY = 15.0f;  // straight down from pointCheckRay
    static constexpr float TURN_TIME = 0.5f;     // to face along the course after a landing
    static constexpr engine::Vec3 LANDED_EULER{0.0f, 90.0f, 0.0f};
    static constexpr float LOSE_SCENE_DELAY = 5.0f;
    static constexpr float WIN_DELAY = 3.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::LayerMask whatIsGrappleable = engine::ALL_LAYERS;  // not read
    engine::Ref<engine::GameObject> gunTip;                    // not read
    engine::Ref<engine::GameObject> camera;                    // not read
    engine::Ref<engine::GameObject> player;  // the hero: the joint goes on his object
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::Rigidbody> mRigidbody;
    engine::Ref<Throwhook> throwhook;              // not read
    engine::Ref<engine::GameObject> stick;         // not read
    engine::Ref<engine::GameObject> centerRotate;  // straightened at a landing
    engine::Ref<engine::GameObject> mCamera;       // not read
    float maxAngle = 0.0f;                         // not read
    float minAngle = 0.0f;                         // not read
    int dir = 0;                                   // not read
    float speedRotate = 0.0f;                      // not read
    // The points still ahead, in course order: element 0 is the next one.
    std::vector<engine::Ref<engine::GameObject>> listSticks;
    engine::Ref<engine::GameObject> pointCheckRay;  // where the landing ray starts
    engine::Ref<engine::GameObject> spiderRope;     // the hand: the drawn rope starts here
    engine::Ref<engine::GameObject> ropeRoot;       // not read
    engine::Ref<engine::GameObject> ragdoll;        // shown in the hero's place at death
    engine::Ref<ThiefRun> thiefRun;                 // not read
    engine::Vec3 pointGoal{0.0f};                   // not read

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void OnBeginHold();
    void OnEndDrag();
    // Called by name from the hero's clips: the rope leaves the hand, and the jump is over.
    void StartThrow();
    void EndJump();
    void Die();

    bool IsGrappling() const { return !joint.IsNone(); }
    engine::Vec3 GetGrapplePoint() const { return grapplePoint; }
    // A throw was asked for and its landing check has not run yet.
    bool throwPending() const { return isGrapping; }
    bool dead() const { return isDead; }
    // Set by no step of the game; while it is set a hold is ignored.
    void SetWaitAttack(bool on) { waitAttack = on; }

private:
    void StartGrapple();
    void StopGrapple();
    void Land();
    void DrawRope();
    // Everything but the hero's own layer (his body would stop the landing ray).
    engine::LayerMask LandingMask() const;

    engine::Ref<engine::LineRenderer> lr;  // this object's: the rope while attached
    engine::Vec3 grapplePoint{0.0f};
    engine::Ref<engine::SpringJoint> joint;
    bool isGrapping = false;  // a throw was asked for and the landing check has not run yet
    // The finger is still down: a rope fired after the finger is lifted would hang him from
    // a point he had already let go of.
    bool isHolding = false;
    bool isDead = false;
    bool waitAttack = false;
};

}  // namespace game
