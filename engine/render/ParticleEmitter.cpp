/*
 * Simulates particles in a pool of fixed size and ties that simulation to a component.
 * ParticleSystem keeps the live particles packed at the front of pool_, with live_ as their count;
 * Step ages and moves them and emits new ones, while Play emits a burst. ParticleEmitter stores
 * the authored fields, hands them to the system in Awake and supplies position, up direction and
 * frame time. Setup has to come before Play, which reads the settings stored there.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// --- ParticleSystem ----------------------------------------------------------------------------

void ParticleSystem::Setup(const ParticleSettings& s, std::uint64_t seed) {
    settings_ = s;
    pool_.assign(static_cast<std::size_t>(std::max(s.maxParticles, 0)), Particle{});
    live_ = 0;
    emitting_ = false;
    owed_ = 0.0f;
    random_.Seed(seed);
}

// Particles already alive stay; the burst is added to them as far as the pool has room. A rate of
// zero gives the burst alone.
void ParticleSystem::Play(Vec3 origin, Vec3 up) {
    emitting_ = settings_.rate > 0.0f;
    owed_ = 0.0f;
    Emit(settings_.burstCount, origin, up);
}

void ParticleSystem::Step(float dt, Vec3 origin, Vec3 up) {
    if (dt < 0.0f) dt = 0.0f;
    const float life = settings_.lifetime;
    // i moves on only when the particle survives: after a removal the same slot holds one that has
    // not been stepped yet.
    for (int i = 0; i < live_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= life) {
            // The last live one takes its place; the order of particles is not kept.
            p = pool_[static_cast<std::size_t>(--live_)];
            continue;
        }
        // Velocity is updated first, so the move already includes this step's gravity.
        p.velocity += settings_.gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    // owed_ carries the fraction between steps: at a rate of 30 and steps of 0.05, the first step
    // owes 1.5 and emits 1, the second owes 2 and emits 2.
    owed_ += settings_.rate * dt;
    // A hair of slack, so a rate times steps that adds to a whole number gives it whole.
    const int count = static_cast<int>(owed_ + 1e-4f);
    owed_ -= static_cast<float>(count);
    Emit(count, origin, up);
}

void ParticleSystem::Emit(int count, Vec3 origin, Vec3 up) {
    const float len = glm::length(up);
    const Vec3 axis = len > 1e-6f ? up / len : Vec3(0.0f, 1.0f, 0.0f);
    // Two axes across `axis`.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    // The helper switches to X when the axis is close to vertical, because the cross product of
    // nearly parallel vectors is close to zero and cannot be normalised reliably.
    const Vec3 across1 = glm::normalize(glm::cross(axis, helper));
    const Vec3 across2 = glm::cross(axis, across1);
    // The spread is the angle between the axis and the cone's edge: 0 sends everything along the
    // axis, 180 covers the whole sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(settings_.spread, 0.0f, 180.0f)));
    const int room = capacity() - live_;
    // What does not fit is dropped, not postponed: Step has already taken the full count off
    // owed_.
    count = std::min(count, room);
    for (int k = 0; k < count; ++k) {
        // Uniform over the cone's cap of the unit sphere.
        const float c = random_.Range(cosMax, 1.0f);
        // Rounding could push 1 - c * c just below zero, and the square root would then be NaN.
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const float phi = glm::radians(random_.Range(0.0f, 360.0f));
        const Vec3 dir = axis * c + (across1 * std::cos(phi) + across2 * std::sin(phi)) * s;
        const float speed = settings_.startSpeed * random_.Range(0.7f, 1.0f);
        pool_[static_cast<std::size_t>(live_++)] = {origin, dir * speed, 0.0f};
    }
}

// Blends linearly from start to end colour over the lifetime; with a lifetime of zero or less it
// gives the end colour and avoids the division.
Color ParticleSystem::ColorAt(float age) const {
    const float t =
        settings_.lifetime > 0.0f ? std::clamp(age / settings_.lifetime, 0.0f, 1.0f) : 1.0f;
    const Color& a = settings_.startColor;
    const Color& b = settings_.endColor;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

float ParticleSystem::SizeAt(float age) const {
    const float t =
        settings_.lifetime > 0.0f ? std::clamp(age / settings_.lifetime, 0.0f, 1.0f) : 1.0f;
    return settings_.startSize + (settings_.endSize - settings_.startSize) * t;
}

// --- ParticleEmitter ---------------------------------------------------------------------------

void ParticleEmitter::DeclareType(ComponentType& t) {
    t.SetName("ParticleEmitter");
    t.AddField("burstCount", &ParticleEmitter::burstCount_);
    t.AddField("rate", &ParticleEmitter::rate_);
    t.AddField("lifetime", &ParticleEmitter::lifetime_);
    t.AddField("startSpeed", &ParticleEmitter::startSpeed_);
    t.AddField("spread", &ParticleEmitter::spread_);
    t.AddField("gravity", &ParticleEmitter::gravity_);
    t.AddField("startColor", &ParticleEmitter::startColor_);
    t.AddField("endColor", &ParticleEmitter::endColor_);
    t.AddField("startSize", &ParticleEmitter::startSize_);
    t.AddField("endSize", &ParticleEmitter::endSize_);
    t.AddField("maxParticles", &ParticleEmitter::maxParticles_);
    t.AddField("seed", &ParticleEmitter::seed);
    t.AddField("playOnAwake", &ParticleEmitter::playOnAwake);
    t.AddOperation("Play", &ParticleEmitter::Play);
    t.AddOperation("Stop", &ParticleEmitter::Stop);
}

// Running Awake again passes the new values on, but its Setup also drops the live particles and
// ends emission, so Play has to be called to start again.
void ParticleEmitter::SetSettings(const ParticleSettings& s) {
    burstCount_ = s.burstCount;
    rate_ = s.rate;
    lifetime_ = s.lifetime;
    startSpeed_ = s.startSpeed;
    spread_ = s.spread;
    gravity_ = s.gravity;
    startColor_ = s.startColor;
    endColor_ = s.endColor;
    startSize_ = s.startSize;
    endSize_ = s.endSize;
    maxParticles_ = s.maxParticles;
    Awake();
}

void ParticleEmitter::Awake() {
    // Mixed so two emitters with the same seed on different runs' seeds still differ.
    const std::uint64_t mixed =
        Random::Global().seed() ^ (0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(seed + 1));
    // The + 1 above lets a seed of 0 still alter the engine's seed; without it the product would
    // be zero.
    system_.Setup(settings(), mixed);
}

void ParticleEmitter::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() {
    system_.Play(transform().position(), transform().up());
}

void ParticleEmitter::Stop() {
    system_.Stop();
}

void ParticleEmitter::Update() {
    ParticleSystem& s = system_;
    // Goes on stepping after emission ends until the last particle has died.
    if (!s.emitting() && s.liveCount() == 0) return;
    s.Step(world().time().deltaTime(), transform().position(), transform().up());
}

}  // namespace engine
