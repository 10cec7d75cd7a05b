/*
 * Drives tap, long press and swipe recognisers as small state machines fed by the pointer.
 * FrameBegin and Applied walk the recognisers and call their hooks, which judge time and distance
 * and move on through SetState or Finish. SetState tells listeners first and then the service,
 * whose Changed fails rivals and settles gestures waiting on others. Listeners may add or remove
 * gestures during all this, so walks go by index, removed slots stay null, and destruction waits
 * until the outermost walk ends.
 */
#include "engine/input/Gestures.h"

#include <algorithm>
#include <limits>

#include "engine/scene/World.h"

namespace engine {

const char* ToString(GestureState state) {
    switch (state) {
        case GestureState::Possible:
            return "Possible";
        case GestureState::Began:
            return "Began";
        case GestureState::Executing:
            return "Executing";
        case GestureState::Ended:
            return "Ended";
        case GestureState::EndPending:
            return "EndPending";
        case GestureState::Failed:
            return "Failed";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// --- GestureRecognizer -----------------------------------------------------------------------

void GestureRecognizer::RequireFailureOf(GestureRecognizer& other) {
    // A tap that required its own failure would wait on itself in EndPending and never end.
    if (&other == this) return;
    if (std::find(requiredToFail_.begin(), requiredToFail_.end(), &other) == requiredToFail_.end())
        requiredToFail_.push_back(&other);
}

void GestureRecognizer::SetState(GestureState state) {
    // Repeating a state does nothing, except that Executing passes again so listeners hear of each
    // update.
    if (state == state_ && state != GestureState::Executing) return;
    // True once per press: a swipe counts at Began and not again at Ended. EndPending does not
    // count, so a waiting tap does not yet fail its rivals.
    const bool first =
        (state == GestureState::Began || state == GestureState::Ended) && !recognised_;
    if (first) recognised_ = true;
    state_ = state;
    stateChanged_.Raise(*this);
    // A listener may just have removed this gesture, which clears owner_.
    if (owner_) owner_->Changed(*this, first);
}

void GestureRecognizer::Finish() {
    bool waiting = false;
    for (const GestureRecognizer* r : requiredToFail_) {
        // One recognised requirement settles it at once, even if others are still undecided.
        if (r->recognised_) {
            SetState(GestureState::Failed);
            return;
        }
        waiting = waiting || r->Undecided();
    }
    SetState(waiting ? GestureState::EndPending : GestureState::Ended);
}

// --- TapGesture ------------------------------------------------------------------------------

void TapGesture::OnFrame(float now) {
    if (state() != GestureState::Possible || !tracking()) return;
    // This runs before the frame's pointer events, so a tap that is out of time fails even if its
    // release is queued for this same frame.
    if (pointerHeld() && now - pressStart_ > longestTap_) {
        SetState(GestureState::Failed);  // held too long: maybe a long press, not a tap
    } else if (!pointerHeld() && taps_ > 0 && now - lastRelease_ > longestGap_) {
        SetState(GestureState::Failed);  // the next tap never came
    }
}

void TapGesture::OnPress(Vec2 p, float now) {
    if (taps_ == 0) {
        firstTap_ = p;
    } else if (glm::distance(p, firstTap_) > multiTapDistance_ ||
               now - lastRelease_ > longestGap_) {
        SetState(GestureState::Failed);
        return;
    }
    pressStart_ = now;
}

void TapGesture::OnMove(Vec2 p, float /*now*/) {
    if (state() == GestureState::Possible && glm::distance(p, startPosition()) > tolerance_)
        SetState(GestureState::Failed);
}

void TapGesture::OnRelease(Vec2 p, float now) {
    // The release may bring a position no move reported, so the tolerance is checked once more and
    // may fail the tap here.
    OnMove(p, now);
    if (state() != GestureState::Possible) return;
    if (now - pressStart_ > longestTap_) {
        SetState(GestureState::Failed);
        return;
    }
    // With two taps required, the first release makes taps_ 1 and starts the gap clock; the second
    // makes it 2 and finishes.
    if (++taps_ >= tapsRequired_) {
        Finish();
    } else {
        lastRelease_ = now;
    }
}

// --- LongPressGesture ------------------------------------------------------------------------

void LongPressGesture::OnFrame(float now) {
    // Time alone starts the gesture, so a still finger needs no move event. With the default 0.5,
    // a press at 2.0 s begins on the first frame at 2.5 s or later, and moves in that same frame
    // are already free of the tolerance.
    if (state() == GestureState::Possible && tracking() && pointerHeld() &&
        now - startTime() >= shortestPress_)
        SetState(GestureState::Began);
}

void LongPressGesture::OnMove(Vec2 p, float /*now*/) {
    if (state() == GestureState::Possible) {
        if (glm::distance(p, startPosition()) > tolerance_) SetState(GestureState::Failed);
    } else if (state() == GestureState::Began || state() == GestureState::Executing) {
        SetState(GestureState::Executing);
    }
}

void LongPressGesture::OnRelease(Vec2 /*p*/, float /*now*/) {
    if (state() == GestureState::Possible) {
        SetState(GestureState::Failed);  // let go before it was due
    } else if (state() == GestureState::Began || state() == GestureState::Executing) {
        Finish();
    }
}

// --- SwipeGesture ----------------------------------------------------------------------------

Vec2 SwipeGesture::direction() const {
    const Vec2 d = delta();
    const float length = glm::length(d);
    // Dividing by a zero length would give NaN.
    return length > 0.0f ? d / length : Vec2(0.0f);
}

void SwipeGesture::OnMove(Vec2 p, float now) {
    if (state() == GestureState::Possible) {
        const float distance = glm::distance(p, startPosition());
        // Still too short to judge. Speed is tested once, on the first position far enough away:
        // with the defaults, 150 pixels in 0.2 s is 750 per second and begins, while 0.5 s gives
        // 300 and fails.
        if (distance < minDistance_) return;
        const float elapsed = now - startTime();
        // Down and move in the same frame: no time has passed, as fast as it gets.
        const float speed =
            elapsed > 0.0f ? distance / elapsed : std::numeric_limits<float>::infinity();
        SetState(speed >= minSpeed_ ? GestureState::Began : GestureState::Failed);
    } else if (state() == GestureState::Began || state() == GestureState::Executing) {
        SetState(GestureState::Executing);
    }
}

void SwipeGesture::OnRelease(Vec2 p, float now) {
    if (state() == GestureState::Possible) OnMove(p, now);  // the stroke may end on the up
    if (state() == GestureState::Possible) {
        SetState(GestureState::Failed);
    } else if (state() == GestureState::Began || state() == GestureState::Executing) {
        // Also reached when the move above has just begun the swipe, so Began and the end can come
        // from one release.
        Finish();
    }
}

// --- Gestures --------------------------------------------------------------------------------

Gestures::Gestures(World& world) : world_(world) {
    // Both services live as long as the world; neither leaves the other's events.
    Pointer& pointer = world_.Service<Pointer>();
    pointer.onFrameBegin().Join([this] { FrameBegin(); }, this);
    pointer.onApplied().Join([this](const PointerEvent& e) { Applied(e); }, this);
}

Gestures::~Gestures() = default;

void Gestures::Adopt(std::unique_ptr<GestureRecognizer> g) {
    g->owner_ = this;
    // The vector may reallocate during a walk, but the recognisers live on the heap, so pointers
    // to them stay valid.
    gestures_.push_back(std::move(g));
}

void Gestures::Remove(GestureRecognizer& gesture) {
    for (auto& g : gestures_) {
        if (g.get() != &gesture) continue;
        // Other gestures hold raw pointers to this one; they must go before it is destroyed. Slots
        // emptied earlier in a walk are null, hence the check.
        for (auto& other : gestures_)
            if (other) std::erase(other->requiredToFail_, &gesture);
        g->owner_ = nullptr;
        removed_.push_back(std::move(g));  // g is now null: walks skip it
        break;
    }
    Sweep();
}

std::size_t Gestures::count() const {
    return static_cast<std::size_t>(std::count_if(gestures_.begin(), gestures_.end(),
                                                  [](const auto& g) { return g != nullptr; }));
}

void Gestures::Sweep() {
    // Compacting now would shift the indices of a running walk and could destroy a recogniser
    // whose own method is still on the stack.
    if (walking_) return;
    std::erase(gestures_, nullptr);
    removed_.clear();
}

void Gestures::FrameBegin() {
    const float now = world_.time().unscaledTime();
    // A depth count, not a flag, because Changed nests inside this walk.
    ++walking_;
    for (std::size_t i = 0; i < gestures_.size(); ++i)
        if (GestureRecognizer* g = gestures_[i].get()) g->OnFrame(now);
    --walking_;
    Sweep();
}

void Gestures::Applied(const PointerEvent& e) {
    const float now = world_.time().unscaledTime();
    const Vec2 p = e.position;
    ++walking_;
    for (std::size_t i = 0; i < gestures_.size(); ++i) {
        GestureRecognizer* g = gestures_[i].get();
        if (!g) continue;
        // Decided gestures and those in EndPending get no more moves or releases from this press.
        const bool live = g->tracking_ && (g->state_ == GestureState::Possible ||
                                           g->state_ == GestureState::Began ||
                                           g->state_ == GestureState::Executing);
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                g->held_ = true;
                if (g->decided()) {
                    // Cleared before SetState, because Changed runs inside it and must not see the
                    // last press as recognised or tracked.
                    g->tracking_ = false;
                    g->recognised_ = false;
                    g->OnReset();
                    g->SetState(GestureState::Possible);
                }
                if (g->state_ != GestureState::Possible) break;  // still waiting on another
                // Also runs for each further tap of a multiple tap, so movement tolerance is
                // measured from that tap's own press.
                g->tracking_ = true;
                g->start_ = g->position_ = p;
                g->startTime_ = now;
                g->OnPress(p, now);
                break;
            case PointerEvent::Kind::Move:
                // The pointer also reports moves with nothing held; without the held_ check, one
                // between two taps could fail a double tap.
                if (!g->held_ || !live) break;
                g->position_ = p;
                g->OnMove(p, now);
                break;
            case PointerEvent::Kind::Up:
                g->held_ = false;
                if (!live) break;
                g->position_ = p;
                g->OnRelease(p, now);
                break;
        }
    }
    --walking_;
    Sweep();
}

void Gestures::Changed(GestureRecognizer& g, bool firstRecognition) {
    ++walking_;
    // Only the recognised gesture's own setting counts: a rival that allows simultaneous
    // recognition is still failed.
    if (firstRecognition && !g.simultaneous_) {
        for (std::size_t i = 0; i < gestures_.size(); ++i) {
            GestureRecognizer* other = gestures_[i].get();
            if (other && other != &g && other->Undecided()) other->SetState(GestureState::Failed);
        }
    }
    ResolvePending();
    // No Sweep here: the recogniser that called SetState is still running, and the outer walk
    // cleans up afterwards.
    --walking_;
}

// Any change can settle a waiting gesture. A single tap requiring a double tap's failure sits in
// EndPending after its release; when the double tap's gap runs out, that failure leads here and
// the single tap ends. SetState can re-enter this loop, so each slot's state is read afresh.
void Gestures::ResolvePending() {
    for (std::size_t i = 0; i < gestures_.size(); ++i) {
        GestureRecognizer* g = gestures_[i].get();
        if (!g || g->state_ != GestureState::EndPending) continue;
        bool waiting = false;
        bool lost = false;
        for (const GestureRecognizer* r : g->requiredToFail_) {
            lost = lost || r->recognised_;
            waiting = waiting || r->Undecided();
        }
        // Losing outranks waiting: one recognised requirement fails the gesture though another is
        // undecided.
        if (lost) {
            g->SetState(GestureState::Failed);
        } else if (!waiting) {
            g->SetState(GestureState::Ended);
        }
    }
}

}  // namespace engine
