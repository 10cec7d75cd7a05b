// Collision and trigger messages: who gets them, how often, and what they carry, across the
// kinds of pair (static, trigger, kinematic, dynamic) and while objects come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Counts the physics messages its object receives and keeps the last collision's details.
struct Hits : engine::Component {
    // One touch heard by both sides adds one to each side's own Hits, so the two totals are
    // compared separately. Every message counts, including repeats, which is how a touch that
    // wrongly began twice would show up.
    int collisions = 0;
    int triggers = 0;
    std::vector<std::string> others;  // "c:name" or "t:name", in arrival order
    // Set by collisions only and overwritten by each new one; trigger messages leave it and the
    // two fields below untouched.
    Vec3 normal{0.0f};
    Vec3 relativeVelocity{0.0f};
    // Stays null when the other collider belongs to no Rigidbody, as with the static ground.
    engine::Rigidbody* otherBody = nullptr;

    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisions;
        others.push_back("c:" + c.gameObject().name());
        normal = c.normal;
        relativeVelocity = c.relativeVelocity;
        otherBody = c.rigidbody;
    }
    void OnTriggerEnter(engine::Collider& other) override {
        ++triggers;
        others.push_back("t:" + other.gameObject().name());
    }
};

// Shared set-up for tests that need a single world. The helpers fix the sizes on which the
// expected heights in the tests depend.
class physicsContacts : public ::testing::Test {
protected:
    // The slab is one unit thick and centred at -0.5, so its top face lies at y = 0. A unit box
    // therefore rests with its centre at 0.5 and a ball of radius 0.25 at 0.25.
    GameObject& Ground() {
        GameObject& g = world.CreateObject("ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<engine::BoxCollider>(Vec3{50, 1, 50});
        return g;
    }
    // The collider keeps its default size, a unit cube, so the box reaches 0.5 from its centre on
    // every side.
    GameObject& DynamicBox(const char* name, Vec3 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::Rigidbody>();
        o.AddComponent<engine::BoxCollider>();
        return o;
    }
    // Each tick passes exactly one FIXED_STEP, so the step counts in the tests are physics steps
    // and do not depend on the machine's real frame time.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) world.Tick(engine::PhysicsWorld::FIXED_STEP);
    }

    engine::World world;
    // Initialised from world, so it must stay declared after it: members are built in declaration
    // order.
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
};

// Comparing the whole list checks the number of messages and the sender at once: a second enter,
// or one from another object, would make the lists differ. The bottom of the box falls 1.5 units,
// which under gravity of about 9.8 gives a landing speed near 5.4, well above the 4.0 that is
// asked for.
TEST_F(physicsContacts, ABoxDroppedOnTheGroundEntersOnceAndTheGroundHearsOfItToo) {
    Hits& ground = Ground().AddComponent<Hits>();
    GameObject& box = DynamicBox("box", {0, 2, 0});
    Hits& boxHits = box.AddComponent<Hits>();
    Run(150);

    EXPECT_EQ(boxHits.others, std::vector<std::string>{"c:ground"});
    EXPECT_EQ(ground.others, std::vector<std::string>{"c:box"});
    EXPECT_EQ(boxHits.otherBody, nullptr);
    EXPECT_EQ(ground.otherBody, box.GetComponent<engine::Rigidbody>());
    // Normals point from the other collider towards the receiver.
    EXPECT_NEAR(boxHits.normal.y, 1.0f, 1e-3f);
    // Each side gets its own view of the same contact, so both the normal and the relative
    // velocity have opposite signs for the ground and the box.
    EXPECT_NEAR(ground.normal.y, -1.0f, 1e-3f);
    // The box came down: seen from the box, the ground rushed up.
    EXPECT_GT(boxHits.relativeVelocity.y, 4.0f);
    EXPECT_LT(ground.relativeVelocity.y, -4.0f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

// A touch that was lost and found again while the ball settles would add a second "c:ground" and
// fail the list check.
TEST_F(physicsContacts, ABallLandingOnTheGroundEntersOnceThoughItSettlesWithoutOverlap) {
    Ground();
    GameObject& ball = world.CreateObject("ball");
    ball.transform().SetPosition({0, 2, 0});
    ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>(0.25f);
    Hits& hits = ball.AddComponent<Hits>();
    Run(150);
    EXPECT_EQ(hits.others, std::vector<std::string>{"c:ground"});
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

// The zone spans y from 2 to 4 and the box starts with its bottom at 5.5, so nothing touches at
// the start. The box has left the zone before it lies on the ground with its top at 1, which is
// why its list must hold the zone first and the ground second.
TEST_F(physicsContacts, ATriggerReportsOnceWhatFallsThroughItAndNeverPushes) {
    Ground();
    GameObject& zone = world.CreateObject("zone");
    zone.transform().SetPosition({0, 3, 0});
    zone.AddComponent<engine::BoxCollider>(Vec3{2, 2, 2}).SetTrigger(true);
    Hits& zoneHits = zone.AddComponent<Hits>();
    GameObject& box = DynamicBox("box", {0, 6, 0});
    Hits& boxHits = box.AddComponent<Hits>();
    Run(150);

    EXPECT_EQ(zoneHits.others, std::vector<std::string>{"t:box"});
    EXPECT_EQ(boxHits.others, (std::vector<std::string>{"t:zone", "c:ground"}));
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);  // went straight through
}

// The two static kinds and MovedStatic have no Rigidbody; the others do. MovedStatic differs from
// Static only in being moved through its transform.
enum class Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic, MovedStatic };

// Moves its object along +X each fixed step, the way its kind is meant to be moved.
struct Mover : engine::Component {
    Kind kind = Kind::Kinematic;
    // Runs in the fixed step so that the speed is 5 units per second whatever the tick length.
    // Kinds other than MovedStatic go through MovePosition and need a Rigidbody on the same
    // object, since the pointer is used unchecked.
    void FixedUpdate() override {
        const Vec3 next = transform().position() + Vec3{5, 0, 0} * engine::PhysicsWorld::FIXED_STEP;
        if (kind == Kind::MovedStatic)
            transform().SetPosition(next);
        else
            gameObject().GetComponent<engine::Rigidbody>()->MovePosition(next);
    }
};

// The table follows two rules. A collision needs two solid colliders and at least one dynamic
// body; a trigger message needs a trigger and at least one Rigidbody, kinematic being enough.
// Moving a collider without a Rigidbody into another such collider reports nothing, trigger or
// not.
TEST(physicsPairs, WhichPairsReport) {
    struct Case {
        Kind still;
        Kind mover;
        // One number serves both objects, because a pair either reports to both sides or to
        // neither.
        int collisions;  // on each side
        int triggers;
    };
    const Case cases[] = {
        {Kind::Static, Kind::Dynamic, 1, 0},
        {Kind::StaticTrigger, Kind::Dynamic, 0, 1},
        {Kind::Kinematic, Kind::Dynamic, 1, 0},
        {Kind::Dynamic, Kind::Dynamic, 1, 0},
        {Kind::Static, Kind::Kinematic, 0, 0},
        {Kind::StaticTrigger, Kind::Kinematic, 0, 1},
        {Kind::Kinematic, Kind::Kinematic, 0, 0},
        {Kind::Dynamic, Kind::Kinematic, 1, 0},
        {Kind::Static, Kind::KinematicTrigger, 0, 1},
        {Kind::Kinematic, Kind::KinematicTrigger, 0, 1},
        {Kind::StaticTrigger, Kind::MovedStatic, 0, 0},
        {Kind::Static, Kind::MovedStatic, 0, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The index counts from 0 in table order, so "case 4" is the static box met by a kinematic
        // one.
        SCOPED_TRACE("case " + std::to_string(index++));
        // A fresh world for each case keeps objects and touches from one row out of the next.
        engine::World w;
        auto make = [&w](const char* name, Kind kind, Vec3 at) -> GameObject& {
            GameObject& o = w.CreateObject(name);
            o.transform().SetPosition(at);
            if (kind != Kind::Static && kind != Kind::StaticTrigger && kind != Kind::MovedStatic) {
                auto& rb = o.AddComponent<engine::Rigidbody>();
                // There is no ground in this world: without gravity a dynamic box stays at y = 0,
                // level with the other one, so the two meet face to face.
                rb.SetUseGravity(false);
                rb.SetKinematic(kind == Kind::Kinematic || kind == Kind::KinematicTrigger);
            }
            auto& box = o.AddComponent<engine::BoxCollider>();
            box.SetTrigger(kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger);
            return o;
        };
        Hits& still = make("still", c.still, {0, 0, 0}).AddComponent<Hits>();
        // The centres start 3 apart and the boxes are a unit wide, leaving a gap of 2. At 5 units
        // per second it closes after 0.4 seconds, within the 60 steps below.
        GameObject& moverObject = make("mover", c.mover, {-3, 0, 0});
        Hits& mover = moverObject.AddComponent<Hits>();
        // A dynamic body is pushed once and coasts; the remaining kinds need a Mover to carry them
        // at the same speed.
        if (c.mover == Kind::Dynamic)
            moverObject.GetComponent<engine::Rigidbody>()->SetVelocity({5, 0, 0});
        else
            moverObject.AddComponent<Mover>().kind = c.mover;
        for (int i = 0; i < 60; ++i) w.Tick(engine::PhysicsWorld::FIXED_STEP);

        EXPECT_EQ(still.collisions, c.collisions);
        EXPECT_EQ(mover.collisions, c.collisions);
        EXPECT_EQ(still.triggers, c.triggers);
        EXPECT_EQ(mover.triggers, c.triggers);
    }
}

// The checks straight after each SetActive run before any step, so hiding and showing must change
// the physics world at once and not at the next tick.
TEST_F(physicsContacts, HidingTakesABodyOutAndShowingPutsItBackAtRest) {
    Ground();
    GameObject& box = DynamicBox("box", {0, 1, 0});
    Hits& hits = box.AddComponent<Hits>();
    auto& rb = *box.GetComponent<engine::Rigidbody>();
    Run(100);
    const std::size_t before = physics.simulatedObjectCount();

    box.SetActive(false);
    EXPECT_EQ(physics.simulatedObjectCount(), before - 1);
    EXPECT_FALSE(rb.isSimulated());
    // With the box out, the ray down its old column has to pass through where it stood and reach
    // the ground.
    EXPECT_EQ(physics.Raycast({0, 5, 0}, {0, -1, 0})->gameObject().name(), "ground");
    Run(10);

    // Moved while out of the simulation: showing the box must place its body at the new transform.
    // The ray at x = 5 and the final x check would fail if the body came back where it was hidden.
    box.transform().SetPosition({5, 3, 0});
    box.SetActive(true);
    EXPECT_EQ(physics.simulatedObjectCount(), before);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    EXPECT_EQ(physics.Raycast({5, 10, 0}, {0, -1, 0})->gameObject().name(), "box");
    Run(100);
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(hits.collisions, 2);  // landed twice: a new touch each time
}

// One body of each kind swaps with the other in mid-air, with no ground below, so only the kind
// decides whether it moves.
TEST_F(physicsContacts, SwitchingKindMidRunStopsAFallingBodyAndDropsAKinematicOne) {
    GameObject& a = DynamicBox("a", {0, 10, 0});
    GameObject& b = DynamicBox("b", {3, 10, 0});
    auto& ra = *a.GetComponent<engine::Rigidbody>();
    auto& rb = *b.GetComponent<engine::Rigidbody>();
    rb.SetKinematic(true);
    Run(20);
    // The two asserts establish that the first body really was falling and the second really was
    // held; without that the checks after the swap would prove nothing.
    ASSERT_LT(a.transform().position().y, 9.5f);
    ASSERT_EQ(b.transform().position().y, 10.0f);

    ra.SetKinematic(true);
    rb.SetKinematic(false);
    // Read after the switch and before the next steps. The later comparison is exact, as a
    // kinematic body that nobody moves must not drift at all.
    const float held = a.transform().position().y;
    Run(20);
    EXPECT_EQ(a.transform().position().y, held);
    EXPECT_EQ(ra.velocity(), Vec3(0.0f));
    EXPECT_LT(b.transform().position().y, 9.5f);

    ra.SetKinematic(false);  // and back again
    Run(10);
    EXPECT_LT(a.transform().position().y, held - 0.1f);
}

// The body itself has no collider; its shape comes from two children without a Rigidbody of their
// own. A touch is heard by the child whose collider was hit and by the object that holds the
// Rigidbody.
TEST_F(physicsContacts, PartsOnChildrenReportToThemselvesAndToTheirBody) {
    Hits& ground = Ground().AddComponent<Hits>();
    GameObject& body = world.CreateObject("body");
    body.transform().SetPosition({0, 3, 0});
    body.AddComponent<engine::Rigidbody>();
    Hits& bodyHits = body.AddComponent<Hits>();
    Hits* parts[2];
    const char* names[2] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        GameObject& part = world.CreateObject(names[i], &body.transform());
        // Centres at -1 and 1 leave a gap of one unit between the parts, and both hang level with
        // the body, so they land together and the body rests at their height, 0.5.
        part.transform().SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        part.AddComponent<engine::BoxCollider>();
        parts[i] = &part.AddComponent<Hits>();
    }
    Run(150);

    EXPECT_EQ(parts[0]->others, std::vector<std::string>{"c:ground"});
    EXPECT_EQ(parts[1]->others, std::vector<std::string>{"c:ground"});
    EXPECT_EQ(bodyHits.collisions, 2);  // once per part that touched
    EXPECT_EQ(ground.collisions, 2);
    // The ground is given the parent's Rigidbody although the collider that touched it sits on a
    // child.
    EXPECT_EQ(ground.otherBody, body.GetComponent<engine::Rigidbody>());
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);  // both parts rest on the ground
}

TEST_F(physicsContacts, ABodysTriggerReportsWhatItReachesButNotItsOwnParts) {
    Ground();
    GameObject& wall = world.CreateObject("wall");
    // The wall spans x from 2 to 3. The resting box ends at 0.5 and never touches it, while the
    // sensor reaches 2.2. At the start the wall's nearest edge is 2.5 from the sphere's centre and
    // the ground 3, so both touches begin during the fall.
    wall.transform().SetPosition({2.5f, 1, 0});
    wall.AddComponent<engine::BoxCollider>();
    GameObject& box = DynamicBox("box", {0, 3, 0});
    Hits& boxHits = box.AddComponent<Hits>();
    GameObject& sensor = world.CreateObject("sensor", &box.transform());
    sensor.AddComponent<engine::SphereCollider>(2.2f).SetTrigger(true);
    Hits& sensorHits = sensor.AddComponent<Hits>();
    Run(150);

    // The sphere reaches the wall (and the ground) as the box comes down; it never reports
    // the box it rides on, nor pushes anything.
    EXPECT_EQ(sensorHits.triggers, 2);
    // The sensor has no Rigidbody of its own, so its two trigger messages are also delivered to
    // the box that carries it.
    EXPECT_EQ(boxHits.triggers, 2);
    EXPECT_EQ(sensorHits.collisions, 0);
    // The one collision is the box's own collider meeting the ground; the sensor adds none.
    EXPECT_EQ(boxHits.collisions, 1);
    for (const auto& o : sensorHits.others) EXPECT_NE(o, "t:box");
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

// Hides or destroys its own object as soon as it hears of a collision.
struct Quitter : engine::Component {
    bool destroy = false;
    void OnCollisionEnter(const engine::Collision&) override {
        if (destroy)
            world().Destroy(gameObject());
        else
            gameObject().SetActive(false);
    }
};

// Run once hiding and once destroying, because the object leaves in the middle of message delivery
// either way but only one of them also frees its components. The ground must still get its side of
// the touch.
TEST(physicsMessages, ACallbackThatHidesOrDestroysItsObjectStopsTheRestOfItsMessages) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "hide");
        engine::World w;
        engine::PhysicsWorld& p = w.Service<engine::PhysicsWorld>();
        GameObject& g = w.CreateObject("ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<engine::BoxCollider>(Vec3{50, 1, 50});
        Hits& groundHits = g.AddComponent<Hits>();
        GameObject& box = w.CreateObject("box");
        box.transform().SetPosition({0, 1, 0});
        box.AddComponent<engine::Rigidbody>();
        box.AddComponent<engine::BoxCollider>();
        // Added ahead of Hits so that Quitter hears the touch first; the zero expected from
        // boxHits below relies on this order.
        box.AddComponent<Quitter>().destroy = destroy;
        Hits& boxHits = box.AddComponent<Hits>();
        // Tells afterwards whether the object still exists, without touching it: IsNone is
        // expected after destruction and not after hiding.
        const engine::Ref<GameObject> boxRef(&box);
        for (int i = 0; i < 100; ++i) w.Tick(engine::PhysicsWorld::FIXED_STEP);

        EXPECT_EQ(groundHits.collisions, 1);
        EXPECT_EQ(boxRef.IsNone(), destroy);
        // After a destroy, boxHits refers to a component that is gone, so it may be read only in
        // the hiding case.
        if (!destroy) {
            EXPECT_EQ(boxHits.collisions, 0);
        }

        // What touched the gone box is forgotten safely: a new box there lands as new.
        GameObject& next = w.CreateObject("next");
        next.transform().SetPosition({0, 1, 0});
        next.AddComponent<engine::Rigidbody>();
        next.AddComponent<engine::BoxCollider>();
        for (int i = 0; i < 100; ++i) w.Tick(engine::PhysicsWorld::FIXED_STEP);
        // The total includes the first box's touch, so 2 means exactly one more for the newcomer.
        EXPECT_EQ(groundHits.collisions, 2);
        EXPECT_EQ(p.Raycast({0, 5, 0}, {0, -1, 0})->gameObject().name(), "next");
    }
}

TEST_F(physicsContacts, ADisabledColliderNeverTouches) {
    Hits& ground = Ground().AddComponent<Hits>();
    GameObject& box = DynamicBox("box", {0, 1, 0});
    box.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Run(60);
    // The slab's underside is at -1, so a centre below that shows the box fell through the ground.
    EXPECT_LT(box.transform().position().y, -1.0f);
    EXPECT_EQ(ground.collisions, 0);
}

// --- switching a body's kind while it touches things ------------------------------------------

// One world of a switch case: a ground, a journal of every message its objects get (tagged
// with the phase, which each switch advances) and a way to make boxes of each kind.
struct SwitchScene {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    std::vector<std::string> journal;
    // Put in front of each journal line, so the expected lists can tell touches from before the
    // switch from those that begin at or after it.
    int phase = 0;

    // Writes what its object hears to the scene's journal.
    struct Journal : engine::Component {
        // Points back at the scene that made the object, so a SwitchScene must not be copied or
        // moved once it has boxes.
        SwitchScene* scene = nullptr;
        void OnCollisionEnter(const engine::Collision& c) override {
            Note("c:" + c.gameObject().name());
        }
        void OnTriggerEnter(engine::Collider& other) override {
            Note("t:" + other.gameObject().name());
        }
        // A line reads like "1 item c:crate": in phase 1, item was told of a collision with crate.
        void Note(const std::string& what) {
            scene->journal.push_back(std::to_string(scene->phase) + " " + gameObject().name() +
                                     " " + what);
        }
    };

    SwitchScene() { Box("ground", {0, -0.5f, 0}, Kind::Static, Vec3{50, 1, 50}); }

    // Handles Static, StaticTrigger, Kinematic and Dynamic. KinematicTrigger and MovedStatic would
    // come out as plain static boxes here.
    GameObject& Box(const char* name, Vec3 at, Kind kind, Vec3 size = Vec3{1, 1, 1}) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        if (kind == Kind::Kinematic || kind == Kind::Dynamic)
            o.AddComponent<engine::Rigidbody>().SetKinematic(kind == Kind::Kinematic);
        o.AddComponent<engine::BoxCollider>(size).SetTrigger(kind == Kind::StaticTrigger);
        o.AddComponent<Journal>().scene = this;
        return o;
    }
    // The name must belong to an existing object with a Rigidbody, as neither lookup is checked.
    engine::Rigidbody& Body(const char* name) {
        return *world.Find(name)->GetComponent<engine::Rigidbody>();
    }
    // What the play tap does to an item.
    void Release(const char* name) {
        Body(name).SetUseGravity(true);
        Body(name).SetKinematic(false);
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) world.Tick(engine::PhysicsWorld::FIXED_STEP);
    }
};

// The rule under test is that a switch of kind does not restart a touch that already exists, even
// one that was silent under the old kind. Only pairs that first meet after the switch may add
// lines in phase 1.
TEST(physicsSwitches, ASwitchedBodyKeepsItsTouchesAndGetsTheMessagesOfItsNewKind) {
    using Scene = SwitchScene;
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture; whatever they need
        // comes through the scene argument.
        void (*build)(Scene&);   // makes the objects and runs up to the switch
        void (*change)(Scene&);  // the switch (and whatever starts with it)
        int after;               // steps run after the switch
        // Every message, "phase receiver kind:other", sorted (a pair's two sides come in the
        // order Bullet keeps the pair, which is not the game's business).
        std::vector<std::string> expected;
        const char* watched;  // an object whose height is checked at the end
        float height;
    };
    const Case cases[] = {
        {"a kinematic body resting in a trigger is released there",
         [](Scene& s) {
             // Spans y from -0.5 to 2.5, so it overlaps the ground as well, but that pair has no
             // Rigidbody and adds no line.
             s.Box("zone", {0, 1, 0}, Kind::StaticTrigger, Vec3{3, 3, 3});
             s.Box("item", {0, 0.5f, 0}, Kind::Kinematic);
             s.Run(10);
         },
         [](Scene& s) { s.Release("item"); },
         60,
         // Still in the zone and on the ground: nothing begins.
         {"0 item t:zone", "0 zone t:item"},
         "item",
         0.5f},
        {"two stacked kinematic bodies are released together and land",
         [](Scene& s) {
             // The boxes meet exactly at y = 3. As two kinematic bodies they touch in silence, and
             // after the release that old touch stays silent: only the lower box landing is new.
             // The upper one ends on top of it at 0.5 + 1 = 1.5.
             s.Box("lower", {0, 2.5f, 0}, Kind::Kinematic);
             s.Box("upper", {0, 3.5f, 0}, Kind::Kinematic);
             s.Run(10);
         },
         [](Scene& s) {
             s.Release("lower");
             s.Release("upper");
         },
         120,
         {"1 ground c:lower", "1 lower c:ground"},
         "upper",
         1.5f},
        {"two released bodies slide into each other",
         [](Scene& s) {
             // Both already stand on the ground, so releasing them adds no ground message. A gap
             // of one unit separates their faces, which makes their meeting the only new touch.
             s.Box("a", {0, 0.5f, 0}, Kind::Kinematic);
             s.Box("b", {2, 0.5f, 0}, Kind::Kinematic);
             s.Run(10);
         },
         [](Scene& s) {
             s.Release("a");
             s.Release("b");
             s.Body("a").SetVelocity({5, 0, 0});
         },
         100,
         {"1 a c:b", "1 b c:a"},
         "a",
         0.5f},
        {"a kinematic body held above the ground is released and lands",
         [](Scene& s) {
             // The bottom is one unit above the ground, so phase 0 stays empty and the landing is
             // a true first touch.
             s.Box("item", {0, 1.5f, 0}, Kind::Kinematic);
             s.Run(10);
         },
         [](Scene& s) { s.Release("item"); },
         100,
         {"1 ground c:item", "1 item c:ground"},
         "item",
         0.5f},
        {"a resting dynamic body turned kinematic is carried through a trigger into a box",
         [](Scene& s) {
             // Carried at 5 units per second, the item's front face goes from 0.5 to the zone at
             // 2.5 in 0.4 seconds and to the crate at 5.5 in 1 second. Its old ground touch
             // becomes kinematic against static, which is silent.
             s.Box("item", {0, 0.5f, 0}, Kind::Dynamic);
             s.Box("zone", {3, 0.5f, 0}, Kind::StaticTrigger);
             s.Box("crate", {6, 0.5f, 0}, Kind::Dynamic);
             s.Run(60);
         },
         [](Scene& s) {
             s.Body("item").SetKinematic(true);
             s.world.Find("item")->AddComponent<Mover>().kind = Kind::Kinematic;
         },
         70,
         {"0 crate c:ground", "0 ground c:crate", "0 ground c:item", "0 item c:ground",
          "1 crate c:item", "1 item c:crate", "1 item t:zone", "1 zone t:item"},
         "item",
         0.5f},
        {"a body asleep in a trigger is turned kinematic and carried into another",
         [](Scene& s) {
             s.Box("zone", {0, 0.5f, 0}, Kind::StaticTrigger, Vec3{2, 2, 2});
             s.Box("far", {4, 0.5f, 0}, Kind::StaticTrigger);
             s.Box("item", {0, 0.5f, 0}, Kind::Dynamic);
             // Long enough for the item to fall asleep, which the next check confirms. The case is
             // about a sleeping body still noticing the far trigger, 3 units ahead of its front
             // face, once it is carried.
             s.Run(200);
             EXPECT_TRUE(s.Body("item").isSleeping());
         },
         [](Scene& s) {
             s.Body("item").SetKinematic(true);
             s.world.Find("item")->AddComponent<Mover>().kind = Kind::Kinematic;
         },
         45,
         {"0 ground c:item", "0 item c:ground", "0 item t:zone", "0 zone t:item", "1 far t:item",
          "1 item t:far"},
         "item",
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.build(scene);
        // Advanced before the change, so a message sent by the switch itself would be tagged 1 and
        // spoil the comparison.
        scene.phase = 1;
        c.change(scene);
        scene.Run(c.after);
        std::sort(scene.journal.begin(), scene.journal.end());
        EXPECT_EQ(scene.journal, c.expected);
        EXPECT_NEAR(scene.world.Find(c.watched)->transform().position().y, c.height, 0.02f);
    }
}

TEST(physicsTeardown, WhatIsKeptAcrossASceneChangeKeepsItsTouchesAndNothingGoneIsHit) {
    // A few objects leaving go one by one; most of the world leaving empties it and files the
    // kept ones back.
    for (const int sceneBoxes : {1, 30}) {
        SCOPED_TRACE(std::to_string(sceneBoxes) + " scene boxes");
        SwitchScene s;
        s.world.MarkKeepAlive(*s.world.Find("ground"));
        // Encloses the kept box, so the kept objects have both a trigger touch and a ground touch
        // to carry across the teardown.
        s.world.MarkKeepAlive(s.Box("zone", {0, 0.5f, 0}, Kind::StaticTrigger, Vec3{2, 2, 2}));
        s.world.MarkKeepAlive(s.Box("kept", {0, 0.5f, 0}, Kind::Dynamic));
        for (int i = 0; i < sceneBoxes; ++i) {
            // Six columns, 1.5 apart, starting at x = 3, with a new layer every six boxes: box 29
            // is in column 5, layer 4, at x = 10.5 and y = 4.5. Thirty boxes thus form stacks
            // touching each other as well as the ground.
            GameObject& box = s.Box(
                "scene",
                {3.0f + 1.5f * static_cast<float>(i % 6), 0.5f + static_cast<float>(i / 6), 0},
                Kind::Dynamic);
            // A part on a child, as dressed models have: it goes before its body.
            GameObject& part = s.world.CreateObject("scenePart", &box.transform());
            part.transform().SetLocalPosition({0, 0, 1});
            part.AddComponent<engine::SphereCollider>(0.25f);
        }
        s.Run(200);
        // The teardown has to meet a sleeping body, since one that is awake would not show whether
        // a sleeper keeps its touches.
        ASSERT_TRUE(s.Body("kept").isSleeping());
        // The ground, the zone and the kept box.
        const std::size_t keptObjects = 3;
        // Holds the scene boxes' landings too, so the later comparison demands that nothing at all
        // was added.
        const std::vector<std::string> before = s.journal;

        s.world.DestroySceneObjects();
        s.world.FlushDestroyed();
        EXPECT_EQ(s.physics.simulatedObjectCount(), keptObjects);
        // Aimed at x = 3, where the first scene box stood; a leftover shape there would be hit
        // before the ground.
        EXPECT_EQ(s.physics.Raycast({3, 10, 0}, {0, -1, 0})->gameObject().name(), "ground");
        s.Run(100);

        // Still resting in the zone on the ground: no touch began again.
        EXPECT_EQ(s.journal, before);
        EXPECT_NEAR(s.world.Find("kept")->transform().position().y, 0.5f, 0.01f);
        // The zone's top is at 1.5, above the kept box's at 1, so a ray from above would meet the
        // zone first; the final false leaves triggers out.
        EXPECT_EQ(s.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, engine::ALL_LAYERS, false)
                      ->gameObject()
                      .name(),
                  "kept");
        // A box dropped on it afterwards lands as new, and waking it starts none of the kept
        // box's old touches again.
        s.Box("late", {0, 2, 0}, Kind::Dynamic);
        s.Run(100);
        // Cuts off the lines from before the drop. The phase is never advanced in this test, so
        // position in the journal is what separates old from new.
        std::vector<std::string> added(s.journal.begin() + static_cast<long>(before.size()),
                                       s.journal.end());
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, (std::vector<std::string>{"0 kept c:late", "0 late c:kept",
                                                   "0 late t:zone", "0 zone t:late"}));
    }
}

}  // namespace
