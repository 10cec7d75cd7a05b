/*
 * Starts one endless up-and-down tween and ends it with the component.
 */
#include "game/props/AutoUpDown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void AutoUpDown::DeclareType(engine::ComponentType& t) {
    t.SetName("AutoUpDown");
    t.AddField("amountMove", &AutoUpDown::amountMove);
    t.AddField("duration", &AutoUpDown::duration);
}

void AutoUpDown::Start() {
    // The upper height is worked out once: from y 2 with amountMove 0.3 the object swings between
    // 2 and 2.3.
    world()
        .Service<engine::Tweener>()
        .MoveY(gameObject(), transform().position().y + amountMove, duration)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void AutoUpDown::OnDestroy() {
    // A tween with a loop count of -1 does not finish by itself, so it is killed here.
    world().Service<engine::Tweener>().Kill(gameObject());
}

}  // namespace game
