// The particle simulation headless: bursts and streams fill a fixed pool, particles expire at
// their lifetime, fall with gravity, and shade and size from start to end over their life;
// the camera shake's offset decays to exactly nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/CameraShake.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"

using engine::Color;
using engine::ParticleSettings;
using engine::ParticleSystem;
using engine::Vec3;

namespace {

// Steps particle systems by hand at a fixed 0.02 s and compares their state with values worked out
// from the settings, then checks the camera shake and the emitter inside a World. A system goes
// through Setup, then Play, then repeated Step calls, each taking the origin and axis again. The
// component tests tick the world instead and hide or show objects to start and clear an effect.
// Each test builds its own system or world, so the tests share nothing but constants.
const Vec3 UP{0.0f, 1.0f, 0.0f};

// Setup comes before Play, and the fixed seed 7 makes each system built here draw the same random
// numbers on every run.
ParticleSystem Made(ParticleSettings s) {
    ParticleSystem p;
    p.Setup(s, 7);
    return p;
}

}  // namespace

TEST(Particles, BurstsAndStreamsFillTheFixedPool) {
    struct Case {
        const char* what;
        int burst, max;
        float rate, seconds;
        int live;
    };
    const Case cases[] = {
        {"a burst", 20, 64, 0.0f, 0.5f, 20},
        {"a burst larger than the pool is cut to it", 100, 32, 0.0f, 0.0f, 32},
        {"a stream adds its rate a second", 0, 64, 10.0f, 1.0f, 10},
        {"burst and stream together", 5, 64, 20.0f, 0.5f, 15},
        {"a stream stops at a full pool", 0, 8, 100.0f, 0.5f, 8},
    };
    for (const Case& c : cases) {
        ParticleSettings s;
        s.burstCount = c.burst;
        s.maxParticles = c.max;
        s.rate = c.rate;
        // Longer than the longest run of 1 s, so nothing expires and the live count shows emission
        // alone.
        s.lifetime = 5.0f;
        ParticleSystem p = Made(s);
        p.Play(Vec3(0.0f), UP);
        // Adding 0.5 rounds to the nearest step, so a product just under a whole number doesn't
        // lose one: 0.5 s gives 25 steps. Zero seconds gives no steps, which leaves only what Play
        // itself emitted.
        const int steps = static_cast<int>(c.seconds * 50.0f + 0.5f);
        for (int i = 0; i < steps; ++i) p.Step(0.02f, Vec3(0.0f), UP);
        // The stream of 10 a second emits 0.2 of a particle a step, so the fraction must carry
        // over from step to step to reach 10. The last case is due 50 particles but has room for
        // 8.
        EXPECT_EQ(p.liveCount(), c.live) << c.what;
        EXPECT_EQ(p.capacity(), c.max) << c.what;
    }
}

TEST(Particles, ExpireAtTheirLifetimeAndStopEndsTheStreamOnly) {
    ParticleSettings s;
    s.burstCount = 10;
    s.lifetime = 0.5f;
    ParticleSystem p = Made(s);
    p.Play(Vec3(0.0f), UP);
    for (int i = 0; i < 24; ++i) p.Step(0.02f, Vec3(0.0f), UP);
    EXPECT_EQ(p.liveCount(), 10) << "0.48 s old";
    // The 25th step brings the age to the lifetime, and a particle goes on reaching it, not a step
    // later. The age is a sum of floats near 0.5, so a change in how it is added up could tip this
    // check.
    p.Step(0.02f, Vec3(0.0f), UP);
    EXPECT_EQ(p.liveCount(), 0) << "0.5 s old";

    s.burstCount = 0;
    // One particle a step, each living about ten steps, so some are still alive when the stream is
    // stopped.
    s.rate = 50.0f;
    s.lifetime = 0.2f;
    ParticleSystem stream = Made(s);
    stream.Play(Vec3(0.0f), UP);
    for (int i = 0; i < 10; ++i) stream.Step(0.02f, Vec3(0.0f), UP);
    EXPECT_GT(stream.liveCount(), 0);
    stream.Stop();
    const int before = stream.liveCount();
    stream.Step(0.02f, Vec3(0.0f), UP);
    EXPECT_GT(stream.liveCount(), 0) << "the live ones stay";
    // At most, not equal: the step after Stop may also expire the oldest particles.
    EXPECT_LE(stream.liveCount(), before) << "no new ones";
    // With the step above this makes 0.22 s since Stop, more than the 0.2 s lifetime of even the
    // newest particle.
    for (int i = 0; i < 10; ++i) stream.Step(0.02f, Vec3(0.0f), UP);
    EXPECT_EQ(stream.liveCount(), 0);
}

TEST(Particles, FallWithGravityAndLeaveWithinTheSpread) {
    ParticleSettings s;
    s.burstCount = 50;
    s.startSpeed = 3.0f;
    s.spread = 30.0f;
    s.gravity = {0.0f, -10.0f, 0.0f};
    s.lifetime = 10.0f;
    ParticleSystem p = Made(s);
    const Vec3 origin{1.0f, 2.0f, 3.0f};
    p.Play(origin, UP);
    for (int i = 0; i < p.liveCount(); ++i) {
        const Vec3 v = p.particle(i).velocity;
        // The angle to the axis is at most the spread exactly when the cosine is at least
        // cos(30°), about 0.866. The small margin allows for float rounding.
        EXPECT_GE(glm::dot(glm::normalize(v), UP), std::cos(glm::radians(30.0f)) - 1e-5f);
        EXPECT_LE(glm::length(v), 3.0f + 1e-5f);
        // Exact equality holds because no step has moved the particles since Play.
        EXPECT_EQ(p.particle(i).position, origin);
    }
    const Vec3 v0 = p.particle(0).velocity;
    for (int i = 0; i < 50; ++i) p.Step(0.02f, origin, UP);
    // 50 steps of 0.02 s are 1 s, so a gravity of -10 takes 10 off the upward speed and leaves x
    // alone. The lifetime of 10 s keeps particle 0 alive, so the index still means the same
    // particle.
    EXPECT_NEAR(p.particle(0).velocity.y, v0.y - 10.0f, 1e-3f);
    EXPECT_NEAR(p.particle(0).velocity.x, v0.x, 1e-6f);

    // Downward spread of 0: every particle leaves straight along the axis given.
    s.spread = 0.0f;
    ParticleSystem down = Made(s);
    // The axis has length 2 on purpose; the check normalises the velocity, so it tests direction
    // only.
    down.Play(origin, Vec3(0.0f, -2.0f, 0.0f));
    for (int i = 0; i < down.liveCount(); ++i)
        EXPECT_NEAR(glm::normalize(down.particle(i).velocity).y, -1.0f, 1e-5f);
}

TEST(Particles, ColourAndSizeGoFromStartToEndOverLife) {
    ParticleSettings s;
    s.lifetime = 2.0f;
    s.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    s.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    s.startSize = 0.4f;
    s.endSize = 0.0f;
    // Never played: colour and size depend only on the settings and the age in seconds passed in.
    const ParticleSystem p = Made(s);
    EXPECT_EQ(p.ColorAt(0.0f), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(p.ColorAt(1.0f), (Color{0.5f, 0.0f, 0.5f, 0.5f}));
    EXPECT_EQ(p.ColorAt(2.0f), (Color{0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(p.ColorAt(9.0f), (Color{0.0f, 0.0f, 1.0f, 0.0f})) << "held past the end";
    // A quarter of the 2 s life has gone, so a quarter of the way from 0.4 to 0 gives 0.3.
    EXPECT_FLOAT_EQ(p.SizeAt(0.5f), 0.3f);
    EXPECT_FLOAT_EQ(p.SizeAt(2.0f), 0.0f);
}

TEST(Particles, TheSameSeedReplaysTheSameBurst) {
    ParticleSettings s;
    ParticleSystem a = Made(s), b = Made(s);
    a.Play(Vec3(0.0f), UP);
    b.Play(Vec3(0.0f), UP);
    for (int i = 0; i < a.liveCount(); ++i)
        EXPECT_EQ(a.particle(i).velocity, b.particle(i).velocity);
}

TEST(CameraShake, DecaysToExactlyNothing) {
    const Vec3 dir{1.0f, -1.0f, 0.5f};
    EXPECT_EQ(engine::CameraShake::OffsetAt(0.0f, 0.3f, 0.1f, dir), dir * 0.1f);
    const Vec3 mid = engine::CameraShake::OffsetAt(0.15f, 0.3f, 0.1f, dir);
    // Half the time leaves a quarter of the strength, as a squared fall does: (1 - 0.15 / 0.3)² =
    // 0.25, and 0.1 * 0.25 = 0.025. A linear fall would give 0.05.
    EXPECT_NEAR(mid.x, 0.025f, 1e-6f);
    EXPECT_EQ(engine::CameraShake::OffsetAt(0.3f, 0.3f, 0.1f, dir), Vec3(0.0f));
    EXPECT_EQ(engine::CameraShake::OffsetAt(1.0f, 0.3f, 0.1f, dir), Vec3(0.0f));
}

TEST(CameraShake, MovesOnlyTheDrawnViewAndPutsItExactlyBack) {
    engine::World world;
    engine::GameObject& cam = world.CreateObject("Main Camera");
    auto& camera = cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({1, 2, 3});
    engine::GameObject& blast = world.CreateObject("Blast");
    // Hidden before the shake is added, so adding it doesn't start it and the first tick must
    // leave the view still.
    blast.SetActive(false);
    blast.AddComponent<engine::CameraShake>();  // plays when shown
    world.Tick(1.0 / 60.0);
    EXPECT_EQ(camera.renderOffset(), Vec3(0.0f));

    blast.SetActive(true);
    float largest = 0.0f;
    for (int i = 0; i < 12; ++i) {  // 0.2 s
        world.Tick(1.0 / 60.0);
        largest = std::max(largest, glm::length(camera.renderOffset()));
        // Each axis may move by up to 0.12, so the longest offset is the diagonal of that cube,
        // about 0.208.
        EXPECT_LE(glm::length(camera.renderOffset()), 0.12f * std::sqrt(3.0f));
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_EQ(cam.transform().position(), Vec3(1, 2, 3)) << "the transform never moves";
    for (int i = 0; i < 12; ++i) world.Tick(1.0 / 60.0);
    EXPECT_EQ(camera.renderOffset(), Vec3(0.0f)) << "exactly back after the shake";

    // Hidden halfway through a second shake: back at once.
    blast.SetActive(false);
    // Hiding and showing the object again is what starts the second shake.
    blast.SetActive(true);
    world.Tick(1.0 / 60.0);
    blast.SetActive(false);
    // No tick runs after hiding, so hiding itself has to clear the offset.
    EXPECT_EQ(camera.renderOffset(), Vec3(0.0f));
}

TEST(ParticleEmitter, PlaysOnAwakeFromWhereItIsAndKeepsItsParticlesInTheWorld) {
    engine::World world;
    engine::GameObject& o = world.CreateObject("Sparks");
    // Hidden first, so that playOnAwake and the settings are in place before the object wakes.
    o.SetActive(false);
    o.transform().SetPosition({0, 5, 0});
    auto& e = o.AddComponent<engine::ParticleEmitter>();
    e.playOnAwake = true;
    ParticleSettings s;
    s.burstCount = 10;
    // With no gravity and no start speed, a particle's position can change only if it wrongly
    // follows the emitter.
    s.gravity = Vec3(0.0f);
    s.startSpeed = 0.0f;
    s.lifetime = 0.5f;
    e.SetSettings(s);
    EXPECT_FALSE(e.isPlaying());
    o.SetActive(true);
    EXPECT_EQ(e.system().liveCount(), 10);
    o.transform().SetPosition({9, 9, 9});
    world.Tick(1.0 / 60.0);
    EXPECT_EQ(e.system().particle(0).position, Vec3(0, 5, 0)) << "left behind where emitted";
    // 41 ticks in all are about 0.68 s, past the 0.5 s lifetime.
    for (int i = 0; i < 40; ++i) world.Tick(1.0 / 60.0);
    EXPECT_FALSE(e.isPlaying()) << "the burst is over";
    e.Play();
    o.SetActive(false);
    EXPECT_EQ(e.system().liveCount(), 0) << "hiding clears it";
}
