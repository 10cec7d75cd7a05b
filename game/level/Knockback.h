#pragma once
// Knockback: a blast throws something back. Each time this object is enabled (a bomb's blast
// shown by the take) `target` (the hero's model) is pushed `distance` metres away from this
// object along the ground and tipped back by `tiltDegrees`, over `seconds` with a fast start;
// it stays there (the death view follows). Only the drawn model moves: no body, no timing.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class Knockback : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> target;
    float distance = 0.45f;
    float tiltDegrees = 16.0f;
    float seconds = 0.3f;

    void Play();

    void OnEnable() override { Play(); }
    void OnDestroy() override;

private:
    engine::NotCopied<engine::TweenHandle> tween_;
};

}  // namespace game
