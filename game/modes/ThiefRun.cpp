/*
 * Moves a runner along his forward axis in physics steps and turns his arrival at the goal into a
 * lost level. FixedUpdate drives him while isRunning holds; arrival passes to RunToGoal, which
 * ends the game and slides the camera over, and then to RunOut, which tweens him away. By then
 * isRunning is clear, so FixedUpdate no longer moves him against the tweens. Start has to come
 * first, because progress is measured from the x it records.
 */
#include "game/modes/ThiefRun.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/modes/CameraControl.h"
#include "game/modes/GameRunning.h"

namespace game {

void ThiefRun::DeclareType(engine::ComponentType& t) {
    t.SetName("ThiefRun");
    t.AddField("mAnimator", &ThiefRun::mAnimator);
    t.AddField("speed", &ThiefRun::speed);
    t.AddField("isRunning", &ThiefRun::isRunning);
    t.AddField("pointGoalX", &ThiefRun::pointGoalX);
    t.AddField("sliderRun", &ThiefRun::sliderRun);
    t.AddField("pointDesX", &ThiefRun::pointDesX);
    t.AddField("pointDes", &ThiefRun::pointDes);
    t.AddOperation("Die", &ThiefRun::Die);
    t.AddOperation("Hit", &ThiefRun::Hit);
}

void ThiefRun::Start() {
    pointStartX = transform().position().x;
}

void ThiefRun::FixedUpdate() {
    if (!isRunning || !IsGameRunning()) return;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetFloat("Speed", 1.0f);
    engine::Transform& self = transform();
    self.Translate(engine::vec3::Forward * (speed * world().time().fixedDeltaTime()));
    const float x = self.position().x;
    // A course of no length counts as run the moment he moves.
    const float course = pointGoalX - pointStartX;
    // The bar gets the share of the course covered: from a start at 2 to a goal at 12, standing at
    // 7 gives 5 / 10 = 0.5.
    if (engine::Slider* bar = sliderRun.Get())
        bar->SetValue(course != 0.0f ? (x - pointStartX) / course : 1.0f);
    if (x >= pointGoalX) {
        isRunning = false;
        RunToGoal();
    }
}

void ThiefRun::RunToGoal() {
    GameManager* game = GameManager::Instance();
    // When the level is already over, its reason is left alone and no second scene load is
    // requested.
    if (!game || game->gameState == GameState::GameOver) return;
    engine::GameObject* camera = world().FindWithTag("MainCamera");
    if (camera)
        if (auto* follow = camera->GetComponent<CameraControl>()) follow->SetEnabled(false);
    game->SetLoseReason(LoseReason::Caught);
    game->SetGameState(GameState::GameOver);
    if (!camera) {
        RunOut();
        return;
    }
    // The callback holds a Ref rather than this, since the thief may be gone before the slide
    // ends.
    const engine::Ref<ThiefRun> self(this);
    world()
        .Service<engine::Tweener>()
        .MoveX(*camera, transform().position().x, CAMERA_TURN_TIME)
        .OnComplete([self] {
            if (ThiefRun* thief = self.Get()) thief->RunOut();
        });
}

void ThiefRun::RunOut() {
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    const engine::Ref<ThiefRun> self(this);
    tweens.MoveX(gameObject(), pointDesX, EXIT_LEG_TIME).OnComplete([self] {
        if (ThiefRun* thief = self.Get())
            thief->world().Service<engine::Tweener>().Move(thief->gameObject(), thief->pointDes,
                                                           EXIT_LEG_TIME);
    });
    // Requested as the first leg starts, not when the way out is finished.
    if (GameManager* game = GameManager::Instance())
        game->LoadScenenAsync(LOSE_SCENE_DELAY, "Lose");
}

void ThiefRun::Die() {
    isRunning = false;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Fall");
    isDie = true;
}

// Stops him as Die does, but a hit alone does not make felled() true.
void ThiefRun::Hit() {
    isRunning = false;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Hit");
}

}  // namespace game
