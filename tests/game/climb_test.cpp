// The wall climber on small walls built in code: steered by a real on-screen stick (pointer
// events through the UI), held at the goal line alone and winning over it with the person on
// his back, slowed by every pick-up, killed by a pot with the person he carries, and the
// thief above him throwing at his x until the win sends him through his door.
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
#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/level/BonusMoney.h"
#include "game/level/LevelManager.h"
#include "game/modes/ClimbWallController.h"
#include "game/modes/ThiefThrow.h"
#include "game/props/NPCHanging.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using gametest::Must;
using gametest::Near;

namespace {

// Run turns seconds into ticks of this length, and the expected speeds rest on it too: the rig's
// speed of 100 times 0.02 gives 2 m/s. A new value here changes the distances the tests work out.
constexpr double FRAME = 1.0 / 50.0;  // one fixed step a frame
constexpr Vec2 STICK_CENTRE{200, 200};
constexpr float STICK_RADIUS = 100;

// Parsed once and shared by the animators of every rig. The one layer has a single state and no
// transitions, so nothing in the controller uses up a trigger and a test can read it with
// GetTrigger well after it was set.
std::shared_ptr<const engine::AnimatorController> Puppet() {
    static const auto controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
          "parameters": [
            {"name": "Speed", "type": "float", "default": 0}, {"name": "JumpGoal", "type": "trigger"},
            {"name": "PiggyBack", "type": "trigger"}, {"name": "Stand", "type": "trigger"},
            {"name": "Throw", "type": "trigger"}, {"name": "GetBag", "type": "trigger"}],
          "clips": [{"name": "idle", "length": 1, "loop": true}],
          "layers": [{"states": [{"name": "Idle", "clip": "idle"}]}]})",
                                                   "climb.controller.json", error);
        if (!c) ADD_FAILURE() << error;
        return c;
    }();
    return controller;
}

// Parses the pot anew on each call and reports each parse error as a test failure. If no document
// comes back the result is null, which then goes into the thief's throw list.
std::shared_ptr<const engine::Prefab> PotPrefab() {
    std::vector<std::string> errors;
    auto doc = engine::ParseSceneDocument(
        R"({"version": 1, "objects": [{"id": "pot", "name": "Pot", "tag": "Knife", "shown": false,
            "components": [{"type": "Rigidbody", "fields": {"mass": 2, "isKinematic": true, "useGravity": false}},
            {"type": "SphereCollider", "fields": {"radius": 0.2}}]}]})",
        "prefabs/Pot.json", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return doc ? std::make_shared<engine::Prefab>(doc) : nullptr;
}

// A wall in the plane z = 1 with its goal line at y = 6: the climber at (0, 1, 0) with his
// stick on a canvas, the person hanging at (0, 3, 0), a money pick-up at (0, 4.5, 0), the thief
// on the roof, a level manager, and the Win and Lose scenes as code scenes.
struct ClimbRig {
    // Members are built in declaration order and destroyed in reverse, and this rig depends on it.
    // The store stands first because Prepare hands out its address, and being first it also
    // outlives the world.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    // The flag exists only to run Prepare at this point: after the store it installs, but before
    // the managers and components below, which need the types registered, the prefs in place and
    // the random seed set.
    bool prepared = Prepare();
    // The run starts at level 12, so the tests expect 13 after a win and still 12 after a loss. It
    // is held as a Ref, and game() checks it on every use.
    engine::Ref<GameManager> gameRef{&gametest::MakeRunLongManagers(world, 12, 0)};
    engine::Pointer& pointer = world.Service<engine::Pointer>();
    GameObject& levelObject = world.CreateObject("Level");
    GameObject& camera = At("Main Camera", {0, 2, -8});
    engine::Joystick& stick = MakeStick();

    GameObject& climberObject = At("Climber", {0, 1, 0});
    engine::Rigidbody& body = climberObject.AddComponent<engine::Rigidbody>();
    engine::Animator& animator = AnimatorOn(climberObject);
    ClimbWallController& climber = climberObject.AddComponent<ClimbWallController>();
    GameObject& back = Child("Back", climberObject, {0, 0.3f, -0.3f});
    GameObject& ragdoll = Child("Ragdoll", climberObject, {0, 0, 0});

    GameObject& personObject = At("Hanging", {0, 3, 0});
    engine::Animator& personAnimator = AnimatorOn(personObject);
    NPCHanging& person = personObject.AddComponent<NPCHanging>();
    GameObject& personRagdoll = Child("PersonRagdoll", personObject, {0, 0, 0});

    GameObject& bonusObject = At("Bonus", {0, 4.5f, 0});
    BonusMoney& bonus = bonusObject.AddComponent<BonusMoney>();

    GameObject& thiefObject = At("Thrower", {3, 7, 0.5f});
    engine::Animator& thiefAnimator = AnimatorOn(thiefObject);
    ThiefThrow& thief = thiefObject.AddComponent<ThiefThrow>();
    GameObject& hand = Child("Hand", thiefObject, {0, 1, 0});
    GameObject& inDoor = At("InDoor", {3, 7, 2});

    int losePanels = 0;

    // Each code scene creates one marker object, "Lost" or "Won", which is how SceneLoaded tells
    // that the scene has come up.
    ClimbRig() {
        world.scenes().RegisterCodeScene("Lose", [](engine::World& w) { w.CreateObject("Lost"); });
        world.scenes().RegisterCodeScene("Win", [](engine::World& w) { w.CreateObject("Won"); });
        levelObject.AddComponent<LevelManager>().listCondition.push_back(
            Condition{"Rescue climb", {}});
        camera.SetTag("MainCamera");

        body.SetUseGravity(false);
        // With rotation frozen, contacts cannot spin him, so his heading comes from the controller
        // alone. With z frozen he cannot be pushed off the plane he climbs in.
        body.SetConstraints(engine::FREEZE_ROTATION | engine::FREEZE_POSITION_Z);
        climberObject.AddComponent<engine::BoxCollider>(Vec3(0.5f, 1.0f, 0.4f));
        ragdoll.SetActive(false);
        climber.mAnimator = &animator;
        climber.mRigidbody = &body;
        climber.speed = 100;  // 2 m/s at 0.02 s a step
        climber.ragdoll = &ragdoll;
        climber.pointGoal = 6;
        // The x of 5 is far from the x = 0 he climbs at, so the win test can tell that the
        // controller replaces it with his own x before the jump.
        climber.pointJumpGoal = {5, 7, 1.5f};
        climber.thief = &thief;
        climber.joystick = &stick;
        climber.pointBack = &back;

        // As a trigger the person does not block his way: he climbs into her volume and the
        // overlap makes the pick-up. The money below works the same way.
        personObject.AddComponent<engine::BoxCollider>(Vec3(0.5f, 1.0f, 0.4f)).SetTrigger(true);
        personRagdoll.SetActive(false);
        person.mAnimator = &personAnimator;
        person.ragdoll = &personRagdoll;
        bonusObject.AddComponent<engine::SphereCollider>(0.3f).SetTrigger(true);

        thief.mAnimator = &thiefAnimator;
        thief.listObjectThrow = {PotPrefab()};
        // Equal limits leave no room for chance: the countdown to a throw is one second, which the
        // thief's test counts on.
        thief.minTimeToThrow = thief.maxTimeToThrow = 1.0f;
        thief.pointInitObject = &hand;
        thief.pointThrowObject = {0, 0, 0};
        thief.player = &climberObject;
        thief.pointInDoor = &inDoor;

        // The event is static and outlives the rig, while the callback captures this rig. Passing
        // the rig as the key lets the destructor remove it again.
        LevelManager::OnShowLosePanel.Join([this] { ++losePanels; }, this);
    }
    // The body runs before the members are destroyed, so the event and the global prefs let go of
    // this rig while its store still exists. Otherwise the next test would reach into a dead rig.
    ~ClimbRig() {
        LevelManager::OnShowLosePanel.LeaveAll(this);
        engine::Prefs::Install(nullptr);
    }

    bool Prepare() {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        engine::Random::Global().Seed(5);
        return true;
    }
    GameObject& At(const std::string& name, Vec3 position) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        return o;
    }
    GameObject& Child(const std::string& name, GameObject& parent, Vec3 local) {
        GameObject& o = world.CreateObject(name, &parent.transform());
        o.transform().SetLocalPosition(local);
        return o;
    }
    engine::Animator& AnimatorOn(GameObject& o) {
        engine::Animator& a = o.AddComponent<engine::Animator>();
        a.SetController(Puppet());
        return a;
    }
    // Anchors and pivot sit at the corner (0, 0), so the position is the rect's own corner: 200 -
    // 100 = 100. With a size of 200 it spans 100 to 300 on both axes, which puts its middle on
    // STICK_CENTRE.
    engine::Joystick& MakeStick() {
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        GameObject& o = world.CreateObject("Stick", &canvas.transform());
        engine::RectTransform& rt = o.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(STICK_CENTRE - Vec2(STICK_RADIUS));
        rt.SetSizeDelta(Vec2(2 * STICK_RADIUS));
        return o.AddComponent<engine::Joystick>();
    }

    // What a test sets on the components before calling this is in place when they start. The
    // state turns to Running only after that first tick, so nobody climbs during it.
    void Play() {
        world.Tick(FRAME);  // every start
        game().SetGameState(GameState::Running);
    }
    void Run(double seconds) {
        // Rounding to a whole number of ticks avoids losing one to floating point: 1.3 / 0.02 may
        // come out just under 65 but still gives 65 ticks.
        for (long i = std::lround(seconds / FRAME); i > 0; --i) world.Tick(FRAME);
    }
    // The finger on the stick, pushed `direction` (a length of 1 is the ring's edge).
    void Push(Vec2 direction) {
        // A push of (0, 1) puts the finger at (200, 300), on the ring's edge, and (1, 1) puts it
        // at (300, 300), beyond the ring.
        const Vec2 at = STICK_CENTRE + direction * STICK_RADIUS;
        // The first push presses the stick and later ones drag the same finger, so a test can
        // change direction without letting go. The tick that follows lets the world act on the
        // event before the test reads anything.
        pointer.Feed(
            {stick.isHeld() ? engine::PointerEvent::Kind::Move : engine::PointerEvent::Kind::Down,
             at});
        world.Tick(FRAME);
    }
    void Release() {
        pointer.Feed({engine::PointerEvent::Kind::Up, STICK_CENTRE});
        world.Tick(FRAME);
    }
    Vec3 at() const { return climberObject.transform().position(); }
    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    // This plays four more seconds before it looks, so checks on timed state belong before it.
    // Once a scene has loaded, the rig's references to objects of the old one may no longer hold.
    bool SceneLoaded(const std::string& marker) {
        Run(4.0);
        return world.Find(marker) != nullptr;
    }
};

TEST(ClimbWallController, TheStickSteersHisUpAxisAndClimbsAtSpeedTimesTheStep) {
    ClimbRig rig;
    rig.personObject.transform().SetPosition({-2, 3, 0});  // off his way
    rig.Play();
    rig.Push({0, 1});
    EXPECT_EQ(rig.stick.Direction(), Vec2(0, 1)) << "the pointer reached the stick";
    EXPECT_FLOAT_EQ(rig.animator.GetFloat("Speed"), 1.0f);
    rig.Run(0.5);
    EXPECT_TRUE(Near(rig.body.velocity(), {0, 2, 0})) << "100 x 0.02 s along his up axis";
    const float y = rig.at().y;
    // One second of the 2 m/s climb would be 2 m, so half a second takes him from 1 to 2. The
    // tolerance of 0.05 leaves room for the 0.04 m of the frame Push itself ticked.
    EXPECT_NEAR(y, 1 + 2 * 0.5f, 0.05f);

    // Pushed right, his up axis goes a fifth of the way there each frame, turning in the wall.
    rig.Push({1, 0});
    // A fifth of the way from (0, 1) to (1, 0) is (0.2, 0.8), which normalizes to about (0.24,
    // 0.97).
    const Vec3 firstTurn = glm::normalize(Vec3(0, 1, 0) + (Vec3(1, 0, 0) - Vec3(0, 1, 0)) * 0.2f);
    EXPECT_TRUE(Near(rig.climberObject.transform().up(), firstTurn));
    rig.Run(1.0);
    EXPECT_TRUE(Near(rig.climberObject.transform().up(), {1, 0, 0}, 1e-2f));
    // A full second sideways would be 2 m. The limit is lower because the first frames are spent
    // turning, while he still moves partly upwards.
    EXPECT_GT(rig.at().x, 1.5f);
    EXPECT_NEAR(rig.at().z, 0.0f, 1e-4f) << "he stays on the wall";

    // Let go: he stops dead where he is and the clip says so.
    rig.Release();
    EXPECT_EQ(rig.stick.Direction(), Vec2(0, 0));
    // The clip parameter is -1 at rest, not 0, and 1 while he climbs. The same pair of values is
    // expected on the person he carries.
    EXPECT_FLOAT_EQ(rig.animator.GetFloat("Speed"), -1.0f);
    rig.world.Tick(FRAME);
    EXPECT_EQ(rig.body.velocity(), Vec3(0.0f));
    const Vec3 stopped = rig.at();
    rig.Run(0.5);
    EXPECT_TRUE(Near(rig.at(), stopped, 1e-5f));
}

TEST(ClimbWallController, AStickPushedBeforePlayStartsMovesNoOne) {
    ClimbRig rig;
    // A plain tick instead of Play: the components start, but the state is not set to Running, and
    // that is the only difference from the steering test.
    rig.world.Tick(FRAME);
    rig.Push({0, 1});
    rig.Run(0.5);
    EXPECT_TRUE(Near(rig.at(), {0, 1, 0}));
    EXPECT_FLOAT_EQ(rig.animator.GetFloat("Speed"), -1.0f);
}

// Straight up the wall into the goal line: alone he is held on it, with the person he wins.
TEST(ClimbWallController, TheGoalLineHoldsHimAloneAndCarryingThePersonHeJumpsAndWins) {
    struct Case {
        bool carrying;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrying ? "carrying" : "alone");
        ClimbRig rig;
        // Left on his line, she would be picked up on the way, and the case that should be alone
        // would end in a win.
        rig.personObject.transform().SetPosition({-2, 3, 0});  // off his line
        rig.bonusObject.SetActive(false);
        // She is handed over directly, without the pick-up and its slowing. With the money
        // switched off as well he keeps his 2 m/s in both cases.
        if (c.carrying) rig.climber.npcHanging = &rig.person;
        rig.Play();
        rig.Push({0, 1});
        // 5 m at 2 m/s: 2.5 s to the line.
        for (int frame = 0; frame < 200 && !rig.climber.isGoal; ++frame) rig.world.Tick(FRAME);
        if (!c.carrying) {
            EXPECT_EQ(rig.at().y, 6.0f) << "exactly on the line, not a step above";
            EXPECT_FALSE(rig.climber.isGoal);
            // The stick now points diagonally. The upward part is held by the line while the
            // sideways part, at most 2 x 0.71 = 1.4 m/s, carries him up to 0.7 m in half a second.
            rig.Push({1, 1});
            rig.Run(0.5);
            EXPECT_EQ(rig.at().y, 6.0f);
            EXPECT_GT(rig.at().x, 0.5f) << "along the line he still moves";
            EXPECT_FALSE(rig.thief.retreated());
            EXPECT_FALSE(rig.SceneLoaded("Won"));
            continue;
        }
        EXPECT_TRUE(rig.climber.isGoal);
        EXPECT_TRUE(rig.animator.GetTrigger("JumpGoal"));
        EXPECT_FALSE(
            Must(rig.climberObject.GetComponent<engine::Collider>(), "collider").enabled());
        // A kinematic body is not moved by forces or contacts, so the jump to the roof has his
        // position to itself.
        EXPECT_TRUE(rig.body.isKinematic());
        EXPECT_EQ(rig.climberObject.transform().eulerAngles(), Vec3(0.0f));
        EXPECT_FLOAT_EQ(rig.personAnimator.GetFloat("Speed"), -1.0f);
        EXPECT_EQ(rig.game().gameState, GameState::GameOver) << "won at once";
        EXPECT_TRUE(rig.thief.retreated());
        EXPECT_TRUE(rig.thiefAnimator.GetTrigger("GetBag"));
        // She is still on his back in this frame. The trigger is expected only after the jump has
        // landed, as checked below.
        EXPECT_FALSE(rig.personAnimator.GetTrigger("Stand"));
        const float x = rig.climber.pointJumpGoal.x;
        EXPECT_NEAR(x, 0.0f, 1e-4f) << "the jump keeps his x";
        // The jump lasts half a second, and two more frames let it finish and its follow-up run.
        rig.Run(0.5 + 2 * FRAME);
        EXPECT_TRUE(Near(rig.at(), {x, 7, 1.5f}));
        EXPECT_TRUE(rig.personAnimator.GetTrigger("Stand")) << "on the roof she stands";
        EXPECT_EQ(rig.game().currentLevel, 13);
        EXPECT_TRUE(rig.SceneLoaded("Won"));
    }
}

TEST(ClimbWallController, ThePickUpSlowsHimByAFifthAndABonusOnTheWayByAFifthAgain) {
    ClimbRig rig;
    rig.Play();
    rig.Push({0, 1});
    // At most 1.3 x 2 = 2.6 m, to y = 3.6: well into the person, but not yet at the money, so only
    // one slowing shows: 100 x 0.8 = 80.
    rig.Run(1.3);  // into the person's volume at y = 3
    ASSERT_EQ(rig.climber.npcHanging.Get(), &rig.person);
    EXPECT_FLOAT_EQ(rig.climber.speed, 80.0f);
    EXPECT_TRUE(rig.personAnimator.GetTrigger("PiggyBack"));
    EXPECT_EQ(rig.personObject.transform().parent(), &rig.back.transform());
    EXPECT_FLOAT_EQ(rig.personAnimator.GetFloat("Speed"), 1.0f) << "she climbs with him";

    // He goes on at 1.6 m/s and, after the money, at 80 x 0.8 = 64, which is 1.28 m/s. That keeps
    // him below the goal line at 6, where carrying her would win the level and end the climb.
    rig.Run(1.5);  // on to the money at 4.5
    EXPECT_FLOAT_EQ(rig.climber.speed, 64.0f);
    EXPECT_FALSE(rig.bonusObject.activeSelf());
    EXPECT_EQ(rig.game().bonusMoneyInLevel, BonusMoney::BONUS_MONEY);

    rig.Release();
    EXPECT_FLOAT_EQ(rig.personAnimator.GetFloat("Speed"), -1.0f);
}

// A pot hits him as a thrown body or as a trigger volume: he and the person on his back fall as
// ragdolls, and 3 s later the lose panel says why while the camera turns down the wall.
TEST(ClimbWallController, AThrownPotKillsHimAndThePersonHeCarries) {
    struct Case {
        const char* name;
        bool trigger;
    } cases[] = {{"a falling pot", false}, {"a pot's volume", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClimbRig rig;
        rig.climber.npcHanging = &rig.person;
        rig.Play();
        GameObject& pot = rig.At("Pot", {0, 2.2f, 0});
        pot.SetTag("Knife");
        pot.AddComponent<engine::SphereCollider>(0.2f).SetTrigger(c.trigger);
        engine::Rigidbody& potBody = pot.AddComponent<engine::Rigidbody>();
        // Its speed alone takes it 0.9 m down in the 0.3 s that follow, from 2.2 to 1.3, which is
        // inside the climber standing at y = 1.
        potBody.SetVelocity({0, -3, 0});
        rig.Run(0.3);
        EXPECT_TRUE(rig.climber.isDead());
        EXPECT_FALSE(rig.climberObject.activeSelf());
        EXPECT_TRUE(rig.ragdoll.activeSelf());
        // The ragdoll has to leave the climber's hierarchy, since the object it was a child of has
        // just been switched off.
        EXPECT_EQ(rig.ragdoll.transform().parent(), nullptr);
        EXPECT_FALSE(rig.personObject.activeSelf()) << "the person dies too";
        EXPECT_TRUE(rig.personRagdoll.activeSelf());
        EXPECT_EQ(rig.game().gameState, GameState::GameOver);
        EXPECT_EQ(rig.game().loseReason(), LoseReason::Hit);

        // The hit fell somewhere in the first 0.3 s. At 2.8 s in all the 3 s delay cannot be over
        // yet, and at 3.3 s it must be, so the panel shows between the two checks.
        rig.Run(2.5);
        EXPECT_EQ(rig.losePanels, 0);
        rig.Run(0.5);
        EXPECT_EQ(rig.losePanels, 1);
        rig.Run(1.0 + 2 * FRAME);
        EXPECT_TRUE(Near(rig.camera.transform().eulerAngles(), {13.79f, 0, 0}, 1e-2f));
        EXPECT_FALSE(rig.SceneLoaded("Lost")) << "the level is lost in place";
        EXPECT_EQ(rig.game().currentLevel, 12);
    }
}

TEST(ClimbWallController, APotAfterTheGoalHurtsNoOne) {
    ClimbRig rig;
    rig.climber.npcHanging = &rig.person;
    // Set by hand without Win, so his collider is still on and his body still moves freely. The
    // goal flag alone has to keep the pot from killing him.
    rig.climber.isGoal = true;
    rig.Play();
    GameObject& pot = rig.At("Pot", {0, 1.3f, 0});
    pot.SetTag("Knife");
    pot.AddComponent<engine::SphereCollider>(0.2f).SetTrigger(true);
    pot.AddComponent<engine::Rigidbody>();
    rig.Run(0.2);
    EXPECT_FALSE(rig.climber.isDead());
    EXPECT_TRUE(rig.climberObject.activeSelf());
    EXPECT_TRUE(rig.personObject.activeSelf());
}

// The thief above throws at the climber's x when he lets go and, once the climber has won,
// retreats and throws nothing more.
TEST(ClimbWallController, TheThiefThrowsAtTheClimbersXAndStopsOnceHeRetreatsAtTheWin) {
    {
        // The inner block ends this rig before the next is built. Both use the one global prefs
        // slot and the static lose event, and a rig's destructor clears the prefs for whoever is
        // using them.
        ClimbRig rig;
        rig.climberObject.transform().SetPosition({1.5f, 1, 0});
        rig.Play();
        rig.Run(1.0 + 0.2 + 2 * FRAME);  // the countdown and the slide over him
        ASSERT_TRUE(rig.thiefAnimator.GetTrigger("Throw"));
        EXPECT_NEAR(rig.thiefObject.transform().position().x, 1.5f, 1e-4f);
        // The test's idle clip carries no events, so the calls are made by hand in the clip's
        // order: the pot must be picked before it is in his hand to throw.
        rig.thief.PickObject();  // the throw clip's events
        GameObject& pot = Must(rig.thief.objectInHand(), "the pot in his hand");
        rig.thief.ThrowObject();
        // The rig set this to 0, so 1.5 shows that the aim was taken from the climber.
        EXPECT_NEAR(rig.thief.pointThrowObject.x, 1.5f, 1e-4f);
        rig.thief.EndThrow();
        rig.Run(1.0);
        EXPECT_TRUE(rig.climber.isDead()) << "the pot came down on him";
        EXPECT_EQ(pot.transform().parent(), nullptr);
    }
    ClimbRig won;
    won.climber.npcHanging = &won.person;
    won.Play();
    won.climber.Win();
    EXPECT_TRUE(won.thief.retreated());
    // The win has ended the game, which might be enough to stop the throws. Back in Running, only
    // the retreat can account for the silence.
    won.game().SetGameState(GameState::Running);  // even were play to go on
    // A trigger stays set under this controller, so it is cleared here: if it is set at the end, a
    // throw began after the win.
    won.thiefAnimator.ResetTrigger("Throw");
    // Long enough for the retreat, short of the win's scene change, which takes the thief away.
    won.Run(game::ClimbWallController::WIN_DELAY - 0.5);
    EXPECT_FALSE(won.thiefAnimator.GetTrigger("Throw")) << "no throw after the retreat";
    EXPECT_TRUE(Near(won.thiefObject.transform().position(), {3, 7, 2}));
}

TEST(ClimbWallController, ResetStopsEveryTweenAndLoadsTheActiveSceneAgain) {
    ClimbRig rig;
    int builds = 0;
    rig.world.scenes().RegisterCodeScene("Wall", [&builds](engine::World& w) {
        ++builds;
        w.CreateObject("Brick");
    });
    // The climber must survive the change of scene, because Reset is called on him afterwards.
    rig.world.MarkKeepAlive(rig.climberObject);
    rig.world.scenes().LoadScene("Wall");
    rig.world.Tick(FRAME);
    ASSERT_EQ(builds, 1);
    rig.world.Service<engine::Tweener>().Move(rig.climberObject, {4, 1, 0}, 1.0f);
    rig.Run(0.5);
    const Vec3 halfway = rig.at();
    // The move has to be clearly under way, near x = 2, or its stopping would prove nothing.
    ASSERT_GT(halfway.x, 1.0f);

    rig.climber.Reset();
    // One second is more than the half second the move had left, so a tween that was still alive
    // would have brought him to x = 4.
    rig.Run(1.0);
    EXPECT_EQ(builds, 2) << "the same scene again";
    EXPECT_EQ(rig.world.scenes().activeSceneName(), "Wall");
    EXPECT_TRUE(Near(rig.at(), halfway, 1e-5f)) << "the move stopped where it was";
}

}  // namespace
