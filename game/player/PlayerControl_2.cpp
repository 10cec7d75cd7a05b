/*
 * Drives a figure that leaps to the aimed spot and comes back. A press hangs the figure under the
 * aim pivot, Update re-aims while the press lasts, and the release starts ThrowSpiderRope if the
 * last aim hit something. The flight ends in one of two ways: EndOfReach brings the figure back
 * when nothing was held, or the tip's callback reaches OnRopeImpact, which may start a take. Both
 * go through Return, and isThrowing_ refuses new input until a return has finished. The field
 * `target` tells the two paths apart.
 */
#include "game/player/PlayerControl_2.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"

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

void PlayerControl_2::DeclareType(engine::ComponentType& t) {
    t.SetName("PlayerControl_2");
    t.AddField("mCamera", &PlayerControl_2::mCamera);
    t.AddField("player", &PlayerControl_2::player);
    t.AddField("target", &PlayerControl_2::target);
    t.AddField("mAnimator", &PlayerControl_2::mAnimator);
    t.AddField("layer", &PlayerControl_2::layer);
    t.AddField("line", &PlayerControl_2::line);
    t.AddField("crossHair", &PlayerControl_2::crossHair);
    t.AddField("maxRaycast", &PlayerControl_2::maxRaycast);
    t.AddField("spiderRope", &PlayerControl_2::spiderRope);
    t.AddField("spiderRopeCatchPoint", &PlayerControl_2::spiderRopeCatchPoint);
    t.AddField("rootAim", &PlayerControl_2::rootAim);
    t.AddField("handRoot", &PlayerControl_2::handRoot);
    t.AddOperation("OnPointerDown", &PlayerControl_2::OnPointerDown);
    t.AddOperation("OnPointerUp", &PlayerControl_2::OnPointerUp);
    t.AddOperation("OnRopeImpact", &PlayerControl_2::OnRopeImpact);
    t.AddOperation("TakeItem", &PlayerControl_2::TakeItem);
    t.AddOperation("LoadCurrentSkin", &PlayerControl_2::LoadCurrentSkin);
}

// The rest pose is read from the figure as it stands now and is local to its parent. Return later
// applies it under the aim pivot's parent, so the figure has to be at rest under that same parent
// when this runs.
void PlayerControl_2::OnEnable() {
    LoadCurrentSkin();
    if (engine::GameObject* figure = player.Get()) {
        originPoint = figure->transform().localPosition();
        originAngle = figure->transform().localEulerAngles();
    }
}

// Connects the tip's impact report to OnRopeImpact. The callback is stored on the Anchor itself,
// so this has to run again whenever spiderRopeCatchPoint is pointed at another one.
void PlayerControl_2::LoadCurrentSkin() {
    if (Anchor* tip = spiderRopeCatchPoint.Get()) {
        const engine::Ref<PlayerControl_2> self(this);
        tip->onImpact = [self] {
            if (PlayerControl_2* p = self.Get()) p->OnRopeImpact();
        };
    }
}

// --- aiming ----------------------------------------------------------------------------------

bool PlayerControl_2::InputAllowed() const {
    if (isThrowing_) return false;
    if (const LevelManager* level = LevelManager::Instance(); level && level->isCatched)
        return false;
    // A missing GameManager refuses input, whereas a missing LevelManager above does not.
    const GameManager* game = GameManager::Instance();
    return game && game->gameState == GameState::Running;
}

void PlayerControl_2::OnPointerDown() {
    if (!InputAllowed()) return;
    isPressed_ = true;
    engine::GameObject* figure = player.Get();
    engine::GameObject* pivot = rootAim.Get();
    if (figure && pivot) {
        // Under the pivot the figure follows each turn that TurnRootAim makes. The local pose set
        // next replaces the kept world pose and puts it 1.88 local units along the pivot's Z axis.
        figure->transform().SetParent(&pivot->transform(), true);
        figure->transform().SetLocalPosition(AIM_POSITION);
        figure->transform().SetLocalEulerAngles(AIM_EULER);
    }
    if (engine::GameObject* cross = crossHair.Get()) cross->SetActive(true);
}

void PlayerControl_2::OnPointerUp() {
    if (!InputAllowed() || !isPressed_) return;
    isPressed_ = false;
    if (engine::GameObject* cross = crossHair.Get()) cross->SetActive(false);
    // The line is folded away here, but hitPoint_ and hasTarget_ keep the last aim, which decides
    // whether and where to leap.
    CollapseAim();
    // Over empty space nothing is thrown: the figure keeps leaning out until the next press.
    if (hasTarget_) StartRoutine(ThrowSpiderRope(hitPoint_));
}

void PlayerControl_2::Update() {
    if (isPressed_) Aim();
}

void PlayerControl_2::Aim() {
    const engine::Camera* camera = mCamera.Get();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(world().Service<engine::Pointer>().position());
    const auto hit = world().Service<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction,
                                                                     maxRaycast, layer);
    // A ray that meets nothing within maxRaycast also withdraws the earlier spot, so a release now
    // throws nothing.
    if (!hit) {
        if (engine::GameObject* cross = crossHair.Get()) cross->SetActive(false);
        CollapseAim();
        hasTarget_ = false;
        return;
    }
    // The reach stays in the controller's own depth plane, whatever depth the ray met.
    hitPoint_ = {hit->point.x, hit->point.y, transform().position().z};
    // The line and the cross hair show the true hit, while the leap uses the flattened point: a
    // hit at (2, 1, 9) with the controller at z = 4 draws to (2, 1, 9) but leaps to (2, 1, 4).
    if (engine::LineRenderer* l = line.Get()) {
        // Points 0 and 1 are written below, so the line must have at least two positions.
        if (l->positionCount() < 2) l->SetPositionCount(2);
        if (const engine::GameObject* pivot = rootAim.Get())
            l->SetPosition(0, pivot->transform().position());
        l->SetPosition(1, hit->point);
    }
    if (engine::GameObject* cross = crossHair.Get()) {
        cross->transform().SetPosition(hit->point);
        cross->SetActive(true);
    }
    TurnRootAim(hitPoint_);
    hasTarget_ = true;
}

void PlayerControl_2::TurnRootAim(engine::Vec3 point) const {
    engine::GameObject* pivot = rootAim.Get();
    if (!pivot) return;
    engine::Transform& t = pivot->transform();
    t.LookAt(point);
    // LookAt sets the whole rotation, so the local angles are read back and written again with
    // only the roll set to 0.
    const engine::Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, 0.0f});
}

void PlayerControl_2::CollapseAim() const {
    // Both ends at one point give a line of no length, which hides it without switching the
    // renderer off.
    if (engine::LineRenderer* l = line.Get()) {
        l->SetPosition(0, engine::Vec3(0.0f));
        l->SetPosition(1, engine::Vec3(0.0f));
    }
}

// --- the reach -------------------------------------------------------------------------------

engine::Routine PlayerControl_2::ThrowSpiderRope(engine::Vec3 point) {
    // The log gives the point as aimed, before the floor and the sideways shift below change it.
    char text[96];
    std::snprintf(text, sizeof text, "leap to (%.2f, %.2f, %.2f)", point.x, point.y, point.z);
    engine::Log::Write(text);
    // An aim at (1, -3) becomes a landing at (1.5, -2.2); a y of -2.2 or higher is kept as it is.
    if (point.y < LOWEST_REACH) point.y = LOWEST_REACH;
    point.x += LANDING_SHIFT_X;
    isThrowing_ = true;
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger("Action");

    // The point is passed by value, so the routine still holds its own copy after this wait.
    co_await engine::NextFrame{};

    // Aimed again because the floor and the shift have moved the point since the last Aim.
    TurnRootAim(point);
    if (Anchor* tip = spiderRopeCatchPoint.Get()) {
        // The last take switched this collider off, and without switching it on again the next
        // leap would go out with it disabled.
        SetTipCollider(*tip, true);
        tip->gameObject().SetActive(true);  // showing re-arms its sweep from here
        tip->hasItem = false;
    }
    engine::GameObject* figure = player.Get();
    if (!figure) co_return;
    const engine::Ref<PlayerControl_2> self(this);
    Tweens(*this).Move(*figure, point, REACH_TIME).OnComplete([self] {
        if (PlayerControl_2* p = self.Get()) p->EndOfReach();
    });
}

void PlayerControl_2::EndOfReach() {
    // A strike owns the figure from here: a take brings it back, anything else leaves it out.
    if (target) return;
    // Reached with nothing held, so the figure turns back from the landing point with empty hands.
    const engine::Ref<PlayerControl_2> self(this);
    Return([self] {
        if (PlayerControl_2* p = self.Get()) p->BackAtRest();
    });
}

// Brings the figure home from wherever it is. Changing the parent keeps the world pose, so there
// is no jump, and the move then runs in the parent's space, where originPoint was measured. The
// tip is hidden for the way back, and the next throw shows it again.
void PlayerControl_2::Return(std::function<void()> done) {
    engine::GameObject* figure = player.Get();
    if (!figure) return;
    if (const engine::GameObject* pivot = rootAim.Get())
        figure->transform().SetParent(pivot->transform().parent(), true);
    if (engine::Animator* a = mAnimator.Get()) a->SetTrigger("Idle");
    if (Anchor* tip = spiderRopeCatchPoint.Get()) tip->gameObject().SetActive(false);
    Tweens(*this).MoveLocal(*figure, originPoint, REACH_TIME).OnComplete(std::move(done));
}

// The move restores only the position, so the rest angles, replaced by the aiming pose at the
// press, are put back here. The level is asked about winning or losing only after the figure is
// free again.
void PlayerControl_2::BackAtRest() {
    isThrowing_ = false;
    if (engine::GameObject* figure = player.Get())
        figure->transform().SetLocalEulerAngles(originAngle);
    if (LevelManager* level = LevelManager::Instance()) level->CheckWinLose();
}

void PlayerControl_2::OnRopeImpact() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    if (!tip) return;
    Item* struck = tip->target.Get();
    if (!struck) {
        // Nothing to take: back at once. The outward move runs on, and its end brings the
        // figure back once more.
        const engine::Ref<PlayerControl_2> self(this);
        Return([self] {
            if (PlayerControl_2* p = self.Get()) p->BackAtRest();
        });
        return;
    }
    if (engine::GameObject* rope = spiderRope.Get()) Tweens(*this).Kill(*rope);
    // Held for every type of item, not just Take, because EndOfReach reads this field to know that
    // a strike has happened. It must also be set before TakeItem, which works on it.
    target = struck;
    // Only takeable objects are handled; on any other the figure stays out for good.
    if (struck->typeItem == TypeItem::Take) TakeItem();
}

void PlayerControl_2::TakeItem() {
    Anchor* tip = spiderRopeCatchPoint.Get();
    MissionItem* item = target.Get();
    if (!tip || !item) return;
    // Off for the way back, so the tip's collider does not meet other things while an item is
    // carried.
    SetTipCollider(*tip, false);
    engine::GameObject* hand = handRoot.Get();
    item->Taked(hand ? &hand->transform() : nullptr, true);
    const engine::Ref<PlayerControl_2> self(this);
    // This ending replaces BackAtRest: it restores the same pose and frees the hand, but reports
    // the item through MissionDone instead of calling CheckWinLose.
    Return([self] {
        PlayerControl_2* p = self.Get();
        if (!p) return;
        p->isThrowing_ = false;
        if (engine::GameObject* figure = p->player.Get())
            figure->transform().SetLocalEulerAngles(p->originAngle);
        // Looked up again because the return takes 0.5 s and the item may be gone by then; the
        // pose and the references are reset either way.
        if (MissionItem* taken = p->target.Get()) {
            taken->DragDone();
            if (LevelManager* level = LevelManager::Instance()) level->MissionDone(taken);
            taken->gameObject().SetActive(false);
        }
        // If this stayed set, EndOfReach would take the next leap for a strike and leave the
        // figure out.
        p->target.Reset();
        if (Anchor* t = p->spiderRopeCatchPoint.Get()) t->target.Reset();
    });
}

}  // namespace game
