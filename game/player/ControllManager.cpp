/*
 * Feeds three recognisers from the world's Gestures service into the game's own events. Awake
 * claims the single instance, creates the recognisers and passes each to Listen, which ties it to
 * one handler; the handlers pick out the states that matter and raise the events. OnDestroy hands
 * the recognisers back to the service and clears the pointers.
 */
#include "game/player/ControllManager.h"

#include "engine/scene/World.h"

namespace game {

using engine::GestureRecognizer;
using engine::GestureState;

void ControllManager::DeclareType(engine::ComponentType& t) {
    t.SetName("ControllManager");
}

void ControllManager::Awake() {
    // A manager that fails the claim stops before making recognisers, so one gesture is not
    // reported by two managers.
    if (!ClaimInstance(*this)) return;
    engine::Gestures& gestures = world().Service<engine::Gestures>();
    engine::TapGesture& tap = gestures.Add<engine::TapGesture>();
    tap.SetLongestTap(LONGEST_TAP);
    tap.SetRecognizeSimultaneously(true);
    Listen(tap, &ControllManager::TapChanged);
    tap_ = &tap;

    // The long press keeps the library's default on running with other gestures.
    engine::LongPressGesture& hold = gestures.Add<engine::LongPressGesture>();
    // The time limits overlap: a press of 0.15 s is long enough for a hold (0.1 s) and still short
    // enough for a tap (0.2 s).
    hold.SetShortestPress(SHORTEST_HOLD);
    Listen(hold, &ControllManager::LongPressChanged);
    longPress_ = &hold;

    engine::SwipeGesture& swipe = gestures.Add<engine::SwipeGesture>();
    swipe.SetRecognizeSimultaneously(true);
    Listen(swipe, &ControllManager::SwipeChanged);
    swipe_ = &swipe;
}

void ControllManager::OnDestroy() {
    // The recognisers outlive no manager: the next scene's manager makes its own.
    engine::Gestures& gestures = world().Service<engine::Gestures>();
    for (GestureRecognizer* g : {static_cast<GestureRecognizer*>(tap_.get()),
                                 static_cast<GestureRecognizer*>(longPress_.get()),
                                 static_cast<GestureRecognizer*>(swipe_.get())})
        if (g) gestures.Remove(*g);
    // Cleared so that longPress() cannot hand out a recogniser already given back.
    tap_ = nullptr;
    longPress_ = nullptr;
    swipe_ = nullptr;
}

void ControllManager::Listen(GestureRecognizer& g,
                             void (ControllManager::*handler)(GestureRecognizer&)) {
    // The subscription keeps a Ref and tests it at each change, so a change reported after the
    // manager has gone does nothing.
    const engine::Ref<ControllManager> self(this);
    g.onStateChanged().Join([self, handler](GestureRecognizer& r) {
        if (ControllManager* m = self.Get()) (m->*handler)(r);
    });
}

void ControllManager::TapChanged(GestureRecognizer& g) {
    if (g.state() != GestureState::Ended) return;
    OnTap.Raise();
    // Raised whether or not anyone joined OnTap.
    OnTapHasGesture.Raise(g);
}

void ControllManager::LongPressChanged(GestureRecognizer& g) {
    // Listeners get one OnBeginHold, an OnDrag per Executing change, then OnHoldDragEnd; other
    // states raise nothing.
    switch (g.state()) {
        case GestureState::Began:
            OnBeginHold.Raise(g);
            break;
        case GestureState::Executing:
            OnDrag.Raise(g);
            break;
        case GestureState::Ended:
            OnHoldDragEnd.Raise(g);
            break;
        default:
            break;
    }
}

void ControllManager::SwipeChanged(GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) OnSwipe.Raise(g);
}

}  // namespace game
