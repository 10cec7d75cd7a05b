// The three thieves on small levels built in code: the chase (its catch zone, the turn at the
// street's end, the freeze when her shirt is taken, the win when his cap is), the runner (his
// bar and his escape at the goal, felled and hit) and the thrower (the countdown, the slide,
// the throw at his own x, the retreat through his door).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/SceneDocument.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/modes/CameraControl.h"
#include "game/modes/ThiefChase.h"
#include "game/modes/ThiefRun.h"
#include "game/modes/ThiefThrow.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;
using gametest::Must;

namespace {

constexpr double FRAME = 1.0 / 50.0;  // one fixed step a frame

// Every trigger and parameter the thieves and their victims are sent; no transitions, so a
// set trigger stays set.
std::shared_ptr<const engine::AnimatorController> Puppet() {
    // The static local is parsed once and shared by every animator. If the text fails to parse,
    // the failure is reported only in the test that asks first; later callers get the same null
    // without another report.
    static const auto controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
          "parameters": [
            {"name": "Catch", "type": "trigger"}, {"name": "Run", "type": "trigger"}, {"name": "Stun", "type": "trigger"},
            {"name": "Fall", "type": "trigger"}, {"name": "Hit", "type": "trigger"},
            {"name": "Throw", "type": "trigger"}, {"name": "GetBag", "type": "trigger"},
            {"name": "Speed", "type": "float", "default": 0}],
          "clips": [{"name": "idle", "length": 1, "loop": true}],
          "layers": [{"states": [{"name": "Idle", "clip": "idle"}]}]})",
                                                   "thief.controller.json", error);
        if (!c) ADD_FAILURE() << error;
        return c;
    }();
    return controller;
}

// The run-long managers playing level 5, a level manager with one target ("Cap"), and the
// Win and Lose scenes as empty code scenes.
struct LevelRig {
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    // Members initialize in declaration order, so this bool exists to run Prepare after the store
    // is there and before gameRef's initializer builds the managers. Moved below gameRef, it would
    // let the managers be made before the component types are registered, the prefs installed and
    // the random seed fixed.
    bool prepared = Prepare();
    engine::Ref<GameManager> gameRef{&gametest::MakeRunLongManagers(world, 5, 0)};
    GameObject& levelObject = world.CreateObject("Level");

    LevelRig() {
        // Each scene is one marker object, "Lost" or "Won", and finding that object is how
        // SceneRequested tells that the scene was loaded.
        world.scenes().RegisterCodeScene("Lose", [](engine::World& w) { w.CreateObject("Lost"); });
        world.scenes().RegisterCodeScene("Win", [](engine::World& w) { w.CreateObject("Won"); });
        LevelManager& level = levelObject.AddComponent<LevelManager>();
        level.listCondition.push_back(Condition{"Save her shirt", {}});
    }
    // The destructor body runs before the members are destroyed, so the global prefs stop pointing
    // at the store while it still exists.
    ~LevelRig() { engine::Prefs::Install(nullptr); }

    bool Prepare() {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        engine::Random::Global().Seed(11);
        return true;
    }
    // Fields that a component reads in its Start must be set before this call. The first tick
    // passes while the state is not yet Running, so time in play counts from the next tick. Tests
    // of behaviour outside play tick the world themselves and skip this call.
    void Play() {
        world.Tick(FRAME);  // every start
        game().SetGameState(GameState::Running);
    }
    void Run(double seconds) {
        // The division can land a hair under a whole number, and truncating would then drop a
        // tick; rounding makes Run(0.1) five ticks and Run(1.0) fifty.
        for (long i = std::lround(seconds / FRAME); i > 0; --i) world.Tick(FRAME);
    }
    engine::Animator& AnimatorOn(GameObject& o) {
        engine::Animator& a = o.AddComponent<engine::Animator>();
        a.SetController(Puppet());
        return a;
    }
    GameObject& At(const std::string& name, Vec3 position, Vec3 euler = Vec3(0.0f)) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o;
    }
    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    // This is no plain query: it plays five more seconds before looking, so the caller must check
    // positions and states first. Any name but "Lose" is taken to mean the Win scene.
    bool SceneRequested(const std::string& name) {
        Run(5.0);
        return world.Find(name == "Lose" ? "Lost" : "Won") != nullptr;
    }
};

constexpr Vec3 EAST{0, 90, 0};  // facing +x, down the street
// Written as 270 and not -90 because the turn test compares the angle read back with 270.
constexpr Vec3 WEST{0, 270, 0};

// --- ThiefChase --------------------------------------------------------------------------------

// A thief and a victim on the street z = 5, with her shirt and his cap as takeable items.
struct ChaseRig : LevelRig {
    // The order of these references matters: each is bound in declaration order, and the later
    // ones use the earlier. The animators need their objects, and the shirt and cap are created as
    // children of the victim and the thief. The LevelRig base, with its world, is complete before
    // any of them.
    GameObject& victim;
    GameObject& thiefObject;
    engine::Animator& victimAnimator;
    engine::Animator& thiefAnimator;
    ThiefChase& chase;
    Item& shirt;
    Item& cap;

    ChaseRig(Vec3 victimAt, Vec3 thiefAt, Vec3 victimEuler = EAST, Vec3 thiefEuler = EAST)
        : victim(At("Victim", victimAt, victimEuler)),
          thiefObject(At("Thief", thiefAt, thiefEuler)),
          victimAnimator(AnimatorOn(victim)),
          thiefAnimator(AnimatorOn(thiefObject)),
          chase(thiefObject.AddComponent<ThiefChase>()),
          shirt(world.CreateObject("Shirt", &victim.transform()).AddComponent<Item>()),
          cap(world.CreateObject("Cap", &thiefObject.transform()).AddComponent<Item>()) {
        chase.mAnimator = &thiefAnimator;
        chase.targetAnimator = &victimAnimator;
        chase.target = &victim;
        chase.targetShirt = &shirt;
        chase.myClothe = &cap;
        // With both speeds at zero the two stay exactly where the constructor put them, so a test
        // that sets no speed checks its starting gap and nothing else.
        chase.speed = chase.speedTarget = 0.0f;
        shirt.nameItem = "Shirt";
        cap.nameItem = "Cap";
    }
    Vec3 victimAt() const { return victim.transform().position(); }
    Vec3 thiefAt() const { return thiefObject.transform().position(); }
};

TEST(ThiefChase, CatchesHerOnlyCloseBehindInTheMiddleOfTheStreet) {
    struct Case {
        float victimX, gap;
        bool caught;
    };
    // The pairs close in on the limits from both sides: her x counts as the middle at 1.4 but not
    // at 1.6, the same on the negative side, and the gap is close enough at 0.19 but not at 0.3.
    for (const Case c :
         {Case{1.4f, 0.1f, true}, Case{1.6f, 0.1f, false}, Case{-1.4f, 0.1f, true},
          Case{-1.6f, 0.1f, false}, Case{0.0f, 0.19f, true}, Case{0.0f, 0.3f, false}}) {
        SCOPED_TRACE("victim at x = " + std::to_string(c.victimX) + ", " + std::to_string(c.gap) +
                     " behind her");
        // She faces +x, so behind her means a smaller x: for the first case she is at 1.4 and he
        // is at 1.3.
        ChaseRig rig({c.victimX, 0, 5}, {c.victimX - c.gap, 0, 5});
        rig.Play();
        rig.Run(0.1);
        EXPECT_EQ(rig.chase.caught(), c.caught);
        EXPECT_EQ(rig.thiefAnimator.GetTrigger("Catch"), c.caught);
        EXPECT_EQ(rig.victimAnimator.GetTrigger("Catch"), c.caught);
        EXPECT_EQ(rig.game().gameState, c.caught ? GameState::GameOver : GameState::Running);
        if (c.caught) {
            EXPECT_EQ(rig.game().loseReason(), LoseReason::Caught) << "He got there first!";
            // Checked last, since it moves the world on by five seconds.
            EXPECT_TRUE(rig.SceneRequested("Lose"));
        }
    }
}

TEST(ThiefChase, RunnersTurnAboutPastTheStreetsEndAndHeadBack) {
    struct Case {
        const char* what;
        float x;
        Vec3 euler;
        float yawAfter;  // after one frame
    };
    // The end lies between 4.1 and 4.3. The third case guards against a blind half turn: a runner
    // past the end who already faces 270 must stay at 270, not be flipped back to 90 and sent off
    // the street.
    for (const Case& c : {Case{"past the end, heading on, tilted", 4.3f, {10, 90, 5}, 270.0f},
                          Case{"short of the end", 4.1f, {0, 90, 0}, 90.0f},
                          Case{"past the end, already heading back", 4.3f, WEST, 270.0f}}) {
        for (const bool victimRuns : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (victimRuns ? ", the victim" : ", the thief"));
            // The other runner stands far away at the other end of the street.
            ChaseRig rig(victimRuns ? Vec3{c.x, 0, 5} : Vec3{-4, 0, 5},
                         victimRuns ? Vec3{-4, 0, 5} : Vec3{c.x, 0, 5}, victimRuns ? c.euler : EAST,
                         victimRuns ? EAST : c.euler);
            // Both roles go through the same cases, since the victim and the thief must obey the
            // same turning rule.
            GameObject& runner = victimRuns ? rig.victim : rig.thiefObject;
            rig.Play();
            rig.world.Tick(FRAME);
            const Vec3 e = runner.transform().localEulerAngles();
            EXPECT_NEAR(e.y, c.yawAfter, 1e-3f);
            // Only the first case starts tilted, by 10 about x and 5 about z; the turn has to
            // level him as well as reverse him.
            if (c.euler.x != 0.0f) {
                EXPECT_NEAR(e.x, 0.0f, 1e-3f);
                EXPECT_NEAR(e.z, 0.0f, 1e-3f);
            }
        }
    }
}

TEST(ThiefChase, TurnedAtTheEndTheyRunBackDownTheStreetEachAtItsOwnSpeed) {
    // At 1 m/s she covers 0.02 a tick. The first tick takes her to 4.21, past the end, and the
    // other 49 bring her back 0.98 to 3.23, which is the 4.19 - 0.96 expected below. The two pass
    // each other near x = 3.4, outside the stretch where a catch counts, so neither is stopped.
    ChaseRig rig({4.19f, 0, 5}, {3.0f, 0, 5});
    rig.chase.speedTarget = 1.0f;
    rig.chase.speed = 0.5f;
    rig.Play();
    rig.Run(1.0);
    // She crossed the end at once, turned and came back almost a metre; he ran on east.
    EXPECT_NEAR(rig.victimAt().x, 4.19f - 0.96f, 0.05f);
    // He starts at 3.0 and makes 50 steps of 0.01, never reaching the end, so he does not turn.
    EXPECT_NEAR(rig.thiefAt().x, 3.5f, 0.02f);
    EXPECT_NEAR(rig.victimAt().z, 5.0f, 1e-3f) << "along the street, never off it";
}

TEST(ThiefChase, TakingHerShirtFreezesBothForGood) {
    ChaseRig rig({1.0f, 0, 5}, {0.0f, 0, 5});
    rig.chase.speed = 2.0f;  // would catch her within a second
    rig.chase.speedTarget = 1.0f;
    rig.Play();
    rig.Run(0.2);
    rig.shirt.Taked(nullptr, false);
    // Read straight after the shirt is taken, with no tick between. The exact comparisons below
    // therefore fail if either makes even one more step.
    const Vec3 victimStop = rig.victimAt(), thiefStop = rig.thiefAt();
    rig.Run(3.0);
    EXPECT_TRUE(rig.chase.frozen());
    EXPECT_EQ(rig.victimAt(), victimStop);
    EXPECT_EQ(rig.thiefAt(), thiefStop);
    EXPECT_FALSE(rig.chase.caught());
    EXPECT_EQ(rig.game().gameState, GameState::Running) << "the shirt decides nothing by itself";
}

TEST(ThiefChase, TakingHisCapStunsHimAndWinsOnceWhilePlayIsOn) {
    struct Case {
        const char* what;
        bool lostFirst;
        int levelAfter;
    };
    for (const Case& c : {Case{"in play", false, 6}, Case{"after she was caught", true, 5}}) {
        SCOPED_TRACE(c.what);
        // Nobody moves here, so the gap alone decides: 0.1 gets her caught during the short run,
        // while 3.0 is far out of his reach.
        ChaseRig rig({c.lostFirst ? 0.1f : 3.0f, 0, 5}, {0.0f, 0, 5});
        rig.Play();
        rig.Run(0.1);
        ASSERT_EQ(rig.chase.caught(), c.lostFirst);
        rig.cap.Taked(nullptr, false);
        // No tick has passed since the cap was taken, so the thief must react inside the Taked
        // call itself. He is stunned in both cases, even when the game is already lost.
        EXPECT_TRUE(rig.thiefAnimator.GetTrigger("Stun"));
        EXPECT_EQ(rig.game().gameState, GameState::GameOver);
        // GameOver holds in both cases, by the win or by the earlier catch, so it cannot tell them
        // apart. The level does: a win moves it from 5 to 6, and after a loss it stays at 5.
        EXPECT_EQ(rig.game().currentLevel, c.levelAfter);
        EXPECT_EQ(rig.SceneRequested("Win"), !c.lostFirst);
    }
}

TEST(ThiefChase, StandsStillOutsidePlayAndLeavesTheItemsWhenGone) {
    ChaseRig rig({3.0f, 0, 5}, {0.0f, 0, 5});
    rig.chase.speed = rig.chase.speedTarget = 1.0f;
    rig.world.Tick(FRAME);  // started, but play has not begun
    rig.Run(1.0);
    EXPECT_EQ(rig.thiefAt(), Vec3(0, 0, 5));
    EXPECT_EQ(rig.victimAt(), Vec3(3, 0, 5));

    rig.world.Destroy(rig.thiefObject);
    rig.world.Tick(FRAME);
    // The shirt is a child of the victim, so it outlives the thief. He has to take his listener
    // off it when he goes, or a later taking would call into a component that is gone.
    EXPECT_FALSE(rig.shirt.OnTakedItem.HasListeners());
}

// --- ThiefRun ----------------------------------------------------------------------------------

// A runner at x = 1 heading east at 2 m/s, his bar, and a following camera tagged as the main
// one.
struct RunRig : LevelRig {
    GameObject& camera = At("Main Camera", {1, 3, -5});
    CameraControl& follow = camera.AddComponent<CameraControl>();
    GameObject& bar = world.CreateObject("Bar");
    engine::Slider& slider = bar.AddComponent<engine::Slider>();
    GameObject& thiefObject = At("Runner", {1, 0, 0}, EAST);
    engine::Animator& animator = AnimatorOn(thiefObject);
    ThiefRun& thief = thiefObject.AddComponent<ThiefRun>();

    RunRig() {
        camera.SetTag("MainCamera");
        thief.mAnimator = &animator;
        thief.speed = 2.0f;
        // From x = 1 the goal is 4 m away, two seconds at his speed. The escape points lie beyond
        // it: first along x to 7, then to (8, 0, 3).
        thief.pointGoalX = 5.0f;
        thief.sliderRun = &slider;
        thief.pointDesX = 7.0f;
        thief.pointDes = {8, 0, 3};
    }
    Vec3 at() const { return thiefObject.transform().position(); }
    // Where one step takes him from where he stands: the same turn, the same translation.
    float XAfterOneStep() {
        // A throwaway object makes the move instead of 0.04 being added to x. It goes through the
        // same rotation and float rounding as the thief, so the result can serve as a goal that he
        // reaches exactly, with no tolerance.
        GameObject& probe = At("Probe", at(), thiefObject.transform().eulerAngles());
        probe.transform().Translate(engine::vec3::Forward * (thief.speed * 0.02f));
        const float x = probe.transform().position().x;
        world.Destroy(probe);
        return x;
    }
};

TEST(ThiefRun, HisBarFollowsHimFromWhereHeStoodToTheGoal) {
    RunRig rig;
    rig.Play();
    rig.Run(1.0);
    EXPECT_NEAR(rig.at().x, 3.0f, 0.05f);
    // The bar is the share of the way from his starting x to the goal: at x = 3 it reads (3 - 1) /
    // 4 = 0.5.
    EXPECT_NEAR(rig.slider.value(), (rig.at().x - 1.0f) / 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.animator.GetFloat("Speed"), 1.0f);
    EXPECT_TRUE(rig.thief.isRunning);
}

TEST(ThiefRun, EscapesInTheStepThatReachesTheGoalExactlyWithTheBarFull) {
    struct Case {
        const char* what;
        float beyond;  // how far past his next step the goal is
        bool escapes;
    };
    // Reaching the goal counts as escaping, passing it is not needed; a goal a tenth of a
    // millimetre further on leaves him running.
    for (const Case& c :
         {Case{"goal where the step ends", 0.0f, true}, Case{"goal just past it", 1e-4f, false}}) {
        SCOPED_TRACE(c.what);
        RunRig rig;
        rig.Play();
        rig.Run(0.5);
        const float startX = 1.0f;
        // After half a second he is at about x = 2 and his next step ends near 2.04. The goal is
        // moved there in mid-run, so the bar must use the current goal, not one remembered from
        // the start: (2.04 - 1) / (2.04 - 1) gives a full bar.
        rig.thief.pointGoalX = rig.XAfterOneStep() + c.beyond;
        rig.world.Tick(FRAME);
        EXPECT_EQ(rig.thief.isRunning, !c.escapes);
        EXPECT_EQ(rig.game().gameState, c.escapes ? GameState::GameOver : GameState::Running);
        const float expected = (rig.at().x - startX) / (rig.thief.pointGoalX - startX);
        EXPECT_FLOAT_EQ(rig.slider.value(), expected) << "the bar moves in that very step";
        if (c.escapes) {
            EXPECT_FLOAT_EQ(rig.slider.value(), 1.0f);
            EXPECT_FALSE(rig.follow.enabled()) << "the camera stops following the hero";
        }
    }
}

TEST(ThiefRun, AfterEscapingTheCameraWatchesHimGoAndTheLoseSceneFollows) {
    RunRig rig;
    // Two metres at 2 m/s take 50 steps; the extra frame in the run below covers rounding that
    // could leave him a hair short.
    rig.thief.pointGoalX = 3.0f;
    rig.Play();
    rig.Run(1.0 + FRAME);  // the camera's own move to its place is long over
    ASSERT_FALSE(rig.thief.isRunning);
    const float escapedX = rig.at().x;
    rig.Run(0.5 + FRAME);
    EXPECT_NEAR(rig.camera.transform().position().x, escapedX, 1e-3f);
    rig.Run(2.0);
    EXPECT_NEAR(rig.at().x, 7.0f, 0.02f) << "on along x to pointDesX";
    rig.Run(0.8);
    EXPECT_GT(rig.at().z, 0.5f) << "then on to pointDes";
    EXPECT_EQ(rig.world.Find("Lost"), nullptr) << "3 s after his run out began";
    // Up to here 0.52 + 2.0 + 0.8 = 3.32 s have passed since the escape was checked, and the scene
    // must not be there yet. These last 0.3 s take it to 3.62, by when it must be.
    rig.Run(0.3);
    EXPECT_NE(rig.world.Find("Lost"), nullptr);
}

TEST(ThiefRun, FelledOrHitHeStopsWithHisTrigger) {
    for (const char* how : {"Fall", "Hit"}) {
        SCOPED_TRACE(how);
        RunRig rig;
        rig.Play();
        rig.Run(0.2);
        // The loop variable is a char pointer, so it is wrapped in a string to compare the text
        // and not the addresses.
        if (std::string(how) == "Fall")
            rig.thief.Die();
        else
            rig.thief.Hit();
        const Vec3 stopped = rig.at();
        rig.Run(3.0);
        EXPECT_EQ(rig.at(), stopped);
        EXPECT_TRUE(rig.animator.GetTrigger(how));
        // Both ways stop him, but only Die marks him as felled; Hit must leave that flag false.
        EXPECT_EQ(rig.thief.felled(), std::string(how) == "Fall");
        EXPECT_EQ(rig.game().gameState, GameState::Running) << "the swing controller decides";
    }
}

TEST(ThiefRun, NoStepOutsidePlay) {
    RunRig rig;
    rig.world.Tick(FRAME);
    rig.Run(1.0);
    EXPECT_EQ(rig.at(), Vec3(1, 0, 0));
    EXPECT_EQ(rig.slider.value(), 0.0f);
}

// --- ThiefThrow --------------------------------------------------------------------------------

std::shared_ptr<const engine::Prefab> PotPrefab() {
    // The pot is authored hidden, kinematic and without gravity, so the tests can see PickObject
    // show it and ThrowObject hand it over to physics. Parse errors are reported without stopping
    // the test, and a document that could not be built gives a null prefab.
    std::vector<std::string> errors;
    auto doc = engine::ParseSceneDocument(
        R"({"version": 1, "objects": [{"id": "pot", "name": "Pot", "shown": false, "components": [
            {"type": "Rigidbody", "fields": {"mass": 2, "isKinematic": true, "useGravity": false}},
            {"type": "BoxCollider"}]}]})",
        "prefabs/Pot.json", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return doc ? std::make_shared<engine::Prefab>(doc) : nullptr;
}

// A thief on top of a wall (y = 10, z = 6) above a climber at (2, 3, 5), a hand, a warning
// marker and a door; he throws every 1 s.
struct ThrowRig : LevelRig {
    GameObject& climber = At("Climber", {2, 3, 5});
    GameObject& thiefObject = At("Thrower", {-1, 10, 6}, {0, 180, 0});
    engine::Animator& animator = AnimatorOn(thiefObject);
    ThiefThrow& thief = thiefObject.AddComponent<ThiefThrow>();
    GameObject& hand = world.CreateObject("Hand", &thiefObject.transform());
    GameObject& notice = At("Notice", {0, 0, 0});
    GameObject& doorPoint = At("InDoor", {-3, 10, 7});

    ThrowRig() {
        // He is turned 180 degrees about y, so the local x and z offsets change sign: with him at
        // (-1, 10, 6) the hand is at (-1.3, 11.5, 5.8).
        hand.transform().SetLocalPosition({0.3f, 1.5f, 0.2f});
        notice.SetActive(false);
        thief.mAnimator = &animator;
        thief.listObjectThrow = {PotPrefab()};
        // Equal bounds make the wait exactly one second whatever the random draw; the range test
        // sets them apart again.
        thief.minTimeToThrow = thief.maxTimeToThrow = 1.0f;
        thief.pointInitObject = &hand;
        thief.pointThrowObject = {0, 0, 3};
        thief.notice = &notice;
        thief.player = &climber;
        thief.pointInDoor = &doorPoint;
    }
    Vec3 at() const { return thiefObject.transform().position(); }
};

TEST(ThiefThrow, WhenTheCountdownRunsOutHeSlidesOverTheClimberAndThrows) {
    ThrowRig rig;
    rig.Play();
    rig.Run(0.9);
    EXPECT_FALSE(rig.animator.GetTrigger("Throw"));
    EXPECT_EQ(rig.at(), Vec3(-1, 10, 6));
    // The first 0.1 finishes the one-second countdown and 0.2 is the slide from x = -1 to 2; the
    // two frames are slack for rounding and for the step from one phase to the next.
    rig.Run(0.1 + 0.2 + 2 * FRAME);  // the countdown, the slide
    EXPECT_NEAR(rig.at().x, 2.0f, 1e-4f) << "over the climber, at his own height and depth";
    EXPECT_EQ(rig.at().y, 10.0f);
    EXPECT_EQ(rig.at().z, 6.0f);
    EXPECT_TRUE(rig.animator.GetTrigger("Throw"));
    EXPECT_TRUE(rig.thief.throwing());
    EXPECT_TRUE(rig.notice.activeSelf());
    rig.world.Tick(FRAME);
    EXPECT_TRUE(gametest::Near(rig.notice.transform().position(), {2, 3 + 3.13f, 5.83f}));
    // The puppet's clip carries no events, so the test makes the calls that end, pick and release
    // a throw itself.
    rig.thief.EndThrow();
    EXPECT_FALSE(rig.thief.throwing());
    EXPECT_FALSE(rig.notice.activeSelf());
}

TEST(ThiefThrow, TheThrowAimsBelowWhereHeStandsAtTheRelease) {
    ThrowRig rig;
    rig.Play();
    rig.thief.PickObject();
    GameObject& pot = Must(rig.thief.objectInHand(), "the object in hand");
    EXPECT_TRUE(pot.activeSelf());
    EXPECT_EQ(pot.transform().parent(), &rig.hand.transform());
    EXPECT_EQ(pot.transform().localPosition(), Vec3(0.0f));

    rig.thiefObject.transform().SetPosition({2.5f, 10, 6});  // moved on since the pick
    // The pot hangs from the hand and has moved along with him, to about (2.2, 11.5, 5.8). Its
    // place must be read before the release and the tick, since the expected velocity is worked
    // out from where it started.
    const Vec3 from = pot.transform().position();
    rig.thief.ThrowObject();
    EXPECT_EQ(pot.transform().parent(), nullptr);
    EXPECT_EQ(rig.thief.pointThrowObject, Vec3(2.5f, 0, 3)) << "his x, the authored y and z";
    auto& body = Must(pot.GetComponent<engine::Rigidbody>(), "the pot's body");
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    // The impulse shows up as velocity only once the physics has stepped, hence one tick before
    // the check.
    rig.world.Tick(FRAME);
    // An impulse of (aim - position) on a 2 kg pot: that over 2 as its velocity, less a step of
    // gravity.
    const Vec3 expected = (Vec3(2.5f, 0, 3) - from) / 2.0f + Vec3(0, -9.81f * 0.02f, 0);
    // In numbers, the aim less the position is (0.3, -11.5, -2.8); halved for the 2 kg mass it is
    // (0.15, -5.75, -1.4), and one step of gravity brings y to about -5.95.
    EXPECT_TRUE(gametest::Near(body.velocity(), expected, 0.05f));
}

TEST(ThiefThrow, RetreatedHeThrowsNothingMoreAndWalksIntoHisDoor) {
    ThrowRig rig;
    rig.Play();
    rig.thief.PickObject();
    GameObject& pot = Must(rig.thief.objectInHand(), "the object in hand");
    rig.thief.Die();
    EXPECT_TRUE(rig.animator.GetTrigger("GetBag"));
    EXPECT_TRUE(rig.thief.retreated());
    rig.thief.ThrowObject();  // his clip plays on
    EXPECT_EQ(pot.transform().parent(), &rig.hand.transform()) << "still in his hand";

    // The puppet has no transitions to use a trigger up, so one set earlier would still read as
    // set. Clearing it here makes the check at the end speak only for the time after the retreat.
    rig.animator.ResetTrigger("Throw");
    rig.Run(0.5 + 1.0 + 2 * FRAME);
    EXPECT_TRUE(gametest::Near(rig.at(), {-3, 10, 7}));
    // Three seconds would hold several one-second countdowns, so a timer still running would show
    // itself.
    rig.Run(3.0);
    EXPECT_FALSE(rig.animator.GetTrigger("Throw")) << "no countdown after the retreat";
    EXPECT_FALSE(rig.notice.activeSelf());
}

TEST(ThiefThrow, EveryThrowDrawsTheNextWaitFromItsRange) {
    {
        ThrowRig rig;
        rig.thief.minTimeToThrow = 1.0f;
        rig.thief.maxTimeToThrow = 2.0f;
        rig.world.Tick(FRAME);
        for (int i = 0; i < 20; ++i) {
            EXPECT_GE(rig.thief.currentTimeToThrow, 1.0f);
            EXPECT_LE(rig.thief.currentTimeToThrow, 2.0f);
            // Running Start again draws a fresh wait, so the loop checks twenty draws against both
            // bounds without playing through twenty throws. Play is never switched on here.
            rig.thief.Start();
        }
    }
    // This rig has not ticked, so picking from an empty list is tried before any Start has run: it
    // must log the problem and leave his hand empty, not index into the list.
    ThrowRig empty;
    empty.thief.listObjectThrow.clear();
    empty.thief.PickObject();
    EXPECT_EQ(empty.thief.objectInHand(), nullptr);
    EXPECT_TRUE(empty.log.Contains("listObjectThrow is empty"));
}

}  // namespace
