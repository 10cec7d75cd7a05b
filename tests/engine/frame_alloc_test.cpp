// A frame of the loop in steady state must not touch the heap: every operator new in the
// process is counted, and a settled world is ticked with the counter armed.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "tests/engine/AllocationCounter.h"

namespace {

struct Busy : engine::Component {
    float x = 0;
    void FixedUpdate() override { x += world().time().deltaTime(); }
    void Update() override { transform().SetPosition({x, 0, 0}); }
    void LateUpdate() override { transform().Rotate({0, 1, 0}); }
};

TEST(FrameAllocations, SteadyStateFrameMakesNoHeapAllocation) {
    engine::World world;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& o = world.CreateObject("o");
        o.AddComponent<Busy>();
        world.CreateObject("child", &o.transform()).AddComponent<Busy>().SetEnabled(i % 2 == 0);
    }
    int hookRuns = 0;
    world.AddHook(engine::FramePhase::Tweens, [&hookRuns] { ++hookRuns; });
    for (int i = 0; i < 10; ++i) world.Tick(1.0 / 60.0);  // settle: starts done, lists grown

    enginetest::AllocationCounter::Arm();
    for (int i = 0; i < 300; ++i) world.Tick(1.0 / 60.0);
    EXPECT_EQ(enginetest::AllocationCounter::Disarm(), 0);
    EXPECT_EQ(hookRuns, 310);
}

}  // namespace
