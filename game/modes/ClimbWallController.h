#pragma once
// The hero of the wall-climb levels. An on-screen joystick steers him over the wall: his up
// axis turns towards the stick and he climbs along it at `speed` x the step time. He picks up
// the person hanging on the wall by touching the person's volume, and carrying that person
// over the goal line jumps onto the roof and wins; alone, the goal line holds him. Anything
// tagged "Knife" (the pots the thief throws) kills him, and the person on his back with him.
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Joystick.h"
#include "game/modes/ThiefThrow.h"
#include "game/props/EventAnimation.h"
#include "game/props/NPCHanging.h"

namespace game {

class ClimbWallController : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float TURN_PER_FRAME = 0.2f;   // a fixed share a frame, not per second
    static constexpr float PICK_UP_SLOWING = 0.2f;  // of the speed, at every pick-up
    static constexpr float JUMP_GOAL_TIME = 0.5f;
    static constexpr float WIN_DELAY = 3.0f;
    static constexpr float SHOW_LOSE_DELAY = 3.0f;
    static constexpr float CAMERA_TURN_TIME = 1.0f;
    static constexpr float CAMERA_LOSE_PITCH = 13.79f;  // degrees, looking down the wall

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::Rigidbody> mRigidbody;
    float speed = 100.0f;  // while steering the velocity is speed x the step time
    engine::Ref<engine::GameObject> ragdoll;
    bool isGoal = false;
    float pointGoal = 0.0f;            // the world height of the goal line
    engine::Vec3 pointJumpGoal{0.0f};  // where he lands at the goal; x follows him
    engine::Ref<ThiefThrow> thief;     // the thrower at the top
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<EventAnimation> eventAnim;  // not read
    engine::Ref<NPCHanging> npcHanging;     // the person on his back, once picked up
    engine::Ref<engine::GameObject> pointBack;

    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Win();
    void Die();
    void Reset();
    void ShowLose();

    bool isDead() const { return isDead_; }

private:
    engine::Vec2 StickDirection() const;
    void JumpGoal();
    void SetSpeedParameter(float value);
    engine::Animator* CarriedAnimator() const;

    bool isDead_ = false;
};

}  // namespace game
