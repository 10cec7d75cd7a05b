/*
 * Aims with the pointer while it is pressed, throws the rope on release, then settles what the
 * throw hit. Update turns the rig and keeps pointAim on what the ray meets; the release starts a
 * routine that grows the rope towards that point by scaling it along x. The outcome arrives
 * through OnRopeImpact, called back by the tip, or through EndOfGrowth once the rope is at full
 * length. These steps share isThrowing_ as a lock: it shuts out input until an ending clears it.
 */
#include "game/player/PlayerControl.h"

#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/modes/NPCHunt.h"

namespace game {

namespace {

engine::Tweener& Tweens(const engine::Component& c) {
    return c.world().Service<engine::Tweener>();
}

// The catch point's collider and its first child (the visible tip).
engine::Collider* TipCollider(Anchor& tip) {
    return tip.gameObject().GetComponent<engine::Collider>();
}

// Switches the child and not the tip object itself, so the Anchor component stays active and goes
// on following and sweeping while its visual is hidden.
void ShowTipVisual(Anchor& tip, bool shown) {
    if (engine::Transform* visual = tip.transform().GetChild(0))
        visual->gameObject().SetActive(shown);
}

float ScaleX(const engine::GameObject& o) {
    return o.transform().localScale().x;
}

}  // namespace

void PlayerControl::DeclareType(engine::ComponentType& t) {
    t.SetName("PlayerControl");
    t.AddField("handAnimator", &PlayerControl::handAnimator);
    t.AddField("pointRay", &PlayerControl::pointRay);
    t.AddField("spiderRope", &PlayerControl::spiderRope);
    t.AddField("spiderRope_2", &PlayerControl::spiderRope_2);
    t.AddField("isFire", &PlayerControl::isFire);
    t.AddField("spiderRopeCatchPoint", &PlayerControl::spiderRopeCatchPoint);
    t.AddField("pointAim", &PlayerControl::pointAim);
    t.AddField("maxRaycast", &PlayerControl::maxRaycast);
    t.AddField("target", &PlayerControl::target);
    t.AddField("layer", &PlayerControl::layer);
    t.AddField("line", &PlayerControl::line);
    t.AddField("crossHair", &PlayerControl::crossHair);
    t.AddField("takeItemSound", &PlayerControl::takeItemSound);
    t.AddField("missSound", &PlayerControl::missSound);
    t.AddField("pointHead", &PlayerControl::pointHead);
    // Operations can be run by name, outside the usual order of a throw, so TakeItem and CatchItem
    // check for a target themselves and do not rely on OnRopeImpact having set one.
    t.AddOperation("OnPointerDown", &PlayerControl::OnPointerDown);
    t.AddOperation("OnPointerUp", &PlayerControl::OnPointerUp);
    t.AddOperation("ThrowRope", &PlayerControl::ThrowRope);
    t.AddOperation("SetUpRope", &PlayerControl::SetUpRope);
    t.AddOperation("OnRopeImpact", &PlayerControl::OnRopeImpact);
    t.AddOperation("TakeItem", &PlayerControl::TakeItem);
    t.AddOperation("CatchItem", &PlayerControl::CatchItem);
}

void PlayerControl::Start() {
    if (Anchor* tip = spiderRopeCatchPoint.Get()) {
        // The tip and the tweens keep these callbacks on their own, so a callback holds a Ref and
        // looks the component up when it runs; if the component is gone by then, nothing happens.
        const engine::Ref<PlayerControl> self(this);
        tip->onImpact = [self] {
            if (PlayerControl* p = self.Get()) p->OnRopeImpact();
        };
    }
    ShowRopeRoot(false);
}

// --- input and aiming ----------------------------------------------------------------------------

engine::Vec2 PlayerControl::PointerPosition() const {
    return world().Service<engine::Pointer>().position();
}

// A missing LevelManager does not block input, but a missing GameManager does, since without it
// the game cannot be known to be running.
bool PlayerControl::InputAllowed() const {
    if (isThrowing_) return false;
    if (const LevelManager* level = LevelManager::Instance(); level && level->isCatched)
        return false;
    const GameManager* game = GameManager::Instance();
    return game && game->gameState == GameState::Running;
}

void PlayerControl::OnPointerDown() {
    if (!InputAllowed()) return;
    isPressed_ = true;
    const engine::Vec2 p = PointerPosition();
    // Starting the measure at the press keeps the first aimed frame from turning the rig by the
    // distance between an older pointer position and this one.
    originPoint = {p.x, p.y, 0.0f};
    if (engine::GameObject* cross = crossHair.Get()) cross->SetActive(true);
}

void PlayerControl::OnPointerUp() {
    // A release counts only after an accepted press: a finger put down during a throw and lifted
    // after it starts no new throw.
    if (!InputAllowed() || !isPressed_) return;
    isPressed_ = false;
    if (engine::GameObject* cross = crossHair.Get()) cross->SetActive(false);
    if (engine::LineRenderer* l = line.Get()) {
        // Both ends on one point collapse the aiming line, so it vanishes without the renderer
        // being switched off.
        l->SetPosition(0, engine::Vec3(0.0f));
        l->SetPosition(1, engine::Vec3(0.0f));
    }
    StartRoutine(ThrowSpiderRope());
}

void PlayerControl::Update() {
    if (InputAllowed() && isPressed_) Aim();
}

// Runs after Update, so Aim has already used the old originPoint; the next frame then measures one
// frame of travel and not the whole drag since the press.
void PlayerControl::LateUpdate() {
    const engine::Vec2 p = PointerPosition();
    originPoint = {p.x, p.y, 0.0f};
}

void PlayerControl::Aim() {
    const engine::Vec2 p = PointerPosition();
    newPoint = {p.x, p.y, 0.0f};
    // Finger travel this frame turns the rig: right turns right, up tilts up.
    transform().Rotate(engine::Vec3(DEGREES_PER_PIXEL * (originPoint.y - newPoint.y),
                                    DEGREES_PER_PIXEL * (newPoint.x - originPoint.x), 0.0f),
                       engine::Space::Self);
    ClampRig();

    engine::GameObject* ray = pointRay.Get();
    if (!ray) return;
    const engine::Vec3 origin = ray->transform().position();
    const engine::Vec3 forward = ray->transform().forward();
    auto hit = world().Service<engine::PhysicsWorld>().Raycast(origin, forward, maxRaycast, layer);
    if (hit) {
        // pointAim outlives the aiming: the throw takes its length from it and LeaveSecondRope
        // places the second rope there. A miss still gets a point, MISS_REACH out along the ray,
        // so an empty throw has somewhere to go.
        pointAim = hit->point;
    } else {
        target.Reset();
        pointAim = origin + MISS_REACH * forward;
    }
    if (engine::LineRenderer* l = line.Get()) {
        if (l->positionCount() < 2) l->SetPositionCount(2);
        l->SetPosition(0, origin);
        l->SetPosition(1, pointAim);
    }
    if (engine::GameObject* cross = crossHair.Get()) cross->transform().SetPosition(pointAim);
}

// World angles read back in [0, 360): (45, 180) is past the limit one way, (180, 315) the
// other. Each test reads the angles afresh, and a clamp zeroes the roll.
void PlayerControl::ClampRig() {
    engine::Transform& rig = transform();
    // With a limit of 45, a yaw of 350 is a turn of -10 and passes, while 300 lies between 180 and
    // 315 and is set to -45. That reads back as 315, which no longer counts as past the limit.
    auto over = [](float a) { return a > AIM_LIMIT && a < 180.0f; };
    auto under = [](float a) { return a < -AIM_LIMIT || (a > 180.0f && a < 360.0f - AIM_LIMIT); };
    if (engine::Vec3 e = rig.eulerAngles(); over(e.y)) rig.SetEulerAngles({e.x, AIM_LIMIT, 0.0f});
    if (engine::Vec3 e = rig.eulerAngles(); under(e.y)) rig.SetEulerAngles({e.x, -AIM_LIMIT, 0.0f});
    if (engine::Vec3 e = rig.eulerAngles(); over(e.x)) rig.SetEulerAngles({AIM_LIMIT, e.y, 0.0f});
    if (engine::Vec3 e = rig.eulerAngles(); under(e.x)) rig.SetEulerAngles({-AIM_LIMIT, e.y, 0.0f});
}

// --- the throw -----------------------------------------------------------------------------------

engine::Routine PlayerControl::ThrowSpiderRope() {
    isThrowing_ = true;
    struckThisThrow_ = false;
    if (engine::Animator* hand = handAnimator.Get()) hand->SetTrigger("Fire");
    engine::Tweener& tweens = Tweens(*this);
    // The second rope may still be shrinking from the last throw, because input reopens as soon as
    // LeaveSecondRope returns and does not wait for that tween. Left running, it would work
    // against the new throw.
    if (engine::GameObject* rope = spiderRope.Get()) tweens.Kill(*rope);
    if (engine::GameObject* rope2 = spiderRope_2.Get()) tweens.Kill(*rope2);

    co_await engine::WaitForSeconds{WIND_UP};

    ThrowRope();
    Anchor* tip = spiderRopeCatchPoint.Get();
    // Undoes what the last catch did to the tip: TakeItem hid the visual, and Anchor::Strike
    // switched the collider off.
    if (tip) {
        ShowTipVisual(*tip, true);
        if (engine::Collider* c = TipCollider(*tip)) c->SetEnabled(true);
    }
    engine::GameObject* rope = spiderRope.Get();
    if (!rope) co_return;
    // The length is measured after the wind-up, but pointAim is still the one from the last aimed
    // frame, because isThrowing_ has kept Aim from running since.
    const float length = glm::distance(rope->transform().position(), pointAim);
    const engine::Ref<PlayerControl> self(this);
    tweens.ScaleX(*rope, ROPE_UNITS_PER_SCALE * length, GROW_TIME).OnComplete([self] {
        if (PlayerControl* p = self.Get()) p->EndOfGrowth();
    });
}

void PlayerControl::ThrowRope() {
    ShowRopeRoot(true);
}

void PlayerControl::SetUpRope() {
    // Deactivating an active tip runs Anchor::OnDisable, which puts it back on its anchor point,
    // ready for the next showing.
    if (Anchor* tip = spiderRopeCatchPoint.Get()) tip->gameObject().SetActive(false);
}

void PlayerControl::EndOfGrowth() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    // The rope has just reached the aim point, usually between two physics steps: the tip
    // sweeps that last stretch now, or a throw aimed at a surface would stop short of it.
    // A strike found here was handled in full by the impact handler.
    if (tip && !tip->hasItem) {
        tip->SweepNow();
        if (tip->hasItem) return;
    }
    // A strike owns the rope from here.
    if (tip && tip->target) return;
    // A strike on something without an Item leaves the tip's target empty and, with isFire off,
    // lets the growth finish, so it gets here too. The flag keeps such a hit from sounding like a
    // miss.
    if (!struckThisThrow_)
        if (engine::AudioSource* sound = missSound.Get()) sound->Play();
    // In fire mode the rope vanishes at once and input reopens in the same call; otherwise the
    // lock holds until the retracting tween completes.
    if (isFire) {
        if (engine::GameObject* rope = spiderRope.Get()) {
            Tweens(*this).Kill(*rope);
            rope->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
        }
        ShowRopeRoot(false);
        isThrowing_ = false;
    } else {
        RetractEmptyRope();
    }
    if (LevelManager* level = LevelManager::Instance()) level->CheckWinLose();
}

void PlayerControl::RetractEmptyRope() {
    engine::GameObject* rope = spiderRope.Get();
    if (!rope) return;
    const engine::Ref<PlayerControl> self(this);
    Tweens(*this).ScaleX(*rope, 0.0f, RETRACT_TIME).OnComplete([self] {
        if (PlayerControl* p = self.Get()) {
            p->isThrowing_ = false;
            p->ShowRopeRoot(false);
        }
    });
}

// Called from Anchor::Strike, after the tip has set target and hasItem, so the tip's target tells
// the two cases apart: an Item is dealt with by its typeItem, anything else just sends the rope
// back.
void PlayerControl::OnRopeImpact() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    if (!tip) return;
    struckThisThrow_ = true;
    if (Item* struck = tip->target.Get()) {
        // Stopping the growth here freezes the rope at the length it had when it struck; TakeItem
        // shrinks it from there and LeaveSecondRope copies that length.
        if (engine::GameObject* rope = spiderRope.Get()) Tweens(*this).Kill(*rope);
        target = struck;
        switch (struck->typeItem) {
            case TypeItem::Take:
                TakeItem();
                break;
            case TypeItem::Catch:
                CatchItem();
                break;
            // The rope stays stuck on walls and props; the level goes on without the hero.
            case TypeItem::Wall:
            case TypeItem::None:
            case TypeItem::Hit:
                break;
        }
        // For a wall, a prop or a Hit item isThrowing_ is still set here, and that is what refuses
        // further throws while the rope stays stuck.
        return;
    }
    if (!isFire) {
        // The growth runs on underneath: both write the scale, the later shrink wins each
        // frame, and the end of growth starts another shrink and checks the level again.
        RetractEmptyRope();
        if (LevelManager* level = LevelManager::Instance()) level->CheckWinLose();
        return;
    }
    // Fire mode: the rope lets go at the hand and the far part shrinks away on its own.
    if (engine::GameObject* rope = spiderRope.Get()) Tweens(*this).Kill(*rope);
    LeaveSecondRope();
    isThrowing_ = false;
}

// Swaps the thrown rope for a second one that looks the same but is rooted at the far end. It
// stands at pointAim, faces back to the hand and takes over the x scale, so shrinking it draws the
// rope towards the aim point and not towards the hero.
void PlayerControl::LeaveSecondRope() {
    engine::GameObject* rope = spiderRope.Get();
    engine::GameObject* rope2 = spiderRope_2.Get();
    // Read before the first rope is flattened below; taken afterwards it would be 0 and the second
    // rope would have nothing to shrink.
    const float length = rope ? ScaleX(*rope) : 0.0f;
    if (rope2) {
        if (engine::Transform* root2 = rope2->transform().parent()) {
            root2->gameObject().SetActive(true);
            root2->SetPosition(pointAim);
            if (engine::GameObject* root = RopeRoot()) {
                const engine::Vec3 back = root->transform().position() - pointAim;
                // Two points this close give no usable direction, so the second root keeps the
                // facing it had.
                if (glm::length(back) > 1e-5f) root2->SetForward(engine::SafeNormalize(back));
            }
        }
        engine::Vec3 s = rope2->transform().localScale();
        rope2->transform().SetLocalScale({length, s.y, s.z});
        // Holds the rope and not this component, so the second root is still hidden if the
        // component goes away during the shrink.
        const engine::Ref<engine::GameObject> second(rope2);
        Tweens(*this).ScaleX(*rope2, 0.0f, SECOND_ROPE_TIME).OnComplete([second] {
            if (engine::GameObject* r = second.Get())
                if (engine::Transform* root2 = r->transform().parent())
                    root2->gameObject().SetActive(false);
        });
    }
    if (rope) rope->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
    ShowRopeRoot(false);
}

void PlayerControl::TakeItem() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    MissionItem* item = target.Get();
    if (!tip || !item) return;
    ShowTipVisual(*tip, false);
    if (engine::AudioSource* sound = takeItemSound.Get()) sound->Play();
    if (engine::Collider* c = TipCollider(*tip)) c->SetEnabled(false);
    // The item is given the tip's transform before the rope starts to shrink, so that it can
    // travel in with the tip.
    item->Taked(&tip->transform(), true);

    engine::GameObject* rope = spiderRope.Get();
    if (!rope) return;
    const engine::Ref<PlayerControl> self(this);
    Tweens(*this).ScaleX(*rope, 0.0f, RETRACT_TIME).OnComplete([self] {
        if (PlayerControl* p = self.Get()) p->EndOfTake();
    });
}

void PlayerControl::EndOfTake() {
    isThrowing_ = false;
    MissionItem* item = target.Get();
    if (item) {
        engine::GameObject& object = item->gameObject();
        // Settled before the root is hidden at the end of this method: an item still parented
        // below the root would disappear along with it.
        if (item->hasAnimDie) {
            // The death object leaves the rope and flies at the hero's head.
            object.transform().SetParent(nullptr, true);
            if (!item->isFixPos) {
                if (engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>()) {
                    // A kinematic body ignores forces, so this has to come before the impulse.
                    body->SetKinematic(false);
                    body->SetUseGravity(true);
                    const engine::GameObject* head = pointHead.Get();
                    const engine::Vec3 aim =
                        head ? head->transform().position() : object.transform().position();
                    // The push grows with the distance: an object 4 units from the head gets twice
                    // the impulse of one 2 units away. Without a head the aim is the object's own
                    // position, the impulse is zero and the object just falls.
                    body->AddForce(FLING * (aim - object.transform().position()),
                                   engine::ForceMode::Impulse);
                }
            }
        } else {
            object.SetActive(false);
        }
        item->DragDone();
        if (LevelManager* level = LevelManager::Instance()) level->MissionDone(item);
    }
    target.Reset();
    // Anchor::OnEnable clears hasItem but not target. A target left here would make EndOfGrowth
    // take the next miss for a strike and return with isThrowing_ still set.
    if (Anchor* tip = spiderRopeCatchPoint.Get()) tip->target.Reset();
    ShowRopeRoot(false);
}

// Unlike TakeItem, this leaves the item where it is and drags nothing in, so there is no tween to
// wait for: the rope is let go, input reopens and the mission is reported in the same call.
void PlayerControl::CatchItem() {
    MissionItem* item = target.Get();
    if (!item) return;
    // The hunter is stopped before the level hears of the catch, and an item without an NPCHunt is
    // simply reported.
    if (NPCHunt* hunter = item->gameObject().GetComponent<NPCHunt>()) hunter->Catched();
    LeaveSecondRope();
    isThrowing_ = false;
    if (LevelManager* level = LevelManager::Instance()) level->MissionDone(item);
    target.Reset();
    if (Anchor* tip = spiderRopeCatchPoint.Get()) tip->target.Reset();
}

// --- the rope root -------------------------------------------------------------------------------

engine::GameObject* PlayerControl::RopeRoot() const {
    // Showing and hiding act on the rope's parent, while the tweens scale the rope itself; a rope
    // without a parent yields null, and ShowRopeRoot then does nothing.
    engine::GameObject* rope = spiderRope.Get();
    engine::Transform* root = rope ? rope->transform().parent() : nullptr;
    return root ? &root->gameObject() : nullptr;
}

void PlayerControl::ShowRopeRoot(bool shown) const {
    if (engine::GameObject* root = RopeRoot()) root->SetActive(shown);
}

}  // namespace game
