#pragma once
// Joystick: an on-screen stick. A press on it grabs it, and from then until the release the
// direction follows the pointer, even outside the widget: (pointer - centre) / radius, the
// radius being half the rect's shorter side, with the length clamped to 1. Zero at rest, on
// release, and when the stick is disabled or hidden.
#include "engine/ui/Widget.h"

namespace engine {

class Joystick : public Widget {
public:
    static void DeclareType(ComponentType& t) { t.SetName("Joystick"); }
    Vec2 Direction() const { return direction_; }
    bool isHeld() const { return held_; }

    bool HandlesPointer() const override { return true; }
    bool UsesDrag() const override { return true; }
    void OnPointerDown(const PointerData& data) override;
    void OnPointerDrag(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void OnDisable() override;

private:
    void Follow(Vec2 position);

    // A copy starts at rest.
    NotCopied<Vec2, 0> direction_;
    NotCopied<bool> held_;
};

}  // namespace engine
