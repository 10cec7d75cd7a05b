/*
 * Runs every setter's value through Set, which clamps, rounds and compares before notifying. The
 * bound and whole-number setters store their change first, then pass the current value through
 * again.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Set(float v, bool notify) {
    // Bounds given the wrong way round still make a range.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    // NaN compares false with both bounds, so the clamp would let it through.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave fractional bounds: with a maximum of 2.5, 2.5 rounds to 3 and is brought
    // back to 2.
    if (wholeNumbers_) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    // Reversed bounds work too: min 10, max 0 and t 0.25 give 7.5.
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::FollowPointer(const PointerData& data) {
    if (!IsInteractable()) return;
    const Rect r = screenRect();
    if (r.width() <= 0.0f) return;
    SetNormalizedValue((data.position.x - r.min.x) / r.width());
}

}  // namespace engine
