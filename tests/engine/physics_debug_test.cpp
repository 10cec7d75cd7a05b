// The physics debug view's lines: each collision object outlined in its kind's colour, the
// last step's contacts, the recorded rays and sweeps (only while recording), cut to reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsDebug.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

using engine::BodyKind;
using engine::DebugLine;
using engine::Vec3;

// A static floor, a box falling onto it, a kinematic box, a trigger and a dynamic box put to
// sleep far off.
class physicsDebug : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& floor = world.CreateObject("floor");
        floor.transform().SetLocalScale({10, 1, 10});
        floor.AddComponent<engine::BoxCollider>();
        Body("falling", {0, 1.2f, 0});
        Body("kinematic", {5, 3, 0}).SetKinematic(true);
        engine::GameObject& trigger = world.CreateObject("trigger");
        trigger.transform().SetPosition({-5, 3, 0});
        trigger.AddComponent<engine::SphereCollider>(0.5f).SetTrigger(true);
        sleeper = &Body("sleeper", {0, 30, 40});
        sleeper->SetUseGravity(false);
    }

    engine::Rigidbody& Body(const char* name, Vec3 at) {
        engine::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>();
        return o.AddComponent<engine::Rigidbody>();
    }

    static bool Drawn(const std::vector<DebugLine>& lines, engine::Color c) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const DebugLine& l) { return l.color == c; });
    }

    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    engine::Rigidbody* sleeper = nullptr;
};

TEST_F(physicsDebug, EveryKindIsOutlinedInItsColourAndTheLastStepsContactsAreCounted) {
    for (int i = 0; i < 20; ++i) physics.Step();  // the box lands on the floor
    sleeper->Sleep();
    std::vector<DebugLine> lines;
    const engine::PhysicsDebugCounts counts = engine::CollectPhysicsDebugLines(physics, lines);
    EXPECT_EQ(counts.bodies, 5);
    EXPECT_GT(counts.contacts, 0) << "the box resting on the floor";
    for (BodyKind kind : {BodyKind::Static, BodyKind::Kinematic, BodyKind::Dynamic,
                          BodyKind::Trigger, BodyKind::Sleeping})
        EXPECT_TRUE(Drawn(lines, engine::BodyKindColor(kind))) << static_cast<int>(kind);
}

TEST_F(physicsDebug, QueriesAreKeptOnlyWhileRecordingAndDrawnCutToReach) {
    physics.Step();
    physics.Raycast({0, 5, 0}, {0, -1, 0});  // not recording: nothing kept
    EXPECT_TRUE(physics.queryTraces().empty());

    physics.SetDebugRecording(true);
    physics.Raycast({0, 5, 0}, {0, -1, 0});                     // hits the floor
    physics.SphereCast({0, 5, 20}, 0.25f, {0, 0, 1}, 1000.0f);  // hits nothing, far
    ASSERT_EQ(physics.queryTraces().size(), 2u);
    EXPECT_TRUE(physics.queryTraces()[0].hit);
    EXPECT_FALSE(physics.queryTraces()[1].hit);

    std::vector<DebugLine> lines;
    const auto counts = engine::CollectPhysicsDebugLines(physics, lines, 40.0f);
    EXPECT_EQ(counts.queries, 2);
    EXPECT_TRUE(physics.queryTraces().empty()) << "collected once";
    for (const DebugLine& l : lines)
        EXPECT_LE(glm::length(l.to - l.from), 40.0f + 1e-3f) << "a sweep is cut to its reach";
}

}  // namespace
