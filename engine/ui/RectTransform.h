#pragma once
// RectTransform: where a widget sits inside its parent's rect. The parent rect is that of
// the nearest parent carrying a RectTransform, up to the canvas, whose rect is the whole
// screen in canvas units. An object without a RectTransform fills its parent's rect.
//
// The layout (in canvas units):
//   anchor box  = parent.min + anchorMin * parent.size .. parent.min + anchorMax * parent.size
//   size        = anchor box size + sizeDelta
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
//   rect.min    = pivot point - pivot * size
// The object's Transform pose plays no part in it.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("RectTransform");
        t.AddField("anchorMin", &RectTransform::anchorMin_);
        t.AddField("anchorMax", &RectTransform::anchorMax_);
        t.AddField("pivot", &RectTransform::pivot_);
        t.AddField("anchoredPosition", &RectTransform::anchoredPosition_);
        t.AddField("sizeDelta", &RectTransform::sizeDelta_);
    }

    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 a) { anchorMin_ = a; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 a) { anchorMax_ = a; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }
    // Anchors at the parent's corners with no size delta: fills the parent.
    void Stretch();

    // This rect inside a parent rect (same units).
    Rect RectIn(const Rect& parent) const;

    // The rect of `object` in the units of the canvas above it, and that canvas's scale
    // factor. Without a canvas above, the root rect is the screen at scale 1.
    struct Placement {
        Rect rect;
        float scale = 1.0f;
    };
    static Placement Place(const GameObject& object);

    // Rect in canvas units, and in screen pixels.
    Rect canvasRect() const { return Place(gameObject()).rect; }
    Rect screenRect() const;

private:
    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 anchoredPosition_{0.0f};
    Vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
