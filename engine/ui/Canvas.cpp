/*
 * Derives a canvas's scale from the current screen size and an optional CanvasScaler, and its rect
 * from that scale. Nothing is cached, so a screen resize shows in the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    // The ratios below divide by the reference and go through log2, so both sizes must be positive
    // first.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    // A 2160x960 screen against 1080x1920 gives logs 1 and -1; match 0.5 blends them to 0, hence
    // scale 1.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (!scaler) return 1.0f;
    return scaler->ScaleFactor(world().Service<Screen>().size());
}

Rect Canvas::rect() const {
    return {Vec2(0.0f), world().Service<Screen>().size() / scaleFactor()};
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        // No early exit: the last canvas met on the way up is the outermost.
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return *root;
}

}  // namespace engine
