// The frame clock: scaled time, fixed steps as whole ticks, clamps and the stepped clock.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

// Counts both kinds of step apart, because one frame runs Update once but may run FixedUpdate
// several times or not at all.
struct Counter : Component {
    int fixed = 0;
    int updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

TEST(Time, FixedStepsFollowGameTimeAtAnyFrameRate) {
    struct Case {
        int fps;
        int frames;
        int expectedSteps;  // floor(frames / fps / 0.02)
    };
    // The last two rows are not whole seconds: 3 frames at 25 fps make 0.12 s, which is 6 steps,
    // and 2 frames at 60 fps make about 0.033 s, which is 1 step with the rest carried. The others
    // add up to one second, where a rounding error must not cost the 50th step.
    const Case cases[] = {{50, 50, 50}, {60, 60, 50}, {120, 120, 50},
                          {30, 30, 50}, {25, 3, 6},   {60, 2, 1}};
    for (const Case& c : cases) {
        World world;
        auto& counter = world.CreateObject().AddComponent<Counter>();
        SteppedClock clock(c.fps);
        for (int i = 0; i < c.frames; ++i) world.Tick(clock.NextFrame(-1));
        EXPECT_EQ(counter.fixed, c.expectedSteps) << c.fps << " fps";
        EXPECT_EQ(counter.updates, c.frames);
    }
}

TEST(Time, TimeScaleStretchesGameTimeAndZeroStopsFixedSteps) {
    World world;
    auto& counter = world.CreateObject().AddComponent<Counter>();
    world.time().SetTimeScale(0.5f);
    // 100 frames of 0.02 s are 2 s unscaled and 1 s of game time at half speed, hence 50 fixed
    // steps.
    for (int i = 0; i < 100; ++i) world.Tick(0.02);
    EXPECT_NEAR(world.time().time(), 1.0f, 1e-5f);
    EXPECT_NEAR(world.time().unscaledTime(), 2.0f, 1e-5f);
    EXPECT_EQ(counter.fixed, 50);
    world.time().SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) world.Tick(0.02);
    EXPECT_EQ(counter.fixed, 50);
    EXPECT_EQ(world.time().deltaTime(), 0.0f);
    EXPECT_EQ(counter.updates, 110) << "frames still run at time scale 0";
}

TEST(Time, LongFramesAreClampedToAThirdOfASecond) {
    World world;
    auto& counter = world.CreateObject().AddComponent<Counter>();
    // Unclamped, this one frame would have to run 250 fixed steps.
    world.Tick(5.0);
    EXPECT_NEAR(world.time().deltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(counter.fixed, 16) << "as many whole 0.02 s ticks as fit in 1/3 s";
}

TEST(Time, FixedStepReadsFixedDeltaAndItsOwnTime) {
    struct Probe : Component {
        std::vector<float> seen;
        // Each step appends two numbers, so even places hold the delta and odd places hold the
        // time of that step.
        void FixedUpdate() override {
            seen.push_back(world().time().deltaTime());
            seen.push_back(world().time().time());
        }
    };
    World world;
    auto& probe = world.CreateObject().AddComponent<Probe>();
    world.Tick(0.05);  // two ticks: at 0.02 and 0.04
    ASSERT_EQ(probe.seen.size(), 4u);
    EXPECT_FLOAT_EQ(probe.seen[0], 0.02f);
    EXPECT_FLOAT_EQ(probe.seen[1], 0.02f);
    EXPECT_FLOAT_EQ(probe.seen[3], 0.04f);
    // Once the tick is over the clock reads frame time again, including the 0.01 s that no fixed
    // step has used yet.
    EXPECT_FLOAT_EQ(world.time().time(), 0.05f);
}

TEST(Time, SteppedClockFollowsTheTargetFrameRateUnlessFixed) {
    SteppedClock follow;
    // With no target rate, given as -1, the clock falls back to 60 frames a second. A rate passed
    // to the constructor wins over any target.
    EXPECT_DOUBLE_EQ(follow.NextFrame(-1), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(follow.NextFrame(120), 1.0 / 120.0);
    SteppedClock fixed(30);
    EXPECT_DOUBLE_EQ(fixed.NextFrame(120), 1.0 / 30.0);
}

TEST(Time, HooksRunInFrameOrder) {
    World world;
    std::vector<std::string> order;
    struct Phases : Component {
        std::vector<std::string>* order;
        void FixedUpdate() override { order->push_back("fixed"); }
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late"); }
    };
    // The pointer has no initial value, so it must be set before the first tick runs a hook.
    world.CreateObject().AddComponent<Phases>().order = &order;
    // Registered in an order unlike that of a frame, so the expected sequence can come only from
    // the phases.
    const std::pair<FramePhase, const char*> hooks[] = {
        {FramePhase::Render, "render"},     {FramePhase::Tweens, "tweens"},
        {FramePhase::SceneChange, "scene"}, {FramePhase::DelayedCalls, "delayed"},
        {FramePhase::Routines, "routines"}, {FramePhase::FixedStep, "physics"},
        {FramePhase::Input, "input"},
    };
    for (const auto& [phase, name] : hooks)
        world.AddHook(phase, [&order, n = name] { order.push_back(n); });
    // Exactly one fixed step long, so the fixed and physics entries appear once each.
    world.Tick(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "fixed", "physics", "update", "routines",
                                               "delayed", "tweens", "late", "scene", "render"}));
}

}  // namespace
