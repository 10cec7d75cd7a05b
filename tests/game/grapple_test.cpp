// The grapple gun on a small course built in code: the joint a throw attaches, the landing
// check under the hero, which grapple points a landing gives up, the win on the last roof and
// the holds that are ignored; and the launch pad's throw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/modes/GrapplingGun.h"
#include "game/modes/JumpPlane.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using gametest::Near;

namespace {

// The hero's and the pad's triggers, and no transition to consume them.
std::shared_ptr<const engine::AnimatorController> GrappleTriggers() {
    // Parsed on first use and shared afterwards. If parsing throws, the static stays uninitialised
    // and the next call tries again, so each test that needs the controller reports the error.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
            "parameters": [{"name": "Throw", "type": "trigger"},
                           {"name": "EndJump", "type": "trigger"},
                           {"name": "Jump", "type": "trigger"}],
            "clips": [{"name": "still", "length": 1, "loop": true}],
            "layers": [{"name": "Base", "defaultState": "Still", "states": [{"name": "Still", "clip": "still"}]}]
        })",
                                                   "grapple.controller.json", error);
        if (!c) throw std::runtime_error(error);
        return c;
    }();
    return controller;
}

// The hero (layer 6, his own capsule, the landing ray's origin 1 m up) held still at `at`,
// with grapple points at the given places and nothing else in the world until a test adds
// roofs. Play has begun.
struct GrappleRig : gametest::LevelObjectRig {
    // The tests hide, unparent and destroy things, so the rig keeps references and goes through
    // the accessors below, which name what is missing instead of following a stale pointer.
    engine::Ref<GrapplingGun> gun;
    engine::Ref<engine::GameObject> hero, doll;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::LineRenderer> rope;

    // The default point lies exactly 10 units from the origin (6, 8 and 10), which keeps the rope
    // lengths easy to work out.
    explicit GrappleRig(engine::Vec3 at = {0, 0, 0},
                        std::vector<engine::Vec3> points = {{6, 8, 0}}) {
        // Winning and losing change the scene by name. These two tiny scenes give those names
        // something to load without any asset files.
        world.scenes().RegisterCodeScene("Win",
                                         [](engine::World& w) { w.CreateObject("WinScreen"); });
        world.scenes().RegisterCodeScene("Lose",
                                         [](engine::World& w) { w.CreateObject("LoseScreen"); });
        Make("Level").AddComponent<LevelManager>();

        engine::GameObject& h = Make("Hero", nullptr, at);
        h.SetLayer(6);
        engine::Rigidbody& body = h.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);  // a still hero keeps the distances exact
        body.SetConstraints(56);    // upright, as the hero prefab's
        h.AddComponent<engine::CapsuleCollider>();
        engine::Animator& a = h.AddComponent<engine::Animator>();
        a.SetController(GrappleTriggers());
        engine::LineRenderer& line = h.AddComponent<engine::LineRenderer>();
        engine::GameObject& ray = Make("PointCheckRay", &h, at + engine::Vec3(0, 1, 0));
        engine::GameObject& hand = Make("Hand", &h, at + engine::Vec3(0.3f, 1.4f, 0));
        engine::GameObject& center = Make("CenterRotate", &h, at);
        // Tilted by 30 degrees on purpose, so that a landing which straightens the hero makes a
        // visible difference.
        center.transform().SetLocalEulerAngles({0, 0, 30});
        // Starts hidden under the hero. His death has to show it and also detach it, since a child
        // of an inactive object stays inactive.
        engine::GameObject& r = MakeHidden("Ragdoll", &h);

        GrapplingGun& g = h.AddComponent<GrapplingGun>();
        g.player = &h;
        g.mRigidbody = &body;
        g.mAnimator = &a;
        g.pointCheckRay = &ray;
        g.spiderRope = &hand;
        g.centerRotate = &center;
        g.ragdoll = &r;
        // The order given is the order of the course: the gun gives points up from the front of
        // this list.
        for (std::size_t i = 0; i < points.size(); ++i)
            g.listSticks.push_back(&Make("Stick" + std::to_string(i), nullptr, points[i]));
        gun = &g;
        hero = &h;
        doll = &r;
        animator = &a;
        rope = &line;
        world.Tick(0.02);  // the level manager's start sets the state: play begins after it
        // Has to come after the tick above; set earlier, it would be overwritten when the level
        // manager starts, and holds would be ignored.
        game().gameState = GameState::Running;
    }

    GrapplingGun& g() { return gametest::Must(gun.Get(), "GrapplingGun"); }
    engine::Animator& anim() { return gametest::Must(animator.Get(), "Animator"); }
    engine::GameObject& Hero() { return gametest::Must(hero.Get(), "hero"); }
    // Looked up afresh on each call, since a throw adds a joint and a release removes it. Null
    // means that no rope is attached.
    engine::SpringJoint* Joint() { return Hero().GetComponent<engine::SpringJoint>(); }

    // A solid roof whose top is at `top`, 4 wide, tagged as a landing platform unless not.
    void Roof(engine::Vec3 top, const std::string& tag = "JumpPlane") {
        // The box is 1 high, so its centre goes half a unit below the requested top.
        engine::GameObject& roof = Make("Roof", nullptr, top - engine::Vec3(0, 0.5f, 0));
        roof.AddComponent<engine::BoxCollider>(engine::Vec3(4, 1, 4));
        roof.SetTag(tag);
        // One step with the roof in the world before a test casts the landing ray at it.
        world.Tick(0.02);
    }
    // A hold and the throw clip's event.
    void Throw() {
        // The hold pulls the "Throw" trigger and marks a throw as pending; the rope itself is
        // attached by StartThrow. The test controller's clip carries no event, so that second half
        // is called by hand.
        g().OnBeginHold();
        g().StartThrow();
    }
    std::string Scene() { return world.scenes().activeSceneName(); }
};

TEST(GrapplingGun, TheJointReachesFromFourFifthsToAQuarterOfTheDistanceToThePoint) {
    struct Case {
        engine::Vec3 hero, point;
        float max, min;
    };
    // The first hero is 10 from his point, giving 8 and 2.5; the second is 5 away (4 up, 3
    // across), giving 4 and 1.25. The distance counts from the hero's position and not from his
    // hand: from the hand the first would be about 8.7, and its maximum about 7.
    const Case cases[] = {
        {{0, 0, 0}, {6, 8, 0}, 8.0f, 2.5f},
        {{2, 1, 0}, {2, 5, 3}, 4.0f, 1.25f},
    };
    for (const Case& c : cases) {
        GrappleRig rig(c.hero, {c.point});
        rig.Throw();
        const engine::SpringJoint* joint = rig.Joint();
        ASSERT_NE(joint, nullptr);
        EXPECT_NEAR(joint->maxDistance(), c.max, 1e-4f);
        EXPECT_NEAR(joint->minDistance(), c.min, 1e-4f);
        EXPECT_FLOAT_EQ(joint->spring(), 9.0f);
        EXPECT_FLOAT_EQ(joint->damper(), 1.0f);
        EXPECT_FLOAT_EQ(joint->massScale(), 4.5f);
        EXPECT_TRUE(joint->connectedBody().IsNone()) << "held by the world";
        EXPECT_TRUE(Near(joint->connectedAnchor(), c.point));
        // The same numbers hold for the hero who stands at (2, 1, 0), because the anchor is given
        // in his own space and not in the world's.
        EXPECT_TRUE(Near(joint->anchor(), {0.3f, 1.4f, 0})) << "he hangs by the hand";
        EXPECT_TRUE(rig.g().IsGrappling());
        EXPECT_TRUE(Near(rig.g().GetGrapplePoint(), c.point));
        // The rig switched gravity off, so finding it on shows that the throw itself restored it
        // for the swing.
        EXPECT_TRUE(rig.Hero().GetComponent<engine::Rigidbody>()->useGravity());
    }
}

TEST(GrapplingGun, TheRopeIsDrawnFromTheHandWhileAttachedAndGoesWithTheRelease) {
    GrappleRig rig;
    rig.Throw();
    rig.Run(0.02);
    engine::LineRenderer& line = gametest::Must(rig.rope.Get(), "rope");
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_TRUE(Near(line.GetPosition(1), {6, 8, 0}));
    // The start of the line is checked loosely, because the hero has already begun to swing during
    // the step that drew it; the far end is fixed in the world and can be compared closely.
    EXPECT_LT(glm::length(line.GetPosition(0) - engine::Vec3(0.3f, 1.4f, 0)), 0.05f)
        << "the hand, where the hero hangs now";

    rig.g().OnEndDrag();
    rig.Run(0.02);
    EXPECT_EQ(rig.Joint(), nullptr);
    EXPECT_FALSE(rig.g().IsGrappling());
    EXPECT_EQ(line.positionCount(), 0);
    rig.g().OnEndDrag();  // a release with no rope changes nothing
    EXPECT_FALSE(rig.g().IsGrappling());
}

TEST(GrapplingGun, HoldsOutsidePlayOrWithAThrowUnderwayAreIgnored) {
    struct Case {
        const char* what;
        void (*set)(GrappleRig&);
    };
    const Case cases[] = {
        {"a throw not yet landed", [](GrappleRig& r) { r.g().OnBeginHold(); }},
        {"the start menu", [](GrappleRig& r) { r.game().gameState = GameState::Start; }},
        {"a decided level", [](GrappleRig& r) { r.game().gameState = GameState::GameOver; }},
        {"waiting to attack", [](GrappleRig& r) { r.g().SetWaitAttack(true); }},
    };
    // Each case first puts the rig into a state that should refuse a hold. The trigger is then
    // cleared, because the first case makes its state with a hold of its own; if "Throw" is set at
    // the end, the second hold got through.
    for (const Case& c : cases) {
        GrappleRig rig;
        c.set(rig);
        rig.anim().ResetTrigger("Throw");
        rig.g().OnBeginHold();
        EXPECT_FALSE(rig.anim().GetTrigger("Throw")) << c.what;
    }
    // The counterpart to the cases: a fresh rig with nothing in the way. Without it, a gun that
    // refused all holds would pass the loop above.
    GrappleRig rig;
    rig.g().OnBeginHold();
    EXPECT_TRUE(rig.anim().GetTrigger("Throw")) << "a hold in play throws";
    EXPECT_TRUE(rig.g().throwPending());
}

TEST(GrapplingGun, AThrowWithNoPointLeftOrAfterTheFingerIsLiftedAttachesNothing) {
    struct Case {
        const char* what;
        std::vector<engine::Vec3> points;
        bool liftFirst;
    };
    const Case cases[] = {
        {"no point left", {}, false},
        {"lifted before the rope left the hand", {{6, 8, 0}}, true},
    };
    for (const Case& c : cases) {
        GrappleRig rig({0, 0, 0}, c.points);
        rig.g().OnBeginHold();
        // The finger is lifted between the hold and the clip's event, so StartThrow arrives with
        // no hold behind it and must not attach a rope that nobody would release.
        if (c.liftFirst) rig.g().OnEndDrag();
        rig.g().StartThrow();
        EXPECT_EQ(rig.Joint(), nullptr) << c.what;
        EXPECT_FALSE(rig.g().IsGrappling()) << c.what;
        EXPECT_TRUE(rig.g().throwPending()) << c.what << ": the jump still ends in a landing check";
    }
}

TEST(GrapplingGun, ASecondThrowOnOneHoldReplacesTheRope) {
    GrappleRig rig;
    rig.Throw();
    // The clip's event arrives twice during one hold. If the first joint stayed, the hero would
    // hang from two ropes.
    rig.g().StartThrow();
    rig.Run(0.02);
    // Joints are counted after a step, which gives the removal of the old one time to take effect.
    // Joint() would not do here, since it returns one joint however many there are.
    std::vector<engine::SpringJoint*> joints;
    rig.Hero().GetComponents(joints);
    EXPECT_EQ(joints.size(), 1u);
    rig.g().OnEndDrag();
    rig.Run(0.02);
    EXPECT_EQ(rig.Joint(), nullptr) << "the release lets go of every rope";
}

TEST(GrapplingGun, TheLandingRayLooksFifteenMetresDownForALandingRoof) {
    struct Case {
        const char* what;
        float below;  // the roof's top under the ray's origin; 0: no roof
        const char* tag;
        bool lands;
    };
    const Case cases[] = {
        {"a roof 14.5 below", 14.5f, "JumpPlane", true},
        {"a roof 15.5 below, out of reach", 15.5f, "JumpPlane", false},
        {"nothing below", 0.0f, "JumpPlane", false},
        {"the street, untagged", 3.0f, "Untagged", false},
        {"spikes", 3.0f, "Knife", false},
    };
    for (const Case& c : cases) {
        // The hero stands at y = 20 and the ray starts 1 above him, at 21. A roof 14.5 below
        // therefore has its top at 6.5 and one 15.5 below at 5.5, either side of the ray's reach
        // of 15.
        GrappleRig rig({0, 20, 0}, {{6, 28, 0}});
        if (c.below > 0) rig.Roof({0, 21 - c.below, 0}, c.tag);
        // Makes a throw pending without attaching a rope, so the check below can see that EndJump
        // clears it whether the hero lands or dies.
        rig.g().OnBeginHold();
        rig.g().EndJump();
        EXPECT_FALSE(rig.g().throwPending()) << c.what;
        EXPECT_EQ(rig.g().dead(), !c.lands) << c.what;
        EXPECT_EQ(rig.anim().GetTrigger("EndJump"), c.lands) << c.what;
        EXPECT_EQ(rig.Hero().activeSelf(), c.lands) << c.what;
        const engine::GameObject& doll = gametest::Must(rig.doll.Get(), "ragdoll");
        // Checks the doll in the whole hierarchy and not just its own flag: still parented to the
        // hidden hero, it would be switched on and yet not show.
        EXPECT_EQ(doll.activeInHierarchy(), !c.lands) << c.what << ": the ragdoll takes his place";
        EXPECT_EQ(doll.transform().parent(), c.lands ? &rig.Hero().transform() : nullptr) << c.what;
        if (!c.lands) {
            EXPECT_EQ(rig.game().gameState, GameState::GameOver) << c.what;
            // The losing screen is due 5 s after the fall; the clock reads 4.9 s here and 5.1 s
            // after the next run.
            rig.Run(4.9);
            EXPECT_NE(rig.Scene(), "Lose") << c.what << ": not before 5 s";
            rig.Run(0.2);
            EXPECT_EQ(rig.Scene(), "Lose") << c.what;
        }
    }
}

TEST(GrapplingGun, ALandingLetsGoOfTheRopeStraightensTheHeroAndTurnsHimAlongTheCourse) {
    GrappleRig rig({0, 2, 0}, {{6, 9, 0}, {12, 9, 0}});
    rig.Roof({0, 0, 0});
    engine::GameObject& platform = rig.Make("Platform");
    // The hero is given a parent, keeping his place in the world, and below he is made kinematic.
    // A landing has to undo both, and without these lines the checks would pass on a hero who was
    // never attached to anything.
    rig.Hero().transform().SetParent(&platform.transform(), true);
    rig.Throw();  // still hanging from the rope when the jump ends
    rig.Hero().GetComponent<engine::Rigidbody>()->SetKinematic(true);
    rig.g().EndJump();
    EXPECT_FALSE(rig.g().IsGrappling()) << "he lets go to land on the roof below";
    EXPECT_EQ(rig.Hero().transform().parent(), nullptr);
    EXPECT_FALSE(rig.Hero().GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(rig.Hero().GetComponent<engine::Rigidbody>()->useGravity());
    const engine::GameObject& center = *rig.g().centerRotate.Get();
    EXPECT_TRUE(Near(center.transform().localEulerAngles(), {0, 0, 0}));
    // The turn is spread over time, so it is checked after 0.6 s. A yaw of 90 degrees points his
    // forward axis along +x, the way the grapple points run.
    rig.Run(0.6);
    EXPECT_TRUE(
        gametest::SameTurn(rig.Hero().transform().rotation(), engine::FromEuler({0, 90, 0})));
}

TEST(GrapplingGun, EachLandingGivesUpAtMostTheFirstPointAndOnlyOnceItIsPassed) {
    struct Case {
        float heroX;
        std::size_t left;
    };
    // Points at x = 4 and x = 8 over the course.
    const Case cases[] = {
        {3.0f, 2},  // short of the first
        {4.0f, 2},  // level with it is not past it
        {5.0f, 1},
        {9.0f, 1},  // past both: one a landing
    };
    for (const Case& c : cases) {
        GrappleRig rig({c.heroX, 2, 0}, {{4, 9, 0}, {8, 9, 0}});
        // The roof is placed right under the hero, so each case is a proper landing and the count
        // depends on nothing but his x.
        rig.Roof({c.heroX, 0, 0});
        rig.g().EndJump();
        EXPECT_FALSE(rig.g().dead()) << c.heroX;
        ASSERT_EQ(rig.g().listSticks.size(), c.left) << c.heroX;
        // The point that remains at the back is the far one, which shows that points are taken
        // from the front.
        EXPECT_EQ(rig.g().listSticks.back().Get()->transform().position().x, 8.0f) << c.heroX;
        EXPECT_EQ(rig.game().gameState, GameState::Running) << c.heroX << ": a point is left";
    }
}

TEST(GrapplingGun, LandingOnARoofPastTheLastPointWinsOnce) {
    GrappleRig rig({9, 2, 0}, {{8, 9, 0}});
    rig.Roof({9, 0, 0});
    // Remembered before the landing, so the test does not depend on the level the rig starts with.
    const int level = rig.game().currentLevel;
    rig.g().EndJump();
    EXPECT_TRUE(rig.g().listSticks.empty());
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    EXPECT_EQ(rig.game().currentLevel, level + 1);
    // The list is already empty, so a check for "no points left" alone would count a second win
    // here.
    rig.g().EndJump();  // another landing on the last roof passes no second level
    EXPECT_EQ(rig.game().currentLevel, level + 1);
    rig.Run(3.1);
    EXPECT_EQ(rig.Scene(), "Win");
}

TEST(GrapplingGun, ADeadHeroTakesNoHoldAndDiesOnce) {
    GrappleRig rig({0, 20, 0}, {{6, 28, 0}});
    rig.Throw();
    ASSERT_TRUE(rig.g().IsGrappling());
    // With no roof built, the landing ray finds nothing and the end of the jump is a death, even
    // though a rope is holding him.
    rig.g().EndJump();  // over nothing, still on the rope
    EXPECT_TRUE(rig.g().dead());
    EXPECT_FALSE(rig.g().IsGrappling()) << "the rope goes with him";
    // Throw left the trigger set, and no transition consumes it. It is cleared so that the next
    // check sees the new hold and not the old one.
    rig.anim().ResetTrigger("Throw");
    rig.g().OnBeginHold();
    EXPECT_FALSE(rig.anim().GetTrigger("Throw"));
    rig.game().gameState = GameState::Running;  // a second death would report a second loss
    // Die is called directly on a hero who is already dead. The state was put back to Running just
    // before, so a second pass through the death would show as GameOver.
    rig.g().Die();
    EXPECT_EQ(rig.game().gameState, GameState::Running);
}

// --- the launch pad -----------------------------------------------------------------------

struct PadRig : gametest::LevelObjectRig {
    engine::Ref<JumpPlane> pad;
    engine::Ref<engine::Animator> animator;

    // Builds the pad at the origin, turned by the given angles. The direction it throws along
    // follows from this rotation, so the cases steer the launch by nothing else.
    explicit PadRig(engine::Vec3 euler) {
        engine::GameObject& p = Make("Pad");
        p.transform().SetEulerAngles(euler);
        p.AddComponent<engine::BoxCollider>(engine::Vec3(1, 0.3f, 1)).SetTrigger(true);
        engine::Animator& a = p.AddComponent<engine::Animator>();
        a.SetController(GrappleTriggers());
        JumpPlane& j = p.AddComponent<JumpPlane>();
        j.mAnimator = &a;
        pad = &j;
        animator = &a;
    }

    // Something with a free body moving sideways, an item or not.
    engine::GameObject& Thing(bool item, float mass) {
        // Made at (5, 5, 5), far from the pad at the origin, so the physics does not bring them
        // together and the direct call in the test is the one entry that counts.
        engine::GameObject& o = Make(item ? "Coconut" : "Crate", nullptr, {5, 5, 5});
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetMass(mass);
        // Gravity would change the velocity during a step and blur the exact values compared
        // afterwards.
        body.SetUseGravity(false);
        o.AddComponent<engine::BoxCollider>(engine::Vec3(0.3f));
        if (item) o.AddComponent<Item>();
        world.Tick(0.02);
        // Set after the step, so the thing arrives with a known velocity. It is nonzero on each
        // axis, which makes it show whether the pad replaces the old motion or adds to it.
        body.SetVelocity({-2, -3, 1});
        return o;
    }
};

TEST(JumpPlane, AnItemIsThrownUpAndAlongThePadAndAnythingElseOnlyPlaysThePad) {
    struct Case {
        const char* what;
        engine::Vec3 padEuler;
        bool item;
        float mass;
        engine::Vec3 velocity;  // just after entering
    };
    // An item's old velocity is dropped and it gets a push of 7 upwards and 7 along the pad's
    // forward axis, divided by its mass: mass 2 gives 3.5 each way. A pad facing up has both
    // pushes in one direction, so they add to 14. A thing that is no item keeps (-2, -3, 1).
    const Case cases[] = {
        {"facing +x", {0, 90, 0}, true, 1.0f, {7, 7, 0}},
        {"facing +z, a heavier item", {0, 0, 0}, true, 2.0f, {0, 3.5f, 3.5f}},
        {"facing up", {-90, 0, 0}, true, 1.0f, {0, 14, 0}},
        {"not an item", {0, 90, 0}, false, 1.0f, {-2, -3, 1}},
    };
    for (const Case& c : cases) {
        PadRig rig(c.padEuler);
        engine::GameObject& thing = rig.Thing(c.item, c.mass);
        JumpPlane& pad = gametest::Must(rig.pad.Get(), "pad");
        // Calls the handler directly, with no step in between, so the velocity read below is
        // exactly what the pad set.
        pad.OnTriggerEnter(gametest::Must(thing.GetComponent<engine::Collider>(), "collider"));
        EXPECT_TRUE(gametest::Must(rig.animator.Get(), "animator").GetTrigger("Jump")) << c.what;
        const engine::Rigidbody& body =
            gametest::Must(thing.GetComponent<engine::Rigidbody>(), "body");
        EXPECT_TRUE(Near(body.velocity(), c.velocity, 1e-3f)) << c.what;
    }
}

TEST(JumpPlane, AnItemFallingOntoThePadIsLaunched) {
    // Here the physics raises the trigger itself. The pad's top is at 0.15 and the coconut's
    // underside starts at 0.85, so under earth gravity it falls for about 0.4 s, inside the 0.8 s
    // that the loop runs.
    PadRig rig({0, 90, 0});
    engine::GameObject& coconut = rig.Make("Coconut", nullptr, {0, 1, 0});
    coconut.AddComponent<engine::Rigidbody>();
    coconut.AddComponent<engine::BoxCollider>(engine::Vec3(0.3f));
    coconut.AddComponent<Item>();
    // Starting from 0 keeps the downward speed of the fall out of the result.
    float fastestUp = 0, fastestAlong = 0;
    for (int i = 0; i < 40; ++i) {
        rig.world.Tick(0.02);
        const engine::Vec3 v = coconut.GetComponent<engine::Rigidbody>()->velocity();
        // The peak is kept, because gravity starts eating into the upward speed right after the
        // launch. A bound of 6 against a push of 7 allows for that loss before the first reading.
        fastestUp = std::max(fastestUp, v.y);
        fastestAlong = std::max(fastestAlong, v.x);
    }
    EXPECT_GT(fastestUp, 6.0f);
    EXPECT_GT(fastestAlong, 6.0f);
}

}  // namespace
