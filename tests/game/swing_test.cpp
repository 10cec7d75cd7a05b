// The swing controller and the planks that give way, on a small course built in code: the
// hold and the release in each state, the rope's joint, landings and the grapple points they
// pass, the jump to the goal and the pounce, birds, spikes, and the swing's physics (a
// pendulum that keeps its energy, a landing that never falls through the platform).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/modes/BrokenPlank.h"
#include "game/modes/SpiderGrapping.h"
#include "game/modes/ThiefRun.h"
#include "game/ui/GUIManager.h"
#include "tests/game/LevelObjectRig.h"
#include "tests/game/ShippedScenes.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;
using gametest::Must;
using gametest::Near;

namespace {

// Energy() adds height times this value, so it has to equal the gravity the simulation applies;
// otherwise the sum would change with height even in a perfect swing.
constexpr float GRAVITY = 9.81f;

// Every trigger the hero and the thief are sent; nothing consumes them.
std::shared_ptr<const engine::AnimatorController> Puppet() {
    // Parsed once and shared by every animator in these tests. The single state has no
    // transitions, so a trigger stays set until a test resets it and can be read long after it was
    // fired.
    static const auto controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
          "parameters": [
            {"name": "Throw", "type": "trigger"}, {"name": "EndJump", "type": "trigger"},
            {"name": "JumpGoal", "type": "trigger"}, {"name": "JumpAttack", "type": "trigger"},
            {"name": "Bravo", "type": "trigger"}, {"name": "Fall", "type": "trigger"},
            {"name": "Speed", "type": "float", "default": 0}],
          "clips": [{"name": "still", "length": 1, "loop": true}],
          "layers": [{"states": [{"name": "Still", "clip": "still"}]}]})",
                                                   "swing.controller.json", error);
        // A mistake in the JSON is reported as a test failure together with the parser's message,
        // and the null controller is still returned.
        if (!c) ADD_FAILURE() << error;
        return c;
    }();
    return controller;
}

// A hero on a platform at the origin, grapple points given by the case, a thief running far
// ahead, a level manager and the level screen's two panels.
struct SwingRig : gametest::LevelObjectRig {
    // The members depend on each other in this order: an object has to be declared before the
    // components and children that are put on it.
    GameObject& hero = Make("Hero");
    engine::Rigidbody& body = hero.AddComponent<engine::Rigidbody>();
    SpiderGrapping& swing = hero.AddComponent<SpiderGrapping>();
    engine::Animator& heroAnim = PuppetOn(hero);
    GameObject& hand = Make("Hand", &hero, {0, 1.5f, 0});
    GameObject& ropeRoot = Make("RopeRoot", &hand, {0, 1.5f, 0});
    GameObject& line = Make("RopeLine");
    GameObject& ragdoll = Make("Ragdoll", &hero);
    GameObject& thiefObject = Make("Thief", nullptr, {200, 0, 0});
    ThiefRun& thief = thiefObject.AddComponent<ThiefRun>();
    engine::Animator& thiefAnim = PuppetOn(thiefObject);
    GameObject& cameraObject = Make("Camera", nullptr, {0, 3, -12});
    CameraControl& camera = cameraObject.AddComponent<CameraControl>();
    GameObject& gui = Make("GUI");
    GameObject& ingame = Make("Ingame", &gui);
    GameObject& losePanel = MakeHidden("LosePanel", &gui);

    SwingRig() {
        body.SetMass(2.0f);  // so an impulse of 1 is a change of 0.5
        // He cannot tip over and stays at one z, so the whole course is played in the x-y plane
        // and positions can be compared in two dimensions.
        body.SetConstraints(engine::FREEZE_ROTATION | engine::FREEZE_POSITION_Z);
        auto& capsule = hero.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        // Half the height of 1.8 puts the bottom of the capsule at the hero's own origin, so a
        // position with y = 0 means feet on a platform whose top is at 0.
        capsule.SetCenter({0, 0.9f, 0});
        // The trigger sphere sits on a child, so asking the hero himself for a Collider gives the
        // capsule, the one that a hold switches off.
        auto& sensor = Make("Sensor", &hero).AddComponent<engine::SphereCollider>();
        sensor.SetTrigger(true);
        sensor.SetRadius(0.4f);
        sensor.SetCenter({0, 1.0f, 0});
        hero.transform().SetEulerAngles(SpiderGrapping::FACE_COURSE);
        ragdoll.SetActive(false);
        line.AddComponent<engine::LineRenderer>();
        thief.mAnimator = &thiefAnim;
        // With the goal far away and no speed, the thief stays where a case puts him and cannot
        // escape in the middle of a test.
        thief.pointGoalX = 1000.0f;
        thief.speed = 0.0f;
        swing.mAnimator = &heroAnim;
        swing.mRigidbody = &body;
        swing.spiderRope = &hand;
        swing.ropeRoot = &ropeRoot;
        swing.ragdoll = &ragdoll;
        swing.thiefRun = &thief;
        swing.thief = &thiefObject;
        swing.lr = line.GetComponent<engine::LineRenderer>();
        swing.mCam = &camera;
        swing.mCamera = &cameraObject;
        swing.pointGoal = {40, 0, 0};
        Make("Level").AddComponent<LevelManager>().listCondition.push_back(
            Condition{"Swing after him", {}});
        GUIManager& screen = gui.AddComponent<GUIManager>();
        screen.ingame = &ingame;
        screen.losePanel = &losePanel;
        ropeRoot.SetActive(false);
        // Every start (the level manager's sets the state to Start), then play.
        world.Tick(0.02);
        game().gameState = GameState::Running;
    }

    engine::Animator& PuppetOn(GameObject& o) {
        engine::Animator& a = o.AddComponent<engine::Animator>();
        a.SetController(Puppet());
        return a;
    }
    // Points are used from the front of the list, so a test has to add them in the order in which
    // the hero meets them.
    GameObject& Point(Vec3 at) {
        GameObject& p = Make("Point", nullptr, at);
        swing.listSticks.emplace_back(&p);
        return p;
    }
    // The default tag is the one that ends a flight; a case passes another tag to get an obstacle
    // that does not.
    GameObject& Platform(Vec3 centre, Vec3 size, const std::string& tag = "JumpPlane") {
        GameObject& p = Make("Platform", nullptr, centre);
        p.SetTag(tag);
        p.AddComponent<engine::BoxCollider>().SetSize(size);
        return p;
    }
    // Hold, and the throw clip's call.
    void Throw() {
        // The puppet's clip has no events, so StartThrow is called by hand where the real throw
        // clip would do it. Tests that need a hold without a rope call OnBeginHold alone.
        swing.OnBeginHold();
        swing.StartThrow();
    }
    void Frame() { world.Tick(0.02); }
    bool Fired(engine::Animator& a, const char* trigger) { return a.GetTrigger(trigger); }
};

// --- the hold and the release ------------------------------------------------------------------

TEST(SwingHold, AHoldIsIgnoredWithNoPointLeftInFlightAfterDeathOrOutOfPlay) {
    struct Case {
        const char* name;
        void (*setUp)(SwingRig&);
    } cases[] = {
        {"every point passed", [](SwingRig& r) { r.swing.listSticks.clear(); }},
        {"flying after a release",
         [](SwingRig& r) {
             // After a throw and a release he stays in flight until a landing, and no platform is
             // touched here.
             r.Throw();
             r.swing.OnEndDrag();
         }},
        {"dead", [](SwingRig& r) { r.swing.Die(); }},
        {"before play", [](SwingRig& r) { r.game().gameState = GameState::Start; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwingRig r;
        r.Point({3, 6, 0});
        r.Frame();
        c.setUp(r);
        // One of the setups has already thrown and left the trigger set, so it is cleared before
        // the hold under test. The kinematic flag is read after the setup for the same reason: the
        // setups leave the body in different states.
        r.heroAnim.ResetTrigger("Throw");
        const bool wasKinematic = r.body.isKinematic();
        r.swing.OnBeginHold();
        EXPECT_FALSE(r.swing.isPress());
        EXPECT_FALSE(r.Fired(r.heroAnim, "Throw"));
        EXPECT_EQ(r.body.isKinematic(), wasKinematic) << "the body is left as it was";
    }
}

TEST(SwingHold, AHoldFreezesHimAndAReleaseBeforeTheThrowDropsHimWithoutAPush) {
    SwingRig r;
    r.Point({3, 6, 0});
    r.Frame();
    // He is turned away from the course so that the rotation checked at the end must come from the
    // release turning him back.
    r.hero.transform().SetEulerAngles({0, 30, 0});
    r.swing.OnBeginHold();
    EXPECT_TRUE(r.swing.isPress());
    EXPECT_TRUE(r.body.isKinematic());
    EXPECT_FALSE(r.body.useGravity());
    EXPECT_FALSE(Must(r.hero.GetComponent<engine::Collider>(), "capsule").enabled());
    EXPECT_TRUE(r.Fired(r.heroAnim, "Throw"));

    // The release happens before a joint exists, so the body gets its gravity and freedom back but
    // no push. The velocity is read without a frame in between, or gravity would already show in
    // it.
    r.swing.OnEndDrag();  // the clip never called StartThrow
    EXPECT_FALSE(r.swing.isPress());
    EXPECT_EQ(r.swing.joint(), nullptr);
    EXPECT_FALSE(r.body.isKinematic());
    EXPECT_TRUE(r.body.useGravity());
    EXPECT_TRUE(r.Fired(r.heroAnim, "EndJump"));
    EXPECT_TRUE(Near(r.body.velocity(), Vec3(0.0f))) << "no impulse";
    r.Run(0.6);
    EXPECT_TRUE(gametest::SameTurn(r.hero.transform().rotation(),
                                   engine::FromEuler(SpiderGrapping::FACE_COURSE)));
    EXPECT_EQ(r.swing.listSticks.size(), 1u) << "a point ahead of him stays";
    r.swing.OnBeginHold();
    EXPECT_TRUE(r.swing.isPress()) << "and he may hold again at once";
}

TEST(SwingHold, TheRopeAttachesWithLimitsFromTheDistanceAndPushesHimForward) {
    SwingRig r;
    // A 6-8-10 triangle: the limits are shares of the distance of 10, 0.7 of it for the longest
    // (7) and 0.25 for the shortest (2.5).
    r.Point({6, 8, 0});  // 10 from the hero's feet
    // No frame runs between placing him and throwing, so he has not begun to fall and the distance
    // is exactly 10.
    r.hero.transform().SetPosition({0, 0, 0});
    r.Throw();
    engine::SpringJoint& joint = Must(r.swing.joint(), "joint");
    EXPECT_FLOAT_EQ(joint.maxDistance(), 7.0f);
    EXPECT_FLOAT_EQ(joint.minDistance(), 2.5f);
    EXPECT_FLOAT_EQ(joint.spring(), 10.0f);
    EXPECT_FLOAT_EQ(joint.damper(), 1.0f);
    EXPECT_FLOAT_EQ(joint.massScale(), 4.5f);
    EXPECT_TRUE(Near(joint.connectedAnchor(), {6, 8, 0}));
    EXPECT_TRUE(r.swing.isGrapping());
    EXPECT_TRUE(r.ropeRoot.activeSelf());
    // The push is an impulse, so the mass divides it: 3 / 2 gives 1.5 along the course.
    EXPECT_TRUE(Near(r.body.velocity(), {1.5f, 0, 0})) << "3 along his forward, mass 2";
    EXPECT_TRUE(Near(r.swing.currentGrapplePosition(), r.ropeRoot.transform().position()))
        << "the drawn rope starts at no length";
}

TEST(SwingHold, TheDrawnRopeRunsFromTheHandAndItsFarEndEasesToThePoint) {
    SwingRig r;
    r.Point({6, 8, 0});
    r.Frame();
    r.Throw();
    engine::LineRenderer& line = Must(r.swing.lr.Get(), "line");
    float before = glm::length(r.swing.currentGrapplePosition() - Vec3(6, 8, 0));
    // The gap to the grapple point has to shrink on every frame, while the near end follows the
    // hand, which itself moves with the swing. A rope drawn from a stored start would come loose
    // from him.
    for (int i = 0; i < 5; ++i) {
        r.Frame();
        ASSERT_EQ(line.positionCount(), 2);
        EXPECT_TRUE(Near(line.GetPosition(0), r.ropeRoot.transform().position()));
        const float now = glm::length(r.swing.currentGrapplePosition() - Vec3(6, 8, 0));
        EXPECT_LT(now, before);
        before = now;
    }
    r.Run(1.0);
    EXPECT_TRUE(Near(line.GetPosition(1), {6, 8, 0}, 1e-2f));
    r.swing.OnEndDrag();
    // Setting the count to zero removes the drawn line. Without it the last two points would stay
    // on screen after the rope is gone.
    EXPECT_EQ(line.positionCount(), 0);
    EXPECT_FALSE(r.ropeRoot.activeSelf());
}

TEST(SwingHold, AReleaseOnTheRopePushesByOneAlongTheMotionAndNotAtAll) {
    struct Case {
        const char* name;
        // The push of 1 on a mass of 2 adds 0.5 in the direction of motion. At (3, -4) the speed
        // is 5 and the direction (0.6, -0.8), which gives (3.3, -4.4). A body almost at rest has
        // no usable direction, and the last two moving cases show the cut-off between 5e-6 and
        // 2e-5.
        Vec3 velocity, expected;
    } cases[] = {
        {"moving", {3, -4, 0}, {3.3f, -4.4f, 0}},  // + 0.5 along (0.6, -0.8)
        {"just moving", {2e-5f, 0, 0}, {0.50002f, 0, 0}},
        {"at rest", {0, 0, 0}, {0, 0, 0}},
        {"as good as at rest", {5e-6f, 0, 0}, {5e-6f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwingRig r;
        r.Point({6, 8, 0});
        r.Frame();
        r.Throw();
        r.Frame();
        // The velocity is set after the frame and right before the release, so neither gravity nor
        // the rope can alter it before the push is measured.
        r.body.SetVelocity(c.velocity);
        r.swing.OnEndDrag();
        EXPECT_EQ(r.swing.joint(), nullptr);
        EXPECT_TRUE(r.swing.isGrapping()) << "he flies until he lands";
        EXPECT_TRUE(Near(r.body.velocity(), c.expected, 1e-5f));
    }
}

// --- landing -----------------------------------------------------------------------------------

TEST(SwingLanding, APlatformTouchedOnTheRopeIsNoLandingTheOneAfterTheReleaseIs) {
    SwingRig r;
    r.Point({3, 6, 0});
    GameObject& platform = r.Platform({6, -0.5f, 0}, {2, 1, 2});
    GameObject& wall = r.Platform({6, 3, 0}, {1, 1, 1}, "Untagged");
    r.Frame();
    r.Throw();
    // The contact is delivered by hand, so the test depends on neither the bodies really meeting
    // nor the time that would take. While the joint exists, such a contact does not end the swing.
    gametest::Touch(r.swing, platform);
    EXPECT_TRUE(r.swing.isGrapping()) << "still swinging";
    EXPECT_NE(r.swing.joint(), nullptr);
    r.swing.OnEndDrag();
    gametest::Touch(r.swing, wall);
    EXPECT_TRUE(r.swing.isGrapping()) << "only a JumpPlane ends a flight";
    gametest::Touch(r.swing, platform);
    EXPECT_FALSE(r.swing.isGrapping());
    // Becoming a child of the platform makes him move with it, so its transform has to outlive the
    // ride or he must be let go first.
    EXPECT_EQ(r.hero.transform().parent(), &platform.transform()) << "he rides the platform";
    EXPECT_TRUE(r.Fired(r.heroAnim, "EndJump"));
}

TEST(SwingLanding, ALandingPastTwoPointsRemovesBothInOneWalk) {
    SwingRig r;
    r.Point({1, 6, 0});
    r.Point({2, 6, 0});
    GameObject& ahead = r.Point({10, 6, 0});
    GameObject& platform = r.Platform({3, -0.5f, 0}, {2, 1, 2});
    r.Frame();
    r.Throw();
    r.swing.OnEndDrag();
    // At x = 3 he is past the points at 1 and 2 but short of the one at 10. Both have to go in one
    // landing, so removing an entry must not make the walk skip the next.
    r.hero.transform().SetPosition({3, 0, 0});
    gametest::Touch(r.swing, platform);
    ASSERT_EQ(r.swing.listSticks.size(), 1u);
    EXPECT_EQ(r.swing.listSticks[0].Get(), &ahead);
    // The run to the goal is scheduled when the list becomes empty, and one point is still ahead.
    EXPECT_FALSE(r.swing.IsInvoking("RunToGoal"));
}

TEST(SwingLanding, AGrapplePointThatIsGoneHoldsNoRopeAndIsDroppedAtTheRelease) {
    SwingRig r;
    GameObject& gone = r.Point({3, 6, 0});
    GameObject& next = r.Point({8, 6, 0});
    // The frame after Destroy lets the object go, which leaves an empty reference at the front of
    // the list.
    r.world.Destroy(gone);
    r.Frame();
    r.Throw();
    EXPECT_EQ(r.swing.joint(), nullptr);
    EXPECT_FALSE(r.swing.isGrapping());
    // The release removes the empty entry, so the next hold reaches the point at x = 8. If it
    // stayed in front, every later throw would find no point and he could not go on.
    r.swing.OnEndDrag();
    ASSERT_EQ(r.swing.listSticks.size(), 1u);
    EXPECT_EQ(r.swing.listSticks[0].Get(), &next);
    r.Throw();
    ASSERT_NE(r.swing.joint(), nullptr);
    EXPECT_TRUE(Near(r.swing.joint()->connectedAnchor(), {8, 6, 0}));
}

// --- breaking planks ---------------------------------------------------------------------------

struct PlankRig : SwingRig {
    // The plank carries the default "JumpPlane" tag, so touching it after a release is a proper
    // landing. Its pieces and its panel are hidden children, switched on by the break and by the
    // count.
    GameObject& plank = Platform({0, -0.5f, 0}, {2, 1, 2});
    BrokenPlank& breaks = plank.AddComponent<BrokenPlank>();
    GameObject& pieces = MakeHidden("Pieces", &plank);
    GameObject& panel = MakeHidden("Panel", &plank);
    GameObject& frame = Make("Frame", &panel);
    engine::Text& label = Make("Label", &frame).AddComponent<engine::Text>();

    PlankRig() {
        breaks.brokenObject = &pieces;
        breaks.timeBroken = 2.0f;
        breaks.lblTime = &label;
        // This point stays ahead of him, so landing on the plank does not also empty the list and
        // start the jump to the goal.
        Point({8, 6, 0});
    }
    // The release comes before the touch because a contact made on the rope is no landing and
    // would not start the count.
    void LandOnPlank() {
        Throw();
        swing.OnEndDrag();
        gametest::Touch(swing, plank);
    }
};

TEST(BrokenPlankCount, TheLabelCountsFromFourAndThePlankGivesWayAtItsTime) {
    PlankRig r;
    r.breaks.timeBroken = 6.0f;
    r.Frame();
    r.LandOnPlank();
    EXPECT_EQ(r.swing.plank(), &r.breaks);
    EXPECT_EQ(r.hero.transform().parent(), nullptr) << "not carried off with the pieces";
    EXPECT_TRUE(r.panel.activeSelf());
    struct Step {
        double after;  // seconds since the previous step
        const char* label;
    } steps[] = {{0.02, "3"}, {1.0, "2"}, {1.0, "1"}, {1.0, "0"}, {1.0, "0"}, {1.0, "-1"}};
    // The texts fit 4 minus the elapsed time, cut towards zero: 3.98 reads "3", 0.98 reads "0",
    // -0.02 reads "0" again and -1.02 reads "-1". The label runs on its own scale and does not
    // depend on timeBroken, here 6.
    for (const Step& s : steps) {
        r.Run(s.after);
        EXPECT_EQ(r.label.text(), s.label) << "at " << r.world.time().time();
    }
    EXPECT_TRUE(r.plank.activeSelf());
    // That makes 6.02 seconds in all, just past timeBroken.
    r.Run(1.0);
    EXPECT_FALSE(r.plank.activeSelf());
    // The pieces were children of the plank, so they must be detached before it is switched off,
    // or they would be hidden together with it.
    EXPECT_TRUE(r.pieces.activeInHierarchy());
    EXPECT_EQ(r.pieces.transform().parent(), nullptr);
}

TEST(BrokenPlankCount, AThrowInTimeStopsTheCountAndTheNextLandingStartsItAfresh) {
    PlankRig r;
    r.Frame();
    r.LandOnPlank();
    r.Run(1.5);
    r.Throw();  // off the plank before its 2 s
    EXPECT_FALSE(r.breaks.isActive());
    EXPECT_FALSE(r.panel.activeSelf());
    EXPECT_EQ(r.swing.plank(), nullptr);
    // 1.5 + 1.0 would take the old count to 2.5, past its 2 seconds, so a count that had only been
    // hidden would break the plank here.
    r.Run(1.0);
    EXPECT_TRUE(r.plank.activeSelf()) << "a stopped count never breaks it";
    r.swing.OnEndDrag();
    gametest::Touch(r.swing, r.plank);
    // A count that resumed from 1.5 would run out after half a second. The plank holding for
    // another 1.5 shows that it began again at zero, and the 0.6 after that takes it to 2.1.
    r.Run(1.5);
    EXPECT_TRUE(r.plank.activeSelf()) << "1.5 s into a fresh count";
    r.Run(0.6);
    EXPECT_FALSE(r.plank.activeSelf());
}

// --- the goal and the pounce -------------------------------------------------------------------

// The last point passed on a landing at x = 5; the goal at x = 40.
struct GoalRig : SwingRig {
    GameObject& platform = Platform({5, -0.5f, 0}, {2, 1, 2});

    // The single point lies before the landing at x = 5, so that landing empties the list and the
    // goal sequence begins.
    GoalRig() { Point({3, 6, 0}); }
    void PassLastPoint() {
        Frame();
        Throw();
        swing.OnEndDrag();
        // He is moved past the point before the contact is reported, because the landing compares
        // his position with the points.
        hero.transform().SetPosition({5, 0, 0});
        gametest::Touch(swing, platform);
    }
};

TEST(SwingGoal, TheGoalJumpRunsOnceHalfASecondAfterTheLastPoint) {
    GoalRig r;
    r.PassLastPoint();
    EXPECT_TRUE(r.swing.listSticks.empty());
    // 0.46 and then 0.06 more bracket the half-second delay, one check on either side of it.
    r.Run(0.46);
    EXPECT_FALSE(r.swing.isDead());
    EXPECT_FALSE(r.Fired(r.heroAnim, "JumpGoal"));
    r.Run(0.06);
    EXPECT_TRUE(r.swing.isDead()) << "input is off from here";
    EXPECT_TRUE(r.Fired(r.heroAnim, "JumpGoal"));
    EXPECT_TRUE(r.body.isKinematic());
    // Triggers are never consumed here, so this one is cleared to make a second jump visible if
    // the extra landing were to schedule one.
    r.heroAnim.ResetTrigger("JumpGoal");
    // Another landing (he is kinematic now, but the contact may still come) schedules no second.
    gametest::Touch(r.swing, r.platform);
    r.Run(2.0);
    EXPECT_FALSE(r.Fired(r.heroAnim, "JumpGoal"));
    EXPECT_TRUE(Near(r.hero.transform().position(), r.swing.pointGoal));
    EXPECT_TRUE(r.swing.waitAttack());
}

TEST(SwingGoal, AThiefStillBehindAtTheGoalIsPutAheadOfIt) {
    struct Case {
        // With the goal at 100 the limit is 82, that is 18 short of it. A thief below the limit is
        // set on it (81.9 becomes 82), while one at 82 or beyond keeps his place. His y and z stay
        // as they were.
        float thiefX, expectedX;
    } cases[] = {{70, 82}, {81.9f, 82}, {82, 82}, {90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thiefX);
        GoalRig r;
        r.swing.pointGoal = {100, 0, 0};
        r.thiefObject.transform().SetPosition({c.thiefX, 0.5f, 5});
        r.PassLastPoint();
        // Covers the half-second wait and the whole jump, so he is standing at the goal when the
        // thief is checked.
        r.Run(2.1);
        ASSERT_TRUE(r.swing.waitAttack());
        EXPECT_TRUE(Near(r.thiefObject.transform().position(), {c.expectedX, 0.5f, 5}));
    }
}

TEST(SwingGoal, AThiefWhoGotAwayLeavesHimStandingAtTheGoal) {
    GoalRig r;
    r.PassLastPoint();
    // The thief stops running after the landing but before the goal jump has ended, so the hero
    // finds out on arrival: he still completes the jump but never begins to wait for the pounce.
    r.thief.isRunning = false;
    r.Run(2.1);
    EXPECT_FALSE(r.swing.waitAttack());
    EXPECT_TRUE(Near(r.hero.transform().position(), r.swing.pointGoal));
}

TEST(SwingGoal, ThePounceNeedsTheThiefStrictlyWithinOneBehindHim) {
    struct Case {
        // Both ends are excluded. At 1.0 the thief is still too far off, and at 0 or below he is
        // level with the hero or already past him, so 0.99 and 0.5 are the cases that pounce.
        float behind;  // hero x minus thief x
        bool pounces;
    } cases[] = {{1.0f, false}, {0.99f, true}, {0.5f, true}, {0.0f, false}, {-0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behind);
        GoalRig r;
        r.swing.pointGoal = {90, 0, 0};
        r.PassLastPoint();
        r.Run(2.1);
        ASSERT_TRUE(r.swing.waitAttack());
        r.thiefObject.transform().SetPosition({90 - c.behind, 0, 5});
        // One frame is enough, since the distance is tested during the update while he waits. The
        // thief's z of 5 plays no part; only the x values are compared.
        r.Frame();
        EXPECT_EQ(r.thief.felled(), c.pounces);
        EXPECT_EQ(r.Fired(r.heroAnim, "JumpAttack"), c.pounces);
        EXPECT_EQ(r.thief.isRunning, !c.pounces);
    }
}

TEST(SwingGoal, TheFinalBlowWinsTheLevel) {
    GoalRig r;
    // Called directly, as the pounce clip would do at its last event. The current level goes from
    // 1 to 2, which is what separates a win from a loss, because both end in GameOver.
    r.swing.HitFinal();
    EXPECT_EQ(r.game().gameState, GameState::GameOver);
    EXPECT_EQ(r.game().currentLevel, 2) << "the level is passed";
}

// --- hazards -----------------------------------------------------------------------------------

TEST(SwingHazards, ABirdKnocksHimOffTheRopeOrDropsHimStraightDownInFlight) {
    struct Case {
        const char* name;
        bool released;
    } cases[] = {{"on the rope", false}, {"flying after a release", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwingRig r;
        r.Point({6, 8, 0});
        GameObject& bird = r.Make("Bird", nullptr, {50, 50, 0});
        bird.SetTag("Bird");
        engine::BoxCollider& volume = bird.AddComponent<engine::BoxCollider>();
        volume.SetTrigger(true);
        r.Frame();
        r.Throw();
        r.Run(0.2);
        if (c.released) r.swing.OnEndDrag();
        // The overlap is reported by hand while the bird itself stays far away at (50, 50), so the
        // physics cannot report it a second time.
        r.swing.OnTriggerEnter(volume);
        EXPECT_FALSE(volume.enabled()) << "one knock a crossing";
        EXPECT_FALSE(r.swing.isPress());
        EXPECT_EQ(r.swing.joint(), nullptr);
        // Knocked off the rope he counts as flying, as after a normal release, and needs a landing
        // before the next hold. Hit while already in flight, he loses his speed and the flying
        // state, so he may hold again at once.
        EXPECT_EQ(r.swing.isGrapping(), c.released ? false : true);
        if (!c.released) continue;
        EXPECT_TRUE(Near(r.body.velocity(), Vec3(0.0f))) << "straight down from here";
        r.swing.OnBeginHold();
        EXPECT_TRUE(r.swing.isPress()) << "a new hold at once";
    }
}

TEST(SwingHazards, SpikesKillHimAndTheLosePanelComesFiveSecondsLater) {
    SwingRig r;
    r.Point({6, 8, 0});
    GameObject& spikes = r.Make("Spikes", nullptr, {50, 50, 0});
    spikes.SetTag("Knife");
    engine::BoxCollider& volume = spikes.AddComponent<engine::BoxCollider>();
    volume.SetTrigger(true);
    r.Frame();
    r.Throw();
    // Death reaches well beyond the hero: the thief cheers, the camera changes mode and the game
    // ends with a reason, all within this call, since no frame runs before the checks.
    r.swing.OnTriggerEnter(volume);
    EXPECT_TRUE(r.swing.isDead());
    EXPECT_FALSE(r.hero.activeSelf());
    EXPECT_TRUE(r.ragdoll.activeSelf());
    // The ragdoll was his child, so it has to be detached before he is deactivated, or the body
    // would disappear with him.
    EXPECT_EQ(r.ragdoll.transform().parent(), nullptr);
    EXPECT_TRUE(r.camera.isAutoFollow);
    EXPECT_TRUE(r.Fired(r.thiefAnim, "Bravo"));
    EXPECT_EQ(r.game().gameState, GameState::GameOver);
    EXPECT_EQ(r.game().loseReason(), LoseReason::Deadly);
    // 4.9 and 0.2 bracket the five seconds. The delay has to keep running although the hero who
    // started it is inactive.
    r.Run(4.9);
    EXPECT_FALSE(r.losePanel.activeSelf());
    r.Run(0.2);
    EXPECT_TRUE(r.losePanel.activeSelf());
    EXPECT_FALSE(r.ingame.activeSelf());
    EXPECT_EQ(r.game().currentLevel, 1) << "a loss passes nothing";
}

TEST(SwingHazards, TheProgressBarRunsFromHisStartToTheGoal) {
    SwingRig r;
    GameObject& bar = r.Make("Bar");
    engine::Slider& slider = bar.AddComponent<engine::Slider>();
    r.swing.sliderRun = &slider;
    r.swing.pointGoal = {50, 0, 0};
    // The first frame fixes his starting x, here 0, as the empty end of the bar. From there 20 of
    // the 50 to the goal gives 20 / 50 = 0.4.
    r.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    r.hero.transform().SetPosition({20, 0, 0});
    r.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 0.4f);
}

// --- the shipped hero ----------------------------------------------------------------------

// The swing hero as a level holds him: his animator on the root (where the controller gets
// the clips' calls) animates his figure, the throw clip attaches the rope and the pounce clip
// strikes and wins.
TEST(SwingHeroPrefab, HisClipsAnimateHisFigureAndCallTheController) {
    gametest::ShippedScenes s;
    s.Open("Level7");
    GameObject& hero = Must(s.world.Find("SwingHero"), "SwingHero");
    const engine::Animator& animator = Must(hero.GetComponent<engine::Animator>(), "animator");
    const auto& controller = Must(animator.controller().get(), "controller");
    EXPECT_EQ(controller.assetPath(), "controllers/swing.controller.json");
    // The clips address the bones by path from the hero. A renamed or moved node would leave its
    // curves without a target and that part of him still, with no other sign of it.
    for (const std::string& path : controller.nodePaths())
        EXPECT_NE(hero.transform().Find(path), nullptr) << "no node '" << path << "'";
    const engine::ComponentType& type =
        Must(hero.GetComponent<SpiderGrapping>(), "controller").type();
    std::vector<std::string> calls;
    for (const engine::AnimationClip& clip : controller.clips())
        for (const engine::AnimationEvent& e : clip.events) {
            // Events name their operation as text, so a renamed method is caught here and not by
            // the compiler.
            EXPECT_NE(type.FindOperation(e.operation), nullptr) << clip.name << ": " << e.operation;
            calls.push_back(clip.name + ":" + e.operation);
        }
    // The exact list also fixes the order, with Hit before HitFinal, and rules out a clip that has
    // lost an event or gained an extra one.
    EXPECT_EQ(calls, (std::vector<std::string>{"swing_throw:StartThrow", "swing_pounce:Hit",
                                               "swing_pounce:HitFinal"}));
}

// --- the physics of a swing --------------------------------------------------------------------

// Energy per unit mass: speed and height of the body's centre.
float Energy(const engine::Rigidbody& body) {
    // The mass is left out of both terms, so the result can be compared directly with gravity
    // times a length.
    const Vec3 v = body.velocity();
    return 0.5f * glm::dot(v, v) + GRAVITY * body.position().y;
}

TEST(SwingPhysics, ASwingKeepsItsEnergyThroughTheArc) {
    SwingRig r;
    r.Point({4, 6, 0});
    r.Frame();
    r.Throw();
    r.Run(0.3);  // the rope takes up its slack
    // The starting values lie beyond anything the swing can reach, so the first frame replaces all
    // four.
    float low = 1e9f, high = -1e9f;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 150; ++i) {  // three seconds: more than a full swing there and back
        r.Frame();
        const float e = Energy(r.body);
        low = std::min(low, e);
        high = std::max(high, e);
        lowest = std::min(lowest, r.body.position().y);
        // Despite its name, highest holds the greatest x and not a height: it shows how far he
        // swings beyond the point, while lowest is a y.
        highest = std::max(highest, r.body.position().x);
    }
    EXPECT_LT(lowest, 6.0f - 4.0f) << "he swings under the point";
    EXPECT_GT(highest, 4.0f + 1.0f) << "and out beyond it";
    // Within 3% of what a fall through the rope's whole length would give.
    const float rope = Must(r.swing.joint(), "joint").maxDistance();
    // He starts about 7.2 from the point, so the rope is about 5 long and the allowed drift is
    // 0.03 x 9.81 x 5, close to 1.5.
    EXPECT_LT(high - low, 0.03f * GRAVITY * rope) << "energy from " << low << " to " << high;
}

TEST(SwingPhysics, TheFastestLandingNeverFallsThroughAPlatform) {
    // The fastest landing of the shipped courses comes at about 8.7 m/s (5.8 across, 6.5
    // down); these are up to three times that, and steeper. At 25 m/s he moves 0.5 a step,
    // more than the platform is thick.
    struct Case {
        Vec3 velocity;
    } cases[] = {{{8, -8, 0}}, {{4, -16, 0}}, {{0, -25, 0}}, {{14, -4, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity.y);
        SwingRig r;
        // This point stays far ahead of every case, so the landing does not empty the list and the
        // goal jump cannot move him while his height is checked.
        r.Point({60, 8, 0});
        // Centre -0.2 and thickness 0.4 put the top at y = 0. At 25 m/s one step of 0.02 covers
        // 0.5, so a check made only at the end of each step could find him on either side and
        // never inside.
        GameObject& platform = r.Platform({0, -0.2f, 0}, {40, 0.4f, 2});
        r.hero.transform().SetPosition({0, 2, 0});
        r.Frame();
        r.Throw();
        r.swing.OnEndDrag();
        // Set after the release, which has its own effect on the motion, so he falls with exactly
        // the speed of the case.
        r.body.SetVelocity(c.velocity);
        // The loop stops at the landing, with 60 frames, or 1.2 seconds, as its limit. A hero who
        // missed the platform then fails the check below and does not hang the test.
        for (int i = 0; i < 60 && r.swing.isGrapping(); ++i) r.Frame();
        EXPECT_FALSE(r.swing.isGrapping()) << "he landed";
        EXPECT_EQ(r.hero.transform().parent(), &platform.transform());
        r.Run(0.5);
        // His origin is at his feet, so a height near 0 means standing on top. The 0.05 allows for
        // a little sinking into the contact, far less than the platform's thickness.
        EXPECT_GT(r.hero.transform().position().y, -0.05f) << "on top, not through it";
    }
}

}  // namespace
