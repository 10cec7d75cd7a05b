/*
 * Turns a component's settings into one tween on its own object. The first enable with autoPlay
 * set, or a direct Play, asks the world's Tweener for the tween that matches kind, then chains the
 * delay, loops and relative mode onto it. The stored handle is what lets Play detect a tween in
 * progress and Kill stop it.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace engine {

void TweenAnimation::DeclareType(ComponentType& type) {
    type.SetName("TweenAnimation");
    type.AddField("kind", &TweenAnimation::kind);
    type.AddField("endValue", &TweenAnimation::endValue);
    type.AddField("duration", &TweenAnimation::duration);
    type.AddField("delay", &TweenAnimation::delay);
    type.AddField("loops", &TweenAnimation::loops);
    type.AddField("yoyo", &TweenAnimation::yoyo);
    type.AddField("autoPlay", &TweenAnimation::autoPlay);
    type.AddField("isRelative", &TweenAnimation::isRelative);
    type.AddOperation("Play", &TweenAnimation::Play);
    type.AddOperation("Kill", &TweenAnimation::Kill);
}

void TweenAnimation::OnEnable() {
    // The flag is set before playing and not cleared here, so enabling again does not restart a
    // finished or killed tween. With autoPlay off it stays unset, leaving the first automatic play
    // for a later enable.
    if (!autoPlay || autoPlayed_) return;
    autoPlayed_ = true;
    Play();
}

void TweenAnimation::Play() {
    // A tween still waiting out its delay counts as active too, so repeated calls cannot stack
    // tweens.
    if (tween_.IsActive()) return;
    Tweener& tweens = world().Service<Tweener>();
    GameObject& node = gameObject();
    // Offsets are turns as written; targets are orientations, reached the short way.
    const RotateMode turn = isRelative ? RotateMode::Full : RotateMode::Shortest;
    TweenHandle t;
    switch (kind) {
        case Kind::Move:
            t = tweens.Move(node, endValue, duration);
            break;
        case Kind::MoveLocal:
            t = tweens.MoveLocal(node, endValue, duration);
            break;
        case Kind::Rotate:
            t = tweens.Rotate(node, endValue, duration, turn);
            break;
        case Kind::RotateLocal:
            t = tweens.RotateLocal(node, endValue, duration, turn);
            break;
        case Kind::Scale:
            t = tweens.Scale(node, endValue, duration);
            break;
    }
    tween_ = t.SetDelay(delay)
                 .SetLoops(loops, yoyo ? LoopType::Yoyo : LoopType::Restart)
                 .SetRelative(isRelative);
}

void TweenAnimation::Kill() {
    tween_.Kill();
}

}  // namespace engine
