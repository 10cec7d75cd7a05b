#pragma once
// A label that floats up and fades each time it is shown, then hides: the "+200" of a money
// pick-up, which would otherwise stay over the play for the rest of the level. Put it on the
// object with the Text and RectTransform; `hide` is what goes when it is done (none: that
// object), such as the label's own canvas. Each showing starts again from where it was placed.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/NotCopied.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class FloatingLabel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    float rise = 140.0f;     // canvas units it climbs
    float seconds = 1.2f;    // from shown to hidden
    float holdShare = 0.5f;  // the part of the time before the fade begins
    engine::Ref<engine::GameObject> hide;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(float k);
    void Finish();

    engine::NotCopied<engine::TweenHandle> tween_;
    engine::NotCopied<bool> placed_;
    engine::NotCopied<engine::Vec2> start_;
    engine::NotCopied<engine::Color> colour_;
};

}  // namespace game
