// A frame of the loop in steady state must not touch the heap: every operator new in the
// process is counted, and a settled world is ticked with the counter armed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/World.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
}  // namespace

// GCC cannot see that these pair with the operator new above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

    allocations = 0;
    counting = true;
    for (int i = 0; i < 300; ++i) world.Tick(1.0 / 60.0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(hookRuns, 310);
}

}  // namespace
