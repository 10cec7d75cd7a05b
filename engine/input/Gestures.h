#pragma once
// Touch gestures on the primary pointer: taps (single or multiple), long presses and
// swipes. Recognisers are plain objects owned by the world's Gestures service, which feeds
// them from the Pointer in the Input phase: first the time checks for the new frame (a
// long press becomes due, a tap runs out of time), then every pointer event of the frame in
// order. Times are unscaled: a paused game still recognises a tap on its pause menu.
//
// States: Possible (watching) -> Began -> Executing... -> Ended for gestures that last
// (long press, swipe); Possible -> Ended for a tap; Failed whenever the press can no longer
// be this gesture. EndPending: the gesture is over from its own point of view but waits for
// the gestures it requires to fail (RequireFailureOf); it ends when they all fail and fails
// when one of them is recognised. A gesture that ended or failed goes back to Possible when
// the next press starts. onStateChanged is raised on every change, and again on every
// update while Executing. Defaults are in docs/input.md.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Event.h"
#include "engine/input/Pointer.h"
#include "engine/math/Vector.h"

namespace engine {

class World;
class Gestures;

enum class GestureState : std::uint8_t { Possible, Began, Executing, Ended, EndPending, Failed };
const char* ToString(GestureState state);

class GestureRecognizer {
public:
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    GestureState state() const { return state_; }
    Event<GestureRecognizer&>& onStateChanged() { return stateChanged_; }

    // When off (the default), this gesture being recognised (Began, or Ended for a tap) fails
    // every other gesture still undecided about the same press.
    bool recognizeSimultaneously() const { return simultaneous_; }
    void SetRecognizeSimultaneously(bool on) { simultaneous_ = on; }
    // This gesture may only end once `other` has failed (a single tap waiting on a double
    // tap). Both must belong to the same Gestures service.
    void RequireFailureOf(GestureRecognizer& other);

    // The press being tracked (or the last one): where it started, where the pointer is,
    // and when it started (unscaled seconds).
    Vec2 startPosition() const { return start_; }
    Vec2 position() const { return position_; }
    Vec2 delta() const { return position_ - start_; }
    float startTime() const { return startTime_; }

protected:
    GestureRecognizer() = default;

    // Calls from the service, with the frame's unscaled time.
    virtual void OnFrame(float /*now*/) {}
    virtual void OnPress(Vec2 /*p*/, float /*now*/) {}
    virtual void OnMove(Vec2 /*p*/, float /*now*/) {}
    virtual void OnRelease(Vec2 /*p*/, float /*now*/) {}
    // Back to Possible before a new press: forget what the last one gathered.
    virtual void OnReset() {}

    // Moves to a new state, applying the rules that tie gestures together.
    void SetState(GestureState state);
    // The gesture is recognised as over: Ended, or EndPending while gestures it requires to
    // fail are undecided.
    void Finish();
    bool pointerHeld() const { return held_; }
    // Watching a press that started since the last reset.
    bool tracking() const { return tracking_; }
    bool decided() const { return state_ == GestureState::Ended || state_ == GestureState::Failed; }

private:
    friend class Gestures;
    bool Undecided() const { return tracking_ && !decided(); }

    Gestures* owner_ = nullptr;
    Event<GestureRecognizer&> stateChanged_;
    std::vector<GestureRecognizer*> requiredToFail_;
    Vec2 start_{0.0f};
    Vec2 position_{0.0f};
    float startTime_ = 0.0f;
    GestureState state_ = GestureState::Possible;
    bool simultaneous_ = false;
    bool tracking_ = false;    // has seen a press since it was last reset
    bool recognised_ = false;  // began or ended during this press
    bool held_ = false;
};

// A quick press and release that barely moves; with tapsRequired > 1, that many such taps,
// each starting soon after the last ended and near the first.
class TapGesture : public GestureRecognizer {
public:
    static constexpr float DEFAULT_LONGEST_TAP = 0.3f;          // seconds held
    static constexpr float DEFAULT_MOVEMENT_TOLERANCE = 40.0f;  // pixels from the press
    static constexpr float DEFAULT_LONGEST_GAP = 0.3f;          // seconds between taps
    static constexpr float DEFAULT_MULTI_TAP_DISTANCE = 80.0f;  // pixels from the first tap

    float longestTap() const { return longestTap_; }
    void SetLongestTap(float seconds) { longestTap_ = seconds; }
    float movementTolerance() const { return tolerance_; }
    void SetMovementTolerance(float pixels) { tolerance_ = pixels; }
    int tapsRequired() const { return tapsRequired_; }
    void SetTapsRequired(int n) { tapsRequired_ = n > 1 ? n : 1; }
    float longestGap() const { return longestGap_; }
    void SetLongestGap(float seconds) { longestGap_ = seconds; }
    float multiTapDistance() const { return multiTapDistance_; }
    void SetMultiTapDistance(float pixels) { multiTapDistance_ = pixels; }

protected:
    void OnFrame(float now) override;
    void OnPress(Vec2 p, float now) override;
    void OnMove(Vec2 p, float now) override;
    void OnRelease(Vec2 p, float now) override;
    void OnReset() override { taps_ = 0; }

private:
    float longestTap_ = DEFAULT_LONGEST_TAP;
    float tolerance_ = DEFAULT_MOVEMENT_TOLERANCE;
    float longestGap_ = DEFAULT_LONGEST_GAP;
    float multiTapDistance_ = DEFAULT_MULTI_TAP_DISTANCE;
    int tapsRequired_ = 1;
    int taps_ = 0;
    Vec2 firstTap_{0.0f};
    float pressStart_ = 0.0f;
    float lastRelease_ = 0.0f;
};

// A press held still for a while. Began once held long enough; after that it may move
// freely (Executing on every move) and ends on release.
class LongPressGesture : public GestureRecognizer {
public:
    static constexpr float DEFAULT_SHORTEST_PRESS = 0.5f;       // seconds
    static constexpr float DEFAULT_MOVEMENT_TOLERANCE = 40.0f;  // pixels, before it begins

    float shortestPress() const { return shortestPress_; }
    void SetShortestPress(float seconds) { shortestPress_ = seconds; }
    float movementTolerance() const { return tolerance_; }
    void SetMovementTolerance(float pixels) { tolerance_ = pixels; }

protected:
    void OnFrame(float now) override;
    void OnMove(Vec2 p, float now) override;
    void OnRelease(Vec2 p, float now) override;

private:
    float shortestPress_ = DEFAULT_SHORTEST_PRESS;
    float tolerance_ = DEFAULT_MOVEMENT_TOLERANCE;
};

// A fast stroke. Began when the pointer first gets minimumDistance from the press, if it got
// there at minimumSpeed or faster on average (otherwise Failed: a slow drag is no swipe);
// Executing on every move after that; Ended on release.
class SwipeGesture : public GestureRecognizer {
public:
    static constexpr float DEFAULT_MINIMUM_DISTANCE = 150.0f;  // pixels
    static constexpr float DEFAULT_MINIMUM_SPEED = 600.0f;     // pixels per second

    float minimumDistance() const { return minDistance_; }
    void SetMinimumDistance(float pixels) { minDistance_ = pixels; }
    float minimumSpeed() const { return minSpeed_; }
    void SetMinimumSpeed(float pixelsPerSecond) { minSpeed_ = pixelsPerSecond; }
    // Unit direction from the press to the pointer (zero before it moved).
    Vec2 direction() const;

protected:
    void OnMove(Vec2 p, float now) override;
    void OnRelease(Vec2 p, float now) override;

private:
    float minDistance_ = DEFAULT_MINIMUM_DISTANCE;
    float minSpeed_ = DEFAULT_MINIMUM_SPEED;
};

class Gestures {
public:
    explicit Gestures(World& world);
    Gestures(const Gestures&) = delete;
    Gestures& operator=(const Gestures&) = delete;
    ~Gestures();

    // Adds a recogniser; they are fed in the order they were added.
    template <class G>
    G& Add() {
        auto g = std::make_unique<G>();
        G& ref = *g;
        Adopt(std::move(g));
        return ref;
    }
    // Removes (and destroys) a recogniser; safe from inside a gesture's own event.
    void Remove(GestureRecognizer& gesture);
    std::size_t count() const;

private:
    friend class GestureRecognizer;
    void Adopt(std::unique_ptr<GestureRecognizer> g);
    void FrameBegin();
    void Applied(const PointerEvent& e);
    void Changed(GestureRecognizer& g, bool firstRecognition);
    void ResolvePending();
    void Sweep();

    World& world_;
    std::vector<std::unique_ptr<GestureRecognizer>> gestures_;
    std::vector<std::unique_ptr<GestureRecognizer>> removed_;  // destroyed when no walk runs
    int walking_ = 0;
};

}  // namespace engine
