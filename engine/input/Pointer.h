#pragma once
// The primary pointer: the first finger down, or the mouse. The window (or the headless
// harness) feeds raw events at any time; they wait in a queue and are applied together in the
// frame's Input phase, so every flag read during the frame is the same for everyone. A down
// and an up that arrive within one frame both count: that frame reads pressed and released
// (and not held). Presses are routed to the UI (see docs/input.md).
//
// Screen positions are in pixels, origin bottom-left, x right, y up; the size is Screen's.
#include <cstdint>
#include <vector>

#include "engine/base/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

namespace engine {

class World;
class Widget;
class GameObject;

struct PointerEvent {
    enum class Kind : std::uint8_t { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 position{0.0f};
    // Which finger (0 for the mouse). Only the finger that went down first while nothing was
    // held drives the pointer; the others are ignored until it lifts.
    int finger = 0;
};

class Pointer {
public:
    explicit Pointer(World& world);
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // Queues a raw event; it takes effect in the next Input phase.
    void Feed(const PointerEvent& event);
    void Down(Vec2 p, int finger = 0) { Feed({PointerEvent::Kind::Down, p, finger}); }
    void Move(Vec2 p, int finger = 0) { Feed({PointerEvent::Kind::Move, p, finger}); }
    void Up(Vec2 p, int finger = 0) { Feed({PointerEvent::Kind::Up, p, finger}); }

    bool isHeld() const { return held_; }
    bool wasPressedThisFrame() const { return pressedThisFrame_; }
    bool wasReleasedThisFrame() const { return releasedThisFrame_; }
    // Where the pointer is (the last applied event; the mouse moves without a press too).
    Vec2 position() const { return position_; }
    // Where and when (unscaled time) the current or last press started.
    Vec2 pressPosition() const { return pressPosition_; }
    float pressTime() const { return pressTime_; }

    // The widget that took the current press (a button, a surface...), none when the press
    // landed on no handler. pressOverUi() is also true when it landed on a plain image or
    // text, which swallows it.
    Ref<Widget> pressTarget() const { return pressTarget_; }
    bool pressOverUi() const { return pressOverUi_; }

    // For input consumers that run inside the Input phase (gestures): raised before the
    // queue is applied, then once per applied event, after the UI has seen it.
    Event<>& onFrameBegin() { return frameBegin_; }
    Event<const PointerEvent&>& onApplied() { return applied_; }

private:
    void ApplyQueue();
    void Apply(const PointerEvent& e);
    void PressUi(GameObject* hit, Widget* handler);
    // A press on a button inside a scroll view that has moved far enough becomes the scroll
    // view's drag (Widget::TakesDragsFromChildren).
    void HandOverToScroll();
    void ReleaseUi();

    World& world_;
    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> applying_;  // swapped with the queue: events fed meanwhile wait
    Event<> frameBegin_;
    Event<const PointerEvent&> applied_;
    Ref<Widget> pressTarget_;
    Vec2 position_{0.0f};
    Vec2 pressPosition_{0.0f};
    float pressTime_ = 0.0f;
    int finger_ = 0;
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool pressOverUi_ = false;
};

}  // namespace engine
