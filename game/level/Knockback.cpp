/*
 * Computes a start and an end pose for the target once per push, then blends between them with one
 * 0 to 1 tween, whose handle is kept so that a new push or this component's destruction can stop
 * it.
 */
#include "game/level/Knockback.h"

#include <glm/geometric.hpp>

#include "engine/math/Quaternion.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void Knockback::DeclareType(engine::ComponentType& t) {
    t.SetName("Knockback");
    t.AddField("target", &Knockback::target);
    t.AddField("distance", &Knockback::distance);
    t.AddField("tiltDegrees", &Knockback::tiltDegrees);
    t.AddField("seconds", &Knockback::seconds);
    t.AddOperation("Play", &Knockback::Play);
}

void Knockback::Play() {
    engine::GameObject* body = target.Get();
    if (!body || seconds <= 0.0f) return;
    engine::Transform& t = body->transform();
    // Away from the blast along the ground; a blast straight above pushes it backwards.
    engine::Vec3 away = t.position() - transform().position();
    away.y = 0.0f;
    if (glm::length(away) < 1e-4f) {
        away = -t.forward();
        away.y = 0.0f;
    }
    // Still zero when the target faces straight up or down, and normalizing that would divide by
    // zero.
    if (glm::length(away) < 1e-4f) return;
    away = glm::normalize(away);

    const engine::Vec3 fromPosition = t.position();
    const engine::Vec3 toPosition = fromPosition + away * distance;
    const engine::Quat fromRotation = t.rotation();
    // The axis that turns up toward `away`: the top goes with the push.
    const engine::Quat toRotation =
        engine::AngleAxis(tiltDegrees, glm::cross(engine::vec3::Up, away)) * fromRotation;

    // Pushes add up: a replay when 0.225 of 0.45 metres is done, in the same direction, ends at
    // 0.675.
    tween_.Kill();
    const engine::Ref<engine::GameObject> node(body);
    tween_ =
        world()
            .Service<engine::Tweener>()
            .Value(0.0f, 1.0f, seconds,
                   [node, fromPosition, toPosition, fromRotation, toRotation](float k) {
                       engine::GameObject* o = node.Get();
                       if (!o) return;
                       o->transform().SetPosition(fromPosition + (toPosition - fromPosition) * k);
                       o->transform().SetRotation(engine::Slerp(fromRotation, toRotation, k));
                   })
            .SetEase(engine::Ease::OutQuad)
            .SetTarget(*body);
}

void Knockback::OnDestroy() {
    tween_.Kill();
}

}  // namespace game
