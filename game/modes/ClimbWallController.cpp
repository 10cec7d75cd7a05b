#include "game/modes/ClimbWallController.h"

#include <glm/geometric.hpp>

#include "engine/math/Quaternion.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/BonusMoney.h"
#include "game/level/LevelManager.h"
#include "game/modes/GameRunning.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

void ClimbWallController::DeclareType(engine::ComponentType& t) {
    t.SetName("ClimbWallController");
    t.AddField("mAnimator", &ClimbWallController::mAnimator);
    t.AddField("mRigidbody", &ClimbWallController::mRigidbody);
    t.AddField("speed", &ClimbWallController::speed);
    t.AddField("ragdoll", &ClimbWallController::ragdoll);
    t.AddField("isGoal", &ClimbWallController::isGoal);
    t.AddField("pointGoal", &ClimbWallController::pointGoal);
    t.AddField("pointJumpGoal", &ClimbWallController::pointJumpGoal);
    t.AddField("thief", &ClimbWallController::thief);
    t.AddField("joystick", &ClimbWallController::joystick);
    t.AddField("eventAnim", &ClimbWallController::eventAnim);
    t.AddField("npcHanging", &ClimbWallController::npcHanging);
    t.AddField("pointBack", &ClimbWallController::pointBack);
    t.AddOperation("Win", &ClimbWallController::Win);
    t.AddOperation("Die", &ClimbWallController::Die);
    t.AddOperation("Reset", &ClimbWallController::Reset);
    // The death view's delayed call.
    t.AddOperation("ShowLose", &ClimbWallController::ShowLose);
}

engine::Vec2 ClimbWallController::StickDirection() const {
    // Gameplay input counts only while play is on: a stick pushed on the start menu moves no one.
    const engine::Joystick* stick = joystick.Get();
    if (!stick || !IsGameRunning()) return engine::Vec2(0.0f);
    return stick->Direction();
}

engine::Animator* ClimbWallController::CarriedAnimator() const {
    const NPCHanging* person = npcHanging.Get();
    return person ? person->mAnimator.Get() : nullptr;
}

void ClimbWallController::FixedUpdate() {
    if (isGoal) return;
    engine::Rigidbody* body = mRigidbody.Get();
    const engine::Vec2 v = StickDirection();
    if (v == engine::Vec2(0.0f)) {
        if (body) body->SetVelocity(engine::Vec3(0.0f));
        return;
    }
    engine::Vec3 velocity = transform().up() * (speed * world().time().fixedDeltaTime());
    const engine::Vec3 at = transform().position();
    if (at.y >= pointGoal) {
        if (npcHanging.Get()) {
            isGoal = true;
            JumpGoal();
            return;
        }
        // Alone the goal line is a ceiling: held on it, he may still move along it, but the
        // step must not carry him over it again.
        transform().SetPosition({at.x, pointGoal, at.z});
        if (velocity.y > 0.0f) velocity.y = 0.0f;
    }
    if (body) body->SetVelocity(velocity);
}

void ClimbWallController::Update() {
    if (isGoal) return;
    const engine::Vec2 v = StickDirection();
    float a = -1.0f;
    if (v != engine::Vec2(0.0f)) {
        engine::Transform& self = transform();
        const engine::Vec3 up = self.up();
        const engine::Vec3 toward = up + (engine::Vec3(v.x, v.y, 0.0f) - up) * TURN_PER_FRAME;
        // Less than a unit stick can never cancel a unit axis at a fifth of the way.
        if (glm::length(toward) > 1e-6f)
            self.SetRotation(engine::FromToRotation(engine::vec3::Up, glm::normalize(toward)));
        a = 1.0f;
    }
    SetSpeedParameter(a);
}

void ClimbWallController::SetSpeedParameter(float value) {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetFloat("Speed", value);
    if (engine::Animator* carried = CarriedAnimator()) carried->SetFloat("Speed", value);
}

void ClimbWallController::JumpGoal() {
    if (engine::Animator* carried = CarriedAnimator()) carried->SetFloat("Speed", -1.0f);
    engine::Animator* animator = mAnimator.Get();
    engine::Collider* collider =
        animator ? animator->gameObject().GetComponent<engine::Collider>() : nullptr;
    if (!collider) collider = gameObject().GetComponent<engine::Collider>();
    if (collider) collider->SetEnabled(false);
    if (animator) animator->SetTrigger("JumpGoal");
    pointJumpGoal.x = transform().position().x;
    transform().SetEulerAngles(engine::Vec3(0.0f));
    if (engine::Rigidbody* body = mRigidbody.Get()) body->SetKinematic(true);
    const engine::Ref<NPCHanging> person = npcHanging;
    world()
        .Service<engine::Tweener>()
        .Move(gameObject(), pointJumpGoal, JUMP_GOAL_TIME)
        .OnComplete([person] {
            if (NPCHanging* p = person.Get())
                if (engine::Animator* a = p->mAnimator.Get()) a->SetTrigger("Stand");
        });
    Win();
}

void ClimbWallController::Win() {
    if (ThiefThrow* thrower = thief.Get()) thrower->Die();
    if (LevelManager* level = LevelManager::Instance()) level->Win(WIN_DELAY);
}

void ClimbWallController::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject().CompareTag("Knife")) Die();
}

void ClimbWallController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& volume = other.gameObject();
    if (volume.CompareTag("Knife")) {
        Die();
        return;
    }
    if (!npcHanging.Get()) npcHanging = volume.GetComponent<NPCHanging>();
    if (NPCHanging* person = npcHanging.Get()) {
        // Every volume entered while carrying settles the person again and slows him by a
        // fifth: a bonus picked up on the way costs speed too.
        engine::GameObject* back = pointBack.Get();
        person->PiggyBack(back ? &back->transform() : nullptr);
        speed -= PICK_UP_SLOWING * speed;
    }
    if (BonusMoney* bonus = volume.GetComponent<BonusMoney>()) bonus->GetBonus();
}

void ClimbWallController::Die() {
    // Once is enough, and never after the goal: a pot still falling then lands on a winner.
    if (isDead_ || isGoal) return;
    isDead_ = true;
    if (engine::GameObject* body = ragdoll.Get()) {
        body->transform().SetParent(nullptr, true);
        body->SetActive(true);
    }
    if (NPCHanging* person = npcHanging.Get()) person->Die();
    if (GameManager* g = GameManager::Instance()) {
        g->SetLoseReason(LoseReason::Hit);
        g->SetGameState(GameState::GameOver);
    }
    // A delayed call still runs on a hidden object.
    Invoke("ShowLose", SHOW_LOSE_DELAY);
    gameObject().SetActive(false);
}

void ClimbWallController::ShowLose() {
    // The level screen swaps its in-level group for the lose panel.
    if (LevelManager::OnShowLosePanel.HasListeners()) LevelManager::OnShowLosePanel.Raise();
    if (engine::GameObject* camera = world().FindWithTag("MainCamera"))
        world().Service<engine::Tweener>().Rotate(*camera, {CAMERA_LOSE_PITCH, 0.0f, 0.0f},
                                                  CAMERA_TURN_TIME);
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowMREC();
        ads->HideBanner();
    }
    if (FireBaseManager* fb = FireBaseManager::Instance())
        if (const GameManager* g = GameManager::Instance())
            fb->TrackingLevelLose(std::to_string(g->currentLevel));
}

void ClimbWallController::Reset() {
    world().Service<engine::Tweener>().KillAll();
    const std::string scene = world().scenes().activeSceneName();
    world().scenes().LoadScene(scene);
}

}  // namespace game
