// The simulation as the game drives it: determinism, forces and explosions, frozen axes,
// drag, hand moves and teleports, re-parenting, and layer filtering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/World.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Drives physics through the world's own tick, one fixed step of time per call. A new world's
// first tick runs no physics step, so N calls on it give N - 1 steps: 51 calls are 50 steps of
// 0.02 s, one second. Tests that need an exact step count from the start call PhysicsWorld::Step
// directly instead.
void Steps(engine::World& world, int steps) {
    for (int i = 0; i < steps; ++i) world.Tick(engine::PhysicsWorld::FIXED_STEP);
}

GameObject& Ground(engine::World& world) {
    GameObject& g = world.CreateObject("ground");
    // The box is 1 high and centred at y = -0.5, so its upper face lies at y = 0 and a resting
    // object's height can be read straight from its y.
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<engine::BoxCollider>(Vec3{50, 1, 50});
    return g;
}

// Keeps the collider's default size. The layer test relies on such a box coming to rest on Ground
// with its centre at y = 0.5.
GameObject& DynamicBox(engine::World& world, Vec3 at) {
    GameObject& o = world.CreateObject("box");
    o.transform().SetPosition(at);
    o.AddComponent<engine::Rigidbody>();
    o.AddComponent<engine::BoxCollider>();
    return o;
}

// Builds a busy scene (a pile of boxes, a ball on a rope, a two-link chain), runs it and
// hashes every pose bit for bit.
std::uint64_t RunScene(float nudge) {
    engine::World world;
    Ground(world);
    std::vector<GameObject*> objects;
    // Four layers of ten boxes, each layer five along x and two along z. Integer division picks
    // the row and the layer: box 7 gets x = 2 * 0.8 - 1.6 = 0, z = 0.8 and y = 1, while box 10
    // starts the second layer at y = 2.2. The spacing of 0.8 is less than a box's width, so
    // neighbours start out overlapping and the solver has contacts to resolve from the beginning.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 5) * 0.8f - 1.6f;
        const float z = static_cast<float>((i / 5) % 2) * 0.8f;
        // Only box 7 takes the nudge. A change to that one start position has to spread through
        // contacts, or at least show in its own final pose, to alter the hash.
        GameObject& box = DynamicBox(
            world, {x + (i == 7 ? nudge : 0.0f), 1.0f + static_cast<float>(i / 10) * 1.2f, z});
        // A different yaw for each box, 9 degrees apart, keeps the contacts irregular, so the pile
        // exercises more of the solver than a neatly aligned stack would.
        box.transform().SetEulerAngles({0, static_cast<float>(i) * 9.0f, 0});
        objects.push_back(&box);
    }
    GameObject& ball = world.CreateObject("ball");
    ball.transform().SetPosition({4, 3, 0});
    ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>(0.4f);
    auto& rope = ball.AddComponent<engine::SpringJoint>();
    // With no connected body set, this anchor is a point in the world. The ball starts sqrt(2 * 2
    // + 2 * 2) = 2.83 away from it, beyond the maximum of 2, so the rope is already working at the
    // start.
    rope.SetConnectedAnchor({2, 5, 0});
    rope.SetMaxDistance(2.0f);
    objects.push_back(&ball);
    GameObject* previous = nullptr;
    for (int i = 0; i < 2; ++i) {
        GameObject& link = world.CreateObject("link");
        link.transform().SetPosition({-4, 4.0f - static_cast<float>(i), 0});
        link.AddComponent<engine::Rigidbody>().SetVelocity({1, 0, 0});
        link.AddComponent<engine::CapsuleCollider>(0.2f, 1.0f);
        auto& joint = link.AddComponent<engine::CharacterJoint>();
        // The anchor is the upper end of the link. For the first link that is y = 4.5; for the
        // second it is y = 3.5, half a unit below the first link's centre, so the two meet end to
        // end without a jump when the joint is made.
        joint.SetAnchor({0, 0.5f, 0});
        // The first link has no predecessor and leaves its connected body unset; the second hangs
        // from the first. The sideways velocity given above sets the chain swinging.
        if (previous) joint.SetConnectedBody(previous->GetComponent<engine::Rigidbody>());
        previous = &link;
        objects.push_back(&link);
    }
    Steps(world, 300);

    std::uint64_t hash = 1469598103934665603ull;
    // Folds one float into the hash by its exact bits, so a difference in the last bit counts and
    // even 0.0 and -0.0 are told apart. The multiplication wraps around, which is well defined for
    // unsigned integers. The result depends on the order of the values.
    auto mix = [&hash](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    // Walks the objects in the order they were created, which is the same in each run. An order
    // based on pointer values could differ between runs and change the hash for identical poses.
    for (GameObject* o : objects) {
        const Vec3 p = o->transform().position();
        const engine::Quat q = o->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
    }
    return hash;
}

// Each RunScene call builds and destroys its own world, so equal hashes also show that nothing
// left over from an earlier world affects a later one.
TEST(physicsDeterminism, TheSameSceneRunsTheSameBitForBit) {
    const std::uint64_t first = RunScene(0.0f);
    EXPECT_EQ(RunScene(0.0f), first);
    EXPECT_NE(RunScene(1e-3f), first);  // the hash does see the trajectory
}

// The app has the Bullet world built on a worker thread before the first level needs it: the
// world that takes it over runs exactly as one built in place.
TEST(physicsDeterminism, AWorldPreparedInTheBackgroundRunsAsOneBuiltInPlace) {
    const std::uint64_t inPlace = RunScene(0.0f);
    // No wait here, so the scene may ask for its world while the worker is still building it. The
    // second round below waits first and covers taking over a finished one. Both must give the
    // hash of the run made before any preparation was requested in this test.
    engine::PhysicsWorld::PrepareInBackground();
    EXPECT_EQ(RunScene(0.0f), inPlace);
    engine::PhysicsWorld::PrepareInBackground();
    engine::PhysicsWorld::WaitForPrepared();
    EXPECT_EQ(RunScene(0.0f), inPlace);
}

TEST(physicsForces, ExplosionsFallOffWithDistanceAndLiftWithTheModifier) {
    struct Case {
        const char* what;
        Vec3 at;
        float radius;
        float upwards;
        Vec3 velocity;  // right after, for a 2 kg body hit by strength 10
    };
    // With a modifier of 1 the push is aimed as if the blast sat one unit lower, along (2, 1, 0),
    // whose length is sqrt(5); this factor normalises it. The fall-off still uses the real
    // distance of 2: 1 - 2 / 5 = 0.6, so 10 * 0.6 / 2 kg = 3. Measured from the lowered point, the
    // speed would be about 2.76. A radius of 0 skips the fall-off and gives 10 / 2 = 5.
    const float lifted = 1.0f / std::sqrt(5.0f);
    const Case cases[] = {
        {"straight away, falling off", {2, 0, 0}, 5, 0, {3, 0, 0}},
        {"lifted by the modifier", {2, 0, 0}, 5, 1, Vec3{2 * lifted, lifted, 0} * 3.0f},
        {"no fall-off without a radius", {2, 0, 0}, 0, 0, {5, 0, 0}},
        {"beyond the radius: nothing", {6, 0, 0}, 5, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        GameObject& o = world.CreateObject("o");
        o.transform().SetPosition(c.at);
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetMass(2.0f);
        rb.SetUseGravity(false);
        rb.AddExplosionForce(10.0f, {0, 0, 0}, c.radius, c.upwards);
        // Read without running a step: the explosion acts as an impulse that changes the velocity
        // at once.
        EXPECT_NEAR(glm::length(rb.velocity() - c.velocity), 0.0f, 1e-4f);
    }
}

TEST(physicsForces, ForceModesScaleByMassOrNot) {
    struct Case {
        engine::ForceMode mode;
        float speed;  // after one step, for a 2 kg body pushed with 10
    };
    // Force and Acceleration act over the 0.02 s step, while Impulse and VelocityChange apply in
    // full. Force and Impulse are also divided by the mass of 2. The expected speeds are 0.1, 0.2,
    // 5 and 10, so no two modes can be mixed up unnoticed.
    const Case cases[] = {
        {engine::ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {engine::ForceMode::Acceleration, 10.0f * 0.02f},
        {engine::ForceMode::Impulse, 10.0f / 2.0f},
        {engine::ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        engine::World world;
        auto& rb = world.CreateObject("o").AddComponent<engine::Rigidbody>();
        rb.SetMass(2.0f);
        rb.SetUseGravity(false);
        rb.SetAngularDrag(0.0f);
        rb.AddForce({10, 0, 0}, c.mode);
        // Steps the physics directly because a new world's first tick would run no step, and Force
        // and Acceleration would then show no speed yet.
        world.Service<engine::PhysicsWorld>().Step();
        EXPECT_NEAR(rb.velocity().x, c.speed, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(physicsForces, DragSlowsByOneOverOnePlusDragTimesTheStep) {
    engine::World world;
    auto& rb = world.CreateObject("o").AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetDrag(2.0f);
    rb.SetVelocity({10, 0, 0});
    for (int i = 0; i < 50; ++i) world.Service<engine::PhysicsWorld>().Step();
    // Each step divides the speed by 1.04, which leaves about 1.407 after 50 steps. The tolerance
    // is tight enough to reject similar formulas: multiplying by 0.96 per step gives about 1.299,
    // and exponential decay gives about 1.353.
    EXPECT_NEAR(rb.velocity().x, 10.0f / std::pow(1.0f + 2.0f * 0.02f, 50.0f), 1e-3f);
}

TEST(physicsConstraints, FrozenAxesNeitherMoveNorTurn) {
    struct Case {
        // Held as an int because combining two flags with | yields one; it is narrowed to a byte
        // where the constraints are set.
        int freeze;
        bool movesX, movesY, turns;
    };
    // The body starts with velocity and spin on all three axes, so an axis that stays still does
    // so because it is frozen. Freezing only the Y rotation still leaves spin about X and Z, hence
    // turns is true in that row.
    const Case cases[] = {
        {engine::FREEZE_NONE, true, true, true},
        {engine::FREEZE_POSITION_X, false, true, true},
        {engine::FREEZE_POSITION_Y, true, false, true},  // gravity included
        {engine::FREEZE_ROTATION, true, true, false},
        {engine::FREEZE_POSITION_Z | engine::FREEZE_ROTATION_Y, true, true, true},
        {engine::FREEZE_ALL, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.freeze));
        engine::World world;
        GameObject& o = world.CreateObject("o");
        o.transform().SetPosition({0, 10, 0});
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetConstraints(static_cast<std::uint8_t>(c.freeze));
        rb.SetVelocity({1, 1, 1});
        rb.SetAngularVelocity({1, 2, 3});
        Steps(world, 20);
        const Vec3 p = o.transform().position();
        // The comparisons are exact on purpose: a frozen axis must keep its starting value to the
        // bit, without even a tiny drift. The Z expectation comes from the flag itself, so the
        // table needs no column for it.
        EXPECT_EQ(p.x != 0.0f, c.movesX);
        EXPECT_EQ(p.y != 10.0f, c.movesY);
        EXPECT_EQ(p.z != 0.0f, (c.freeze & engine::FREEZE_POSITION_Z) == 0);
        EXPECT_EQ(o.transform().rotation() != engine::QuatIdentity, c.turns);
    }
}

TEST(physicsMoves, AKinematicMoveLandsAtTheNextStepWithTheVelocityItImplies) {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    GameObject& o = world.CreateObject("platform");
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetKinematic(true);
    o.AddComponent<engine::BoxCollider>();
    // Runs one step at the origin before the move, so the velocity checked below comes from a
    // single move between two steps.
    physics.Step();
    rb.MovePosition({0.1f, 0, 0});
    EXPECT_EQ(o.transform().position(), Vec3(0.0f));  // not yet
    physics.Step();
    EXPECT_EQ(o.transform().position(), Vec3(0.1f, 0, 0));
    // The velocity is the distance moved over the step time: 0.1 / 0.02 = 5.
    EXPECT_NEAR(rb.velocity().x, 0.1f / 0.02f, 1e-3f);
}

// A kinematic body ignores gravity, so switching its flag only takes effect (in either
// direction) once it turns dynamic, as the play tap does: gravity on, then kinematic off.
TEST(physicsMoves, GravitySwitchedWhileKinematicHoldsWhenTheBodyTurnsDynamic) {
    struct Case {
        bool startGravity, gravityWhileKinematic;
        bool falls;
    };
    // All four combinations. In each, falls equals the value set while kinematic, so the gravity
    // setting from before must leave no trace.
    for (const Case c : {Case{false, true, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.startGravity) + " -> " +
                     std::to_string(c.gravityWhileKinematic));
        engine::World world;
        GameObject& o = world.CreateObject("item");
        o.transform().SetPosition({0, 5, 0});
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(c.startGravity);
        rb.SetKinematic(true);
        o.AddComponent<engine::BoxCollider>();
        Steps(world, 5);
        rb.SetUseGravity(c.gravityWhileKinematic);
        Steps(world, 5);
        EXPECT_EQ(o.transform().position().y, 5.0f) << "kinematic: held where it was";
        rb.SetKinematic(false);
        Steps(world, 10);
        // Ten steps of 0.02 s under gravity of about 9.8 drop the body roughly 0.22, to about
        // 4.78. The limit of 4.9 therefore separates falling from floating with room to spare.
        EXPECT_EQ(o.transform().position().y < 4.9f, c.falls) << o.transform().position().y;
    }
}

TEST(physicsMoves, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    GameObject& o = world.CreateObject("o");
    auto& rb = o.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    physics.Step();
    // Written between two steps, the new position is picked up by the next one, which then moves
    // the body on by 1 * 0.02 to x = 10.02. The jump must not be read as motion: nearly 10 units
    // in one step would mean a speed of about 500.
    o.transform().SetPosition({10, 5, 0});
    physics.Step();
    EXPECT_NEAR(o.transform().position().x, 10.0f + 0.02f, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 5.0f, 1e-6f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST(physicsMoves, ReparentingAFallingBodyKeepsItsWorldPose) {
    engine::World world;
    GameObject& holder = world.CreateObject("holder");
    holder.transform().SetPosition({3, 1, -2});
    holder.transform().SetEulerAngles({0, 90, 0});
    // The holder is moved, turned and scaled, so a mix-up between local and world space in any of
    // the three would show up in the box's pose after it is re-parented.
    holder.transform().SetLocalScale({2, 2, 2});
    GameObject& box = DynamicBox(world, {0, 10, 0});
    auto& rb = *box.GetComponent<engine::Rigidbody>();
    Steps(world, 10);
    const Vec3 before = box.transform().position();
    const Vec3 v = rb.velocity();
    box.transform().SetParent(&holder.transform());
    Steps(world, 1);
    // The step updates the velocity first and then moves by the new velocity, so gravity acquired
    // in this step already counts towards its distance. Using the old velocity would be off by g *
    // 0.02 * 0.02, about 0.004, which is more than the tolerance.
    const Vec3 expected = before + (v + engine::PhysicsWorld::DEFAULT_GRAVITY * 0.02f) * 0.02f;
    EXPECT_NEAR(glm::length(box.transform().position() - expected), 0.0f, 1e-3f);
    Steps(world, 5);
    EXPECT_NEAR(box.transform().position().x, 0.0f, 1e-4f);  // still falling straight
}

TEST(physicsMoves, ABodyNestedUnderAnotherMovesOnlyAsItsOwnSimulationSays) {
    // A ragdoll's bones are bodies under bodies. However the body list came to be ordered
    // (a removal moves its last body forward), the outer body drifting off must not carry
    // the resting inner one with it.
    for (const bool reordered : {false, true}) {
        SCOPED_TRACE(reordered ? "inner body listed first" : "outer body listed first");
        engine::World world;
        // Created first so that it comes before the other two in the body list. Switching it off
        // later removes it, and the last body, inner, takes its place ahead of outer. None of the
        // three has a collider, so they cannot push each other.
        GameObject& leaving = world.CreateObject("leaving");
        leaving.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        GameObject& outer = world.CreateObject("outer");
        auto& outerBody = outer.AddComponent<engine::Rigidbody>();
        outerBody.SetUseGravity(false);
        outerBody.SetVelocity({1, 0, 0});
        GameObject& inner = world.CreateObject("inner", &outer.transform());
        inner.transform().SetLocalPosition({0, 2, 0});
        inner.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        Steps(world, 1);
        if (reordered) leaving.SetActive(false);
        const float startX = outer.transform().position().x;
        Steps(world, 10);
        // Ten steps at speed 1 carry the outer body 0.2. The inner one must stay at (0, 2, 0) in
        // the world, so its local position has to change to make up for its parent's movement.
        EXPECT_NEAR(outer.transform().position().x - startX, 0.2f, 1e-4f);
        EXPECT_NEAR(glm::length(inner.transform().position() - Vec3(0, 2, 0)), 0.0f, 1e-4f);
    }
}

TEST(physicsMass, AFreeBodySpinsAboutTheCentreOfItsSolidParts) {
    struct Part {
        Vec3 size;
        Vec3 center;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        Vec3 centre;  // of mass, in the object's space
    };
    // Parts weigh in by volume. In the last row a volume of 8 at x = 1 and a volume of 1 at x = -1
    // give (8 - 1) / 9 = 0.7778.
    const Case cases[] = {
        {"no collider: the pivot", {}, {0, 0, 0}},
        {"one part off the pivot", {{{1, 1, 1}, {2, 0, 0}}}, {2, 0, 0}},
        {"two like parts: between them",
         {{{1, 1, 1}, {2, 0, 0}}, {{1, 1, 1}, {0, 0, 3}}},
         {1, 0, 1.5f}},
        {"by volume", {{{2, 2, 2}, {1, 0, 0}}, {{1, 1, 1}, {-1, 0, 0}}}, {0.7778f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        GameObject& o = world.CreateObject("spinner");
        o.transform().SetPosition({5, 3, 1});
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetAngularDrag(0);
        // The spin is set before the colliders exist. Adding them moves the centre of mass, and
        // the body must then turn about the new centre without drifting away.
        rb.SetAngularVelocity({0, glm::pi<float>(), 0});
        for (const Part& p : c.parts)
            o.AddComponent<engine::BoxCollider>(p.size).SetCenter(p.center);
        // The object is not rotated yet, so the local offset can be added directly. With the part
        // at x = 2 the centre is at world x = 7, and the half turn swings the pivot from x = 5 to
        // x = 9 around it.
        const Vec3 centre = o.transform().position() + c.centre;
        Steps(world, 51);  // the first frame runs no step: a half turn in all
        const engine::Transform& t = o.transform();
        EXPECT_NEAR(glm::length(t.forward() - Vec3(0, 0, -1)), 0.0f, 0.02f) << "half a turn";
        EXPECT_NEAR(glm::length(t.position() + t.rotation() * c.centre - centre), 0.0f, 0.01f)
            << "the centre of mass stays put";
        // The simulation turns the body about its centre of mass, but the Rigidbody must still
        // report the pivot's position, or code that reads it would see the body shifted by the
        // centre's offset.
        EXPECT_NEAR(glm::length(rb.position() - t.position()), 0.0f, 1e-4f)
            << "poses are the pivot's";
    }
}

TEST(physicsMass, ARodHingedAtItsEndSwingsDownAndKeepsItsHinge) {
    engine::World world;
    GameObject& rod = world.CreateObject("rod");
    rod.transform().SetPosition({0, 2, 0});
    rod.transform().SetEulerAngles({0, 0, 90});  // lying level, pointing along -x
    rod.AddComponent<engine::Rigidbody>();
    // The collider reaches from the pivot to one unit away, so the centre of mass lies half a unit
    // from the hinge. That lever arm is what lets gravity swing the rod; centred on the pivot, it
    // would feel no torque.
    rod.AddComponent<engine::BoxCollider>(Vec3{0.1f, 1, 0.1f}).SetCenter({0, -0.5f, 0});
    auto& hinge = rod.AddComponent<engine::HingeJoint>();
    hinge.SetAxis({0, 0, 1});
    float lowest = 2;
    for (int i = 0; i < 60; ++i) {
        Steps(world, 1);
        const engine::Transform& t = rod.transform();
        // Follows the middle of the rod, which starts level with the hinge at y = 2 and would be
        // at 1.5 hanging straight down. Passing below 1.55 means the rod came close to vertical.
        lowest = std::min(lowest, (t.position() + t.rotation() * Vec3(0, -0.5f, 0)).y);
        ASSERT_NEAR(glm::length(t.position() - Vec3(0, 2, 0)), 0.0f, 0.02f) << "step " << i;
    }
    EXPECT_LT(lowest, 1.55f) << "its middle swung down below the hinge";
}

TEST(physicsLayers, TheCollisionMatrixDecidesWhatLands) {
    struct Case {
        int boxLayer;
        bool switchAfterLanding;  // land on layer 0 first, then move to boxLayer
        bool restsOnGround;
    };
    const Case cases[] = {
        {0, false, true},
        {1, false, false},
        {2, false, true},
        {1, true, false},  // a layer changed at run time takes effect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxLayer);
        engine::World world;
        engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
        // Set as (1, 0) and queried below as (0, 1): the matrix is symmetric, so one call covers
        // both orders. Ground keeps its default layer 0, so a box on layer 1 falls through it
        // while layers 0 and 2 still land.
        physics.SetLayerCollision(1, 0, false);
        EXPECT_FALSE(physics.LayersCollide(0, 1));
        EXPECT_TRUE(physics.LayersCollide(2, 0));
        Ground(world);
        GameObject& box = DynamicBox(world, {0, 1, 0});
        if (!c.switchAfterLanding) box.SetLayer(c.boxLayer);
        Steps(world, 60);
        if (c.switchAfterLanding) {
            ASSERT_NEAR(box.transform().position().y, 0.5f, 0.02f);
            box.SetLayer(c.boxLayer);
            // A body at rest may have gone to sleep, and a sleeping body is not simulated. Without
            // waking it, the box could stay hanging at its resting height although nothing holds
            // it up any more.
            box.GetComponent<engine::Rigidbody>()->WakeUp();
            Steps(world, 60);
        }
        // A landed box has its centre at about 0.5, while one that passes through the ground is
        // far below 0 after 60 ticks, so 0.4 tells the two apart and leaves room for slight
        // sinking at the contact.
        EXPECT_EQ(box.transform().position().y > 0.4f, c.restsOnGround);
    }
}

}  // namespace
