#pragma once
// TweenAnimation: a tween set up in scene data instead of code (bobbing platforms, swaying
// targets). It drives the world's Tweener on its own object: a move, rotation or scale to
// endValue, with a delay, loops that restart or go back and forth, and the tween library's
// default ease. With autoPlay it starts the first time it is enabled; disabling or hiding it
// later does not stop it (tweens on hidden nodes run on). Destroying it kills its tween.
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/NotCopied.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class TweenAnimation final : public Component {
public:
    // What endValue is: a world or local position, world or local Euler angles (degrees), or
    // the local scale. Scene data gives the number.
    enum class Kind : std::uint8_t {
        Move = 0,
        MoveLocal = 1,
        Rotate = 2,
        RotateLocal = 3,
        Scale = 4
    };

    static void DeclareType(ComponentType& type);

    Kind kind = Kind::Move;
    Vec3 endValue{0.0f};
    float duration = 1.0f;
    float delay = 0.0f;       // seconds before the first play
    int loops = 1;            // plays in all; -1 loops forever
    bool yoyo = false;        // every other play goes back to the start (else each restarts)
    bool autoPlay = true;     // start when the component first becomes enabled
    bool isRelative = false;  // endValue is added to the value the object has at the start

    // Starts the tween from where the object is now; does nothing while it is already
    // running. Relative rotations turn by endValue as written (360 is a full turn); absolute
    // ones take the shortest way to endValue.
    void Play();
    // Stops the tween where it is, without completing it. Play starts a new one from there.
    void Kill();
    // Waiting out its delay or running.
    bool isPlaying() const { return tween_.IsActive(); }

    void OnEnable() override;
    void OnDestroy() override { Kill(); }

private:
    // A copy has the settings, not the running tween: it plays on its own first enable.
    NotCopied<TweenHandle> tween_;
    NotCopied<bool> autoPlayed_;
};

template <>
inline constexpr int ENUM_VALUE_COUNT<TweenAnimation::Kind> = 5;

}  // namespace engine
