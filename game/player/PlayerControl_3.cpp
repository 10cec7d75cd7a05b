/*
 * Flies a rope forward by itself once StartGame is called, while the finger only steers it. The
 * throw routine sets isThrowing_, waits out the wind-up and shows the rope; Update turns it by the
 * drag and moves it as long as input is allowed. The tip's callback reaches OnRopeImpact, which
 * loses the level, knocks over what was struck, or just records it. TakeItem and EndOfTake form a
 * separate path that shrinks the rope and delivers the recorded item. LateUpdate turns the camera
 * to the last hip struck.
 */
#include "game/player/PlayerControl_3.h"

#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/level/Ragdoll.h"

namespace game {

namespace {

engine::Tweener& Tweens(const engine::Component& c) {
    return c.world().Service<engine::Tweener>();
}

void SetTipCollider(Anchor& tip, bool enabled) {
    if (engine::Collider* c = tip.gameObject().GetComponent<engine::Collider>())
        c->SetEnabled(enabled);
}

}  // namespace

void PlayerControl_3::DeclareType(engine::ComponentType& t) {
    t.SetName("PlayerControl_3");
    t.AddField("handAnimator", &PlayerControl_3::handAnimator);
    t.AddField("pointRay", &PlayerControl_3::pointRay);
    t.AddField("spiderRope", &PlayerControl_3::spiderRope);
    t.AddField("spiderRopeCatchPoint", &PlayerControl_3::spiderRopeCatchPoint);
    t.AddField("pointAim", &PlayerControl_3::pointAim);
    t.AddField("maxRaycast", &PlayerControl_3::maxRaycast);
    t.AddField("target", &PlayerControl_3::target);
    t.AddField("layer", &PlayerControl_3::layer);
    t.AddField("line", &PlayerControl_3::line);
    t.AddField("crossHair", &PlayerControl_3::crossHair);
    t.AddField("takeItemSound", &PlayerControl_3::takeItemSound);
    t.AddField("pointHead", &PlayerControl_3::pointHead);
    t.AddField("speedRope", &PlayerControl_3::speedRope);
    t.AddField("mCam", &PlayerControl_3::mCam);
    t.AddOperation("StartGame", &PlayerControl_3::StartGame);
    t.AddOperation("ThrowRope", &PlayerControl_3::ThrowRope);
    t.AddOperation("SetUpRope", &PlayerControl_3::SetUpRope);
    t.AddOperation("OnPointerDown", &PlayerControl_3::OnPointerDown);
    t.AddOperation("OnPointerUp", &PlayerControl_3::OnPointerUp);
    t.AddOperation("OnRopeImpact", &PlayerControl_3::OnRopeImpact);
    t.AddOperation("TakeItem", &PlayerControl_3::TakeItem);
}

// Accepts headings written either as negative angles or as 180 to 360. If the limit were 45, then
// 60 gives 45, while -60 and 300 both give -45. An angle inside the limits comes back as written,
// so 330 stays 330 and is not turned into -30.
float PlayerControl_3::ClampAngle(float angle) {
    if (angle > STEER_LIMIT && angle < 180.0f) return STEER_LIMIT;
    if (angle < -STEER_LIMIT || (angle > 180.0f && angle < 360.0f - STEER_LIMIT))
        return -STEER_LIMIT;
    return angle;
}

void PlayerControl_3::Start() {
    if (Anchor* tip = spiderRopeCatchPoint.Get()) {
        const engine::Ref<PlayerControl_3> self(this);
        // The tip keeps this callback, so it holds a Ref and tests it in case the controller goes
        // first.
        tip->onImpact = [self] {
            if (PlayerControl_3* p = self.Get()) p->OnRopeImpact();
        };
    }
    if (engine::GameObject* rope = spiderRope.Get()) rope->SetActive(false);
}

engine::Vec2 PlayerControl_3::PointerPosition() const {
    return world().Service<engine::Pointer>().position();
}

// A press during the flight is taken: steering goes on all through it.
bool PlayerControl_3::InputAllowed() const {
    if (const LevelManager* level = LevelManager::Instance(); level && level->isCatched)
        return false;
    const GameManager* game = GameManager::Instance();
    return game && game->gameState == GameState::Running;
}

void PlayerControl_3::OnPointerDown() {
    if (!InputAllowed()) return;
    isPressed_ = true;
    // Stored negated because Steer subtracts it, which adds the old heading back. Without it each
    // new press would start again from heading 0.
    oldAngle = -angle_;  // the drag adds to the heading the rope has now
    const engine::Vec2 p = PointerPosition();
    originPoint = {p.x, p.y, 0.0f};
}

void PlayerControl_3::OnPointerUp() {
    if (InputAllowed() && isPressed_) isPressed_ = false;
}

void PlayerControl_3::Update() {
    // This stops the flight as well as the steering: the rope stands still while the game is not
    // Running or once isCatched is set.
    if (!InputAllowed()) return;
    engine::GameObject* rope = spiderRope.Get();
    if (isPressed_) Steer();
    // Scaled by the frame's time, so speedRope is in units per second: at 10, a frame of 0.02 s
    // moves the rope 0.2 units.
    if (isThrowing_ && rope)
        rope->transform().Translate(engine::vec3::Forward * speedRope * world().time().deltaTime());
}

// Works from the whole drag since the press, not from the last frame's movement, so no error
// builds up. With heading 10 at the press and the finger 100 pixels to the left, the sum is 15 +
// 10 = 25, then clamped.
void PlayerControl_3::Steer() {
    // 0.15 degrees per pixel dragged to the left, on top of the heading at the press.
    angle_ = ClampAngle(DEGREES_PER_PIXEL * (originPoint.x - PointerPosition().x) - oldAngle);
    if (engine::GameObject* rope = spiderRope.Get()) {
        engine::Transform& t = rope->transform();
        // The rope's yaw is the heading with its sign turned; the pitch is kept and the roll is
        // forced to 0.
        t.SetEulerAngles({t.eulerAngles().x, -angle_, 0.0f});
    }
}

// Does nothing until a strike has set hipRagdoll_. After that each frame closes a fixed share of
// the remaining turn, so the camera swings fast at first and slows as it nears the hip.
void PlayerControl_3::LateUpdate() {
    const engine::GameObject* hip = hipRagdoll_.Get();
    CameraControl* cam = mCam.Get();
    if (!hip || !cam) return;
    engine::Transform& t = cam->transform();
    const engine::Vec3 toHip = hip->transform().position() - t.position();
    // This is a squared length, so it means closer than 0.0001 units, where there is no usable
    // direction to look along.
    if (glm::dot(toHip, toHip) < 1e-8f) return;
    t.SetRotation(engine::Lerp(t.rotation(), engine::LookRotation(toHip), CAMERA_TURN_PER_FRAME));
}

// --- the flight ------------------------------------------------------------------------------

void PlayerControl_3::StartGame() {
    StartRoutine(ThrowSpiderRope());
}

engine::Routine PlayerControl_3::ThrowSpiderRope() {
    // From here Update moves the rope in each frame that allows input; EndOfTake is what clears
    // the flag.
    isThrowing_ = true;
    if (engine::Animator* hand = handAnimator.Get()) hand->SetTrigger("Fire");
    co_await engine::WaitForSeconds{WIND_UP};
    ThrowRope();
    if (CameraControl* cam = mCam.Get()) cam->SetEnabled(true);
    if (Anchor* tip = spiderRopeCatchPoint.Get()) SetTipCollider(*tip, true);
}

void PlayerControl_3::ThrowRope() {
    if (engine::GameObject* rope = spiderRope.Get()) rope->SetActive(true);
}

void PlayerControl_3::SetUpRope() {
    if (Anchor* tip = spiderRopeCatchPoint.Get()) tip->gameObject().SetActive(false);
}

void PlayerControl_3::OnRopeImpact() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    if (!tip) return;
    Item* struck = tip->target.Get();
    if (!struck) {
        // Striking something that gives the tip no Item ends the level at once as lost.
        if (LevelManager* level = LevelManager::Instance()) level->Lose();
        return;
    }
    engine::GameObject* rope = spiderRope.Get();
    if (rope) Tweens(*this).Kill(*rope);
    // Recorded for every type. Only Hit is dealt with here; any other item waits in this field
    // until TakeItem is called.
    target = struck;
    if (struck->typeItem != TypeItem::Hit) return;
    // Remembered for the camera. If the ragdoll or its hip is missing, the camera keeps the hip it
    // had before.
    if (const Ragdoll* body = struck->ragdoll.Get())
        if (const engine::Rigidbody* hip = body->hipRigid.Get()) hipRagdoll_ = &hip->gameObject();
    // The blow goes the way the rope is flying; without a rope it goes along the world's forward
    // axis.
    const engine::Vec3 heading = rope ? rope->transform().forward() : engine::vec3::Forward;
    struck->Hitted(HIT_FORCE * heading);
    if (LevelManager* level = LevelManager::Instance()) level->MissionDone(struck);
    // The rope flies on, and its tip is armed again for whatever it meets next: a level may
    // hold more than one person to knock over. The struck one is gone from the world by now
    // (its ragdoll lies on a layer the tip does not sweep).
    tip->hasItem = false;
    // Cleared with hasItem so that the tip no longer names the person already hit.
    tip->target.Reset();
    SetTipCollider(*tip, true);
}

void PlayerControl_3::TakeItem() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    MissionItem* item = target.Get();
    if (!tip || !item) return;
    if (engine::AudioSource* sound = takeItemSound.Get()) sound->Play();
    // The rope is about to shrink with the item on its tip, so the tip's collider is switched off
    // first.
    SetTipCollider(*tip, false);
    item->Taked(&tip->transform(), true);
    engine::GameObject* rope = spiderRope.Get();
    if (!rope) return;
    const engine::Ref<PlayerControl_3> self(this);
    // EndOfTake is tied to the end of this shrink, so the item is delivered only when the rope's X
    // scale has reached 0.
    Tweens(*this).ScaleX(*rope, 0.0f, RETRACT_TIME).OnComplete([self] {
        if (PlayerControl_3* p = self.Get()) p->EndOfTake();
    });
}

void PlayerControl_3::EndOfTake() {
    isThrowing_ = false;
    MissionItem* item = target.Get();
    if (item) {
        item->DragDone();
        engine::GameObject& object = item->gameObject();
        // An item with this flag stays visible and becomes a loose physics body, while others are
        // simply hidden. It must leave its parent first, or it would go on following it and could
        // vanish with the rope's parent below.
        if (item->hasAnimDie) {
            // Flung at the hero's head whatever its placing says.
            object.transform().SetParent(nullptr, true);
            if (engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>()) {
                // A kinematic body ignores forces, so this has to come before AddForce.
                body->SetKinematic(false);
                body->SetUseGravity(true);
                // Without a head the aim is the object's own position, so the impulse is zero and
                // the object just falls.
                const engine::GameObject* head = pointHead.Get();
                const engine::Vec3 aim =
                    head ? head->transform().position() : object.transform().position();
                // The direction is not normalised, so the impulse grows with distance: twice as
                // far from the head gives twice the push.
                body->AddForce(FLING * (aim - object.transform().position()),
                               engine::ForceMode::Impulse);
            }
        } else {
            object.SetActive(false);
        }
        if (LevelManager* level = LevelManager::Instance()) level->MissionDone(item);
    }
    // Cleared only after MissionDone has been given the item, so a second TakeItem finds nothing
    // to take.
    target.Reset();
    if (Anchor* tip = spiderRopeCatchPoint.Get()) tip->target.Reset();
    // Hiding the parent hides everything under it, not only the rope; a rope without a parent is
    // left as it is.
    if (engine::GameObject* rope = spiderRope.Get())
        if (engine::Transform* parent = rope->transform().parent())
            parent->gameObject().SetActive(false);
}

}  // namespace game
