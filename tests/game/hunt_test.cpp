// The hunter on small levels built in code: the drawn start delay, catching him, the one
// pause, the path chase, the reach and the grab that loses the level, standing still outside
// play, contacts, his scene data and the errors for scene data he cannot do without.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/SceneDocument.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/modes/NPCHunt.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;
using gametest::Must;

namespace {

// At this step the whole and quarter seconds used below are exact frame counts: 1 s is 64 frames
// and 0.25 s is 16.
constexpr double FRAME = 1.0 / 64.0;  // exact in binary, so timers land on whole frames
constexpr int FRAMES_PER_SECOND = 64;

// Every trigger and parameter the hunter, his barrel and his prey are sent. No transitions:
// a trigger stays set until the test takes it.
const char* PUPPET = R"({
  "parameters": [
    {"name": "Walk", "type": "trigger"}, {"name": "Walk_Barrel", "type": "trigger"},
    {"name": "Run", "type": "trigger"}, {"name": "Idle", "type": "trigger"},
    {"name": "Hide", "type": "trigger"}, {"name": "Attack", "type": "trigger"},
    {"name": "Attack_Barrel", "type": "trigger"}, {"name": "Catch", "type": "trigger"},
    {"name": "TypeCatch", "type": "int", "default": -1}
  ],
  "clips": [{"name": "idle", "length": 1, "loop": true}],
  "layers": [{"states": [{"name": "Idle", "clip": "idle"}]}]
})";
// This order is also the order in which Take reports triggers found set in the same frame, so
// rearranging it changes the expected lists.
const char* TRIGGERS[] = {"Walk", "Walk_Barrel", "Run",           "Idle",
                          "Hide", "Attack",      "Attack_Barrel", "Catch"};

// Parsed once, on first use, and shared by all the puppets. A parse error is reported as a test
// failure and leaves the pointer null.
std::shared_ptr<const engine::AnimatorController> Puppet() {
    static const auto controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(PUPPET, "puppet.controller.json", error);
        if (!c) ADD_FAILURE() << error;
        return c;
    }();
    return controller;
}

// The triggers set since the last look, in the order listed above; taking them resets them.
std::vector<std::string> Take(engine::Animator& animator) {
    // A trigger is a flag and not a counter: set twice between two looks, it is listed once. Tests
    // that need the exact sequence must therefore look after each frame.
    std::vector<std::string> fired;
    for (const char* name : TRIGGERS) {
        if (!animator.GetTrigger(name)) continue;
        fired.emplace_back(name);
        animator.ResetTrigger(name);
    }
    return fired;
}
using Names = std::vector<std::string>;

// An empty reference gives a readable name, so a missing link fails as a comparison and not as a
// null access.
std::string NameOf(const engine::Ref<GameObject>& ref) {
    const GameObject* o = ref.Get();
    return o ? o->name() : "(none)";
}

// Counts the collisions that reach its object.
struct ContactProbe : engine::Component {
    int contacts = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++contacts; }
};

// A level with a hunter at the origin facing +Z, his prey ten metres ahead, a catch point
// on the hunter, the rope wound round him (hidden), and a level manager that lists him.
// Tune the hunter's fields, then Play(): his start runs, then play begins.
struct HuntRig {
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    // Its place in the list matters. Members are initialised in declaration order, whatever the
    // constructor's list says, so this runs after the store exists and before the managers and
    // objects that depend on the preparation.
    bool prepared;  // before any object: the types known, the store in, the generator seeded
    engine::Ref<GameManager> gameRef{&gametest::MakeRunLongManagers(world, 1, 0)};
    // The world owns the objects and components; the rig holds plain references, valid as long as
    // no test destroys them or loads another scene.
    GameObject& hunterObject = world.CreateObject("Hunter");
    NPCHunt& hunter = hunterObject.AddComponent<NPCHunt>();
    engine::Animator& hunterAnimator = hunterObject.AddComponent<engine::Animator>();
    // A child of the hunter, so the point moves and turns with him, and so does prey attached to
    // it.
    GameObject& pointCatch = world.CreateObject("PointCatch", &hunterObject.transform());
    GameObject& rope = world.CreateObject("Rope", &hunterObject.transform());
    GameObject& prey = world.CreateObject("Prey");
    engine::Animator& preyAnimator = prey.AddComponent<engine::Animator>();
    GameObject& levelObject = world.CreateObject("Level");
    // Stays null unless AddBarrel is called; BarrelTriggers then gives an empty list.
    engine::Animator* barrelAnimator = nullptr;

    explicit HuntRig(std::uint64_t seed = 7) : prepared(Prepare(seed)) {
        // Losing opens a scene of this name, so it has to be registered even though it holds no
        // more than one object.
        world.scenes().RegisterCodeScene("Lose",
                                         [](engine::World& w) { w.CreateObject("LoseScreen"); });
        LevelManager& level = levelObject.AddComponent<LevelManager>();
        level.listCondition.push_back(Condition{"Catch the hunter", {}});
        level.listAllItem.emplace_back(&hunter);

        hunterObject.AddComponent<engine::BoxCollider>();
        hunterAnimator.SetController(Puppet());
        preyAnimator.SetController(Puppet());
        // Shifted and turned on purpose. Prey that merely changed parent, without its local
        // position and rotation being cleared, would end up visibly off this point.
        pointCatch.transform().SetLocalPosition({0.3f, 1.0f, 0.6f});
        pointCatch.transform().SetLocalEulerAngles({0, 30, 0});
        rope.SetActive(false);
        prey.transform().SetPosition({0, 0, 10});
        // An odd starting rotation, so the grab test can tell that the prey's own turn was really
        // removed.
        prey.transform().SetEulerAngles({0, 200, 10});

        hunter.typeItem = TypeItem::Catch;
        hunter.mAnimator = &hunterAnimator;
        hunter.target = &prey;
        hunter.pointCatch = &pointCatch;
        hunter.rope = &rope;
        // Equal bounds leave the random draw one possible result, which lets the tests count on a
        // delay of exactly one second.
        hunter.minTimeStart = hunter.maxTimeStart = 1.0f;
    }
    // Uninstalls the store before the members are destroyed, since the global pointer would
    // otherwise outlive what it points to.
    ~HuntRig() { engine::Prefs::Install(nullptr); }

    // Returns true just so that it can initialise a member and thereby run early. The seed is set
    // here, ahead of all objects, so that each draw they make can be repeated.
    bool Prepare(std::uint64_t seed) {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        engine::Random::Global().Seed(seed);
        return true;
    }

    // Used before Play, so the barrel is already wired up when the hunter starts.
    void AddBarrel() {
        GameObject& barrel = world.CreateObject("Barrel", &hunterObject.transform());
        barrelAnimator = &barrel.AddComponent<engine::Animator>();
        barrelAnimator->SetController(Puppet());
        hunter.barrel = &barrel;
    }
    GameObject& AddNode(Vec3 at) {
        // The nodes are named by their index in the path, and the order of the calls is the order
        // in which he walks them.
        GameObject& node = world.CreateObject("Node" + std::to_string(hunter.paths.size()));
        node.transform().SetPosition(at);
        hunter.paths.emplace_back(&node);
        return node;
    }

    // One tick first, so the hunter has started before the level does; the start delay is measured
    // from the moment play begins. Fields changed after this call may come too late for his start
    // to see them.
    void Play() {
        world.Tick(FRAME);  // the hunter's start
        level().StartLevel();
    }
    void Run(double seconds) {
        // Rounds to whole frames: Run(1.0) is 64 ticks, and Run(2.1) is 134, as 134.4 rounds down.
        for (long i = std::lround(seconds / FRAME); i > 0; --i) world.Tick(FRAME);
    }
    // Runs until the delayed start has fired; the hunter has not moved yet then.
    void RunUntilChase() {
        // Gives up after 640 frames, so a chase that fails to begin ends in a failure and not an
        // endless loop. The fatal assertion leaves this helper only; the calling test goes on.
        for (int i = 0; i < 10 * FRAMES_PER_SECOND && !hunter.isChase; ++i) world.Tick(FRAME);
        ASSERT_TRUE(hunter.isChase) << "the chase never started";
    }

    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    LevelManager& level() { return Must(LevelManager::Instance(), "LevelManager"); }
    Vec3 hunterAt() const { return hunterObject.transform().position(); }
    // Judged by the parent link alone, so it holds from the frame in which the prey is attached to
    // the catch point.
    bool Grabbed() const { return prey.transform().parent() == &pointCatch.transform(); }
    Names BarrelTriggers() { return barrelAnimator ? Take(*barrelAnimator) : Names{}; }
};

// --- start ------------------------------------------------------------------------------------

TEST(HuntStart, TheChaseStartsAfterItsDelayWithTheTriggerOfItsKind) {
    // The barrel outranks the path: with one, the hunter gets Walk_Barrel in both modes and the
    // barrel gets Walk. Only without one does a path chase turn Walk into Run.
    struct Case {
        bool barrel;
        bool runPath;
        Names hunter;
        Names barrelGets;
    };
    for (const Case& c : {Case{false, false, {"Walk"}, {}}, Case{false, true, {"Run"}, {}},
                          Case{true, false, {"Walk_Barrel"}, {"Walk"}},
                          Case{true, true, {"Walk_Barrel"}, {"Walk"}}}) {
        SCOPED_TRACE(std::string(c.barrel ? "barrel" : "no barrel") +
                     (c.runPath ? ", path" : ", direct"));
        HuntRig rig;
        if (c.barrel) rig.AddBarrel();
        rig.hunter.isRunPath = c.runPath;
        if (c.runPath) rig.AddNode({0, 0, 5});
        rig.Play();

        // Stops after 62 frames, two short of the delay. The next two complete the 64, so the
        // check brackets the start closely from both sides.
        rig.Run(1.0 - 2 * FRAME);
        EXPECT_FALSE(rig.hunter.isChase);
        EXPECT_EQ(Take(rig.hunterAnimator), Names{});
        EXPECT_EQ(rig.hunterAt(), Vec3(0.0f)) << "no step before the chase";
        rig.Run(2 * FRAME);
        EXPECT_TRUE(rig.hunter.isChase) << "one second after play began";
        EXPECT_EQ(Take(rig.hunterAnimator), c.hunter);
        EXPECT_EQ(rig.BarrelTriggers(), c.barrelGets);
    }
}

// Each draw comes from a new rig, so a repeated seed repeats the whole setup. The second result
// must match exactly, without tolerance.
TEST(HuntStart, TheDrawsReplayWithTheSeedAndHunterAndBarrelShareTheGrab) {
    struct Draw {
        double chaseAfter;
        int typeCatch;
    };
    auto drawOf = [](std::uint64_t seed) {
        HuntRig rig(seed);
        rig.AddBarrel();
        rig.hunter.minTimeStart = 1.0f;
        rig.hunter.maxTimeStart = 2.0f;
        rig.Play();
        const double began = rig.world.time().timeExact();
        rig.RunUntilChase();
        const int typeCatch = rig.hunterAnimator.GetInteger("TypeCatch");
        // Both animators must receive the same number, or hunter and barrel would play different
        // grabs.
        EXPECT_EQ(rig.barrelAnimator->GetInteger("TypeCatch"), typeCatch);
        return Draw{rig.world.time().timeExact() - began, typeCatch};
    };
    std::vector<Draw> draws;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Draw d = drawOf(seed);
        EXPECT_GE(d.chaseAfter, 1.0);
        // The start can only fire on a whole frame, so a delay near the upper bound may be noticed
        // up to one frame late.
        EXPECT_LE(d.chaseAfter, 2.0 + FRAME);
        EXPECT_TRUE(d.typeCatch == 0 || d.typeCatch == 1) << d.typeCatch;
        const Draw again = drawOf(seed);
        EXPECT_EQ(again.chaseAfter, d.chaseAfter);
        EXPECT_EQ(again.typeCatch, d.typeCatch);
        draws.push_back(d);
    }
    // With values of 0 and 1 the sum counts the ones. Above zero and below the number of draws
    // means that both values occurred among the twelve seeds.
    int ones = 0;
    for (const Draw& d : draws) ones += d.typeCatch;
    EXPECT_GT(ones, 0);
    EXPECT_LT(ones, static_cast<int>(draws.size())) << "both grabs come up";
    EXPECT_NE(draws.front().chaseAfter, draws.back().chaseAfter) << "the delay is drawn, not fixed";
}

// --- caught -----------------------------------------------------------------------------------

TEST(HuntCatch, CaughtBeforeTheStartDelayHeNeverChases) {
    for (const bool barrel : {false, true}) {
        SCOPED_TRACE(barrel ? "in a barrel" : "no barrel");
        HuntRig rig;
        if (barrel) rig.AddBarrel();
        rig.Play();
        // Half of the one-second delay has passed, so the start is still pending when he is
        // caught.
        rig.Run(0.5);
        rig.hunter.Catched();

        EXPECT_TRUE(rig.rope.activeSelf()) << "the rope is shown wound round him";
        EXPECT_EQ(Take(rig.hunterAnimator), Names{"Catch"});
        EXPECT_EQ(rig.BarrelTriggers(), barrel ? Names{"Catch"} : Names{});
        // With the collider off, he no longer takes part in contacts once he is caught.
        EXPECT_FALSE(
            Must(rig.hunterObject.GetComponent<engine::Collider>(), "hunter collider").enabled());
        EXPECT_TRUE(rig.hunter.isStun);

        // Runs to 3.5 s in total, far beyond the moment at which the start would have fired.
        rig.Run(3.0);
        EXPECT_FALSE(rig.hunter.isChase) << "the pending start was cancelled";
        EXPECT_EQ(Take(rig.hunterAnimator), Names{});
        EXPECT_EQ(rig.hunterAt(), Vec3(0.0f));
        EXPECT_EQ(rig.game().gameState, GameState::Running);
    }
}

// --- standing still ---------------------------------------------------------------------------

TEST(HuntChase, HeStandsStillOutsidePlayOrOnceOutOfAction) {
    // Each change is applied after the chase has begun but before its first step. The prey is
    // already in reach, so a missing check would show up as a grab as well as a turn.
    struct Case {
        const char* what;
        void (*apply)(HuntRig&);
        GameState stateAfter;
    };
    const Case cases[] = {
        {"game not started", [](HuntRig& r) { r.game().gameState = GameState::Start; },
         GameState::Start},
        {"game paused", [](HuntRig& r) { r.game().gameState = GameState::Pause; },
         GameState::Pause},
        {"game over", [](HuntRig& r) { r.game().gameState = GameState::GameOver; },
         GameState::GameOver},
        {"stunned", [](HuntRig& r) { r.hunter.Stun(); }, GameState::Running},
        {"caught", [](HuntRig& r) { r.hunter.Catched(); }, GameState::Running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HuntRig rig;
        rig.prey.transform().SetPosition({0, 0, 1.0f});  // within reach: the next step would grab
        rig.Play();
        rig.RunUntilChase();
        const Vec3 rotationBefore = rig.hunterObject.transform().eulerAngles();
        c.apply(rig);
        rig.Run(2.0);
        EXPECT_EQ(rig.hunterAt(), Vec3(0.0f));
        EXPECT_EQ(rig.hunterObject.transform().eulerAngles(), rotationBefore)
            << "he does not even turn";
        // The state alone cannot settle the game-over case, because a grab would leave the same
        // state behind; the parent link does.
        EXPECT_FALSE(rig.Grabbed());
        EXPECT_EQ(rig.game().gameState, c.stateAfter);
    }
}

TEST(HuntChase, ContactsLeaveHimAsHeIs) {
    HuntRig rig;
    // The long delay keeps the chase from starting within the 1.5 s run, so whatever changes could
    // only come from the contact.
    rig.hunter.minTimeStart = rig.hunter.maxTimeStart = 60.0f;  // standing there all along
    GameObject& broken = rig.world.CreateObject("Broken");
    broken.SetActive(false);
    rig.hunter.brokenObject = &broken;  // a takeable item would swap this in on a contact
    // Sits on the hunter's own object and proves that the contact reached it; without that, all
    // the checks for no change would pass for nothing.
    ContactProbe& probe = rig.hunterObject.AddComponent<ContactProbe>();
    GameObject& box = rig.world.CreateObject("Box");
    box.transform().SetPosition({0, 2, 0});
    box.AddComponent<engine::Rigidbody>();
    box.AddComponent<engine::BoxCollider>();
    rig.Play();
    rig.Run(1.5);

    ASSERT_GT(probe.contacts, 0) << "the box must land on him for this to test anything";
    EXPECT_FALSE(broken.activeSelf());
    EXPECT_TRUE(rig.hunterObject.activeSelf());
    EXPECT_FALSE(rig.hunter.isStun);
    EXPECT_EQ(rig.game().gameState, GameState::Running);
}

// --- the pause --------------------------------------------------------------------------------

TEST(HuntPause, HePausesOnceForTimeStopThenWalksOn) {
    struct Case {
        bool barrel;
        float timeStop;
        Names hunter;      // triggers frame by frame: chase, pause, walking on
        Names barrelGets;  // the same for the barrel
    };
    const Case cases[] = {
        {false, 0.5f, {"Walk", "Idle", "Walk"}, {}},
        {true, 0.5f, {"Walk_Barrel", "Hide", "Walk_Barrel"}, {"Walk", "Hide", "Walk"}},
        // A pause of no length must not hold him for good: the pause and the walk on come
        // in one frame (read back in trigger order).
        {false, 0.0f, {"Walk", "Walk", "Idle"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.barrel ? "barrel" : "no barrel") + ", timeStop " +
                     std::to_string(c.timeStop));
        HuntRig rig;
        if (c.barrel) rig.AddBarrel();
        // Far out of reach: five seconds of walking cover about five metres, so no grab can cut
        // the recording short.
        rig.prey.transform().SetPosition({0, 0, 100});
        rig.hunter.canStop = true;
        rig.hunter.timeStop = c.timeStop;
        rig.hunter.minTimeToStop = rig.hunter.maxTimeToStop = 0.25f;
        rig.Play();
        rig.RunUntilChase();

        // Picks up the triggers of the chase's start first, since they were set before the
        // recorded frames begin.
        Names hunterTriggers = Take(rig.hunterAnimator);
        Names barrelTriggers = rig.BarrelTriggers();
        std::vector<int> stillFrames;
        for (int frame = 1; frame <= 5 * FRAMES_PER_SECOND; ++frame) {
            const Vec3 before = rig.hunterAt();
            rig.world.Tick(FRAME);
            // Exact equality is meant here: a frame counts as still only if he did not move at
            // all.
            if (rig.hunterAt() == before) stillFrames.push_back(frame);
            for (auto& t : Take(rig.hunterAnimator)) hunterTriggers.push_back(t);
            for (auto& t : rig.BarrelTriggers()) barrelTriggers.push_back(t);
        }
        EXPECT_EQ(hunterTriggers, c.hunter);
        EXPECT_EQ(barrelTriggers, c.barrelGets);
        // He walks 0.25 s (16 frames) and pauses on the last of them; the next step comes
        // timeStop later, or on the very next frame when the pause has no length.
        const int stepsApart = std::max(1, static_cast<int>(c.timeStop * FRAMES_PER_SECOND));
        ASSERT_EQ(stillFrames.size(), static_cast<std::size_t>(stepsApart - 1))
            << "one pause, no other";
        if (!stillFrames.empty()) {
            EXPECT_EQ(stillFrames.front(), 17);
            EXPECT_EQ(stillFrames.back(), 16 + stepsApart - 1);
        }
        // He covers one metre per second, so the distance is the number of moving frames times the
        // frame length: 320 - 31 = 289 frames give about 4.52 m, and with no pause 320 give 5 m.
        EXPECT_NEAR(rig.hunterAt().z, (5 * FRAMES_PER_SECOND - stillFrames.size()) * FRAME, 1e-3);
    }
}

// --- the path ---------------------------------------------------------------------------------

TEST(HuntPath, HeWalksTheNodesInOrderWithoutPausingAndGrabsAtTheTarget) {
    HuntRig rig;
    rig.hunter.isRunPath = true;
    rig.hunter.speed = 2.0f;
    rig.hunter.canStop = true;  // a path chase never pauses, whatever the pause settings
    rig.hunter.timeStop = 1.0f;
    // If these settings were obeyed, he would stop after about six frames, and the movement check
    // in the loop would catch it.
    rig.hunter.minTimeToStop = rig.hunter.maxTimeToStop = 0.1f;
    // Well off the straight line to the prey, so only following the path passes them.
    const Vec3 nodes[] = {{0, 0, 3}, {3, 0, 3}, {3, 0, 6}};
    for (const Vec3& n : nodes) rig.AddNode(n);
    rig.prey.transform().SetPosition({3, 0, 7});
    rig.Play();
    rig.RunUntilChase();
    EXPECT_EQ(Take(rig.hunterAnimator), Names{"Run"});

    // Holds the frame in which each node was first reached; -1 means not yet.
    int reached[3] = {-1, -1, -1};
    int frame = 0;
    for (; frame < 10 * FRAMES_PER_SECOND && !rig.Grabbed(); ++frame) {
        const Vec3 before = rig.hunterAt();
        rig.world.Tick(FRAME);
        // Leaves before the movement check, since the frame of the grab need not contain a step.
        if (rig.Grabbed()) break;
        ASSERT_NE(rig.hunterAt(), before) << "he stood still on frame " << frame;
        for (int i = 0; i < 3; ++i)
            if (reached[i] < 0 &&
                glm::distance(rig.hunterAt(), nodes[i]) < NPCHunt::PATH_NODE_REACHED)
                reached[i] = frame;
    }
    ASSERT_TRUE(rig.Grabbed()) << "he never reached the prey";
    // Only the first two nodes are required. The third lies one metre from the prey, inside the
    // reach of 1.2, so the grab may come before he gets close enough to it.
    EXPECT_GE(reached[0], 0);
    EXPECT_GT(reached[1], reached[0]);
    // Measured to where the prey stood, because by now it hangs at the catch point. The small
    // margin allows for float rounding.
    EXPECT_LE(glm::distance(rig.hunterAt(), Vec3{3, 0, 7}),
              NPCHunt::DEFAULT_DISTANCE_TO_ATTACK + 1e-4f);
    EXPECT_EQ(Take(rig.hunterAnimator), Names{"Attack"});
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
}

// --- reach and the grab -----------------------------------------------------------------------

TEST(HuntReach, WithinTheDefaultReachHeGrabsInTheSameFrameAndTheLevelIsLost) {
    struct Case {
        const char* what;
        Vec3 prey;
        bool grabs;
    };
    // The limit itself counts as in reach. On the ledge the straight distance is about 4.2 m, yet
    // he grabs, because only the distance across the ground, 1.2, is compared.
    const Case cases[] = {
        {"at exactly 1.2", {0, 0, 1.2f}, true},
        {"just beyond", {0, 0, 1.25f}, false},
        {"on a ledge above, 1.2 away across the ground", {1.2f, 4.0f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HuntRig rig;
        rig.hunter.speed = 0.0f;  // only the reach decides
        rig.prey.transform().SetPosition(c.prey);
        rig.Play();
        rig.RunUntilChase();
        // A single step must be enough: reach is tested in the same frame, without waiting for a
        // later one.
        rig.world.Tick(FRAME);
        EXPECT_EQ(rig.Grabbed(), c.grabs);
        EXPECT_EQ(rig.game().gameState, c.grabs ? GameState::GameOver : GameState::Running);
        // 134 frames are about 2.09 s, just past the two-second wait. The comparison also proves
        // that the scene stays closed when there was no grab.
        rig.Run(2.1);
        EXPECT_EQ(rig.world.scenes().activeSceneName() == "Lose", c.grabs)
            << "the lose scene opens 2 s later";
    }
}

TEST(HuntReach, TheGrabHoldsThePreyAtTheCatchPointAndTellsEveryoneTheirPart) {
    for (const bool barrel : {false, true}) {
        SCOPED_TRACE(barrel ? "in a barrel" : "no barrel");
        HuntRig rig;
        if (barrel) rig.AddBarrel();
        // The prey is about 3.6 m away, so he has some 2.4 m to walk before it is in reach. At 4
        // m/s that takes about 0.6 s, well inside the one-second run.
        rig.hunter.speed = 4.0f;
        rig.prey.transform().SetPosition({2, 0, 3});
        rig.Play();
        rig.RunUntilChase();
        // Discards the triggers of the chase's start, so that the lists read after the run hold
        // only what the grab sent.
        Take(rig.hunterAnimator);
        rig.BarrelTriggers();
        rig.Run(1.0);

        ASSERT_TRUE(rig.Grabbed());
        const engine::Transform& held = rig.prey.transform();
        EXPECT_EQ(held.localPosition(), Vec3(0.0f));
        // A quaternion and its negative describe the same rotation, so no turn means w is 1 or -1;
        // hence the absolute value.
        EXPECT_NEAR(std::abs(held.localRotation().w), 1.0f, 1e-6f) << "no turn of its own left";
        EXPECT_LT(glm::distance(held.position(), rig.pointCatch.transform().position()), 1e-5f);
        EXPECT_EQ(Take(rig.preyAnimator), Names{"Catch"});
        EXPECT_EQ(Take(rig.hunterAnimator), barrel ? Names{"Attack_Barrel"} : Names{"Attack"});
        EXPECT_EQ(rig.BarrelTriggers(), barrel ? Names{"Attack"} : Names{});
        EXPECT_EQ(rig.game().gameState, GameState::GameOver);

        const Vec3 grabbedAt = rig.hunterAt();
        // Less than a second has passed since the grab, so the lose scene has not replaced the
        // level and the rig's references are still valid.
        rig.Run(0.5);
        EXPECT_EQ(rig.hunterAt(), grabbedAt) << "he holds still once he has the prey";
    }
}

// --- scene data -------------------------------------------------------------------------------

TEST(HuntScene, AHunterReadFromSceneDataHasEveryFieldAndKeepsTheDefaultReach) {
    // The document names component types as text, so they have to be registered before the scene
    // is built from it.
    gametest::RegisterAllComponents();
    engine::World world;
    std::vector<std::string> errors;
    // References are written as object ids, even where the field holds a component: mAnimator
    // names the hunter object and must resolve to its Animator. The reach is left out on purpose,
    // so that its default can be checked.
    auto doc = engine::ParseSceneDocument(R"({"version": 1, "objects": [
        {"id": "prey"}, {"id": "n1"}, {"id": "n2"}, {"id": "rope"}, {"id": "hold"}, {"id": "barrel"},
        {"id": "hunter", "components": [{"type": "Animator"}, {"type": "NPCHunt", "fields": {
            "nameItem": "Hunter", "typeItem": 4, "mAnimator": "hunter",
            "minTimeStart": 0.5, "maxTimeStart": 1.5, "canStop": true, "timeStop": 2,
            "minTimeToStop": 0.25, "maxTimeToStop": 0.75, "isRunPath": true, "paths": ["n1", "n2"],
            "speed": 3, "target": "prey", "rope": "rope", "pointCatch": "hold", "barrel": "barrel"}}]}
    ]})",
                                          "scenes/Hunt.json", errors);
    ASSERT_TRUE(doc) << (errors.empty() ? "" : errors.front());
    std::vector<engine::Ref<GameObject>> roots;
    ASSERT_TRUE(engine::BuildDocument(world, *doc, nullptr, roots, errors))
        << (errors.empty() ? "" : errors.front());
    // Building can succeed and still report errors, so each one is turned into a failure here.
    for (const std::string& e : errors) ADD_FAILURE() << e;

    GameObject* hunterObject = nullptr;
    for (auto& r : roots)
        if (r && r->name() == "hunter") hunterObject = r.Get();
    const NPCHunt& hunter = *Must(hunterObject, "hunter").GetComponent<NPCHunt>();
    EXPECT_EQ(hunter.nameItem, "Hunter");
    EXPECT_EQ(hunter.typeItem, TypeItem::Catch);
    EXPECT_EQ(hunter.mAnimator.Get(), hunterObject->GetComponent<engine::Animator>());
    EXPECT_EQ(hunter.minTimeStart, 0.5f);
    EXPECT_EQ(hunter.maxTimeStart, 1.5f);
    EXPECT_TRUE(hunter.canStop);
    EXPECT_EQ(hunter.timeStop, 2.0f);
    EXPECT_EQ(hunter.minTimeToStop, 0.25f);
    EXPECT_EQ(hunter.maxTimeToStop, 0.75f);
    EXPECT_TRUE(hunter.isRunPath);
    // Fatal, because the next line reads the second element and a shorter list would be read past
    // its end.
    ASSERT_EQ(hunter.paths.size(), 2u);
    EXPECT_EQ(NameOf(hunter.paths[1]), "n2");
    EXPECT_EQ(hunter.speed, 3.0f);
    EXPECT_EQ(hunter.distanceToAttack, 1.2f);
    EXPECT_EQ(NameOf(hunter.target), "prey");
    EXPECT_EQ(NameOf(hunter.rope), "rope");
    EXPECT_EQ(NameOf(hunter.pointCatch), "hold");
    EXPECT_EQ(NameOf(hunter.barrel), "barrel");
    // Checks that each of these can be found by name on the component's type, which is how the
    // tests and other callers without a C++ reference to the method reach it.
    for (const char* op : {"StartChase", "Stop", "Attack", "Catched", "Stun", "ActiveItem"})
        EXPECT_TRUE(hunter.type().HasOperation(op)) << op;
}

TEST(HuntScene, MissingSceneDataIsNamedAndTheHunterDoesNotCrash) {
    // Each case removes or omits one link. The log must name the object and the field, and for a
    // path also the zero-based index of the empty entry.
    struct Case {
        const char* what;
        void (*spoil)(HuntRig&);
        const char* logged;
    };
    const Case cases[] = {
        {"no target", [](HuntRig& r) { r.hunter.target.Reset(); },
         "NPCHunt on 'Hunter': target is not set"},
        {"no catch point", [](HuntRig& r) { r.hunter.pointCatch.Reset(); },
         "NPCHunt on 'Hunter': pointCatch is not set"},
        {"path chase without nodes", [](HuntRig& r) { r.hunter.isRunPath = true; },
         "NPCHunt on 'Hunter': isRunPath is set but paths is empty"},
        {"a path node missing",
         [](HuntRig& r) {
             r.hunter.isRunPath = true;
             r.AddNode({0, 0, 2});
             // The node added before it is paths[0], so this empty reference becomes paths[1], the
             // index expected in the message.
             r.hunter.paths.emplace_back();
         },
         "NPCHunt on 'Hunter': paths[1] is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HuntRig rig;
        rig.hunter.speed = 4.0f;
        // Spoiled before Play, because the message is expected as soon as the hunter has started.
        c.spoil(rig);
        rig.Play();
        EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.text();
        // One second of delay leaves about three of actual chasing, long enough for code that
        // follows the missing reference to be reached.
        rig.Run(4.0);  // the chase runs on what is there
        EXPECT_TRUE(rig.hunter.isChase);
    }
}

}  // namespace
