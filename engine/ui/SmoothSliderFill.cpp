#include "engine/ui/SmoothSliderFill.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"

namespace engine {

Slider* SmoothSliderFill::slider() const {
    return gameObject().GetComponent<Slider>();
}

float SmoothSliderFill::displayedValue() const {
    const Slider* s = slider();
    if (!s) return started_ ? displayed_.get() : 0.0f;
    // A full bar is shown full in the very frame it is filled (a level may open next frame).
    if (!started_ || s->value() >= s->maxValue()) return s->value();
    return displayed_;
}

float SmoothSliderFill::displayedNormalized() const {
    const Slider* s = slider();
    if (!s || s->maxValue() <= s->minValue()) return 0.0f;
    return std::clamp((displayedValue() - s->minValue()) / (s->maxValue() - s->minValue()), 0.0f,
                      1.0f);
}

void SmoothSliderFill::Update() {
    const Slider* s = slider();
    if (!s) return;
    const float value = s->value();
    if (!started_ || value < lastValue_ || value >= s->maxValue()) {
        // The first look, a slider moved back, or a full bar: shown as it is.
        displayed_ = value;
        lastValue_ = value;
        started_ = true;
        return;
    }
    lastValue_ = value;
    const float dt = world().time().deltaTime();
    if (dt <= 0.0f) return;
    const auto approach = [dt](float from, float to, float seconds) {
        if (to <= from) return from;
        const float keep = seconds > 0.0f ? std::exp(-dt / seconds) : 0.0f;
        return to - (to - from) * keep;
    };
    float shown = approach(displayed_, value, catchUpSeconds_);
    const float ceiling = std::min(s->maxValue(), value + std::max(0.0f, ahead_));
    shown = approach(shown, ceiling, creepSeconds_);
    // Float rounding must not let the creep touch the next step.
    if (ceiling > value) shown = std::min(shown, std::nextafter(ceiling, value));
    displayed_ = std::max(displayed_.get(), shown);
}

}  // namespace engine
