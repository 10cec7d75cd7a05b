#pragma once
// TweenHandle: what creating a tween returns. It names the tween by slot and generation, so
// it stays safe to keep and use after the tween has ended (or its world has gone): then every
// setter does nothing and IsActive() reads false. Setters return the handle for chaining:
//   tweens.Move(obj, target, 0.5f).SetDelay(0.2f).SetEase(Ease::InOutSine).OnComplete(fn);
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Tweener;

enum class LoopType : std::uint8_t {
    Restart,  // every loop plays from the start again
    Yoyo,     // odd loops play backwards, retracing the same curve
};

enum class RotateMode : std::uint8_t {
    Shortest,  // the shortest turn to the target rotation (a target of 720 is no turn at all)
    Full,      // the Euler angles interpolated as written (0 to 720 spins twice)
};

class TweenHandle {
public:
    TweenHandle() = default;  // names no tween

    // Waiting out its delay or running; false once it completed, was killed or its node
    // went away.
    bool IsActive() const;
    // Past its delay (it has read its start value and is writing).
    bool IsPlaying() const;
    // Stops it where it is: no completion and no further callbacks.
    void Kill() const;

    // Options. Meant to be set as the tween is made; delay and relative only count before
    // the tween starts, the others apply from the next update on.
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    // Number of plays (0 and 1 both mean once); any negative count loops forever.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value read when the tween starts.
    TweenHandle SetRelative(bool relative = true) const;
    // Runs on unscaled frame time (menus that move while the game is paused).
    TweenHandle SetIgnoreTimeScale(bool ignore = true) const;
    // Path tweens: turn the node to face along the curve as it goes.
    TweenHandle SetOrientToPath(bool orient = true) const;
    // Value tweens: tie the tween to a node, so killing that node's tweens reaches it and the
    // tween ends silently when the node is destroyed. Node tweens keep their own node.
    TweenHandle SetTarget(GameObject& node) const;
    // A game-chosen number that groups tweens for Tweener::KillId / IsTweeningId (0: none).
    TweenHandle SetId(int id) const;
    // After every update that wrote a value (not while waiting out the delay).
    TweenHandle OnUpdate(std::function<void()> callback) const;
    // Once, after the last loop's final write.
    TweenHandle OnComplete(std::function<void()> callback) const;

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    friend class Tweener;
    TweenHandle(std::uint32_t owner, std::uint32_t slot, std::uint32_t generation)
        : owner_(owner), slot_(slot), generation_(generation) {}
    // Runs apply(tweener, tween) when the tween is still active; returns the handle.
    template <class F>
    TweenHandle With(F&& apply) const;

    std::uint32_t owner_ = 0;  // serial of the Tweener that made it; 0 is never issued
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
