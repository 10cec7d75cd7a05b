// The Animator: parameters, transitions, exit time, playback control and keyframes.
// Suites carry the module name in lower case so `ctest -R anim` picks them up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// At this step a clip of 0.5 s lasts 32 frames and one of 1 s lasts 64, which is why the tests
// state normalized times as n/32 or n/64.
constexpr double FRAME = 1.0 / 64.0;  // exact in binary, so clip ends land on whole frames

// A failed parse is reported with the parser's message but does not stop the test: the null result
// is still returned, because a fatal assertion cannot be used in a function that returns a value.
std::shared_ptr<const AnimatorController> Load(const std::string& json,
                                               const char* source = "hero.controller.json") {
    std::string error;
    auto c = AnimatorController::Parse(json, source, error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

// The search resumes one character after each match, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Grounded and Armed start true, so Fall stays closed and a throw is allowed until a test says
// otherwise. Apart from the any-state transitions, Throw and Hit are left by exit time alone,
// after 32 frames, and Cheer has no way out at all. Fall stands before Hit among the any-state
// transitions.
const char* HERO = R"({
  "parameters": [
    {"name": "Throw", "type": "trigger"},
    {"name": "Hit", "type": "trigger"},
    {"name": "Armed", "type": "bool", "default": true},
    {"name": "Grounded", "type": "bool", "default": true},
    {"name": "Lives", "type": "int", "default": 3}
  ],
  "clips": [
    {"name": "idle", "length": 1, "loop": true},
    {"name": "throw", "length": 0.5},
    {"name": "fall", "length": 0.5, "loop": true},
    {"name": "hit", "length": 0.5},
    {"name": "cheer", "length": 2}
  ],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "idle"}, {"name": "Throw", "clip": "throw"}, {"name": "Fall", "clip": "fall"},
    {"name": "Hit", "clip": "hit"}, {"name": "Cheer", "clip": "cheer"}]}],
  "transitions": [
    {"from": "any state", "to": "Fall", "conditions": [{"parameter": "Grounded", "mode": "false"}]},
    {"from": "any state", "to": "Hit", "canTransitionToSelf": true, "conditions": [{"parameter": "Hit"}]},
    {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "Throw"}, {"parameter": "Armed", "mode": "true"}]},
    {"from": "Throw", "to": "Idle", "exitTime": 1},
    {"from": "Fall", "to": "Idle", "conditions": [{"parameter": "Grounded", "mode": "true"}]},
    {"from": "Hit", "to": "Idle", "exitTime": 1}
  ]
})";

// The members depend on their order: the world must exist before the object made in it, and the
// object before its animator. Both references point into the world and end with it.
struct animAnimator : testing::Test {
    World world;
    GameObject& hero = world.CreateObject("hero");
    Animator& anim = hero.AddComponent<Animator>();
    void SetUp() override { anim.SetController(Load(HERO)); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Tick(FRAME);
    }
};

TEST_F(animAnimator, ATriggerStaysSetUntilATransitionThatFiresConsumesIt) {
    // Play enters Throw directly, so the trigger set next has had no part in getting there and
    // must still be waiting when the clip ends.
    anim.Play("Throw");
    anim.SetTrigger("Throw");
    Run(32);  // the throw reaches its end; nothing leaving Throw tests the trigger
    EXPECT_TRUE(anim.IsInState("Throw"));
    EXPECT_TRUE(anim.GetTrigger("Throw"));
    Run(1);  // exit time: back to Idle, the trigger still waiting
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_TRUE(anim.GetTrigger("Throw"));
    Run(1);  // Idle -> Throw takes it
    EXPECT_TRUE(anim.IsInState("Throw"));
    EXPECT_FALSE(anim.GetTrigger("Throw"));
    // The frame that entered Throw already played 1/32 of it, so the clip is full after 31 more
    // frames and is left on the 32nd. With 53 frames run, a trigger that had survived would show
    // here as a second throw in progress.
    Run(33 + 20);
    EXPECT_TRUE(anim.IsInState("Idle")) << "consumed once: no second throw";

    // A transition that does not fire (Armed is false) leaves the trigger alone.
    anim.SetBool("Armed", false);
    // Idle's transition needs both of its conditions. Throw is set but Armed is not, so five
    // frames pass without a move, and the trigger is still there to fire on the first frame after
    // Armed turns true.
    anim.SetTrigger("Throw");
    Run(5);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_TRUE(anim.GetTrigger("Throw"));
    anim.SetBool("Armed", true);
    Run(1);
    EXPECT_TRUE(anim.IsInState("Throw"));
    EXPECT_FALSE(anim.GetTrigger("Throw"));

    // 40 frames cover the rest of the 32-frame throw and the way back to Idle. The trigger is then
    // set and reset between two frames, so no frame ever sees it.
    Run(40);
    anim.SetTrigger("Throw");
    anim.ResetTrigger("Throw");
    Run(3);
    EXPECT_TRUE(anim.IsInState("Idle"));
}

// One parameter "P" of the given type, one condition on it, and whether a single frame is enough
// to pass. The setter is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct ConditionCase {
    const char* type;
    const char* condition;  // the condition's fields besides "parameter"
    void (*set)(Animator&);
    bool fires;
};

// Cases with an empty setter rest on the starting value: an undeclared default is false, so mode
// "false" fires untouched and "true" does not. The number cases sit on the threshold and beside it
// to show that greater and less are strict: with value 2, greater refuses 2 and accepts 3.
TEST(animConditions, EachModeComparesAsDeclared) {
    const ConditionCase cases[] = {
        {"trigger", "", [](Animator& a) { a.SetTrigger("P"); }, true},
        {"trigger", "", [](Animator&) {}, false},
        {"bool", R"(, "mode": "true")", [](Animator& a) { a.SetBool("P", true); }, true},
        {"bool", R"(, "mode": "true")", [](Animator&) {}, false},
        {"bool", R"(, "mode": "false")", [](Animator&) {}, true},
        {"bool", R"(, "mode": "false")", [](Animator& a) { a.SetBool("P", true); }, false},
        {"int", R"(, "mode": "equals", "value": 2)", [](Animator& a) { a.SetInteger("P", 2); },
         true},
        {"int", R"(, "mode": "equals", "value": 2)", [](Animator& a) { a.SetInteger("P", 3); },
         false},
        {"int", R"(, "mode": "notEquals", "value": 2)", [](Animator& a) { a.SetInteger("P", 2); },
         false},
        {"int", R"(, "mode": "notEquals", "value": 2)", [](Animator& a) { a.SetInteger("P", 3); },
         true},
        {"int", R"(, "mode": "greater", "value": 2)", [](Animator& a) { a.SetInteger("P", 2); },
         false},
        {"int", R"(, "mode": "greater", "value": 2)", [](Animator& a) { a.SetInteger("P", 3); },
         true},
        {"int", R"(, "mode": "less", "value": 2)", [](Animator& a) { a.SetInteger("P", 2); },
         false},
        {"int", R"(, "mode": "less", "value": 2)", [](Animator& a) { a.SetInteger("P", 1); }, true},
        {"float", R"(, "mode": "greater", "value": 0.5)",
         [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {"float", R"(, "mode": "greater", "value": 0.5)",
         [](Animator& a) { a.SetFloat("P", 0.75f); }, true},
        {"float", R"(, "mode": "less", "value": 0.5)", [](Animator& a) { a.SetFloat("P", 0.5f); },
         false},
        {"float", R"(, "mode": "less", "value": 0.5)", [](Animator& a) { a.SetFloat("P", 0.25f); },
         true},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.condition);
        World world;
        Animator& a = world.CreateObject("o").AddComponent<Animator>();
        // The condition text starts with its own comma, so it continues the object after
        // "parameter": "P". For triggers it is empty, which leaves the mode out. No default state
        // is named, so the animator starts in A, the first one.
        a.SetController(Load(std::string(R"({"parameters": [{"name": "P", "type": ")") + c.type +
                             R"("}],
            "clips": [{"name": "c", "length": 1}],
            "layers": [{"states": [{"name": "A", "clip": "c"}, {"name": "B", "clip": "c"}]}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "P")" +
                             c.condition + "}]}]}"));
        // The value is set after the controller, which is what declares "P", and before the only
        // frame, so B is reached in that frame or not at all.
        c.set(a);
        world.Tick(FRAME);
        EXPECT_EQ(a.IsInState("B"), c.fires);
    }
}

TEST_F(animAnimator, AnyStateTransitionsComeFirstAndReenterOnlyWhenAllowed) {
    // Both an any-state transition and Idle's own one match: the any-state one wins and the
    // trigger of the other stays set.
    anim.SetBool("Grounded", false);
    anim.SetTrigger("Throw");
    // The first frame enters Fall and already advances it, giving 1/32, so 17 frames give 17/32.
    // If the condition that is still true re-entered Fall each frame, the time would stay at 1/32.
    Run(17);
    EXPECT_TRUE(anim.IsInState("Fall"));
    EXPECT_TRUE(anim.GetTrigger("Throw"));
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 17.0f / 32.0f)
        << "still true, yet Fall is not entered again";

    anim.SetBool("Grounded", true);
    // The Throw trigger left waiting above has to go, or Idle would pass it on to Throw as soon as
    // it was reached.
    anim.ResetTrigger("Throw");
    Run(1);
    EXPECT_TRUE(anim.IsInState("Idle"));

    // Hit may re-enter itself: a second hit restarts it.
    anim.SetTrigger("Hit");
    Run(8);
    EXPECT_TRUE(anim.IsInState("Hit"));
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 8.0f / 32.0f);
    anim.SetTrigger("Hit");
    Run(1);
    EXPECT_TRUE(anim.IsInState("Hit"));
    // Re-entering sets the time back to 0 and the same frame then advances it by one step. Without
    // leave to enter itself, Hit would simply have gone on to 9/32.
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 1.0f / 32.0f);
}

// Describes one transition from A to B over a 32-frame clip. A goAfterFrames of 0 sets "Go" before
// the first frame runs.
struct ExitCase {
    float exitTime;
    bool loop;
    bool withCondition;
    int goAfterFrames;  // frames before "Go" is set; -1: never
    int leavesOnFrame;  // -1: never (within 100 frames)
};

// An exit time E is reached after 32 * E frames and seen by the next one: 0.5 gives frame 17, 1
// gives frame 33 and 1.5 gives frame 49. When a condition is present as well, the later of the two
// decides, so "Go" set after 24 frames fires on frame 25 although the exit time has long passed.
TEST(animExitTime, ATransitionWaitsForItsExitTimeAndItsConditions) {
    // The clip lasts 32 frames; a transition fires on the frame after its exit time is reached.
    const ExitCase cases[] = {
        {1.0f, false, false, -1, 33},  // no conditions: fires at its exit time
        {0.5f, false, true, 0, 17},    // condition already true: waits for the exit time
        {0.5f, false, true, 24, 25},   // exit time passed: waits for the condition
        {0.5f, false, true, -1, -1},
        {0.0f, false, true, 5, 6},    // exit time 0: the condition alone
        {1.5f, true, false, -1, 49},  // a looping state's time goes on past 1
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "exitTime " << c.exitTime << (c.loop ? " looping" : "")
                                        << (c.withCondition ? " with condition" : ""));
        World world;
        Animator& a = world.CreateObject("o").AddComponent<Animator>();
        // "Go" has no default and starts false. The conditions field is added just for the cases
        // that ask for it, so the others depend on exitTime alone. std::to_string writes 0.5 as
        // 0.500000, which is still a valid JSON number.
        a.SetController(Load(
            std::string(R"({"parameters": [{"name": "Go", "type": "bool"}],
            "clips": [{"name": "c", "length": 0.5, "loop": )") +
            (c.loop ? "true" : "false") + R"(}],
            "layers": [{"states": [{"name": "A", "clip": "c"}, {"name": "B", "clip": "c"}]}],
            "transitions": [{"from": "A", "to": "B", "exitTime": )" +
            std::to_string(c.exitTime) +
            (c.withCondition ? R"(, "conditions": [{"parameter": "Go", "mode": "true"}])" : "") +
            "}]}"));
        int left = -1;
        // Stops at the first frame that ends in B, so left holds the frame of arrival, or stays -1
        // if all 100 frames pass in A.
        for (int frame = 1; frame <= 100 && left < 0; ++frame) {
            // At this point frame - 1 frames have run, so a value of 5 is first seen by frame 6.
            // That count starts at 0 and never equals -1, which keeps "Go" false throughout.
            if (frame - 1 == c.goAfterFrames) a.SetBool("Go", true);
            world.Tick(FRAME);
            if (a.IsInState("B")) left = frame;
        }
        EXPECT_EQ(left, c.leavesOnFrame);
    }
}

TEST_F(animAnimator, PlayJumpsAndUnknownNamesAreLoggedOncePerNameAndIgnored) {
    LogCapture log;
    anim.Play("Cheer");
    EXPECT_EQ(anim.currentStateName(), "Cheer");
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0.0f);
    Run(1);
    // The last argument is the normalized time to start from, and it shows at once, without a
    // frame in between.
    anim.Play("Throw", 0, 0.5f);
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0.5f);

    // Each misspelt name is used twice so that a message per call would be counted as two. A
    // failed Play must also leave the current state, Throw, as it was.
    anim.Play("Thorw");
    anim.Play("Thorw");
    EXPECT_FALSE(anim.IsInState("Thorw"));
    EXPECT_TRUE(anim.IsInState("Throw"));
    anim.SetTrigger("Jmup");
    anim.SetTrigger("Jmup");
    // A write of the wrong type is refused rather than converted, so the value stays at the
    // declared default of 3.
    anim.SetFloat("Lives", 1.0f);  // an int parameter
    EXPECT_EQ(anim.GetInteger("Lives"), 3);
    anim.Play("Idle", 3);
    EXPECT_TRUE(anim.IsInState("Throw"));

    const std::string& text = log.text();
    EXPECT_EQ(Occurrences(text, "no state 'Thorw'"), 1) << text;
    EXPECT_EQ(Occurrences(text, "no parameter 'Jmup'"), 1) << text;
    EXPECT_EQ(Occurrences(text, "'Lives' is of type int, not float"), 1) << text;
    EXPECT_EQ(Occurrences(text, "no layer 3"), 1) << text;
    // Four different mistakes, one line each: the state, the parameter, its type and the layer.
    // The prefix names the object and the controller's source, and a fifth one would mean a repeat
    // or an unexpected message.
    EXPECT_EQ(Occurrences(text, "Animator on 'hero' (hero.controller.json): "), 4) << text;
}

// The component sets the trigger in Update of the third frame and reads the state in LateUpdate of
// the same frame. Seeing Throw there proves that the animator steps between the two.
TEST_F(animAnimator, AdvancesOnceAFrameAfterUpdateWithTheScaledFrameTime) {
    struct Thrower : Component {
        std::string seenInLateUpdate;
        void Update() override {
            if (world().time().frameCount() == 3)
                gameObject().GetComponent<Animator>()->SetTrigger("Throw");
        }
        void LateUpdate() override {
            if (world().time().frameCount() == 3)
                seenInLateUpdate = gameObject().GetComponent<Animator>()->currentStateName();
        }
    };
    Thrower& thrower = hero.AddComponent<Thrower>();
    Run(3);
    EXPECT_EQ(thrower.seenInLateUpdate, "Throw")
        << "a trigger set in Update is taken in the same frame";
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 1.0f / 32.0f);
    world.time().SetTimeScale(0.5f);
    // At half time scale four frames count as two, taking the clip from 1/32 to 3/32.
    Run(4);
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 3.0f / 32.0f);
    anim.SetSpeed(2.0f);
    // Speed 2 and time scale 0.5 multiply to 1, so these four frames count in full: 3/32 becomes
    // 7/32.
    Run(4);
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 7.0f / 32.0f);
}

// Both ways of switching an animator off must act alike: time stands still while off, and
// switching on starts the default state from 0 but keeps the parameters. Cheer and the value 7 are
// chosen to differ from the defaults, Idle and 3, so a reset and a kept value can be told apart.
TEST(animAnimatorLife, HiddenOrDisabledAnimatorsStandStillAndRestartAtTheDefaultState) {
    struct Switch {
        const char* what;
        void (*set)(Animator&, bool on);
    };
    const Switch switches[] = {
        {"hidden object", [](Animator& a, bool on) { a.gameObject().SetActive(on); }},
        {"disabled animator", [](Animator& a, bool on) { a.SetEnabled(on); }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        World world;
        Animator& a = world.CreateObject("hero").AddComponent<Animator>();
        a.SetController(Load(HERO));
        a.SetInteger("Lives", 7);
        a.Play("Cheer");
        for (int i = 0; i < 10; ++i) world.Tick(FRAME);
        const float t = a.normalizedTime();
        s.set(a, false);
        // This world holds a single animator, so a count of 0 straight after the switch shows that
        // it left the system without waiting for a frame.
        EXPECT_EQ(world.Service<AnimationSystem>().count(), 0u);
        for (int i = 0; i < 10; ++i) world.Tick(FRAME);
        EXPECT_FLOAT_EQ(a.normalizedTime(), t);
        s.set(a, true);
        EXPECT_TRUE(a.IsInState("Idle"));
        EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
        EXPECT_EQ(a.GetInteger("Lives"), 7) << "parameters are kept";
        world.Tick(FRAME);
        // Idle lasts 1 s, or 64 frames, so one frame after the restart is 1/64.
        EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f / 64.0f);
    }
}

// The scale track ends at 0.5 s, before the clip does, and "Arm/Missing" names a node that the
// test does not create. The empty path means the animated object itself.
const char* WAVE = R"({
  "clips": [{"name": "wave", "length": 1, "tracks": [
    {"path": "Arm/Hand", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [2, 0, 0]}]},
    {"path": "Arm", "property": "localEulerAngles", "interpolation": "smooth",
     "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 90, 0]}]},
    {"path": "", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 0.5, "value": [2, 2, 2]}]},
    {"path": "Arm/Missing", "property": "localPosition", "keys": [{"t": 0, "value": [5, 5, 5]}]}
  ]}],
  "layers": [{"states": [{"name": "Wave", "clip": "wave"}]}]
})";

TEST(animKeyframes, TracksMoveTheObjectAndItsChildBonesByPath) {
    LogCapture log;
    World world;
    GameObject& hero = world.CreateObject("hero");
    hero.AddComponent<Animator>().SetController(Load(WAVE, "wave.controller.json"));
    // Bones made after the controller is set are found: nodes are looked up on the first frame.
    GameObject& arm = world.CreateObject("Arm", &hero.transform());
    GameObject& hand = world.CreateObject("Hand", &arm.transform());
    // Shares its name with the animated bone but hangs directly under the root, so its path is
    // "Hand". A lookup by name alone could move it away from 7.
    GameObject& otherHand = world.CreateObject("Hand", &hero.transform());
    otherHand.transform().SetLocalPosition({7, 0, 0});

    // After 0.25 s the hand is a quarter of the way from 0 to 2, at 0.5. The scale's keys span
    // just 0.5 s, so it is halfway from 1 to 2, at 1.5. The smooth arm turns by 0.25 * 0.25 * (3 -
    // 2 * 0.25) = 0.15625 of 90 degrees.
    for (int i = 0; i < 16; ++i) world.Tick(FRAME);  // 0.25 s
    EXPECT_FLOAT_EQ(hand.transform().localPosition().x, 0.5f);
    EXPECT_NEAR(arm.transform().localEulerAngles().y, 90.0f * 0.15625f, 1e-3f);  // smoothstep(0.25)
    EXPECT_FLOAT_EQ(hero.transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(otherHand.transform().localPosition().x, 7.0f) << "same name, other path";
    EXPECT_EQ(Occurrences(log.text(), "no node 'Arm/Missing' under 'hero'"), 1) << log.text();

    // A copy animates its own bones, from the start.
    GameObject& copy = world.Instantiate(hero);
    // The original goes on to 0.5 s and x = 1, while the copy has played 0.25 s and stands at 0.5.
    // Shared nodes or shared time would make these two values agree.
    for (int i = 0; i < 16; ++i) world.Tick(FRAME);
    EXPECT_FLOAT_EQ(hand.transform().localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(copy.transform().Find("Arm/Hand")->localPosition().x, 0.5f);

    // The original has now run 132 frames of a 64-frame clip that does not loop, so each track has
    // passed its last key.
    for (int i = 0; i < 100; ++i) world.Tick(FRAME);
    EXPECT_FLOAT_EQ(hand.transform().localPosition().x, 2.0f) << "the last key holds after the end";
    EXPECT_FLOAT_EQ(hero.transform().localScale().y, 2.0f);
    EXPECT_EQ(Occurrences(log.text(), "no node 'Arm/Missing'"), 2) << "once per animator";
}

}  // namespace
