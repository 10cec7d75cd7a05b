#pragma once
// PointerSurface: an area (usually stretched over the whole canvas, behind the buttons) that
// reports where a press starts and where it ends. The up always goes to the surface that got
// the down, wherever the pointer is by then. Bound operations run first, then the C++
// listeners, which also get the screen position.
#include "engine/ui/Widget.h"

namespace engine {

class PointerSurface : public Widget {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("PointerSurface");
        t.AddField("onPointerDown", &PointerSurface::onDown_);
        t.AddField("onPointerUp", &PointerSurface::onUp_);
    }
    UiEvent<Vec2>& onPointerDown() { return onDown_; }
    UiEvent<Vec2>& onPointerUp() { return onUp_; }
    bool isPressed() const { return pressed_; }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void OnDisable() override { pressed_ = false; }
    void RemapRefs(const RefRemap& remap) override {
        onDown_.RemapRefs(remap);
        onUp_.RemapRefs(remap);
    }

private:
    UiEvent<Vec2> onDown_;
    UiEvent<Vec2> onUp_;
    NotCopied<bool> pressed_;
};

}  // namespace engine
