#pragma once
// The level's one source of touch gestures for the hold-and-drag movement modes: a tap, a long
// press and a swipe recogniser, whose state changes become game events that behaviours join.
// The rope-throw controllers take pointer down and up directly and do not use it.
#include "engine/base/Event.h"
#include "engine/input/Gestures.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/NotCopied.h"
#include "game/core/SingleInstance.h"

namespace game {

class ControllManager : public engine::Component, public SingleInstance<ControllManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float LONGEST_TAP = 0.2f;    // seconds held that still count as a tap
    static constexpr float SHORTEST_HOLD = 0.1f;  // seconds held before a long press begins

    using GestureEvent = engine::Event<engine::GestureRecognizer&>;
    // Run-time listener lists: a copy starts with none.
    engine::NotCopied<GestureEvent> OnSwipe;          // a swipe ended
    engine::NotCopied<GestureEvent> OnDrag;           // the long press goes on (finger moving)
    engine::NotCopied<GestureEvent> OnHoldDragEnd;    // the long press ended (finger lifted)
    engine::NotCopied<engine::Event<>> OnTap;         // a tap ended
    engine::NotCopied<GestureEvent> OnTapHasGesture;  // a tap ended; raised after OnTap
    engine::NotCopied<GestureEvent> OnBeginHold;      // the long press began

    void Awake() override;
    void OnDestroy() override;

    engine::GestureRecognizer* longPress() const { return longPress_.get(); }

private:
    void TapChanged(engine::GestureRecognizer& g);
    void LongPressChanged(engine::GestureRecognizer& g);
    void SwipeChanged(engine::GestureRecognizer& g);
    // Subscribes `handler` to the recogniser's state changes.
    void Listen(engine::GestureRecognizer& g,
                void (ControllManager::*handler)(engine::GestureRecognizer&));

    // Owned by the world's Gestures service; given back when this manager goes.
    engine::NotCopied<engine::SwipeGesture*> swipe_;
    engine::NotCopied<engine::LongPressGesture*> longPress_;
    engine::NotCopied<engine::TapGesture*> tap_;
};

}  // namespace game
