// The rope-throw controller on a small rig built in code: aiming by drag with its clamps, the
// throw and its timings, take, catch, miss in rope and fire mode, a stuck rope, and the input
// rules around a running throw and the game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/modes/NPCHunt.h"
#include "game/player/Anchor.h"
#include "game/player/PlayerControl.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using gametest::Must;

namespace {

// Goes through Must, so a Ref whose object is gone is reported under this one label at the point
// of use, and the tests can chain calls on the result.
template <class T>
T& Obj(const engine::Ref<T>& r) {
    return Must(r.Get(), "a rig object");
}

constexpr double DT = 1.0 / 60.0;
// Where the finger goes down. Drags are given as pixel offsets from here, so only the distance
// from this point matters to the aim.
const engine::Vec2 PRESS{540.0f, 900.0f};

// A hero rig at (0, 1, 0) aiming down +Z, the rope root turned so its X runs along the aim;
// targets five units ahead: a coconut (the level's target) straight ahead, a bucket to the
// right, a plain wall (no item) to the left.
struct ThrowRig {
    // Declared before the world so that it is destroyed after it: members go in reverse order, and
    // Prefs holds a pointer to this store until the destructor body takes it back.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::Ref<GameManager> gameRef;
    engine::Ref<PlayerControl> control;
    engine::Ref<Anchor> tip;
    engine::Ref<engine::GameObject> rope, rope2, ropeRoot, rope2Root, cross;
    engine::Ref<engine::LineRenderer> line;

    ThrowRig() {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        // Both end scenes are made by lambdas, so finishing a level under either name needs no
        // scene file.
        world.scenes().RegisterCodeScene("Win",
                                         [](engine::World& w) { w.CreateObject("WinScreen"); });
        world.scenes().RegisterCodeScene("Lose",
                                         [](engine::World& w) { w.CreateObject("LoseScreen"); });
        gameRef = &gametest::MakeRunLongManagers(world, 1, 0);

        engine::GameObject& rig = world.CreateObject("Rig");
        // The hero stands at the same height as the targets, so a press with no drag already
        // points at the middle of the coconut.
        rig.transform().SetPosition({0.0f, 1.0f, 0.0f});
        engine::GameObject& ray = world.CreateObject("PointRay", &rig.transform());
        engine::GameObject& root = world.CreateObject("RopeRoot", &rig.transform());
        // A turn of -90 degrees about Y carries local +X onto the rig's +Z, so scaling the rope
        // along its own X makes it longer in the aim direction.
        root.transform().SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
        engine::GameObject& r = world.CreateObject("SpiderRope", &root.transform());
        // Zero X scale is a rope of no length. The end point sits 0.1 along X, so the rope's
        // length in units is a tenth of its scale: scale 47 reaches 4.7 units, scale 100 reaches
        // 10.
        r.transform().SetLocalScale({0.0f, 1.0f, 1.0f});
        engine::GameObject& end = world.CreateObject("RopeEnd", &r.transform());
        end.transform().SetLocalPosition({0.1f, 0.0f, 0.0f});
        // The catch point hangs from the root and not from the rope, so the rope's changing X
        // scale does not stretch its collider. The Anchor is given the rope's end as its point
        // instead.
        engine::GameObject& catchPoint = world.CreateObject("CatchPoint", &root.transform());
        Anchor& a = catchPoint.AddComponent<Anchor>();
        a.pointAnchor = &end;
        auto& tipCollider = catchPoint.AddComponent<engine::SphereCollider>(0.05f);
        tipCollider.SetTrigger(true);
        // The tip starts with its trigger off, so it can touch nothing before a throw.
        tipCollider.SetEnabled(false);
        world.CreateObject("TipVisual", &catchPoint.transform()).SetActive(false);

        // The second rope has its own root outside the rig, so turning the hero does not move it.
        // Here the -90 degree turn is on the rope itself, and its scale starts at the default 1,
        // unlike the first rope's zero.
        engine::GameObject& r2Root = world.CreateObject("SecondRopeRoot");
        engine::GameObject& r2 = world.CreateObject("SecondRope", &r2Root.transform());
        r2.transform().SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
        r2Root.SetActive(false);
        engine::GameObject& crossHair = world.CreateObject("CrossHair");
        crossHair.SetActive(false);
        engine::GameObject& aimLine = world.CreateObject("AimLine");
        auto& l = aimLine.AddComponent<engine::LineRenderer>();
        // Two points are enough for the aim line: the tests read point 0 as its start and point 1
        // as its end on the aim point.
        l.SetPositionCount(2);

        PlayerControl& pc = rig.AddComponent<PlayerControl>();
        pc.pointRay = &ray;
        pc.spiderRope = &r;
        pc.spiderRope_2 = &r2;
        pc.spiderRopeCatchPoint = &a;
        pc.maxRaycast = 30.0f;
        pc.line = &l;
        pc.crossHair = &crossHair;
        control = &pc;
        tip = &a;
        rope = &r;
        rope2 = &r2;
        ropeRoot = &root;
        rope2Root = &r2Root;
        cross = &crossHair;
        line = &l;

        AddItem("Coconut", {0.0f, 1.0f, 5.0f}, TypeItem::Take);
        AddItem("Bucket", {2.0f, 1.0f, 5.0f}, TypeItem::Take);
        // Only a collider, with no Item and no Rigidbody: something the rope can strike but has
        // nothing to take.
        engine::GameObject& wall = world.CreateObject("Wall");
        wall.transform().SetPosition({-2.0f, 1.0f, 5.0f});
        wall.AddComponent<engine::BoxCollider>(engine::Vec3(0.6f));

        engine::GameObject& levelObject = world.CreateObject("Level");
        LevelManager& level = levelObject.AddComponent<LevelManager>();
        // Built after AddItem has run, because Item("Coconut") looks the object up by name and
        // would put a null pointer in the mission otherwise.
        Condition condition{"Grab the coconut",
                            {MissionItemData{0, "Coconut", 1, {Item("Coconut")}}}};
        level.listCondition = {condition};
        // One frame lets the components start before any test touches them. The state is set after
        // it, so nothing done in that first frame can overwrite Running.
        world.Tick(DT);
        game().gameState = GameState::Running;
    }
    // Runs before the members are destroyed, so Prefs is off the store while the store still
    // exists.
    ~ThrowRig() { engine::Prefs::Install(nullptr); }

    // Kinematic, so gravity leaves the item hanging at the given height. The box is 0.6 wide,
    // which puts the near face of an item at z = 5 at 4.7.
    game::Item& AddItem(const std::string& name, engine::Vec3 at, TypeItem type) {
        engine::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::Rigidbody>().SetKinematic(true);
        o.AddComponent<engine::BoxCollider>(engine::Vec3(0.6f));
        engine::GameObject& drag = world.CreateObject(name + "Drag", &o.transform());
        drag.SetActive(false);
        game::Item& item = o.AddComponent<game::Item>();
        item.nameItem = name;
        item.typeItem = type;
        item.itemDrag = &drag;
        return item;
    }
    // Gives null both when no object has the name and when the object has no Item, as with the
    // wall. Inside this struct the function hides the type of the same name, hence game::Item.
    game::Item* Item(const std::string& name) {
        engine::GameObject* o = world.Find(name);
        return o ? o->GetComponent<game::Item>() : nullptr;
    }

    // Rounds to whole frames, as 0.25 / DT may come out just under 15 and cutting it off would
    // lose a frame. Run(0.25) is 15 ticks, Run(0.35) is 21.
    void Run(double seconds) {
        const long frames = std::lround(seconds / DT);
        for (long i = 0; i < frames; ++i) world.Tick(DT);
    }
    engine::Pointer& pointer() { return world.Service<engine::Pointer>(); }
    // Finger down at PRESS, then dragged by (dx, dy) pixels over a few frames.
    void PressAndDrag(float dx, float dy, int steps = 10) {
        // The pointer is put in place one frame ahead of the press, so the jump to PRESS is not
        // part of the drag.
        pointer().Move(PRESS);
        world.Tick(DT);
        pointer().Down(PRESS);
        world.Tick(DT);
        // The rig has no button to pass the press on, so the handler is called by hand. It comes
        // after the tick, which makes the first tick of the loop below the first aiming frame.
        pc().OnPointerDown();
        // The last step lands on the full offset whatever the count. One step with a zero offset
        // gives exactly one aiming frame, enough to set the aim point without turning the rig.
        for (int i = 1; i <= steps; ++i) {
            pointer().Move(PRESS + engine::Vec2(dx, dy) *
                                       (static_cast<float>(i) / static_cast<float>(steps)));
            world.Tick(DT);
        }
    }
    // The handler is called after the tick, so no frame of the throw has run when this returns and
    // a following Run counts from the start of the wind-up.
    void Release() {
        pointer().Up(pointer().position());
        world.Tick(DT);
        pc().OnPointerUp();
    }
    PlayerControl& pc() { return Must(control.Get(), "PlayerControl"); }
    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    float yaw() { return pc().transform().eulerAngles().y; }
    float pitch() { return pc().transform().eulerAngles().x; }
    // Ten times the rope's length in units, because the rope end sits at 0.1.
    float ropeScale() { return Obj(rope).transform().localScale().x; }
};

TEST(PlayerControl, DraggingTurnsTheRigAndStopsAtFortyFiveDegrees) {
    struct Case {
        const char* what;
        float dx, dy;
        float yaw, pitch;  // world angles read back in [0, 360)
    } cases[] = {
        {"a little right", 100.0f, 0.0f, 15.0f, 0.0f},
        {"a little left", -100.0f, 0.0f, 345.0f, 0.0f},
        {"far right", 600.0f, 0.0f, 45.0f, 0.0f},
        {"far left", -600.0f, 0.0f, 315.0f, 0.0f},
        {"a little down", 0.0f, -100.0f, 0.0f, 15.0f},
        {"far up", 0.0f, 600.0f, 0.0f, 315.0f},
    };
    // Each case gets a new rig, so no turn carries over. At 0.15 degrees a pixel, 100 pixels give
    // 15 degrees; 600 would give 90 and stop at 45. Turns to the left read back as 360 minus the
    // angle, so -15 is 345.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThrowRig rig;
        rig.PressAndDrag(c.dx, c.dy, 40);
        EXPECT_NEAR(rig.yaw(), c.yaw, 0.2f);
        EXPECT_NEAR(rig.pitch(), c.pitch, 0.2f);
        EXPECT_TRUE(Obj(rig.cross).activeSelf()) << "the crosshair shows while aiming";
    }
}

TEST(PlayerControl, DraggingBackFromTheClampTurnsBackAtOnce) {
    ThrowRig rig;
    rig.PressAndDrag(600.0f, 0.0f, 20);
    ASSERT_NEAR(rig.yaw(), 45.0f, 0.2f);
    // The full drag is worth 90 degrees. If the excess past the clamp were kept, ten pixels back
    // would leave 88.5 and the rig would still stand at 45; the turn has to start from the clamped
    // angle.
    rig.pointer().Move(PRESS + engine::Vec2(590.0f, 0.0f));
    rig.world.Tick(DT);
    EXPECT_NEAR(rig.yaw(), 43.5f, 0.2f) << "ten pixels back, 1.5 degrees back";
}

TEST(PlayerControl, TheAimRayMarksTheHitOrTenUnitsAheadWhenItHitsNothing) {
    ThrowRig rig;
    rig.PressAndDrag(0.0f, 0.0f, 1);
    EXPECT_NEAR(rig.pc().pointAim.z, 4.7f, 0.01f) << "the coconut's near face";
    EXPECT_EQ(Obj(rig.cross).transform().position(), rig.pc().pointAim);
    EXPECT_EQ(Obj(rig.line).GetPosition(1), rig.pc().pointAim);
    // A range far beyond ten units shows that the point used for a miss does not depend on it.
    rig.pc().maxRaycast = 100.0f;
    // 100 pixels up is 15 degrees, which at five units' distance is about 1.34 above the hero's
    // height, clear of the boxes that reach only 0.3 above it.
    rig.pointer().Move(PRESS + engine::Vec2(0.0f, 100.0f));  // up, over everything
    rig.world.Tick(DT);
    const engine::Vec3 ahead = Obj(rig.pc().pointRay).transform().position() +
                               10.0f * Obj(rig.pc().pointRay).transform().forward();
    EXPECT_LT(glm::distance(rig.pc().pointAim, ahead), 1e-4f) << "whatever the range";
}

TEST(PlayerControl, ATakeReelsTheItemInAndWinsTheLevel) {
    ThrowRig rig;
    rig.PressAndDrag(0.0f, 0.0f, 1);
    rig.Release();
    EXPECT_TRUE(rig.pc().isThrowing());
    EXPECT_FALSE(Obj(rig.ropeRoot).activeSelf()) << "the wind-up comes first";
    EXPECT_EQ(Obj(rig.line).GetPosition(0), engine::Vec3(0.0f)) << "the aim line collapses";
    // The throw is checked in stages from the release: the rope is out by 0.25 s, the item is
    // taken by 0.6 s, and the reeling in is over by 1.4 s.
    rig.Run(0.25);
    EXPECT_TRUE(Obj(rig.ropeRoot).activeSelf());
    rig.Run(0.35);
    game::Item& coconut = Must(rig.Item("Coconut"), "Coconut");
    EXPECT_TRUE(coconut.isTaked);
    EXPECT_TRUE(rig.pc().isThrowing());
    // The item is only deactivated at the end, so the reference taken above stays good for the
    // checks that follow.
    rig.Run(0.8);
    EXPECT_FALSE(rig.pc().isThrowing());
    EXPECT_FALSE(coconut.gameObject().activeSelf()) << "a pulled item is put away";
    EXPECT_FALSE(Obj(rig.ropeRoot).activeSelf());
    EXPECT_FALSE(Obj(rig.tip).target.Get()) << "the tip lets go of its target";
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    EXPECT_EQ(rig.game().currentLevel, 2) << "a win moves the level on";
}

// The frame the rope root shows is a frame the rope is drawn in: already grown a little, so
// there is no frame of a shown rope with nothing to see.
TEST(PlayerControl, TheRopeHasLengthInTheFrameItIsShown) {
    ThrowRig rig;
    rig.PressAndDrag(0.0f, 0.0f, 1);
    rig.Release();
    // The frame limit makes a rope that is never shown fail the assertion below rather than loop
    // for ever.
    int frames = 0;
    while (!Obj(rig.ropeRoot).activeSelf() && frames++ < 60) rig.world.Tick(DT);
    ASSERT_TRUE(Obj(rig.ropeRoot).activeSelf());
    EXPECT_GT(rig.ropeScale(), 0.5f);
}

TEST(PlayerControl, TakingAnObjectThatIsNoTargetLoses) {
    ThrowRig rig;
    const float yaw = glm::degrees(std::atan2(2.0f, 5.0f));
    game::Item& bucket = Must(rig.Item("Bucket"), "Bucket");
    // Turns an angle back into pixels: atan2(2, 5) is about 21.8 degrees, so the drag is about 145
    // pixels to the right.
    rig.PressAndDrag(yaw / PlayerControl::DEGREES_PER_PIXEL, 0.0f);
    rig.Release();
    rig.Run(1.5);
    EXPECT_TRUE(bucket.isTaked);
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    EXPECT_EQ(rig.game().currentLevel, 1) << "a loss keeps the level";
}

TEST(PlayerControl, AReleaseWithNoAimingFrameThrowsAtTheLastAimPoint) {
    ThrowRig rig;
    rig.PressAndDrag(0.0f, 100.0f, 5);  // up over everything: a miss ten units ahead
    // Kept for comparison, because the second throw must go to this same point although the finger
    // is then somewhere else.
    const engine::Vec3 aimed = rig.pc().pointAim;
    rig.Release();
    rig.Run(1.5);
    ASSERT_FALSE(rig.pc().isThrowing());
    // Press and lift in one frame, the finger far away: no aiming frame runs in between.
    rig.pointer().Down(PRESS + engine::Vec2(-300.0f, -300.0f));
    rig.pointer().Up(PRESS + engine::Vec2(-300.0f, -300.0f));
    rig.world.Tick(DT);
    // Both handlers run with no tick between them, so the controller has no frame in which to work
    // out a new aim point.
    rig.pc().OnPointerDown();
    rig.pc().OnPointerUp();
    float longest = 0.0f;
    // The rope grows and then shrinks again within this second, so its greatest length has to be
    // caught frame by frame.
    for (int i = 0; i < 60; ++i) {
        rig.world.Tick(DT);
        longest = std::max(longest, rig.ropeScale());
    }
    EXPECT_LT(glm::distance(rig.pc().pointAim, aimed), 1e-4f);
    EXPECT_NEAR(longest, 10.0f * 10.0f, 0.5f) << "grown to the old aim point, ten units away";
}

TEST(PlayerControl, AMissInRopeModeReelsTheEmptyRopeBack) {
    ThrowRig rig;
    rig.PressAndDrag(0.0f, 100.0f, 5);
    rig.Release();
    // 0.8 s is 48 frames, when the empty rope is still out. The next 0.6 s brings it to 1.4 s, by
    // which time it is back.
    rig.Run(0.2 + 0.3 + 0.3);
    EXPECT_TRUE(rig.pc().isThrowing()) << "still coming back";
    rig.Run(0.6);
    EXPECT_FALSE(rig.pc().isThrowing());
    EXPECT_FALSE(Obj(rig.ropeRoot).activeSelf());
    EXPECT_EQ(rig.game().gameState, GameState::Running) << "a miss decides nothing";
}

TEST(PlayerControl, AMissInFireModeLetsGoAtOnceAndTheFarRopeShrinksAway) {
    ThrowRig rig;
    rig.pc().isFire = true;
    const float yaw = glm::degrees(std::atan2(-2.0f, 5.0f));
    rig.PressAndDrag(yaw / PlayerControl::DEGREES_PER_PIXEL, 0.0f);
    rig.Release();
    // Stops in the very frame the second rope appears, because the checks below are about that
    // moment: the first rope is already hidden and the hero is free.
    for (int i = 0; i < 60 && !Obj(rig.rope2Root).activeSelf(); ++i) {
        rig.world.Tick(DT);
        auto p = Obj(rig.tip).transform().position();
        std::printf("%d aim %f %f %f tip %f %f %f root %d hit %d\n", i, rig.pc().pointAim.x,
                    rig.pc().pointAim.y, rig.pc().pointAim.z, p.x, p.y, p.z,
                    Obj(rig.ropeRoot).activeSelf(), Obj(rig.tip).hasItem);
    }
    ASSERT_TRUE(Obj(rig.rope2Root).activeSelf()) << "the wall was struck";
    EXPECT_FALSE(rig.pc().isThrowing());
    EXPECT_FALSE(Obj(rig.ropeRoot).activeSelf());
    EXPECT_GT(Obj(rig.rope2).transform().localScale().x, 1.0f);
    // With its root on the struck point, the second rope shrinks towards the wall and not towards
    // the hero.
    EXPECT_LT(glm::distance(Obj(rig.rope2Root).transform().position(), rig.pc().pointAim), 1e-4f);
    rig.Run(0.4);
    EXPECT_FALSE(Obj(rig.rope2Root).activeSelf());
    // Compared exactly: the shrinking has to end on zero, not merely close to it.
    EXPECT_EQ(Obj(rig.rope2).transform().localScale().x, 0.0f);
}

TEST(PlayerControl, ARopeStuckOnAWallItemStaysAndTakesNoMorePresses) {
    ThrowRig rig;
    // The type is changed before the throw, so the same object that is reeled in elsewhere now
    // holds the rope.
    Must(rig.Item("Coconut"), "Coconut").typeItem = TypeItem::Wall;
    rig.PressAndDrag(0.0f, 0.0f, 1);
    rig.Release();
    // Longer than the 1.4 s in which a take is over, so a throw still running here is stuck and
    // not just slow. The near face at 4.7 units means a rope scale of about 47.
    rig.Run(1.5);
    EXPECT_TRUE(rig.pc().isThrowing());
    EXPECT_TRUE(Obj(rig.ropeRoot).activeSelf());
    EXPECT_GT(rig.ropeScale(), 40.0f) << "stretched to the object";
    rig.pc().OnPointerDown();
    EXPECT_FALSE(rig.pc().isPressed());
}

TEST(PlayerControl, PressesAreIgnoredWhileThrowingOrOutsidePlay) {
    ThrowRig rig;
    rig.game().gameState = GameState::Start;
    rig.pc().OnPointerDown();
    EXPECT_FALSE(rig.pc().isPressed()) << "before play";
    rig.game().gameState = GameState::Running;
    rig.PressAndDrag(0.0f, 100.0f, 2);
    rig.Release();
    // Comes straight after the release, before any frame of the throw, so the throw must count as
    // running from OnPointerUp itself.
    rig.pc().OnPointerDown();
    EXPECT_FALSE(rig.pc().isPressed()) << "while the rope flies";
}

TEST(PlayerControl, AReleaseWhileTheGameIsNotRunningIsIgnoredAndAimingResumesLater) {
    ThrowRig rig;
    rig.PressAndDrag(50.0f, 0.0f, 5);
    rig.game().gameState = GameState::Pause;
    rig.Release();
    EXPECT_TRUE(rig.pc().isPressed());
    EXPECT_FALSE(rig.pc().isThrowing());
    rig.game().gameState = GameState::Running;
    // There is no second OnPointerDown: the press was kept through the pause. The first 50 pixels
    // gave 7.5 degrees, so anything past 7.6 shows that the move to 150 pixels was followed.
    rig.pointer().Move(PRESS + engine::Vec2(150.0f, 0.0f));
    rig.world.Tick(DT);
    EXPECT_GT(rig.yaw(), 7.6f) << "aiming goes on by itself";
}

TEST(PlayerControl, CatchingAHunterStopsHimAndCountsHim) {
    ThrowRig rig;
    engine::GameObject& coconut = Must(rig.world.Find("Coconut"), "Coconut");
    // The coconut has to go, since the hunter is put in the same place and the aim ray would meet
    // both.
    rig.world.Destroy(coconut);
    engine::GameObject& o = rig.world.CreateObject("Hunter");
    o.transform().SetPosition({0.0f, 1.0f, 5.0f});
    o.AddComponent<engine::BoxCollider>(engine::Vec3(0.6f));
    NPCHunt& hunter = o.AddComponent<NPCHunt>();
    hunter.nameItem = "Hunter";
    hunter.typeItem = TypeItem::Catch;
    LevelManager& level = Must(LevelManager::Instance(), "LevelManager");
    // The level has already had its first frame in the rig, so the running condition is replaced
    // directly instead of through listCondition.
    level.currentCondition = Condition{"Catch him", {MissionItemData{0, "Hunter", 1, {&hunter}}}};
    rig.world.Tick(DT);
    rig.PressAndDrag(0.0f, 0.0f, 1);
    rig.Release();
    // At this same moment a take is still reeling in, which is what sets a catch apart: the hero
    // is free and the second rope has taken over.
    rig.Run(0.6);
    EXPECT_TRUE(hunter.isStun);
    EXPECT_FALSE(hunter.isChase);
    EXPECT_FALSE(rig.pc().isThrowing()) << "a catch frees the hero at once";
    EXPECT_FALSE(Obj(rig.ropeRoot).activeSelf());
    EXPECT_TRUE(Obj(rig.rope2Root).activeSelf()) << "the rope left on him shrinks away";
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    EXPECT_EQ(rig.game().currentLevel, 2);
}

}  // namespace

// The miss clip: once for a throw that reaches its aim point on nothing, in both modes, and
// never for one that strikes an item or a bare wall.
TEST(PlayerControl, OnlyAThrowThatStrikesNothingPlaysTheMissClip) {
    struct Case {
        const char* name;
        bool isFire;
        float dx, dy;  // the drag that aims the throw
        long misses;
    };
    // About -21.8 degrees, or some 145 pixels to the left. The wall has no item, so its case shows
    // that striking a bare collider is not counted as a miss.
    const float wallYaw = glm::degrees(std::atan2(-2.0f, 5.0f));
    for (const Case c :
         {Case{"rope miss", false, 0.0f, 100.0f, 1}, Case{"fire miss", true, 0.0f, 100.0f, 1},
          Case{"take", false, 0.0f, 0.0f, 0},
          Case{"wall", false, wallYaw / PlayerControl::DEGREES_PER_PIXEL, 0.0f, 0}}) {
        SCOPED_TRACE(c.name);
        ThrowRig rig;
        rig.pc().isFire = c.isFire;
        engine::GameObject& source = rig.world.CreateObject("MissSound");
        auto& miss =
            source.AddComponent<engine::AudioSource>(engine::AudioClip::Make("miss", 0.2f));
        rig.pc().missSound = &miss;
        engine::SilentAudioBackend& audio =
            Must(rig.world.Service<engine::Audio>().silentBackend(), "silent audio");
        // Drops whatever was played while the rig was set up, so the count covers this throw
        // alone.
        audio.Clear();
        rig.PressAndDrag(c.dx, c.dy);
        rig.Release();
        // Two seconds cover the whole throw and the way back, so a clip played late, or a second
        // time, would be counted too.
        rig.Run(2.0);
        EXPECT_EQ(std::count_if(audio.played().begin(), audio.played().end(),
                                [](const auto& p) { return p.clip == "miss"; }),
                  c.misses);
    }
}
