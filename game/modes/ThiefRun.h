#pragma once
// A thief fleeing along the course of a swing level. Each physics step he runs on along his
// forward axis and his progress bar follows him from where he stood to his goal; reaching
// the goal loses the level (the camera turns to watch him get away). The swinging hero's
// pounce fells him.
#include "engine/anim/Animator.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"

namespace game {

class ThiefRun : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float CAMERA_TURN_TIME = 0.5f;
    static constexpr float EXIT_LEG_TIME = 2.0f;  // each of the two legs of his way out
    static constexpr float LOSE_SCENE_DELAY = 3.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> mAnimator;
    float speed = 1.0f;
    bool isRunning = true;  // the swing controller reads and clears it
    float pointGoalX = 0.0f;
    engine::Ref<engine::Slider> sliderRun;
    float pointDesX = 0.0f;
    engine::Vec3 pointDes{0.0f};

    void Start() override;
    void FixedUpdate() override;

    void Die();
    void Hit();

    bool felled() const { return isDie; }

private:
    bool isDie = false;
    float pointStartX = 0.0f;

    void RunToGoal();
    // His way out once he has got away: on along x, then to the final point.
    void RunOut();
};

}  // namespace game
