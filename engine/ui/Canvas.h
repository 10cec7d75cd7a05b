#pragma once
// Canvas: the root of a screen-space UI tree. Its rect is the screen's safe area in canvas
// units (screen pixels divided by the scale factor, itself fitted to the safe area), so
// layouts authored for the reference resolution keep their proportions on every screen and
// stay clear of notches and home bars. Canvases with a higher sortingOrder lie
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
        t.AddField("fitInside", &CanvasScaler::fitInside_);
    }

    Vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    // 0 follows the width, 1 the height; clamped to [0, 1].
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);

    // With fitInside the factor never exceeds the one at which the whole reference layout
    // fits the safe area (the smaller of the two ratios), so a layout authored inside the
    // reference stays inside on a tablet's wide screen and a phone's tall one alike.
    bool fitInside() const { return fitInside_; }
    void SetFitInside(bool on) { fitInside_ = on; }

    // Factor for a screen (or safe area) of this size; 1 when either size is not positive.
    float ScaleFactor(Vec2 screen) const;
    static float ScaleFactor(Vec2 screen, Vec2 reference, float match);

private:
    Vec2 referenceResolution_ = DEFAULT_REFERENCE;
    float match_ = 0.0f;
    bool fitInside_ = false;
};

class Canvas : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Canvas");
        t.AddField("sortingOrder", &Canvas::sortingOrder_);
    }

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // From the CanvasScaler on the same object (1 without one) and the safe area's size.
    float scaleFactor() const;
    // The safe area in canvas units.
    Rect rect() const;
    // The outermost canvas this one sits in (itself when it is a root).
    const Canvas& rootCanvas() const;

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
