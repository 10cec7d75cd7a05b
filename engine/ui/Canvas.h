#pragma once
// Canvas: the root of a screen-space UI tree. Its rect is the whole screen in canvas units
// (screen pixels divided by the scale factor), so layouts authored for the reference
// resolution keep their proportions on every screen. Canvases with a higher sortingOrder lie
// over lower ones; a canvas inside another canvas draws and hits as part of the outer one
// (its sortingOrder is ignored) but has its own scale factor.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Rect.h"

namespace engine {

// Scales a canvas from a reference resolution. The factor blends the width and height
// ratios in log space, so a screen twice as wide and half as tall gives 1 at match 0.5:
//     scale = 2 ^ lerp(log2(W / refW), log2(H / refH), match)
class CanvasScaler : public Component {
public:
    static constexpr Vec2 DEFAULT_REFERENCE{1080.0f, 1920.0f};
    static void DeclareType(ComponentType& t) {
        t.SetName("CanvasScaler");
        t.AddField("referenceResolution", &CanvasScaler::referenceResolution_);
        t.AddField("matchWidthOrHeight", &CanvasScaler::match_);
    }

    Vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    // 0 follows the width, 1 the height; clamped to [0, 1].
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);

    // Factor for a screen of this size; 1 when either size is not positive.
    float ScaleFactor(Vec2 screen) const {
        return ScaleFactor(screen, referenceResolution_, match_);
    }
    static float ScaleFactor(Vec2 screen, Vec2 reference, float match);

private:
    Vec2 referenceResolution_ = DEFAULT_REFERENCE;
    float match_ = 0.0f;
};

class Canvas : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Canvas");
        t.AddField("sortingOrder", &Canvas::sortingOrder_);
    }

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // From the CanvasScaler on the same object (1 without one) and the screen size.
    float scaleFactor() const;
    // The whole screen in canvas units.
    Rect rect() const;
    // The outermost canvas this one sits in (itself when it is a root).
    const Canvas& rootCanvas() const;

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
