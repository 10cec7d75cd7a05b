#include "game/player/Anchor.h"

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/player/ObjectCanFly.h"

namespace game {

namespace {

// Moves shorter than this sweep nothing.
constexpr float MIN_MOVE = 0.00001f;
// A point this close to the straight line between its neighbours is no turn: the swept
// sphere passes it with all but this much of its radius.
constexpr float TURN_TOLERANCE = 0.1f * Anchor::SWEEP_RADIUS;

// Whether `via` lies on the segment from `from` to `to`, within the tolerance.
bool OnTheWay(engine::Vec3 from, engine::Vec3 via, engine::Vec3 to) {
    const engine::Vec3 span = to - from;
    const float span2 = glm::dot(span, span);
    if (span2 <= 0.0f) return glm::length(via - from) <= TURN_TOLERANCE;
    const float t = glm::dot(via - from, span) / span2;
    if (t < 0.0f || t > 1.0f) return false;
    return glm::length(via - (from + span * t)) <= TURN_TOLERANCE;
}

// Stops the struck object's authored animation where it is. The tween-animation component
// is called by name, so the tip needs nothing but its type name and its "Kill" operation.
void KillAuthoredAnimations(engine::GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        engine::Component& c = object.GetComponentAt(i);
        if (c.isDestroying() || c.TypeName() != "TweenAnimation") continue;
        if (const engine::Operation* kill = c.type().FindOperation("Kill")) (*kill)(c);
    }
}

}  // namespace

void Anchor::DeclareType(engine::ComponentType& t) {
    t.SetName("Anchor");
    t.AddField("pointAnchor", &Anchor::pointAnchor);
    t.AddField("target", &Anchor::target);
    t.AddField("layerMask", &Anchor::layerMask);
    t.AddField("hasItem", &Anchor::hasItem);
    t.AddField("isFollow", &Anchor::isFollow);
}

void Anchor::OnEnable() {
    // Each showing of the rope re-arms the tip; the move to its starting place is never swept.
    hasItem = false;
    Rearm();
}

void Anchor::OnDisable() {
    if (engine::GameObject* point = pointAnchor.Get()) {
        transform().SetPosition(point->transform().position());
        transform().SetRotation(point->transform().rotation());
    }
}

void Anchor::Update() {
    Follow();
    if (!hasItem) NotePosition(transform().position());
}

void Anchor::Follow() {
    if (!isFollow) return;
    if (engine::GameObject* point = pointAnchor.Get()) {
        transform().SetPosition(point->transform().position());
        transform().SetRotation(point->transform().rotation());
    }
}

void Anchor::SweepNow() {
    if (!isActiveAndEnabled()) return;
    Follow();
    FixedUpdate();
}

void Anchor::FixedUpdate() {
    if (hasItem) {
        Rearm();
        return;
    }
    const engine::Vec3 here = transform().position();
    NotePosition(here);
    engine::Vec3 from = prePos;
    bool struck = false;
    for (int i = 0; i < turnCount_ && !struck; ++i) {
        struck = SweepLeg(from, turns_[i]);
        from = turns_[i];
    }
    if (!struck) SweepLeg(from, here);
    Rearm();
}

void Anchor::Rearm() {
    const engine::Vec3 here = transform().position();
    prePos = here;
    lastNoted_ = here;
    turnCount_ = 0;
}

void Anchor::NotePosition(engine::Vec3 position) {
    if (position == lastNoted_) return;
    const engine::Vec3 legStart = turnCount_ > 0 ? turns_[turnCount_ - 1] : prePos;
    if (!OnTheWay(legStart, lastNoted_, position)) {
        // The path turned at the last noted point. With every slot taken (the tip wandering
        // for many frames without a physics step) the newest turn replaces the last one.
        if (turnCount_ < MAX_TURNS) ++turnCount_;
        turns_[turnCount_ - 1] = lastNoted_;
    }
    lastNoted_ = position;
}

bool Anchor::SweepLeg(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec3 move = to - from;
    const float length = glm::length(move);
    if (!(length > MIN_MOVE)) return false;
    auto& physics = world().Service<engine::PhysicsWorld>();
    const auto hit =
        physics.SphereCast(from, SWEEP_RADIUS, move / length, length, layerMask,
                           /*hitTriggers=*/true, gameObject().GetComponent<engine::Collider>());
    if (!hit || &hit->gameObject() == &gameObject()) return false;
    Strike(hit->gameObject());
    return true;
}

void Anchor::Strike(engine::GameObject& struck) {
    const engine::Ref<engine::GameObject> struckRef(&struck);
    KillAuthoredAnimations(struck);
    if (auto* own = gameObject().GetComponent<engine::Collider>()) own->SetEnabled(false);
    target = struck.GetComponent<Item>();
    hasItem = true;
    if (onImpact) onImpact();
    // The callback may have removed the struck object.
    engine::GameObject* still = struckRef.Get();
    if (!still || still->isDestroying()) return;
    if (auto* fly = still->GetComponent<ObjectCanFly>()) {
        const engine::Transform* parent = transform().parent();
        fly->Fly(parent ? parent->forward() : transform().forward());
    }
}

}  // namespace game
