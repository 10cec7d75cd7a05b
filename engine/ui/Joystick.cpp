/*
 * Turns pointer positions into a direction, measuring the screen rect afresh on each press or
 * drag.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

namespace engine {

void Joystick::Follow(Vec2 position) {
    const Rect r = screenRect();
    const float radius = 0.5f * std::min(r.width(), r.height());
    if (radius <= 0.0f) {
        direction_ = Vec2(0.0f);
        return;
    }
    Vec2 d = (position - r.center()) / radius;
    const float length = glm::length(d);
    // Only longer vectors are cut back: (3, 4) becomes (0.6, 0.8), while (0.3, 0) keeps its
    // length.
    if (length > 1.0f) d /= length;
    direction_ = d;
}

void Joystick::OnPointerDown(const PointerData& data) {
    held_ = true;
    Follow(data.position);
}

void Joystick::OnPointerDrag(const PointerData& data) {
    // After OnDisable clears the hold, drags are ignored until a new press.
    if (held_) Follow(data.position);
}

void Joystick::OnPointerUp(const PointerData& /*data*/) {
    held_ = false;
    direction_ = Vec2(0.0f);
}

void Joystick::OnDisable() {
    held_ = false;
    direction_ = Vec2(0.0f);
}

}  // namespace engine
