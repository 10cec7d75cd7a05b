#include "game/level/Item.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/level/CharacterControl.h"
#include "game/level/HangingPivot.h"
#include "game/level/LevelObjects.h"
#include "game/level/Ragdoll.h"

namespace game {

namespace {

// The automatic walker of scripted carriers; looked up by name, so taking the last item
// ends the walk whichever module provides the walker.
constexpr std::string_view AUTO_WALKER_TYPE = "AutoMoveCharacter";

// Sets `node` down at the world position and Euler angles of `pose`.
void PlaceAt(engine::Transform& node, const engine::GameObject& pose) {
    node.SetPosition(pose.transform().position());
    node.SetEulerAngles(pose.transform().eulerAngles());
}

}  // namespace

void Item::DeclareType(engine::ComponentType& t) {
    t.SetName("Item");
    DeclareItem(t);
}

void Item::DeclareItem(engine::ComponentType& t) {
    DeclareMissionItem(t);
    t.AddField("animState", &Item::animState);
    t.AddField("itemRender", &Item::itemRender);
    t.AddField("itemDrag", &Item::itemDrag);
    t.AddField("censorObj", &Item::censorObj);
    t.AddField("soundrop", &Item::soundrop);
    t.AddField("isLastItem", &Item::isLastItem);
    t.AddField("charAnimator", &Item::charAnimator);
    t.AddField("pointY", &Item::pointY);
    t.AddField("nextItem", &Item::nextItem);
    t.AddField("nextItem_2", &Item::nextItem_2);
    t.AddField("ragdoll", &Item::ragdoll);
    t.AddField("brokenObject", &Item::brokenObject);
    t.AddField("canDieWithRagdoll", &Item::canDieWithRagdoll);
    // OnTakedItem is joined from code, never scene data.
    t.AddField("charInteraction", &Item::charInteraction);
    t.AddField("hasAnimWhenDone", &Item::hasAnimWhenDone);
    t.AddField("needTurnAround", &Item::needTurnAround);
    // DragDone, ActiveItem and FixPos come with the mission item (and reach the overrides).
    t.AddOperation("Run", &Item::Run);
    t.AddOperation("FadeOutObject", &Item::FadeOutObject);
}

GameState Item::CurrentGameState() {
    const GameManager* g = GameManager::Instance();
    return g ? g->gameState : GameState::Start;
}

void Item::LogMissing(const char* field, const char* skipped) const {
    engine::Log::Error("level", TypeName() + " on '" + gameObject().name() + "': " + field +
                                    " is not set, so " + skipped);
}

void Item::OnEnable() {
    SetShown(itemRender, true);
}

void Item::ActiveItem() {
    MissionItem::ActiveItem();
    if (engine::Rigidbody* body = gameObject().GetComponent<engine::Rigidbody>()) {
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
}

void Item::Taked(engine::Transform* anchor, bool follow) {
    isTaked = true;
    engine::GameObject* drag = itemDrag.Get();
    if (!drag) LogMissing("itemDrag", "nothing travels back with the rope");
    if (follow && drag) {
        // A death object keeps its collider: it is flung at the hero's head after the pull.
        if (engine::Collider* collider = drag->GetComponent<engine::Collider>();
            collider && !hasAnimDie)
            collider->SetEnabled(false);
        if (anchor) drag->transform().SetParent(anchor, true);
    }
    SetShown(itemRender, false);
    if (drag) drag->SetActive(true);
    if (engine::GameObject* censor = censorObj.Get()) {
        censor->SetActive(true);
        censor->transform().SetParent(transform().parent(), true);  // stays where the item was
    }
    if (isLastItem) EndCarrierWalk();
    SetShown(nextItem, true);
    SetShown(nextItem_2, true);
    if (OnTakedItem.HasListeners()) OnTakedItem.Raise();

    if (isNeedRotate && anchor) {
        world().Service<engine::Tweener>().Kill(gameObject());
        HangFromAnchor(transform(), *anchor, transform().rotation(),
                       needTurnAround ? TurnAround::AfterParenting : TurnAround::No);
        FireTrigger(gameObject(), "Pulled");
        if (Item* partner = charInteraction.Get()) {
            // The partner's pivot takes the item's rotation too, so the two hang alike.
            HangFromAnchor(partner->transform(), *anchor, transform().rotation(), TurnAround::No);
            FireTrigger(partner->gameObject(), "Pulled");
        }
    }
}

void Item::EndCarrierWalk() {
    engine::Animator* carrier = charAnimator.Get();
    if (!carrier) return;
    engine::GameObject& character = carrier->gameObject();
    world().Service<engine::Tweener>().Kill(character);
    if (const engine::ComponentType* walker = engine::ComponentRegistry::Find(AUTO_WALKER_TYPE)) {
        for (std::size_t i = 0; i < character.componentCount(); ++i) {
            engine::Component& c = character.GetComponentAt(i);
            if (&c.type() == walker && !c.isDestroying()) {
                world().Destroy(c);
                break;
            }
        }
    }
    carrier->SetTrigger("Empty");
}

void Item::DragDone() {
    SetShown(itemRender, false);
    if (!hasAnimDie) {
        SetShown(itemDrag, false);
    } else if (engine::GameObject* onMan = hasObjectOnMan.Get()) {
        // The death object stays on the hero in its on-the-man form.
        SetShown(itemDrag, false);
        onMan->SetActive(true);
    }
    if (hasAnimWhenDone) {
        FireTrigger(gameObject(), "Stun");
        if (Item* partner = charInteraction.Get()) FireTrigger(partner->gameObject(), "Stun");
    }
    if (isFixPos) FixPos();
}

void Item::FixPos() {
    world().Service<engine::Tweener>().Kill(gameObject());
    transform().SetParent(nullptr, true);
    if (const engine::GameObject* pose = fixPos.Get()) {
        PlaceAt(transform(), *pose);
    } else {
        LogMissing("fixPos", "the item is set down where it is");
    }
    if (ragdoll) Hitted(HIT_PUSH * transform().forward());

    if (Item* partner = charInteraction.Get()) {
        partner->transform().SetParent(nullptr, true);
        if (const engine::GameObject* pose = fixPos_2.Get()) {
            PlaceAt(partner->transform(), *pose);
        } else {
            LogMissing("fixPos_2", "the partner is set down where it is");
        }
        if (partner->ragdoll) partner->Hitted(HIT_PUSH * transform().forward());
    }
}

void Item::Hitted(engine::Vec3 _dir) {
    Ragdoll* body = ragdoll.Get();
    if (!body) {
        LogMissing("ragdoll", "the hit item stays as it is");
        return;
    }
    // Out of the item first, so the item's own pose is still there to copy when it shows.
    engine::GameObject& figure = body->gameObject();
    figure.transform().SetParent(nullptr, true);
    figure.SetActive(true);
    gameObject().SetActive(false);
    body->AddForce(_dir);
}

void Item::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject& other = collision.gameObject();
    // Before the state test: a fragile item falls apart even while the level is being set up.
    if (canDieWithRagdoll && !other.CompareTag(TAG_WALL))
        Hitted(HIT_PUSH * (transform().position() - collision.transform().position()));
    if (CurrentGameState() != GameState::Running) return;
    if (engine::GameObject* broken = brokenObject.Get()) {
        broken->SetActive(true);
        broken->transform().SetParent(nullptr, true);
        gameObject().SetActive(false);
        return;
    }
    if (engine::AudioSource* sound = soundrop.Get();
        sound && other.GetComponentInParent<CharacterControl>())
        sound->Play();
}

void Item::Run() {
    if (AnimState* state = animState.Get()) {
        state->currentState = AnimState::State::Run;
        state->ChangeState();
    }
    world().Service<engine::Tweener>().Move(
        gameObject(), transform().position() + RUN_DISTANCE * transform().forward(), RUN_TIME);
}

void Item::FadeOutObject() {
    engine::GameObject* drag = itemDrag.Get();
    engine::MeshRenderer* renderer = drag ? drag->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) {
        LogMissing(drag ? "itemDrag's renderer" : "itemDrag", "there is nothing to fade");
        return;
    }
    const GameManager* g = GameManager::Instance();
    // A fresh see-through material per fade, so other items drawn with it keep their colour.
    auto faded = engine::Material::Make(g ? g->matTranparent : std::string("Transparent"));
    const engine::Ref<engine::MeshRenderer> target(renderer);
    world()
        .Service<engine::Tweener>()
        .Value(1.0f, 0.0f, FADE_TIME,
               [target, faded, color = faded->color()](float alpha) mutable {
                   color.a = alpha;
                   faded->SetColor(color);  // the shader's "_Color"
                   if (engine::MeshRenderer* r = target.Get()) r->SetSharedMaterial(faded);
               })
        .SetTarget(*drag);
}

}  // namespace game
