#pragma once
// ParticleEmitter: a burst and/or a steady stream of small camera-facing sprites (sparks,
// confetti, fire, smoke), simulated on the CPU in a pool sized once when the emitter is set up.
//
// - Play() throws `burstCount` particles at once and, with a `rate`, keeps emitting that many a
//   second until Stop(); particles already out live their life either way. With `playOnAwake`
//   it plays whenever it becomes enabled.
// - Each particle leaves the object's position at `startSpeed` in a random direction within
//   `spread` degrees of the object's up axis, falls with `gravity` (world units a second
//   squared; point it up for smoke), and goes from `startColor`/`startSize` to
//   `endColor`/`endSize` over its `lifetime`. Particles live in world space: moving the
//   emitter does not drag the ones already out.
// - A full pool drops new particles; nothing grows after set-up, so a frame allocates nothing.
// - Draws come from the emitter's own generator, seeded from the engine generator's seed and
//   the emitter's `seed`, so the game's stream of chance is untouched and a run replays.
#include <cstdint>
#include <vector>

#include "engine/base/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/NotCopied.h"

namespace engine {

struct ParticleSettings {
    int burstCount = 24;
    float rate = 0.0f;  // particles a second while playing; 0: the burst only
    float lifetime = 1.0f;
    float startSpeed = 2.0f;
    float spread = 180.0f;  // cone half-angle around the emitter's up, degrees
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float startSize = 0.1f;
    float endSize = 0.05f;
    int maxParticles = 64;
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
};

// The simulation on its own (the component runs one; tests drive it directly).
class ParticleSystem {
public:
    // Sizes the pool to `s.maxParticles` (at least 0) and clears it.
    void Setup(const ParticleSettings& s, std::uint64_t seed);
    const ParticleSettings& settings() const { return settings_; }

    // A burst from `origin` around `up`, and the stream on when there is a rate.
    void Play(Vec3 origin, Vec3 up);
    void Stop() { emitting_ = false; }
    bool emitting() const { return emitting_; }
    // Ages, moves and expires the live particles by `dt` seconds, then emits the stream's
    // share of `dt` from `origin` around `up`.
    void Step(float dt, Vec3 origin, Vec3 up);
    void Clear() {
        live_ = 0;
        emitting_ = false;
    }

    int liveCount() const { return live_; }
    int capacity() const { return static_cast<int>(pool_.size()); }
    const Particle& particle(int i) const { return pool_[static_cast<std::size_t>(i)]; }
    // What a particle `age` seconds old looks like.
    Color ColorAt(float age) const;
    float SizeAt(float age) const;

private:
    void Emit(int count, Vec3 origin, Vec3 up);

    ParticleSettings settings_;
    std::vector<Particle> pool_;  // the first live_ are alive
    int live_ = 0;
    bool emitting_ = false;
    float owed_ = 0.0f;  // the stream's fraction of a particle carried to the next step
    Random random_;
};

class ParticleEmitter : public Component {
public:
    static void DeclareType(ComponentType& t);

    // Scene data besides the settings (which are in the order of ParticleSettings).
    int seed = 0;
    bool playOnAwake = false;

    ParticleSettings settings() const {
        return {burstCount_, rate_,     lifetime_,  startSpeed_, spread_,      gravity_,
                startColor_, endColor_, startSize_, endSize_,    maxParticles_};
    }
    // New settings take effect at once: the pool is set up afresh (live particles go).
    void SetSettings(const ParticleSettings& s);

    // Callable from scene bindings and code. Play restarts the burst (live particles stay).
    void Play();
    void Stop();
    bool isPlaying() const { return system_.emitting() || system_.liveCount() > 0; }
    const ParticleSystem& system() const { return system_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { system_.Clear(); }
    void Update() override;

private:
    static inline const ParticleSettings DEFAULTS{};
    int burstCount_ = DEFAULTS.burstCount;
    float rate_ = DEFAULTS.rate;
    float lifetime_ = DEFAULTS.lifetime;
    float startSpeed_ = DEFAULTS.startSpeed;
    float spread_ = DEFAULTS.spread;
    Vec3 gravity_ = DEFAULTS.gravity;
    Color startColor_ = DEFAULTS.startColor;
    Color endColor_ = DEFAULTS.endColor;
    float startSize_ = DEFAULTS.startSize;
    float endSize_ = DEFAULTS.endSize;
    int maxParticles_ = DEFAULTS.maxParticles;
    NotCopied<ParticleSystem> system_;
};

}  // namespace engine
