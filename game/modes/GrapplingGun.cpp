/*
 * Runs one jump at a time, from a screen hold to its landing check. An accepted hold starts the
 * throw clip, whose call hangs the hero from the front of listSticks if the finger is still down;
 * lifting the finger cuts the rope. The jump clip's call then casts the landing ray and ends in
 * Land or Die. The joint reference is the shared state: the throw sets it, StopGrapple clears it
 * and LateUpdate draws the rope from it.
 */
#include "game/modes/GrapplingGun.h"

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/player/ControllManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

void GrapplingGun::DeclareType(engine::ComponentType& t) {
    t.SetName("GrapplingGun");
    t.AddField("whatIsGrappleable", &GrapplingGun::whatIsGrappleable);
    t.AddField("gunTip", &GrapplingGun::gunTip);
    t.AddField("camera", &GrapplingGun::camera);
    t.AddField("player", &GrapplingGun::player);
    t.AddField("mAnimator", &GrapplingGun::mAnimator);
    t.AddField("mRigidbody", &GrapplingGun::mRigidbody);
    t.AddField("throwhook", &GrapplingGun::throwhook);
    t.AddField("stick", &GrapplingGun::stick);
    t.AddField("centerRotate", &GrapplingGun::centerRotate);
    t.AddField("mCamera", &GrapplingGun::mCamera);
    t.AddField("maxAngle", &GrapplingGun::maxAngle);
    t.AddField("minAngle", &GrapplingGun::minAngle);
    t.AddField("dir", &GrapplingGun::dir);
    t.AddField("speedRotate", &GrapplingGun::speedRotate);
    t.AddField("listSticks", &GrapplingGun::listSticks);
    t.AddField("pointCheckRay", &GrapplingGun::pointCheckRay);
    t.AddField("spiderRope", &GrapplingGun::spiderRope);
    t.AddField("ropeRoot", &GrapplingGun::ropeRoot);
    t.AddField("ragdoll", &GrapplingGun::ragdoll);
    t.AddField("thiefRun", &GrapplingGun::thiefRun);
    t.AddField("pointGoal", &GrapplingGun::pointGoal);
    t.AddOperation("StartThrow", &GrapplingGun::StartThrow);
    t.AddOperation("EndJump", &GrapplingGun::EndJump);
    t.AddOperation("Die", &GrapplingGun::Die);
}

void GrapplingGun::Awake() {
    lr = gameObject().GetComponent<engine::LineRenderer>();
}

void GrapplingGun::Start() {
    ControllManager* gestures = ControllManager::Instance();
    if (!gestures) {
        engine::Log::Write("GrapplingGun on '" + gameObject().name() +
                           "': no ControllManager in the level; holds are not heard");
        return;
    }
    // The handlers go through a Ref and test it, so a gesture arriving after this component is
    // gone does nothing. `this` is the key by which OnDestroy takes both handlers off.
    const engine::Ref<GrapplingGun> self(this);
    gestures->OnBeginHold.Join(
        [self](engine::GestureRecognizer&) {
            if (GrapplingGun* g = self.Get()) g->OnBeginHold();
        },
        this);
    gestures->OnHoldDragEnd.Join(
        [self](engine::GestureRecognizer&) {
            if (GrapplingGun* g = self.Get()) g->OnEndDrag();
        },
        this);
}

void GrapplingGun::OnDestroy() {
    if (ControllManager* gestures = ControllManager::Instance()) {
        gestures->OnBeginHold.LeaveAll(this);
        gestures->OnHoldDragEnd.LeaveAll(this);
    }
}

// --- the hold --------------------------------------------------------------------------------

void GrapplingGun::OnBeginHold() {
    // isGrapping stays set until EndJump, so a second hold in mid-jump is dropped whole: it does
    // not set isHolding either, and a throw whose finger was lifted early stays without a rope.
    if (isGrapping || isDead || waitAttack) return;
    // Play alone takes holds: not the start menu's, nor any after the level is decided.
    const GameManager* game = GameManager::Instance();
    if (!game || game->gameState != GameState::Running) return;
    isGrapping = true;
    isHolding = true;
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger("Throw");
}

void GrapplingGun::OnEndDrag() {
    // Only the rope ends here; isGrapping stays set, so the next throw still waits for the landing
    // check.
    isHolding = false;
    StopGrapple();
}

void GrapplingGun::StartThrow() {
    if (isHolding) StartGrapple();
}

void GrapplingGun::StartGrapple() {
    if (listSticks.empty()) return;
    const engine::GameObject* next = listSticks.front().Get();
    engine::GameObject* hero = player.Get();
    if (!next || !hero) return;
    // A kinematic body does not answer to joint forces, so he is made dynamic before the spring is
    // fastened.
    if (engine::Rigidbody* body = mRigidbody.Get()) {
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
    grapplePoint = next->transform().position();
    // One rope at a time: a second throw on the same hold replaces the first rope, which the
    // release could no longer reach.
    StopGrapple();
    // The range scales with the distance at this moment: 10 units away gives 2.5 to 8, so he
    // starts beyond the far end and the spring draws him in at once.
    const float d = glm::length(hero->transform().position() - grapplePoint);
    engine::SpringJoint& spring = ROPE.Fasten(*hero, grapplePoint, d);
    // He hangs by the hand that holds the gun, where the drawn rope starts.
    if (const engine::GameObject* hand = spiderRope.Get())
        spring.SetAnchor(hero->transform().InverseTransformPoint(hand->transform().position()));
    joint = &spring;
}

void GrapplingGun::StopGrapple() {
    if (engine::SpringJoint* spring = joint.Get()) world().Destroy(*spring);
    // Cleared at once, so IsGrappling and the drawn rope see no joint from here on, and a repeated
    // call does nothing.
    joint = nullptr;
}

// --- the landing -----------------------------------------------------------------------------

engine::LayerMask GrapplingGun::LandingMask() const {
    const engine::GameObject* hero = player.Get();
    const int layer = hero ? hero->layer() : gameObject().layer();
    return engine::ALL_LAYERS & ~(engine::LayerMask(1) << layer);
}

void GrapplingGun::EndJump() {
    if (isDead) return;
    isGrapping = false;
    const engine::Vec3 from =
        pointCheckRay ? pointCheckRay.Get()->transform().position() : transform().position();
    // Roofs are solid: a pad's trigger volume above one is no floor to land on.
    const auto hit = world().Service<engine::PhysicsWorld>().Raycast(
        from, engine::Vec3(0, -1, 0), LANDING_RAY, LandingMask(), false);
    // Only the ray's one hit counts: a solid object without the tag between him and a roof kills
    // him, and so does a roof 16 units down, beyond the 15-unit ray.
    if (hit && hit->gameObject().CompareTag("JumpPlane"))
        Land();
    else
        Die();
}

void GrapplingGun::Land() {
    // The jump is over: one still hanging from the rope lets go and drops onto the roof the
    // ray found, or he would hang on with no landing check left to come.
    StopGrapple();
    engine::GameObject* hero = player.Get();
    // Detached before the centre is straightened, or a hero parented under it would be turned
    // along with it.
    if (hero) hero->transform().SetParent(nullptr, true);
    if (engine::GameObject* center = centerRotate.Get())
        center->transform().SetLocalEulerAngles(engine::Vec3(0.0f));
    if (hero) world().Service<engine::Tweener>().Rotate(*hero, LANDED_EULER, TURN_TIME);
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger("EndJump");
    if (engine::Rigidbody* body = mRigidbody.Get()) {
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
    // Leaving on an empty list keeps a later landing from winning a second time.
    if (listSticks.empty() || !hero) return;
    const engine::GameObject* next = listSticks.front().Get();
    // A point is passed only when he is strictly beyond its x. With points at 10 and 20, landing
    // at 10 keeps both and landing at 12 drops the first. At most one goes per landing; an entry
    // whose object is gone is dropped wherever he stands.
    if (next && hero->transform().position().x <= next->transform().position().x) return;
    listSticks.erase(listSticks.begin());
    // The last point behind him and a roof under his feet: that is the last roof.
    const GameManager* game = GameManager::Instance();
    if (listSticks.empty() && game && game->gameState == GameState::Running)
        if (LevelManager* level = LevelManager::Instance()) level->Win(WIN_DELAY);
}

void GrapplingGun::Die() {
    if (isDead) return;
    isDead = true;
    StopGrapple();
    // The ragdoll leaves its parent before the hero is hidden; as his child it would vanish with
    // him.
    if (engine::GameObject* body = ragdoll.Get()) {
        body->transform().SetParent(nullptr, true);
        body->SetActive(true);
    }
    if (engine::GameObject* hero = player.Get()) hero->SetActive(false);
    GameManager* game = GameManager::Instance();
    // If the level is already lost the ragdoll still shows, but the lose scene and the tracking
    // are not asked for twice.
    if (!game || game->gameState == GameState::GameOver) return;
    game->SetGameState(GameState::GameOver);
    game->SetLoseReason(LoseReason::Other);
    game->LoadScenenAsync(LOSE_SCENE_DELAY, "Lose");
    if (FireBaseManager* fb = FireBaseManager::Instance())
        fb->TrackingLevelLose(std::to_string(game->currentLevel));
}

// --- the drawn rope --------------------------------------------------------------------------

void GrapplingGun::LateUpdate() {
    DrawRope();
}

void GrapplingGun::DrawRope() {
    engine::LineRenderer* line = lr.Get();
    if (!line) return;
    if (!joint) {
        if (line->positionCount() != 0) line->SetPositionCount(0);
        return;
    }
    const engine::GameObject* hand = spiderRope.Get();
    line->SetPositionCount(2);
    line->SetPosition(0, hand ? hand->transform().position() : transform().position());
    // The far end is the place saved at the throw; a point that moves later does not take the rope
    // along.
    line->SetPosition(1, grapplePoint);
}

}  // namespace game
