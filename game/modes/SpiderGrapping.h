#pragma once
// The hero's controller in the swing levels. Holding a finger freezes him and starts the
// throw; the throw clip attaches the rope to the next grapple point as a spring joint and he
// swings from it; letting go lets the rope go, and he flies on until he lands on a platform
// ("JumpPlane"). Each landing drops the grapple points he has passed; once none is left he
// jumps to the goal, waits for the fleeing thief and pounces on him, which wins the level.
// A "Knife" volume kills him; a "Bird" volume knocks him off the rope.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "game/modes/CameraControl.h"
#include "game/modes/SwingRope.h"
#include "game/modes/ThiefRun.h"
#include "game/player/Throwhook.h"
#include "game/props/Bird.h"

namespace game {

class BrokenPlank;

class SpiderGrapping : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    // The rope's limits as shares of the distance to the point when it is thrown, and the
    // spring that holds him between them.
    static constexpr SwingRope ROPE{0.7f, 0.25f, 10.0f, 1.0f, 4.5f};
    static constexpr float THROW_PUSH = 3.0f;    // impulse along his forward as the rope goes
    static constexpr float RELEASE_PUSH = 1.0f;  // impulse along his motion at the release
    static constexpr float AT_REST = 1e-5f;      // speeds up to this get no release push
    static constexpr float ROPE_EASE = 0.2f;     // the drawn rope's far end, a share a frame
    static constexpr float CAMERA_EASE = 0.1f;   // the camera's follow, a share a frame
    static constexpr float CAMERA_LEAD = 1.73f;  // the camera keeps this far ahead of him
    static constexpr float TURN_TIME = 0.5f;     // to face the course after a landing
    static constexpr float GOAL_DELAY = 0.5f;    // from the last point passed to the goal jump
    static constexpr float GOAL_TIME = 1.0f;
    static constexpr float GOAL_CAMERA_LEAD = 0.2f;
    static constexpr float THIEF_MIN_X = 82.0f;  // a thief behind this is put here at the goal
    static constexpr float POUNCE_REACH = 1.0f;  // how far behind him the thief is pounced on
    static constexpr float WIN_DELAY = 2.0f;
    static constexpr float LOSE_PANEL_DELAY = 5.0f;
    static constexpr float LOSE_CAMERA_TIME = 1.0f;
    static constexpr float CAMERA_MOVE_LEAD = 1.5f, CAMERA_MOVE_TIME = 0.5f;
    static constexpr engine::Vec3 FACE_COURSE{0.0f, 90.0f, 0.0f};
    static constexpr engine::Vec3 FACE_BACK{0.0f, -90.0f, 0.0f};
    static constexpr engine::Vec3 LOSE_CAMERA_EULER{57.35f, 0.0f, 0.0f};

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::Rigidbody> mRigidbody;
    engine::Ref<Throwhook> throwhook;                         // not read
    engine::Ref<engine::GameObject> stick;                    // not read
    engine::Ref<engine::GameObject> centerRotate;             // not read
    engine::Ref<engine::GameObject> mCamera;                  // moved by the goal and camera tweens
    float maxAngle = 0.0f, minAngle = 0.0f;                   // not read
    int dir = 0;                                              // not read
    float speedRotate = 0.0f;                                 // not read
    std::vector<engine::Ref<engine::GameObject>> listSticks;  // grapple points left, in order
    engine::Ref<engine::GameObject> pointCheckRay;            // not read
    engine::Ref<engine::GameObject> spiderRope;               // the hand the rope leaves from
    engine::Ref<engine::GameObject> ropeRoot;                 // shown while swinging
    engine::Ref<engine::GameObject> ragdoll;
    engine::Ref<ThiefRun> thiefRun;
    engine::Vec3 pointGoal{0.0f};  // where he waits for the thief; its x ends his bar
    engine::Ref<engine::LineRenderer> lr;
    engine::Ref<CameraControl> mCam;
    engine::Ref<engine::GameObject> thief;
    engine::Ref<Bird_2> bird;  // not read: the bird acts through its tag
    engine::Ref<engine::AudioSource> soundHit;
    engine::Ref<engine::Slider> sliderRun;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The gesture front's long press: begun, and ended.
    void OnBeginHold();
    void OnEndDrag();
    // From the throw clip, as the rope leaves the hand.
    void StartThrow();
    // From the pounce clip.
    void Hit();
    void HitFinal();
    void MoveCamera();
    void Fly() {}
    void Die();

    bool isPress() const { return isPress_; }
    bool isGrapping() const { return isGrapping_; }
    bool isDead() const { return isDead_; }
    bool waitAttack() const { return waitAttack_; }
    engine::SpringJoint* joint() const { return joint_.Get(); }
    BrokenPlank* plank() const;
    engine::Vec3 currentGrapplePosition() const { return currentGrapplePosition_; }

private:
    void EndJump();
    void JumpDown();
    void SetStick();
    void RunToGoal();
    void JumpAttack();
    void DrawRope();
    void ShowLose();
    void ReachedGoal();
    // Frozen in place (kinematic, no gravity) or a falling body again.
    void SetFrozen(bool frozen);
    void SetOwnCollider(bool enabled);
    void Trigger(const char* name);
    void PlayHit();
    bool PlayOn() const;

    bool isPress_ = false;
    bool isGrapping_ = false;
    bool isDead_ = false;
    bool waitAttack_ = false;
    engine::Ref<engine::SpringJoint> joint_;
    float pointStartX = 0.0f;
    engine::Ref<BrokenPlank> br;
    engine::Vec3 currentGrapplePosition_{0.0f};
};

}  // namespace game
