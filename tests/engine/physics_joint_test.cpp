// Joints: the spring rope (range, hard stop, two bodies), the hinge, and the character joint's
// limits, plus joints that are re-pointed, lose their body and are destroyed at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/World.h"

namespace {

using engine::GameObject;
using engine::Vec3;

void Steps(engine::World& world, int steps) {
    for (int i = 0; i < steps; ++i) world.Tick(engine::PhysicsWorld::FIXED_STEP);
}

// A weightless-world body (no gravity) with some drag so it comes to rest.
engine::Rigidbody& FloatingBody(GameObject& o, Vec3 at, float drag = 1.0f) {
    o.transform().SetPosition(at);
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetDrag(drag);
    return rb;
}

engine::SpringJoint& Rope(GameObject& o, float minDistance, float maxDistance) {
    auto& s = o.AddComponent<engine::SpringJoint>();
    s.SetMinDistance(minDistance);
    s.SetMaxDistance(maxDistance);
    s.SetSpring(50.0f);
    s.SetDamper(5.0f);
    return s;
}

TEST(physicsSpring, ABodySettlesInsideTheRopesRangeWhereverItStarts) {
    for (const float start : {10.0f, 1.0f, 5.0f}) {
        SCOPED_TRACE(start);
        engine::World world;
        GameObject& weight = world.CreateObject("weight");
        auto& rb = FloatingBody(weight, {start, 0, 0});
        auto& rope = Rope(weight, 2.5f, 7.0f);  // held to the world's origin
        world.Tick(engine::PhysicsWorld::FIXED_STEP);
        float longest = 0.0f;
        for (int i = 0; i < 500; ++i) {
            world.Tick(engine::PhysicsWorld::FIXED_STEP);
            longest = std::max(longest, rope.currentDistance());
        }
        EXPECT_GE(rope.currentDistance(), 2.5f - 0.01f);
        EXPECT_LE(rope.currentDistance(), 7.0f + 0.01f);
        EXPECT_LT(glm::length(rb.velocity()), 0.05f);
        // Fastened from beyond its reach, the rope only ever reels in.
        EXPECT_LE(longest, std::max(start, 7.0f + engine::SpringJoint::Slack(7.0f)) + 0.01f);
        if (start == 5.0f) {
            EXPECT_NEAR(weight.transform().position().x, 5.0f, 1e-4f);  // slack rope: untouched
        }
    }
}

// A rope fastened 3 m beyond its stop does not jerk the body over in one tick: the stop starts
// at the body and closes in at the reel speed, never letting it out again on the way.
TEST(physicsSpring, ARopeFastenedFromTooFarReelsTheBodyInOverTicks) {
    engine::World world;
    GameObject& weight = world.CreateObject("weight");
    FloatingBody(weight, {10, 0, 0}, 0.0f);
    auto& rope = Rope(weight, 0.0f, 7.0f);
    const float stop = 7.0f + engine::SpringJoint::Slack(7.0f);
    const float dt = engine::PhysicsWorld::FIXED_STEP;
    world.Tick(dt);
    float last = rope.currentDistance();
    EXPECT_GT(last, 10.0f - 2.0f * engine::SpringJoint::REEL_SPEED * dt) << "no snap";
    const int ticks =
        static_cast<int>(std::ceil((10.0f - stop) / (engine::SpringJoint::REEL_SPEED * dt)));
    for (int i = 0; i < ticks + 5; ++i) {
        world.Tick(dt);
        ASSERT_LE(rope.currentDistance(), last + 0.01f) << "tick " << i;
        last = rope.currentDistance();
    }
    EXPECT_LE(last, stop + 0.01f);
}

// Pulls its body away from the origin with a steady force.
struct Puller : engine::Component {
    float force = 100.0f;
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<engine::Rigidbody>();
        rb->AddForce(glm::normalize(rb->position()) * force);
    }
};

TEST(physicsSpring, ASteadyPullCannotStretchTheRopePastItsSlack) {
    engine::World world;
    GameObject& weight = world.CreateObject("weight");
    FloatingBody(weight, {6, 0, 0}, 0.0f);
    auto& rope = Rope(weight, 0.0f, 7.0f);
    weight.AddComponent<Puller>();
    const float limit = 7.0f + engine::SpringJoint::Slack(7.0f);
    for (int i = 0; i < 200; ++i) {
        world.Tick(engine::PhysicsWorld::FIXED_STEP);
        // One tick of the pull (F/m dt^2 = 0.04) may show before the next correction.
        ASSERT_LE(rope.currentDistance(), limit + 0.05f) << "step " << i;
    }
    EXPECT_GT(rope.currentDistance(), 7.0f);  // the spring alone would give way to 100 N
}

TEST(physicsSpring, ARopeBetweenTwoBodiesPullsBothAndKeepsTheirCentre) {
    engine::World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    FloatingBody(a, {-5, 0, 0});
    auto& rbB = FloatingBody(b, {5, 0, 0});
    auto& rope = Rope(a, 0.0f, 3.0f);
    rope.SetConnectedBody(&rbB);
    Steps(world, 500);
    EXPECT_LE(rope.currentDistance(), 3.0f + 0.02f);
    const Vec3 centre = (a.transform().position() + b.transform().position()) * 0.5f;
    EXPECT_NEAR(glm::length(centre), 0.0f, 1e-3f);
    EXPECT_GT(a.transform().position().x, -5.0f + 0.5f);
    EXPECT_LT(b.transform().position().x, 5.0f - 0.5f);

    world.Destroy(b);  // its rope now holds nothing
    Steps(world, 1);
    const Vec3 before = a.transform().position();
    Steps(world, 20);
    EXPECT_NEAR(glm::length(a.transform().position() - before), 0.0f, 0.05f);
}

TEST(physicsHinge, APendulumSwingsOnItsCircleInItsPlaneAndWithinItsLimits) {
    struct Case {
        const char* what;
        bool limited;
        float minAngle, maxAngle;  // degrees; falling turns the bob the negative way about +Z
        float lowest;              // where its lowest point should be
    };
    const Vec3 pivot{0, 5, 0};
    const Case cases[] = {
        {"free: down to the bottom", false, 0, 0, 3.0f},
        {"stopped 30 degrees down", true, -30, 80, 5.0f - 2.0f * std::sin(glm::radians(30.0f))},
        {"stopped 80 degrees down", true, -80, 30, 5.0f - 2.0f * std::sin(glm::radians(80.0f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        GameObject& bob = world.CreateObject("bob");
        bob.transform().SetPosition(pivot + Vec3{2, 0, 0});
        bob.AddComponent<engine::Rigidbody>().SetAngularDrag(0.0f);
        auto& hinge = bob.AddComponent<engine::HingeJoint>();
        hinge.SetAnchor({-2, 0, 0});  // the pivot, in the bob's space
        hinge.SetAxis({0, 0, 1});
        if (c.limited) hinge.SetLimits(c.minAngle, c.maxAngle);
        float lowest = 10.0f;
        for (int i = 0; i < 150; ++i) {
            world.Tick(engine::PhysicsWorld::FIXED_STEP);
            const Vec3 p = bob.transform().position();
            lowest = std::min(lowest, p.y);
            ASSERT_NEAR(glm::length(p - pivot), 2.0f, 0.03f) << "step " << i;
            ASSERT_NEAR(p.z, 0.0f, 1e-3f) << "step " << i;
        }
        EXPECT_TRUE(hinge.isJoined());
        EXPECT_NEAR(lowest, c.lowest, 0.1f);
    }
}

TEST(physicsCharacterJoint, TwistAndSwingStopAtTheirLimits) {
    struct Case {
        Vec3 spin;       // angular velocity given to the link, radians/s
        Vec3 about;      // the axis its turn is measured about
        float expected;  // degrees, where the limit stops it
    };
    const Case cases[] = {
        {{8, 0, 0}, {1, 0, 0}, 70.0f},    // twist, high limit
        {{-8, 0, 0}, {1, 0, 0}, -20.0f},  // twist, low limit
        {{0, 8, 0}, {0, 1, 0}, 40.0f},    // swing 1, about the swing axis
        {{0, 0, -8}, {0, 0, 1}, -40.0f},  // swing 2, across both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        engine::World world;
        GameObject& base = world.CreateObject("base");
        base.transform().SetPosition({0, -2, 0});
        base.AddComponent<engine::Rigidbody>().SetKinematic(true);
        GameObject& link = world.CreateObject("link");
        auto& rb = FloatingBody(link, {0, 0, 0}, 0.0f);
        rb.SetAngularDrag(0.0f);
        auto& joint = link.AddComponent<engine::CharacterJoint>();
        joint.SetAxis({1, 0, 0});
        joint.SetSwingAxis({0, 1, 0});
        joint.SetConnectedBody(base.GetComponent<engine::Rigidbody>());
        rb.SetAngularVelocity(c.spin);
        Steps(world, 100);

        const engine::Quat q = link.transform().rotation();
        const float turned =
            glm::degrees(2.0f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), c.about), q.w));
        EXPECT_NEAR(turned, c.expected, 5.0f);
        EXPECT_NEAR(glm::length(link.transform().position()), 0.0f, 0.02f);  // anchor held
    }
}

TEST(physicsCharacterJoint, FollowsItsBodiesThroughHidingRepointingAndDestruction) {
    engine::World world;
    auto kinematic = [&world](const char* name, Vec3 at) -> engine::Rigidbody& {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetKinematic(true);
        return rb;
    };
    engine::Rigidbody& anchor = kinematic("anchor", {0, 5, 0});
    engine::Rigidbody& other = kinematic("other", {3, 5, 0});
    GameObject& link = world.CreateObject("link");
    link.transform().SetPosition({0, 4, 0});
    link.AddComponent<engine::Rigidbody>();
    auto& joint = link.AddComponent<engine::CharacterJoint>();
    joint.SetAnchor({0, 1, 0});
    joint.SetAxis({0, -1, 0});
    joint.SetConnectedBody(&anchor);
    auto top = [&link] { return link.transform().TransformPoint({0, 1, 0}); };

    Steps(world, 50);
    EXPECT_TRUE(joint.isJoined());
    EXPECT_NEAR(glm::length(top() - Vec3{0, 5, 0}), 0.0f, 0.02f);

    anchor.gameObject().SetActive(false);  // nothing to hold on to: it falls
    Steps(world, 20);
    EXPECT_FALSE(joint.isJoined());
    EXPECT_LT(link.transform().position().y, 3.5f);

    anchor.gameObject().SetActive(true);  // held again where it is now
    Steps(world, 1);
    EXPECT_TRUE(joint.isJoined());
    const Vec3 caught = link.transform().position();
    Steps(world, 30);
    EXPECT_NEAR(glm::length(link.transform().position() - caught), 0.0f, 0.1f);

    joint.SetConnectedBody(&other);  // re-pointed: held to the other body from here
    Steps(world, 30);
    EXPECT_TRUE(joint.isJoined());
    EXPECT_NEAR(glm::length(link.transform().position() - caught), 0.0f, 0.1f);

    world.Destroy(other.gameObject());  // its connected body is gone: it falls
    Steps(world, 20);
    EXPECT_FALSE(joint.isJoined());
    EXPECT_LT(link.transform().position().y, caught.y - 0.5f);

    joint.SetConnectedBody(&anchor);
    Steps(world, 5);
    EXPECT_TRUE(joint.isJoined());
    const float held = link.transform().position().y;
    Steps(world, 5);
    EXPECT_NEAR(link.transform().position().y, held, 0.05f);
    world.Destroy(joint);  // the joint itself goes
    Steps(world, 20);
    EXPECT_LT(link.transform().position().y, held - 0.5f);
}

}  // namespace
