// Physics queries: rays, all-hit rays, sphere sweeps and overlaps against one fixed scene of
// colliders laid out along +Z, so each case only says where it looks and what it expects.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

using engine::GameObject;
using engine::LayerBit;
using engine::Vec3;

// Each test gets a fresh world holding the same row of colliders, queries the physics service and
// compares the names of the objects hit with the expected ones. The tables carry the inputs, and a
// shared helper turns a missing hit into the word "none", so hits and misses go through the same
// check. The world is never ticked here, so a query has to see objects just created, moved, shown
// or hidden without a simulation step in between. Expected distances follow from boxes of side 1
// and spheres of radius 0.5, for example 5 - 0.5 = 4.5 to the box at 5.
constexpr engine::LayerMask ALL = engine::ALL_LAYERS;

// Along +Z from the origin: a box at 3 on a hidden object, a box at 4 whose collider is
// disabled, a box at 5, a trigger sphere at 10, a box on layer 3 at 15, and a box scaled
// by 2 at 20. Off to the side (x = 3) a kinematic body whose parts are two child colliders.
class physicsQueries : public ::testing::Test {
protected:
    void SetUp() override {
        // These two stand in front of the box at 5, so a ray from the origin that failed to filter
        // them would report 2.5 or 3.5 instead of 4.5.
        Box("hidden", {0, 0, 3}).SetActive(false);
        Box("disabled", {0, 0, 4}).GetComponent<engine::BoxCollider>()->SetEnabled(false);
        Box("near", {0, 0, 5});
        GameObject& trigger = world.CreateObject("trigger");
        trigger.transform().SetPosition({0, 0, 10});
        trigger.AddComponent<engine::SphereCollider>(0.5f).SetTrigger(true);
        // The only object given a layer of its own, which lets a mask of LayerBit(3) single it
        // out.
        Box("far", {0, 0, 15}).SetLayer(3);
        Box("scaled", {0, 0, 20}).transform().SetLocalScale({2, 2, 2});

        // The body has no collider itself. Its children are placed by local position, so their
        // colliders sit at (3, 0, 2) and (3, 0, 6) in the world, clear of the row at x = 0.
        GameObject& body = world.CreateObject("body");
        body.transform().SetPosition({3, 0, 0});
        body.AddComponent<engine::Rigidbody>().SetKinematic(true);
        GameObject& partA = world.CreateObject("partA", &body.transform());
        partA.transform().SetLocalPosition({0, 0, 2});
        partA.AddComponent<engine::BoxCollider>();
        GameObject& partB = world.CreateObject("partB", &body.transform());
        partB.transform().SetLocalPosition({0, 0, 6});
        partB.AddComponent<engine::SphereCollider>(0.5f);
    }

    // Returns the new object so that a caller can chain the one change that sets it apart.
    GameObject& Box(const char* name, Vec3 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>();
        return o;
    }

    // Returns a std::string so that comparing it with the tables' C strings compares text, not
    // pointers.
    static std::string NameOf(const std::optional<engine::RaycastHit>& hit) {
        return hit ? hit->gameObject().name() : "none";
    }

    engine::World world;
    // Must stay declared after world: members are initialised in declaration order and this one
    // asks world for the service.
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
};

struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    engine::LayerMask mask;
    bool hitTriggers;
    const char* expected;  // object name, or "none"
    // In world units from the origin, whatever the length of direction. It is not read when "none"
    // is expected and nothing is hit.
    float distance;
};

// The rows come in pairs that differ in one input where possible: a direction of length 7 must
// still give 4.5, and turning triggers off at z = 7 moves the hit from the sphere at 9.5 to the
// box face at 14.5.
TEST_F(physicsQueries, RaycastReportsTheClosestColliderThatPassesTheFilters) {
    const RayCase cases[] = {
        {"hidden and disabled colliders are passed by",
         {0, 0, 0},
         {0, 0, 1},
         100,
         ALL,
         true,
         "near",
         4.5f},
        {"the direction need not be unit", {0, 0, 0}, {0, 0, 7}, 100, ALL, true, "near", 4.5f},
        {"a hit behind the mask is skipped",
         {0, 0, 0},
         {0, 0, 1},
         100,
         LayerBit(3),
         true,
         "far",
         14.5f},
        {"too short to reach anything", {0, 0, 0}, {0, 0, 1}, 4.4f, ALL, true, "none", 0},
        {"triggers are hit", {0, 0, 7}, {0, 0, 1}, 100, ALL, true, "trigger", 2.5f},
        {"unless asked not to", {0, 0, 7}, {0, 0, 1}, 100, ALL, false, "far", 7.5f},
        {"sizes scale with the object", {0, 0, 17}, {0, 0, 1}, 100, ALL, true, "scaled", 2.0f},
        {"a zero direction hits nothing", {0, 0, 0}, {0, 0, 0}, 100, ALL, true, "none", 0},
        {"a part reports its own object", {3, 0, -5}, {0, 0, 1}, 100, ALL, true, "partA", 6.5f},
        {"nothing that way", {0, 0, 0}, {0, 0, -1}, 100, ALL, true, "none", 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit =
            physics.Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.hitTriggers);
        EXPECT_EQ(NameOf(hit), c.expected);
        // Guards the normalize below as well: the zero direction of one row has no unit vector,
        // and that row is expected to give no hit.
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            const Vec3 unit = glm::normalize(c.direction);
            // Ties the three results together: the point must lie on the ray at the expected
            // distance, so a point in the wrong space fails even if the distance is right.
            EXPECT_NEAR(glm::length(hit->point - (c.origin + unit * c.distance)), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::dot(hit->normal, unit), -1.0f, 1e-3f);  // faces back at the ray
        }
    }
}

// Comparing whole vectors checks order and duplicates along with content. The full row gives
// distances 4.5, 9.5, 14.5 and 19.
TEST_F(physicsQueries, RaycastAllReportsEveryColliderCrossedNearestFirst) {
    struct Case {
        const char* what;
        Vec3 origin;
        engine::LayerMask mask;
        bool hitTriggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"everything", {0, 0, 0}, ALL, true, {"near", "trigger", "far", "scaled"}},
        {"without triggers", {0, 0, 0}, ALL, false, {"near", "far", "scaled"}},
        {"one layer", {0, 0, 0}, LayerBit(3), true, {"far"}},
        {"through one body's two parts", {3, 0, -5}, ALL, true, {"partA", "partB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hits = physics.RaycastAll(c.origin, {0, 0, 1}, 100, c.mask, c.hitTriggers);
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.gameObject().name());
        EXPECT_EQ(names, c.expected);
        // Starts at 1 because each hit is compared with the one before it; an empty or single
        // result skips the loop.
        for (std::size_t i = 1; i < hits.size(); ++i)
            EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    }
}

TEST_F(physicsQueries, HitsOnPartsNameTheirBody) {
    const auto hits = physics.RaycastAll({3, 0, -5}, {0, 0, 1}, 100);
    // Without this, an empty result would pass the loop below unnoticed.
    ASSERT_EQ(hits.size(), 2u);
    auto* body = world.Find("body")->GetComponent<engine::Rigidbody>();
    for (const auto& h : hits) EXPECT_EQ(h.rigidbody, body);
    EXPECT_EQ(physics.Raycast({0, 0, 0}, {0, 0, 1})->rigidbody, nullptr);  // static
}

// A sweep's distance is how far the centre travels before contact, so the radius comes off too: 5
// - 0.5 - 0.5 = 4 to the near box. Starting at z = 4.05 the sphere reaches 4.55, past the face at
// 4.5, so that box counts as started in and the trigger is next at 9 - 4.05 = 4.95.
TEST_F(physicsQueries, SphereCastSkipsWhatItStartsInAndReportsTheFirstThingInItsWay) {
    struct Case {
        const char* what;
        Vec3 origin;
        float radius;
        float maxDistance;
        engine::LayerMask mask;
        bool hitTriggers;
        bool ignoreNear;
        const char* expected;
        float distance;
    };
    const Case cases[] = {
        {"a plain sweep", {0, 0, 0}, 0.5f, 100, ALL, true, false, "near", 4.0f},
        {"a zero-length sweep reports nothing", {0, 0, 0}, 0.5f, 0, ALL, true, false, "none", 0},
        {"too short", {0, 0, 0}, 0.5f, 3.9f, ALL, true, false, "none", 0},
        {"starting inside a collider skips it",
         {0, 0, 5},
         0.5f,
         100,
         ALL,
         true,
         false,
         "trigger",
         4.0f},
        {"starting inside, triggers off", {0, 0, 5}, 0.5f, 100, ALL, false, false, "far", 9.0f},
        {"barely overlapping at the start",
         {0, 0, 4.05f},
         0.5f,
         100,
         ALL,
         true,
         false,
         "trigger",
         4.95f},
        {"an ignored collider is passed by",
         {0, 0, 0},
         0.5f,
         100,
         ALL,
         true,
         true,
         "trigger",
         9.0f},
        {"a hit behind the mask is skipped",
         {0, 0, 0},
         0.5f,
         100,
         LayerBit(3),
         true,
         false,
         "far",
         14.0f},
    };
    // Looked up by the base type, since the query takes any collider to ignore.
    const engine::Collider* near = world.Find("near")->GetComponent<engine::Collider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = physics.SphereCast(c.origin, c.radius, {0, 0, 1}, c.maxDistance, c.mask,
                                            c.hitTriggers, c.ignoreNear ? near : nullptr);
        EXPECT_EQ(NameOf(hit), c.expected);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 2e-2f);  // sweeps stop a margin short
        }
    }
}

TEST_F(physicsQueries, SphereCastFromAColliderIgnoresThatCollider) {
    // The sweep of a ball from its own centre: its own sphere overlaps at the start.
    GameObject& ball = world.CreateObject("ball");
    ball.transform().SetPosition({0, 0, 1});
    ball.AddComponent<engine::SphereCollider>(0.5f);
    // No collider is passed to ignore: the ball must be skipped only because the sweep starts
    // inside it.
    EXPECT_EQ(NameOf(physics.SphereCast({0, 0, 1}, 0.5f, {0, 0, 1}, 100)), "near");
}

TEST_F(physicsQueries, ShownAgainAColliderIsHitWhereItNowIs) {
    GameObject* hidden = nullptr;
    // The object is inactive at this point, so the walk has to visit inactive objects too; the
    // assert below stops the test if it does not.
    world.ForEachObject([&](GameObject& o) {
        if (o.name() == "hidden") hidden = &o;
    });
    ASSERT_NE(hidden, nullptr);
    // Moved while inactive, so the collider must take up the new place when shown. Its face is
    // then at 2 - 0.5 = 1.5, where the old place would give 2.5.
    hidden->transform().SetPosition({0, 0, 2});
    hidden->SetActive(true);
    EXPECT_EQ(NameOf(physics.Raycast({0, 0, 0}, {0, 0, 1})), "hidden");
    EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 1.5f, 1e-3f);
    hidden->SetActive(false);
    EXPECT_EQ(NameOf(physics.Raycast({0, 0, 0}, {0, 0, 1})), "near");
}

// In the second row the box ends at 5.5 and the trigger begins at 9.5, both 2.0 from the centre at
// 7.5, so a radius of 2.1 just reaches each.
TEST_F(physicsQueries, OverlapSphereFindsWhatItTouches) {
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool hitTriggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"inside a box", {0, 0, 5}, 0.1f, true, {"near"}},
        {"reaching two", {0, 0, 7.5f}, 2.1f, true, {"near", "trigger"}},
        {"triggers off", {0, 0, 10}, 1.0f, false, {}},
        {"empty space", {0, 5, 0}, 1.0f, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (auto* col : physics.OverlapSphere(c.centre, c.radius, ALL, c.hitTriggers))
            names.push_back(col->gameObject().name());
        // Order counts in this comparison, so the row with two names also fixes the order in which
        // they are returned.
        EXPECT_EQ(names, c.expected);
    }
}

}  // namespace
