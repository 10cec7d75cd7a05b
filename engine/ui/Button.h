#pragma once
// Button: clicked when the pointer goes down and comes up over it (it may leave and come back
// in between). onClick runs its bound operations, in order, then its C++ listeners. A
// non-interactable button still takes presses, so nothing behind it gets them, but never
// clicks.
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Selectable {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Button");
        t.AddOperation("Click", &Button::Click);
        t.AddField("onClick", &Button::onClick_);
    }

    UiEvent<>& onClick() { return onClick_; }

    // Clicks as the pointer would: only when interactable, enabled and on an active object.
    void Click();

    void OnPointerClick(const PointerData& data) override;
    void RemapRefs(const RefRemap& remap) override { onClick_.RemapRefs(remap); }

private:
    UiEvent<> onClick_;
};

}  // namespace engine
