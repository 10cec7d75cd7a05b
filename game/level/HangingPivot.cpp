/*
 * Hangs a node by creating a pivot at the anchor, moving the node under it and tweening the pivot.
 * The pivot gets its rotation before the node joins it, since a later change would swing the node
 * along.
 */
#include "game/level/HangingPivot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

namespace {
constexpr engine::Vec3 TURNED_ROUND{0.0f, 180.0f, 0.0f};
}

engine::Transform& HangFromAnchor(engine::Transform& node, engine::Transform& anchor,
                                  engine::Quat pivotRotation, TurnAround turn) {
    engine::World& world = node.gameObject().world();
    engine::Transform& pivot = world.CreateObject("HangPivot").transform();
    pivot.SetPosition(anchor.position());
    pivot.SetParent(&anchor, true);
    pivot.SetRotation(pivotRotation);

    // For a node at yaw 90 under an unrotated parent, with a pivot at yaw 90, turning before gives
    // world yaw 180 and turning after gives 270.
    if (turn == TurnAround::BeforeParenting) node.SetLocalEulerAngles(TURNED_ROUND);
    node.SetParent(&pivot, true);
    if (turn == TurnAround::AfterParenting) node.SetLocalEulerAngles(TURNED_ROUND);

    const engine::Vec3 euler = pivot.eulerAngles();
    world.Service<engine::Tweener>().Rotate(pivot, {PIVOT_TILT_DEGREES, euler.y, euler.z},
                                            PIVOT_SWING_TIME, engine::RotateMode::Shortest);
    return pivot;
}

}  // namespace game
