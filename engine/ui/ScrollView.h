#pragma once
// ScrollView: a window onto a taller (or wider) content rect. A drag anywhere on it moves the
// content along the allowed axes, and a flick goes on a little after the release (inertia,
// slowed by decelerationRate each second) until it stops or reaches an end. The content never
// leaves the view's rect uncovered: shorter content sits at the top (left).
//
// Its children are clipped to its rect, both when drawn and when hit: a cell scrolled out of
// sight cannot be pressed. A press that starts on a button inside it and then moves further
// than dragThreshold pixels becomes this view's drag (the pointer hands it over), so the
// button is never clicked by a scroll.
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"

namespace engine {

class ScrollView : public Widget {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("ScrollView");
        t.AddField("content", &ScrollView::content);
        t.AddField("horizontal", &ScrollView::horizontal);
        t.AddField("vertical", &ScrollView::vertical);
        t.AddField("inertia", &ScrollView::inertia);
        t.AddField("decelerationRate", &ScrollView::decelerationRate);
        t.AddField("dragThreshold", &ScrollView::dragThreshold);
        t.AddOperation("StopMovement", &ScrollView::StopMovement);
        t.AddOperation("ScrollToTop", &ScrollView::ScrollToTop);
    }

    Ref<RectTransform> content;  // moved by its anchoredPosition; none: nothing scrolls
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    float dragThreshold = 12.0f;      // screen pixels a press moves before it is a drag

    bool HandlesPointer() const override { return true; }
    bool UsesDrag() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool TakesDragsFromChildren() const override { return true; }
    float DragThreshold() const override { return dragThreshold; }

    void OnPointerDown(const PointerData& data) override;
    void OnPointerDrag(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void Update() override;
    void OnDisable() override;

    bool dragging() const { return dragging_; }
    Vec2 velocity() const { return velocity_; }  // canvas units a second
    void StopMovement() { velocity_ = Vec2(0.0f); }
    // The content back at its start (top, left), standing still.
    void ScrollToTop();
    // How far the content can move from its start (canvas units, never negative).
    Vec2 ScrollRange() const;
    // The content's offset from its start (canvas units): y grows as the list moves up.
    Vec2 ScrollOffset() const;

private:
    // Moves the content to `position` (its anchoredPosition), held inside the range.
    void MoveContent(Vec2 position);
    float Scale() const;

    bool dragging_ = false;
    Vec2 pressContent_{0.0f};  // the content's anchoredPosition when the drag began
    Vec2 dragStart_{0.0f};     // the pointer (screen pixels) when the drag began
    Vec2 lastContent_{0.0f};   // the content's position at the last Update, for the speed
    Vec2 velocity_{0.0f};
};

}  // namespace engine
