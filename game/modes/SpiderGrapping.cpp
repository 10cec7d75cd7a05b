/*
 * Runs the swing as a cycle: OnBeginHold freezes the hero, StartThrow fastens the joint, EndJump
 * cuts it and OnCollisionEnter lands him through JumpDown. SetStick then thins out listSticks,
 * whose front is the point the next rope goes to, and the emptied list leads to RunToGoal,
 * ReachedGoal and the pounce check in Update. isPress_ means a hold is on, isGrapping_ lasts from
 * the throw to the landing, and isDead_ and waitAttack_ shut off input. Die is the other way out
 * and ends in ShowLose.
 */
#include "game/modes/SpiderGrapping.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/physics/Collision.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/BonusMoney.h"
#include "game/level/LevelManager.h"
#include "game/modes/BrokenPlank.h"
#include "game/player/ControllManager.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"
#include "game/ui/GUIManager.h"

namespace game {

namespace {

engine::Tweener& Tweens(const engine::Component& c) {
    return c.world().Service<engine::Tweener>();
}

}  // namespace

void SpiderGrapping::DeclareType(engine::ComponentType& t) {
    t.SetName("SpiderGrapping");
    t.AddField("mAnimator", &SpiderGrapping::mAnimator);
    t.AddField("mRigidbody", &SpiderGrapping::mRigidbody);
    t.AddField("throwhook", &SpiderGrapping::throwhook);
    t.AddField("stick", &SpiderGrapping::stick);
    t.AddField("centerRotate", &SpiderGrapping::centerRotate);
    t.AddField("mCamera", &SpiderGrapping::mCamera);
    t.AddField("maxAngle", &SpiderGrapping::maxAngle);
    t.AddField("minAngle", &SpiderGrapping::minAngle);
    t.AddField("dir", &SpiderGrapping::dir);
    t.AddField("speedRotate", &SpiderGrapping::speedRotate);
    t.AddField("listSticks", &SpiderGrapping::listSticks);
    t.AddField("pointCheckRay", &SpiderGrapping::pointCheckRay);
    t.AddField("spiderRope", &SpiderGrapping::spiderRope);
    t.AddField("ropeRoot", &SpiderGrapping::ropeRoot);
    t.AddField("ragdoll", &SpiderGrapping::ragdoll);
    t.AddField("thiefRun", &SpiderGrapping::thiefRun);
    t.AddField("pointGoal", &SpiderGrapping::pointGoal);
    t.AddField("lr", &SpiderGrapping::lr);
    t.AddField("mCam", &SpiderGrapping::mCam);
    t.AddField("thief", &SpiderGrapping::thief);
    t.AddField("bird", &SpiderGrapping::bird);
    t.AddField("soundHit", &SpiderGrapping::soundHit);
    t.AddField("sliderRun", &SpiderGrapping::sliderRun);
    t.AddOperation("OnBeginHold", &SpiderGrapping::OnBeginHold);
    t.AddOperation("OnEndDrag", &SpiderGrapping::OnEndDrag);
    t.AddOperation("StartThrow", &SpiderGrapping::StartThrow);
    t.AddOperation("Hit", &SpiderGrapping::Hit);
    t.AddOperation("HitFinal", &SpiderGrapping::HitFinal);
    t.AddOperation("MoveCamera", &SpiderGrapping::MoveCamera);
    t.AddOperation("Fly", &SpiderGrapping::Fly);
    t.AddOperation("Die", &SpiderGrapping::Die);
    // Delayed calls by name.
    t.AddOperation("RunToGoal", &SpiderGrapping::RunToGoal);
    t.AddOperation("ShowLose", &SpiderGrapping::ShowLose);
}

BrokenPlank* SpiderGrapping::plank() const {
    return br.Get();
}

bool SpiderGrapping::PlayOn() const {
    const GameManager* game = GameManager::Instance();
    return game && game->gameState == GameState::Running;
}

void SpiderGrapping::Start() {
    pointStartX = transform().position().x;
    ControllManager* gestures = ControllManager::Instance();
    if (!gestures) return;
    // The gesture front dies with the level, and this hero with it.
    const engine::Ref<SpiderGrapping> self(this);
    // The handlers keep a Ref and look it up at each gesture, so one that arrives after the hero
    // is gone does nothing.
    gestures->OnBeginHold.Join([self](engine::GestureRecognizer&) {
        if (SpiderGrapping* s = self.Get()) s->OnBeginHold();
    });
    gestures->OnHoldDragEnd.Join([self](engine::GestureRecognizer&) {
        if (SpiderGrapping* s = self.Get()) s->OnEndDrag();
    });
}

// --- the body --------------------------------------------------------------------------------

void SpiderGrapping::SetFrozen(bool frozen) {
    engine::Rigidbody* body = mRigidbody.Get();
    if (!body) return;
    body->SetUseGravity(!frozen);
    body->SetKinematic(frozen);
}

void SpiderGrapping::SetOwnCollider(bool enabled) {
    if (engine::Collider* own = gameObject().GetComponent<engine::Collider>())
        own->SetEnabled(enabled);
}

void SpiderGrapping::Trigger(const char* name) {
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger(name);
}

// --- the hold --------------------------------------------------------------------------------

void SpiderGrapping::OnBeginHold() {
    // isGrapping_ stays up until he lands, so a second hold in mid-flight is refused.
    if (isGrapping_ || isDead_ || waitAttack_ || !PlayOn() || listSticks.empty()) return;
    SetFrozen(true);
    // With his collider off for the whole hold he swings past platforms without landing on them;
    // EndJump switches it on again.
    SetOwnCollider(false);
    Trigger("Throw");
    isPress_ = true;
}

void SpiderGrapping::StartThrow() {
    // If the finger was lifted before the clip got here, isPress_ is down and no rope is fastened.
    // A live joint_ keeps a second one from being added.
    if (!isPress_ || joint_) return;
    // A point that is gone holds no rope: he stays frozen until the release, whose landing
    // walk drops it.
    const engine::GameObject* point = listSticks.empty() ? nullptr : listSticks.front().Get();
    if (!point) return;
    if (BrokenPlank* plank = br.Get()) plank->DeActive();
    br.Reset();
    isGrapping_ = true;
    if (engine::GameObject* rope = ropeRoot.Get()) rope->SetActive(true);
    transform().SetParent(nullptr, true);
    // He has to be a free body again before the impulse at the end, since a kinematic one does not
    // respond to forces.
    SetFrozen(false);

    const engine::Vec3 anchor = point->transform().position();
    const float d = glm::length(transform().position() - anchor);
    // The range is set from d at this moment: thrown from 10 units away, the rope allows 7 at most
    // and 2.5 at least, so the spring starts pulling him in at once.
    joint_ = &ROPE.Fasten(gameObject(), anchor, d);

    if (engine::LineRenderer* line = lr.Get()) line->SetPositionCount(2);
    if (const engine::GameObject* rope = ropeRoot.Get())
        currentGrapplePosition_ = rope->transform().position();
    if (engine::Rigidbody* body = mRigidbody.Get())
        body->AddForce(transform().forward() * THROW_PUSH, engine::ForceMode::Impulse);
}

void SpiderGrapping::OnEndDrag() {
    if (!isPress_ || isDead_ || waitAttack_ || !PlayOn() || listSticks.empty()) return;
    isPress_ = false;
    EndJump();
}

// Ends a hold in one of two ways. If no rope was fastened, JumpDown sets him down on the spot.
// Otherwise he is cut loose and isGrapping_ stays up, so that OnCollisionEnter can finish the
// landing later.
void SpiderGrapping::EndJump() {
    if (engine::GameObject* rope = ropeRoot.Get()) rope->SetActive(false);
    SetOwnCollider(true);
    if (engine::LineRenderer* line = lr.Get()) line->SetPositionCount(0);
    if (!joint_) {
        JumpDown();
        return;
    }
    if (engine::SpringJoint* spring = joint_.Get()) {
        // Out of the simulation now, not at the end of the frame.
        spring->SetEnabled(false);
        world().Destroy(*spring);
    }
    joint_.Reset();
    engine::Rigidbody* body = mRigidbody.Get();
    if (!body) return;
    const engine::Vec3 v = body->velocity();
    const float speed = glm::length(v);
    // Dividing by the speed gives a push of the same size however fast he flies: a velocity of (3,
    // 4, 0) becomes the direction (0.6, 0.8, 0). Near rest the zero vector stands in, which avoids
    // a division by zero.
    const engine::Vec3 along = speed > AT_REST ? v / speed : engine::Vec3(0.0f);
    body->AddForce(along * RELEASE_PUSH, engine::ForceMode::Impulse);
}

// --- landing ---------------------------------------------------------------------------------

void SpiderGrapping::OnCollisionEnter(const engine::Collision& collision) {
    // A contact is a landing only after a throw and with the finger up. JumpDown lowers
    // isGrapping_, so further contacts with the platform are ignored.
    if (!collision.gameObject().CompareTag("JumpPlane") || !isGrapping_ || isPress_) return;
    transform().SetParent(&collision.transform(), true);
    JumpDown();
    br = collision.gameObject().GetComponent<BrokenPlank>();
    if (BrokenPlank* plank = br.Get()) {
        plank->Active();
        // A plank that gives way must not carry him off with its pieces.
        transform().SetParent(nullptr, true);
    }
}

void SpiderGrapping::JumpDown() {
    SetOwnCollider(true);
    isGrapping_ = false;
    Tweens(*this).Rotate(gameObject(), FACE_COURSE, TURN_TIME);
    Trigger("EndJump");
    if (engine::Rigidbody* body = mRigidbody.Get()) body->SetVelocity(engine::Vec3(0.0f));
    // Needed when a hold ends without a rope: OnBeginHold left him kinematic, and he would hang
    // there otherwise.
    SetFrozen(false);
    SetStick();
}

void SpiderGrapping::SetStick() {
    const float x = transform().position().x;
    // An erase moves the next point into place i, so i grows only when a point stays. Landing at x
    // 10 with points at 4, 9 and 15 leaves just 15; a point at exactly 10 would stay too.
    for (std::size_t i = 0; i < listSticks.size();) {
        const engine::GameObject* point = listSticks[i].Get();
        // A point that is gone counts as passed.
        if (!point || point->transform().position().x < x) {
            listSticks.erase(listSticks.begin() + static_cast<std::ptrdiff_t>(i));
            // Placed inside the erase, so the goal run is scheduled once, when the last point
            // goes, and not by a later call that finds the list already empty.
            if (listSticks.empty()) Invoke("RunToGoal", GOAL_DELAY);
        } else {
            ++i;
        }
    }
}

// --- the goal and the pounce -----------------------------------------------------------------

void SpiderGrapping::RunToGoal() {
    transform().SetParent(nullptr, true);
    // He is not dying here: the flag shuts out holds, hazards and the camera follow in LateUpdate
    // while the tweens move him.
    isDead_ = true;
    SetOwnCollider(false);
    SetFrozen(true);
    Trigger("JumpGoal");
    engine::Tweener& tweens = Tweens(*this);
    // This delay comes on top of the one SetStick gave Invoke: 0.5 + 0.5 + 1 second of travel
    // brings him to the goal about 2 seconds after his last landing.
    tweens.Rotate(gameObject(), FACE_BACK, TURN_TIME).SetDelay(GOAL_DELAY);
    if (engine::GameObject* cam = mCamera.Get())
        tweens.MoveX(*cam, pointGoal.x + GOAL_CAMERA_LEAD, GOAL_TIME).SetDelay(GOAL_DELAY);
    const engine::Ref<SpiderGrapping> self(this);
    tweens.Move(gameObject(), pointGoal, GOAL_TIME).SetDelay(GOAL_DELAY).OnComplete([self] {
        if (SpiderGrapping* s = self.Get()) s->ReachedGoal();
    });
}

void SpiderGrapping::ReachedGoal() {
    const ThiefRun* runner = thiefRun.Get();
    if (!runner || !runner->isRunning) return;  // he got away: the hero just stands here
    waitAttack_ = true;
    if (engine::GameObject* t = thief.Get()) {
        const engine::Vec3 at = t->transform().position();
        // A thief at x 75 is moved up to 82; one at 90 stays where he is.
        if (at.x < THIEF_MIN_X) t->transform().SetPosition({THIEF_MIN_X, at.y, at.z});
    }
}

void SpiderGrapping::JumpAttack() {
    ThiefRun* runner = thiefRun.Get();
    if (!runner) return;
    // Update tests this flag every frame, so lowering it keeps the pounce from starting again.
    runner->isRunning = false;
    Trigger("JumpAttack");
    runner->Die();
}

void SpiderGrapping::PlayHit() {
    if (engine::AudioSource* sound = soundHit.Get()) sound->Play();
}

void SpiderGrapping::Hit() {
    PlayHit();
}

void SpiderGrapping::HitFinal() {
    PlayHit();
    if (LevelManager* level = LevelManager::Instance()) level->Win(WIN_DELAY);
}

// --- every frame -----------------------------------------------------------------------------

void SpiderGrapping::Update() {
    const float x = transform().position().x;
    if (engine::Slider* bar = sliderRun.Get()) {
        const float course = pointGoal.x - pointStartX;
        // The share of the course covered: from 2 to 82, an x of 42 gives 0.5. If start and goal
        // share an x, the bar is shown full instead of dividing by zero.
        bar->SetValue(course != 0.0f ? (x - pointStartX) / course : 1.0f);
    }
    if (isGrapping_ && !listSticks.empty()) {
        const engine::GameObject* point = listSticks.front().Get();
        engine::GameObject* rope = ropeRoot.Get();
        const engine::GameObject* hand = spiderRope.Get();
        if (point && rope && hand) {
            const engine::Vec3 along = point->transform().position() - hand->transform().position();
            if (glm::length(along) > 1e-6f) rope->transform().SetForward(along);
        }
    }
    if (waitAttack_) {
        const ThiefRun* runner = thiefRun.Get();
        const engine::GameObject* t = thief.Get();
        if (runner && runner->isRunning && t) {
            const float tx = t->transform().position().x;
            // Both ends are open: with the hero at 85, the thief has to be between 84 and 85.
            if (tx > x - POUNCE_REACH && tx < x) JumpAttack();
        }
    }
}

void SpiderGrapping::LateUpdate() {
    DrawRope();
    if (isDead_ || waitAttack_ || !PlayOn()) return;
    CameraControl* cam = mCam.Get();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const engine::Vec3 at = t.position();
    const float goalX = transform().position().x + CAMERA_LEAD;
    // Only x moves, by a tenth of the gap each frame. With the hero at 10 the aim is 11.73, so a
    // camera at 6.73 goes to 7.23.
    t.SetPosition({at.x + (goalX - at.x) * CAMERA_EASE, at.y, at.z});
}

void SpiderGrapping::DrawRope() {
    // StartThrow gives the line its two positions along with the joint and EndJump takes both
    // away, so the indices below are valid while joint_ is set.
    if (!joint_ || listSticks.empty()) return;
    // The far end closes a fifth of the gap each frame, 10 to 8 to 6.4, so the rope is seen
    // shooting out. If the point is gone, it stays where it was.
    if (const engine::GameObject* point = listSticks.front().Get())
        currentGrapplePosition_ +=
            (point->transform().position() - currentGrapplePosition_) * ROPE_EASE;
    engine::LineRenderer* line = lr.Get();
    const engine::GameObject* rope = ropeRoot.Get();
    if (!line || !rope) return;
    line->SetPosition(0, rope->transform().position());
    line->SetPosition(1, currentGrapplePosition_);
}

// --- hazards ---------------------------------------------------------------------------------

void SpiderGrapping::OnTriggerEnter(engine::Collider& other) {
    // Nothing touches him once the level is decided, once dead, or on his jump to the goal.
    if (!PlayOn() || isDead_) return;
    engine::GameObject& volume = other.gameObject();
    if (volume.CompareTag("Knife")) Die();
    if (volume.CompareTag("Bird")) {
        // Switched off so that the same bird acts once. isPress_ is lowered before EndJump so that
        // the fall can end in a landing and the finger's later release does nothing.
        other.SetEnabled(false);
        isPress_ = false;
        EndJump();
    }
    if (BonusMoney* money = volume.GetComponent<BonusMoney>()) money->GetBonus();
}

void SpiderGrapping::Die() {
    isDead_ = true;
    if (engine::GameObject* body = ragdoll.Get()) {
        // Detached before the hero is switched off, because as his child it would disappear with
        // him.
        body->transform().SetParent(nullptr, true);
        body->SetActive(true);
    }
    gameObject().SetActive(false);
    if (CameraControl* cam = mCam.Get()) {
        cam->isAutoFollow = true;
        cam->ChangeModeCam(cam->loseMode, false);
    }
    if (ThiefRun* runner = thiefRun.Get())
        if (engine::Animator* a = runner->mAnimator.Get()) a->SetTrigger("Bravo");
    if (GameManager* game = GameManager::Instance()) {
        // The reason is stored before the state changes, so that whatever reacts to GameOver can
        // already read it.
        game->SetLoseReason(LoseReason::Deadly);
        game->SetGameState(GameState::GameOver);
    }
    Invoke("ShowLose", LOSE_PANEL_DELAY);
}

// Each manager is optional, and a missing one skips only its own part of the losing sequence.
void SpiderGrapping::ShowLose() {
    if (GUIManager* gui = GUIManager::Instance()) {
        if (engine::GameObject* ingame = gui->ingame.Get()) ingame->SetActive(false);
        if (engine::GameObject* panel = gui->losePanel.Get()) panel->SetActive(true);
    }
    if (engine::GameObject* camera = world().FindWithTag("MainCamera"))
        Tweens(*this).Rotate(*camera, LOSE_CAMERA_EULER, LOSE_CAMERA_TIME);
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowMREC();
        ads->HideBanner();
    }
    if (FireBaseManager* fb = FireBaseManager::Instance())
        if (const GameManager* game = GameManager::Instance())
            fb->TrackingLevelLose(std::to_string(game->currentLevel));
}

void SpiderGrapping::MoveCamera() {
    // The end of the move is fixed at the call: with the hero at 10 the camera goes to 11.5, even
    // if he moves on meanwhile.
    if (engine::GameObject* cam = mCamera.Get())
        Tweens(*this).MoveX(*cam, transform().position().x + CAMERA_MOVE_LEAD, CAMERA_MOVE_TIME);
}

}  // namespace game
