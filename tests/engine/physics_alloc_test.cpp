// A settled physics scene must step without touching the heap: every operator new in the
// process is counted, and so is every allocation Bullet makes through its own allocator.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "tests/engine/AllocationCounter.h"

namespace {

TEST(physicsAllocations, ASettledSceneStepsWithoutHeapAllocations) {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    engine::GameObject& ground = world.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>(engine::Vec3{60, 1, 60});
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& box = world.CreateObject("box");
        // Stacks of two, so the settled scene has box-on-box contacts as well.
        box.transform().SetPosition({static_cast<float>(i % 10) * 2.0f - 10.0f,
                                     0.5f + static_cast<float>(i / 50) * 1.05f,
                                     static_cast<float>((i / 10) % 5) * 2.0f - 5.0f});
        bodies.push_back(&box.AddComponent<engine::Rigidbody>());
        box.AddComponent<engine::BoxCollider>();
    }
    // A trigger some stacks stand in, so trigger pairs persist too.
    engine::GameObject& zone = world.CreateObject("zone");
    zone.AddComponent<engine::BoxCollider>(engine::Vec3{6, 4, 6}).SetTrigger(true);

    bool settled = false;
    for (int i = 0; i < 2000 && !settled; ++i) {
        world.Tick(engine::PhysicsWorld::FIXED_STEP);
        settled = true;
        for (auto* rb : bodies) settled = settled && rb->isSleeping();
    }
    ASSERT_TRUE(settled);
    for (int i = 0; i < 10; ++i) world.Tick(engine::PhysicsWorld::FIXED_STEP);

    const std::uint64_t bulletBefore = engine::PhysicsWorld::bulletAllocationCount();
    ASSERT_GT(bulletBefore, 0u);  // Bullet's allocations are being counted at all
    enginetest::AllocationCounter::Arm();
    for (int i = 0; i < 300; ++i) world.Tick(engine::PhysicsWorld::FIXED_STEP);
    EXPECT_EQ(enginetest::AllocationCounter::Disarm(), 0);
    EXPECT_EQ(engine::PhysicsWorld::bulletAllocationCount() - bulletBefore, 0u);
    EXPECT_EQ(physics.simulatedObjectCount(), 102u);
}

}  // namespace
