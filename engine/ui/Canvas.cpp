/*
 * Sizes a canvas in layout units by dividing the screen's safe area by a scale factor, which comes
 * from the CanvasScaler on the same object, or is 1 without one.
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
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms weighs doubling and halving equally: 1600x600 against 800x600 gives 1
    // and 0, so match 0.5 yields 2^0.5, about 1.41.
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    const float blended = ScaleFactor(screen, referenceResolution_, match_);
    if (!fitInside_ || screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution_.x <= 0.0f ||
        referenceResolution_.y <= 0.0f)
        return blended;
    const Vec2 ratio = screen / referenceResolution_;
    // The smaller ratio caps the blend so the whole reference layout fits; in the 1600x600 case,
    // 1.41 drops to 1.
    return std::min(blended, std::min(ratio.x, ratio.y));
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (!scaler) return 1.0f;
    // The reference layout is fitted to the safe area, not the whole screen.
    return scaler->ScaleFactor(world().Service<Screen>().safeSize());
}

Rect Canvas::rect() const {
    const Screen& screen = world().Service<Screen>();
    const float scale = scaleFactor();
    // The origin is scaled too, so the rect keeps the safe area's offset.
    const Vec2 min = screen.safeMin() / scale;
    return {min, min + screen.safeSize() / scale};
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Climbs to the top without stopping at the first match, so the outermost canvas wins; with
    // none above, it returns itself.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return *root;
}

}  // namespace engine
