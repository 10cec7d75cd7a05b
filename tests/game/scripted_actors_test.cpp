// The scripted actors of the staged levels: the window levels' clock and windows, birds, the
// monkey and his tree, and the passers-by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/props/AutoMoveCharacter.h"
#include "game/props/Bird.h"
#include "game/props/Level_16.h"
#include "game/props/Monkey.h"
#include "game/props/Window.h"
#include "tests/game/LevelObjectRig.h"

using engine::GameObject;
using engine::Vec3;
using game::GameState;

namespace {

// A window level before play: a level manager, the clock with its label and a pool.
struct WindowRig : gametest::LevelObjectRig {
    // Members are built in the order written, so clockObject and label exist before the Level_16
    // component is added and before the constructor body links the two.
    game::LevelManager& level = Make("level").AddComponent<game::LevelManager>();
    GameObject& clockObject = Make("clock");
    engine::Text& label = Make("label").AddComponent<engine::Text>();
    game::Level_16& clock = clockObject.AddComponent<game::Level_16>();

    // The rig begins in GameState::Start, so nothing counts as play until Play() or a test calls
    // StartLevel(). The label is linked here, before the first frame, because the clock writes its
    // text from that frame on.
    WindowRig() : LevelObjectRig(GameState::Start) { clock.lblTime = &label; }

    // Equal minimum and maximum leave a random draw one possible value, so a window made here
    // waits 1 second between visits and keeps its visitor for 2. The first arrival after Play() is
    // drawn from another range, so tests overwrite currentTimeStart when they need it at a known
    // moment.
    game::Window& WindowAt(float x) {
        game::Window& w = Make("window", nullptr, {x, 1.0f, 5.8f}).AddComponent<game::Window>();
        w.minTimeStart = w.maxTimeStart = 1.0f;
        w.minInWindow = w.maxInWindow = 2.0f;
        return w;
    }
    // The character gets its Item before ReturnChar hands it to the clock, since a window ends its
    // visits once that item is marked as taken. It may be called during play too, which is how a
    // latecomer joins the pool.
    GameObject& Character(const std::string& name) {
        GameObject& o = Make(name, nullptr, {0.0f, 1.0f, 5.8f});
        o.AddComponent<game::Item>();
        clock.ReturnChar(&o);
        return o;
    }
    void Play() {
        Run(0.02);  // every actor has started
        level.StartLevel();
    }
    // Membership is decided by address, not by name, so a different object that happens to share
    // the name would not count as pooled.
    bool Pooled(const GameObject& o) const {
        return std::any_of(clock.listNPC.begin(), clock.listNPC.end(),
                           [&](const engine::Ref<GameObject>& r) { return r.Get() == &o; });
    }
};

TEST(LevelClock, CountsDownInWholeSecondsAndLosesAtZeroReadingDoubleZero) {
    // The seconds are cut, not rounded (7.9 gives "07"), and padded to two digits, while a third
    // digit is kept (130 gives "130"). Anything under one second already reads "00".
    for (const auto& [seconds, text] : std::vector<std::pair<float, const char*>>{
             {7.9f, "07"}, {12.3f, "12"}, {0.4f, "00"}, {0.0f, "00"}, {130.0f, "130"}})
        EXPECT_EQ(game::Level_16::FormatTime(seconds), text) << seconds;

    WindowRig rig;
    rig.clock.time = 30.0f;
    rig.Run(0.02);
    EXPECT_EQ(rig.label.text(), "30") << "the menu shows the whole limit";
    rig.Run(1.0);
    EXPECT_EQ(rig.label.text(), "30") << "no countdown before play";
    // From here the limit shrinks. One frame of 0.02 leaves 29.98, which is cut to "29", so the
    // first whole second seems to vanish the moment play begins.
    rig.level.StartLevel();
    rig.Run(0.02);
    EXPECT_EQ(rig.label.text(), "29");
    // 29.02 seconds of play have now gone by and 0.98 is left: the label would read "00", yet the
    // level still runs, because the loss comes at zero and not at the text.
    rig.Run(29.0);
    EXPECT_EQ(rig.game().gameState, GameState::Running);
    // This second would carry the count to about -0.02. The clock has to stop at exactly 0, which
    // the float comparison below checks.
    rig.Run(1.0);
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    EXPECT_EQ(rig.label.text(), "00");
    EXPECT_FLOAT_EQ(rig.clock.currentTime, 0.0f);
}

TEST(WindowCycle, ACharacterComesInFromTwiceTheWindowsXTurnsToTheHeroAndGoesBackOut) {
    // Yaw 90 looks along +x and 270 along -x. A visitor to the window at -3 comes from -6, so he
    // walks in at 90 and out at 270; the window at 3 mirrors both.
    struct Case {
        float x;
        float inYaw, outYaw;  // read back in [0, 360)
    } cases[] = {{-3.0f, 90.0f, 270.0f}, {3.0f, 270.0f, 90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("window at x = " + std::to_string(c.x));
        WindowRig rig;
        game::Window& window = rig.WindowAt(c.x);
        // Five seconds is longer than the rest of the test after the visit, so the walk out is not
        // cut short by a new call. It also shows that the first arrival, between 1 and 4, does not
        // come from these bounds.
        window.minTimeStart = window.maxTimeStart = 5.0f;  // no second visit in this test
        GameObject& npc = rig.Character("npc");
        rig.Play();
        EXPECT_GE(window.currentTimeStart, 1.0f) << "the first arrival: 1 to 4 whole seconds";
        EXPECT_LE(window.currentTimeStart, 4.0f);
        // Less than one frame is left on the wait, so the next step of 0.02 brings the character
        // in whatever value was drawn.
        window.currentTimeStart = 0.01f;
        rig.Run(0.02);
        ASSERT_EQ(window.npc.Get(), &npc);
        EXPECT_FALSE(rig.Pooled(npc));
        // No frame runs between this call and the checks, so they read the starting point itself:
        // twice the window's x, -6 for the window at -3, facing the way he walks.
        window.NPCComein();  // again, to see where it sets off from
        EXPECT_TRUE(gametest::Near(npc.transform().position(), {2 * c.x, 1.0f, 5.8f}));
        EXPECT_TRUE(gametest::Near(npc.transform().eulerAngles(), {0, c.inYaw, 0}, 0.01f));
        // Long enough for the walk and the turn to yaw 180, yet shorter than the 2 second stay, so
        // the window has not let go of him by itself.
        rig.Run(1.3);
        EXPECT_TRUE(gametest::Near(npc.transform().position(), {c.x, 1.0f, 5.8f}));
        EXPECT_TRUE(gametest::Near(npc.transform().eulerAngles(), {0, 180, 0}, 0.01f));
        window.currentTimeInWindow = 0.0f;
        window.NPCComeOut();
        EXPECT_TRUE(rig.Pooled(npc)) << "back in the pool as it starts walking out";
        EXPECT_EQ(window.npc.Get(), nullptr);
        // The walk out goes on although the character already belongs to the pool. It ends where
        // he came in, with his yaw turned round from the one he entered with.
        rig.Run(1.1);
        EXPECT_TRUE(gametest::Near(npc.transform().position(), {2 * c.x, 1.0f, 5.8f}));
        EXPECT_TRUE(gametest::Near(npc.transform().eulerAngles(), {0, c.outYaw, 0}, 0.01f));
    }
}

TEST(WindowCycle, ACharacterJustGoneFromOneWindowIsCalledInAtOnceByAnother) {
    WindowRig rig;
    game::Window& left = rig.WindowAt(-2.0f);
    game::Window& right = rig.WindowAt(2.0f);
    GameObject& npc = rig.Character("npc");
    rig.Play();
    left.currentTimeStart = 0.01f;
    // A wait of zero means no arrival is due, so the right window leaves the shared character to
    // the left one until it is given a wait below.
    right.currentTimeStart = 0.0f;
    rig.Run(0.02);
    ASSERT_EQ(left.npc.Get(), &npc);
    rig.Run(1.2);
    // The two timers are set one frame apart. After the first 0.02 step the left stay is over
    // while the right wait still has 0.01 left; the second step ends that wait, when the character
    // has barely begun to leave.
    left.currentTimeInWindow = 0.01f;
    right.currentTimeStart = 0.03f;
    rig.Run(0.02);  // the left window lets go...
    ASSERT_TRUE(rig.Pooled(npc));
    rig.Run(0.02);  // ...and the right one calls it in, mid-exit
    ASSERT_EQ(right.npc.Get(), &npc);
    // The right window's entry starts at x = 4, and one frame of walking leaves him above 3.5.
    // Carrying on from the left window would put him between -4 and -2.
    EXPECT_GT(npc.transform().position().x, 3.5f) << "sets off from the right, not the left";
    // If the walk towards x = -4 were still alive, two moves would fight over the same transform
    // and he would not settle at the window's x of 2.
    rig.Run(1.2);
    EXPECT_NEAR(npc.transform().position().x, 2.0f, 1e-3f) << "the old exit walk was stopped";
}

TEST(WindowCycle, ATakenCharacterEndsItsWindowAndNeverReturnsToThePool) {
    WindowRig rig;
    game::Window& window = rig.WindowAt(-2.0f);
    GameObject& npc = rig.Character("npc");
    rig.Play();
    window.currentTimeStart = 0.01f;
    rig.Run(0.02);
    ASSERT_EQ(window.npc.Get(), &npc);
    // The item is marked while the window still holds the character, so the window has to notice
    // it at the end of the stay, when it would otherwise send him out and draw the next wait.
    gametest::Must(npc.GetComponent<game::Item>(), "item").isTaked = true;
    rig.Run(2.5);  // past its stay
    EXPECT_FALSE(rig.Pooled(npc));
    EXPECT_FLOAT_EQ(window.currentTimeStart, 0.0f) << "no next arrival";
}

TEST(WindowCycle, AWindowFindingThePoolEmptyLooksAgainLater) {
    WindowRig rig;
    game::Window& window = rig.WindowAt(-2.0f);
    rig.Play();
    // The pool has had no character yet, so this arrival finds nobody.
    window.currentTimeStart = 0.01f;
    rig.Run(0.02);
    EXPECT_EQ(window.npc.Get(), nullptr);
    // A failed call draws a fresh wait from the window's own bounds, here 1 second. The tolerance
    // covers the frame that may already have been taken off it.
    EXPECT_NEAR(window.currentTimeStart, 1.0f, 0.03f);
    GameObject& npc = rig.Character("late");
    // Past the new wait of 1 second: the character added in the meantime is found on the second
    // look.
    rig.Run(1.1);
    EXPECT_EQ(window.npc.Get(), &npc);
}

// --- birds -------------------------------------------------------------------------------------

struct BirdRig : gametest::LevelObjectRig {
    // The player stands away from the origin on purpose, so a position measured from him differs
    // from one measured from zero.
    GameObject& player = Make("player", nullptr, {10.0f, 3.0f, 0.0f});
    GameObject& notice = MakeHidden("notice");
    GameObject& look = MakeHidden("look");
};

TEST(Birds, ABirdOnTheRightComesFrom30RightAndCrosses60LeftBehindAMarker) {
    BirdRig rig;
    game::Bird& bird = rig.Make("bird", nullptr, {5.0f, 0, 0}).AddComponent<game::Bird>();
    bird.player = &rig.player;
    bird.notice = &rig.notice;
    bird.durationFly = 1.0f;
    // A countdown of 100 seconds cannot run out during the test, so the crossing started by hand
    // is the one crossing seen.
    bird.minTimeToFly = bird.maxTimeToFly = 100.0f;
    rig.Run(0.02);
    // With no frame in between, the position read next is the exact start: x = 10 + 30 = 40, at a
    // height from the player's own 3 up to 2 above it. The marker stands 1.4 to the right of the
    // player, at the bird's height.
    bird.ShowBird();
    const Vec3 start = bird.transform().position();
    EXPECT_NEAR(start.x, 40.0f, 1e-4f);
    EXPECT_GE(start.y, 3.0f);
    EXPECT_LE(start.y, 5.0f);
    EXPECT_TRUE(rig.notice.activeSelf());
    EXPECT_TRUE(gametest::Near(rig.notice.transform().position(), {11.4f, start.y, 5.83f}));
    // The crossing lasts 1 second and covers 60, so the bird ends at 40 - 60 = -20.
    rig.Run(1.1);
    EXPECT_NEAR(bird.transform().position().x, -20.0f, 1e-3f);
    rig.Run(2.0);
    EXPECT_FALSE(rig.notice.activeSelf());
    // About 3.1 seconds have passed, so a countdown that had run on undisturbed since the start
    // would be near 96.9. More than 99 means it was drawn again lately.
    EXPECT_GT(bird.currentTimeToFly, 99.0f) << "the next countdown is drawn";
}

TEST(Birds, ABird2WhoseCountdownRunsOutMidCrossingStartsAgainBehindThePlayer) {
    BirdRig rig;
    GameObject& body = rig.Make("bird2");
    // The collider starts disabled and the look starts hidden, so finding them on later proves
    // that the bird switched them on for its flight.
    body.AddComponent<engine::BoxCollider>(Vec3(0.5f)).SetEnabled(false);
    game::Bird_2& bird = body.AddComponent<game::Bird_2>();
    bird.player = &rig.player;
    bird.notice = &rig.notice;
    bird.renderObject = &rig.look;
    bird.durationFly = 2.0f;
    // The countdown of 1.5 is shorter than the crossing of 2 seconds. As it restarts when a flight
    // begins, it is bound to run out again before that flight has ended.
    bird.minTimeToFly = bird.maxTimeToFly = 1.5f;
    rig.Run(0.02);
    rig.Run(1.5);  // countdown out: the marker shows, the bird waits behind the player
    EXPECT_TRUE(bird.isFlying);
    EXPECT_TRUE(gametest::Must(body.GetComponent<engine::Collider>(), "collider").enabled());
    EXPECT_TRUE(rig.look.activeSelf());
    // 7.5 is the player's 10 less 2.5, the waiting place. The bird keeps to it while the marker
    // shows, although isFlying is already true.
    EXPECT_NEAR(body.transform().position().x, 7.5f, 1e-3f);
    rig.Run(1.3);  // flying, the marker gone
    EXPECT_FALSE(rig.notice.activeSelf());
    EXPECT_GT(body.transform().position().x, 7.6f);
    // Moving the player makes the second start recognisable: it has to be at 20 - 2.5 = 17.5, a
    // place the old crossing had not reached.
    rig.player.transform().SetPosition({20.0f, 3.0f, 0.0f});
    // 1.3 + 0.3 is 1.6 seconds since the first flight began, just past the 1.5 second countdown.
    rig.Run(0.3);  // the countdown runs out again mid-crossing
    EXPECT_NEAR(body.transform().position().x, 17.5f, 1e-3f);
    EXPECT_TRUE(rig.notice.activeSelf());
    // The bird is waiting behind its marker again, so movement in this half second could come from
    // nothing but the earlier crossing.
    rig.Run(0.5);
    EXPECT_NEAR(body.transform().position().x, 17.5f, 1e-3f) << "the old crossing is stopped";
    // The bounds affect the next draw and currentTimeToFly the count already running, so all three
    // are raised to prevent a third start. The current crossing can then finish and park the bird
    // 5 behind the player, at 20 - 5 = 15.
    bird.minTimeToFly = bird.maxTimeToFly = bird.currentTimeToFly = 100.0f;
    rig.Run(3.0);
    EXPECT_FALSE(bird.isFlying);
    EXPECT_NEAR(body.transform().position().x, 15.0f, 1e-3f) << "parked behind the player";
    EXPECT_FALSE(rig.look.activeSelf());
}

// --- the monkey --------------------------------------------------------------------------------

TEST(MonkeyAndTree, TheTakenCoconutSendsTheMonkeyUpTheTreeWhichDropsAnother) {
    gametest::LevelObjectRig rig;
    GameObject& coconutObject = rig.Make("coconut");
    game::Item& coconut = coconutObject.AddComponent<game::Item>();
    GameObject& monkeyObject = rig.Make("monkey");
    game::Monkey& monkey = monkeyObject.AddComponent<game::Monkey>();
    GameObject& tree = rig.Make("tree", nullptr, {4.0f, 0, 0});
    GameObject& onTree = rig.MakeHidden("monkeyOnTree");
    GameObject& second = rig.Make("secondCoconut", nullptr, {4.0f, 3.0f, 0});
    engine::Rigidbody& body = second.AddComponent<engine::Rigidbody>();
    // The second coconut hangs in the air because it is kinematic and without gravity. Both flags
    // must flip for it to fall, which the last two checks look at.
    body.SetKinematic(true);
    body.SetUseGravity(false);
    onTree.AddComponent<game::MonkeyOnTree>().coconut = &second;
    monkey.pointTree = &tree;
    monkey.item = &coconut;
    monkey.mAnimator = &rig.AnimatorOn(monkeyObject);
    monkey.monkeyTree = &onTree;

    // One listener joins before the monkey starts and one after. The monkey clears the event when
    // he starts and then joins it himself, so listeners that must survive have to join later than
    // his first frame.
    int early = 0, late = 0;
    coconut.OnTakedItem.Join([&] { ++early; });
    rig.Run(0.02);  // the monkey starts
    coconut.OnTakedItem.Join([&] { ++late; });
    coconut.OnTakedItem.Raise();
    EXPECT_EQ(early, 0) << "dropped when the monkey started";
    EXPECT_EQ(late, 1) << "joined after him: stays";
    EXPECT_TRUE(monkey.mAnimator.Get()->GetTrigger("Idle"));

    // He stands idle for 1 second before running, and the run to the tree takes 2. The extra 0.02
    // in each step carries the check over the frame on which the change happens.
    rig.Run(1.02);
    EXPECT_TRUE(monkey.mAnimator.Get()->GetTrigger("Run"));
    rig.Run(2.02);
    EXPECT_FALSE(monkeyObject.activeSelf());
    EXPECT_TRUE(onTree.activeSelf());
    // 2.9 and then 0.2 bracket a drop about three seconds after the monkey on the tree appears:
    // still hanging at the first check, loose at the second.
    rig.Run(2.9);
    EXPECT_TRUE(body.isKinematic());
    rig.Run(0.2);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
}

// --- passers-by --------------------------------------------------------------------------------

TEST(Passers, AWalkerWithoutPausesTurnsAtBothBoundsForEver) {
    // This rig is used for its level manager and its Play(); a walker without a level manager
    // stays where he is, as the next test shows.
    WindowRig rig;
    GameObject& o = rig.Make("walker", nullptr, {0, 0, 4});
    o.transform().SetEulerAngles({0, 90, 0});
    game::AutoMoveCharacter& walker = o.AddComponent<game::AutoMoveCharacter>();
    walker.pointStart = {-1, 0, 0};
    walker.pointFinish = {1, 0, 0};
    walker.speed = 2.0f;
    walker.timeDelay = 0.5f;
    rig.Play();
    // Shorter than the 0.5 second delay, so he must not have moved yet.
    rig.Run(0.4);
    EXPECT_FLOAT_EQ(o.transform().position().x, 0.0f) << "waits out its delay";
    float lowest = 0, highest = 0;
    int turns = 0, side = walker.side;
    // 1000 frames are 20 seconds. At speed 2 the 2 units between the bounds take one second, which
    // gives about 19 turns; asking for more than 15 leaves room for the delay and the frames lost
    // at each end.
    for (int i = 0; i < 1000; ++i) {
        rig.Run(0.02);
        lowest = std::min(lowest, o.transform().position().x);
        highest = std::max(highest, o.transform().position().x);
        // A turn is counted when side differs from the frame before, so the previous value has to
        // be stored after the comparison.
        turns += walker.side != side ? 1 : 0;
        side = walker.side;
    }
    EXPECT_GT(turns, 15);
    // One frame covers 2 x 0.02 = 0.04, so he may step past a bound by that much before he turns.
    // The margin of 0.05 admits one such step and not two.
    EXPECT_GT(lowest, -1.05f);
    EXPECT_LT(highest, 1.05f);
    EXPECT_TRUE(walker.isRun);
}

TEST(Passers, AWalkerWithNoLevelManagerNeverSetsOff) {
    gametest::LevelObjectRig rig;
    GameObject& o = rig.Make("walker");
    game::AutoMoveCharacter& walker = o.AddComponent<game::AutoMoveCharacter>();
    rig.Run(2.0);
    EXPECT_FALSE(walker.isRun);
    EXPECT_FLOAT_EQ(o.transform().position().z, 0.0f);
}

TEST(Passers, ThreeLegWalkerLegsLastBetweenThreeAndItsDurationEitherWayRound) {
    // The durations lie on either side of 3, so in one case the drawn range is 1 to 3 and in the
    // other 3 to 5. A draw that took 3 as its lower bound without checking would break the first.
    for (const float duration : {1.0f, 5.0f}) {
        SCOPED_TRACE("duration " + std::to_string(duration));
        gametest::LevelObjectRig rig;
        GameObject& o = rig.Make("walker");
        game::AutoMoveCharacter_2& walker = o.AddComponent<game::AutoMoveCharacter_2>();
        walker.point_1 = {2, 0, 0};
        walker.point_2 = {2, 0, 2};
        walker.duration = duration;
        std::vector<float> legs;
        // 2000 frames make 40 seconds of walking. A leg is noted when its duration differs from
        // the last one noted, and zero is skipped because no leg has been drawn by then.
        for (int i = 0; i < 2000; ++i) {
            rig.Run(0.02);
            if (walker.lastLegDuration > 0.0f &&
                (legs.empty() || walker.lastLegDuration != legs.back()))
                legs.push_back(walker.lastLegDuration);
        }
        ASSERT_GT(legs.size(), 8u);
        const auto [lo, hi] = std::minmax_element(legs.begin(), legs.end());
        EXPECT_GE(*lo, std::min(duration, 3.0f));
        EXPECT_LE(*hi, std::max(duration, 3.0f));
        // A walker that used one constant duration would pass both bounds above, so the spread
        // between shortest and longest is checked as well.
        EXPECT_GT(*hi - *lo, 0.5f) << "drawn, not fixed";
    }
}

}  // namespace
