#pragma once
// A shot that flies forward (homing on its target when isFollow is set), spins its visible
// body, and damages the target when its path crosses it. Only the target counts: whatever
// else the path passes through is ignored. It hides itself after timeLife seconds, when its
// target is hidden, or on the damaging hit; it is never destroyed.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"

namespace game {

class Bullet : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    // Set off, the bullet faces this far above the target's position (a gun then gives it
    // its own axis instead).
    static constexpr engine::Vec3 AIM_RAISE{0.0f, 4.0f, 0.0f};
    // Homing aims this far above the target's position (its body, not its feet).
    static constexpr engine::Vec3 FOLLOW_RAISE{0.0f, 0.5f, 0.0f};
    // A step shorter than this has no direction to sweep along.
    static constexpr float MIN_SWEEP = 0.00001f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    float speed = 10.0f;                           // world units per second
    engine::Ref<engine::GameObject> renderObject;  // visible body, spun while flying
    float speedRotate = 720.0f;                    // spin of renderObject, degrees per second
    float timeLife = 2.0f;                         // seconds until it hides itself
    bool isFollow = true;                          // home on the target every physics step
    engine::Ref<engine::AudioSource> flySound;     // played when set off
    engine::Vec3 originPoint{0.0f};                // local position restored on hiding

    void Start() override;
    void FixedUpdate() override;

    // Sets the bullet off at `target`. `list`, when given, is the caller's pool of bullets:
    // the bullet takes its own object out of it (and keeps no hold on it).
    void SetTarget(engine::GameObject& target, std::vector<engine::Ref<engine::GameObject>>* list);
    // Stops the flight: no target, hidden, back at originPoint.
    void HideObject();

    engine::GameObject* target() const { return target_.Get(); }

private:
    // Runtime state of one flight; a copy starts idle.
    engine::NotCopied<engine::Ref<engine::GameObject>> target_;
    engine::NotCopied<engine::Vec3> prePos_;  // position at the previous physics step
    engine::NotCopied<engine::Vec3> poinTarget_;
    // The first step of a flight sweeps from where the bullet stands when it starts moving.
    engine::NotCopied<bool> hasPrePos_;
};

}  // namespace game
