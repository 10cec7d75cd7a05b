/*
 * Turns a head half a circle about its local y axis on each call and flips a flag along with it.
 */
#include "game/props/Doll.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void Doll::DeclareType(engine::ComponentType& t) {
    t.SetName("Doll");
    t.AddField("head", &Doll::head);
    t.AddField("audioSource", &Doll::audioSource);
    t.AddField("isCloseEyes", &Doll::isCloseEyes);
    t.AddField("mAnimator", &Doll::mAnimator);
    t.AddOperation("RotateHead", &Doll::RotateHead);
}

void Doll::RotateHead() {
    if (engine::GameObject* h = head.Get()) {
        // The goal is counted from the present local yaw: 180 leads to 0, and 0 leads to -180.
        const float yaw = h->transform().localEulerAngles().y;
        world().Service<engine::Tweener>().RotateLocal(*h, engine::Vec3(0.0f, yaw - 180.0f, 0.0f),
                                                       TURN_TIME);
    }
    // Flips as the turn starts, not when it ends, and even if no head is set.
    isCloseEyes = !isCloseEyes;
}

}  // namespace game
