/*
 * Uses enabling and disabling as start and stop: OnEnable launches a linear tween whose value goes
 * through Apply, and Finish deactivates an object at the end. Apply computes position and colour
 * from the values captured at the first enable, never from the current ones, so repeated showings
 * do not drift or stay faded.
 */
#include "game/ui/FloatingLabel.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void FloatingLabel::DeclareType(engine::ComponentType& t) {
    t.SetName("FloatingLabel");
    t.AddField("rise", &FloatingLabel::rise);
    t.AddField("seconds", &FloatingLabel::seconds);
    t.AddField("holdShare", &FloatingLabel::holdShare);
    t.AddField("hide", &FloatingLabel::hide);
}

void FloatingLabel::OnEnable() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    auto* text = gameObject().GetComponent<engine::Text>();
    // Captured only once, before the first Apply moves or fades anything.
    if (!placed_) {
        placed_ = true;
        if (rect) start_ = rect->anchoredPosition();
        if (text) colour_ = text->color();
    }
    Apply(0.0f);
    const engine::Ref<FloatingLabel> self(this);
    tween_ = world()
                 .Service<engine::Tweener>()
                 .Value(0.0f, 1.0f, std::max(seconds, 0.0f),
                        [self](float k) {
                            if (FloatingLabel* label = self.Get()) label->Apply(k);
                        })
                 .SetEase(engine::Ease::Linear)
                 .SetTarget(gameObject())
                 .OnComplete([self] {
                     if (FloatingLabel* label = self.Get()) label->Finish();
                 });
}

void FloatingLabel::OnDisable() {
    // Stopped first, so a label hidden midway gets no further steps and no Finish.
    tween_.Kill();
    Apply(0.0f);  // shown again, it starts from where it was placed
}

void FloatingLabel::Apply(float k) {
    // Before the first enable there is no captured start to return to.
    if (!placed_) return;
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        // Eased out: quick at first, settling as it fades.
        const float up = 1.0f - (1.0f - k) * (1.0f - k);
        // At k 0.5 the label has already climbed 0.75 of the rise, 105 of 140 units.
        rect->SetAnchoredPosition(static_cast<const engine::Vec2&>(start_) +
                                  engine::Vec2(0.0f, rise * up));
    }
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        engine::Color c = colour_;
        // The 0.99 cap keeps the divisor below from reaching zero. With a share of 0.5, alpha is
        // full until k 0.5, half at 0.75 and zero at 1.
        const float hold = std::clamp(holdShare, 0.0f, 0.99f);
        if (k > hold) c.a *= std::max(0.0f, 1.0f - (k - hold) / (1.0f - hold));
        text->SetColor(c);
    }
}

// When this deactivates the label's own object or one above it, OnDisable follows and resets the
// label for its next showing.
void FloatingLabel::Finish() {
    engine::GameObject* target = hide.Get();
    (target ? *target : gameObject()).SetActive(false);
}

}  // namespace game
