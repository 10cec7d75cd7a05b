// Tap, long-press and swipe recognition: the state sequences each press produces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Gestures.h"
#include "engine/scene/World.h"

using namespace engine;
using testing::ElementsAre;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// One frame of a script: feed an event (or nothing) and run the frame, `frames` times.
struct Step {
    char kind;  // 'd'own, 'm'ove, 'u'p, 'w'ait
    Vec2 p{0.0f};
    int frames = 1;
};
Step Down(float x = 0, float y = 0) {
    return {'d', {x, y}};
}
Step Move(float x, float y = 0) {
    return {'m', {x, y}};
}
Step Up(float x = 0, float y = 0) {
    return {'u', {x, y}};
}
Step Wait(int frames) {
    return {'w', {}, frames};
}
// A straight stroke from the origin, `pixels` long, spread over `frames` moves.
std::vector<Step> Stroke(float pixels, int frames) {
    std::vector<Step> s;
    for (int i = 1; i <= frames; ++i)
        s.push_back(Move(pixels * static_cast<float>(i) / static_cast<float>(frames)));
    return s;
}

struct GestureRig {
    World world;
    Pointer& pointer = world.Service<Pointer>();
    Gestures& gestures = world.Service<Gestures>();
    std::map<std::string, std::vector<std::string>> seen;

    template <class G>
    G& Add(const std::string& name) {
        G& g = gestures.Add<G>();
        g.onStateChanged().Join(
            [this, name](GestureRecognizer& r) { seen[name].push_back(ToString(r.state())); });
        return g;
    }
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.kind == 'd') pointer.Down(s.p);
            if (s.kind == 'm') pointer.Move(s.p);
            if (s.kind == 'u') pointer.Up(s.p);
            for (int i = 0; i < s.frames; ++i) world.Tick(FRAME);
        }
    }
    std::string Seen(const std::string& name) {
        std::string out;
        for (const std::string& s : seen[name]) out += (out.empty() ? "" : " ") + s;
        return out;
    }
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct ScriptCase {
    friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<Step> steps;
    const char* tap;
    const char* longPress;
    const char* swipe;
};

class gesture_Sequences : public testing::TestWithParam<ScriptCase> {};

// The three recognisers side by side with their defaults, none simultaneous.
TEST_P(gesture_Sequences, EachPressEndsEveryGestureOneWayOrTheOther) {
    const ScriptCase& c = GetParam();
    GestureRig rig;
    rig.Add<TapGesture>("tap");
    rig.Add<LongPressGesture>("long");
    rig.Add<SwipeGesture>("swipe");
    rig.Run(c.steps);
    EXPECT_EQ(rig.Seen("tap"), c.tap);
    EXPECT_EQ(rig.Seen("long"), c.longPress);
    EXPECT_EQ(rig.Seen("swipe"), c.swipe);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, gesture_Sequences,
    testing::Values(
        // The tap is recognised on the up, and being exclusive fails the other two.
        ScriptCase{"QuickTap", {Down(), Wait(5), Up()}, "Ended", "Failed", "Failed"},
        ScriptCase{"TapInOneFrame", {{'d', {0, 0}, 0}, Up()}, "Ended", "Failed", "Failed"},
        ScriptCase{"TapThatWobblesWithinTolerance",
                   {Down(), Move(20, 20), Up(25, 25)},
                   "Ended",
                   "Failed",
                   "Failed"},
        // Past 0.3 s the tap fails; at 0.5 s the long press begins (failing the swipe).
        ScriptCase{"TapHeldTooLongBecomesALongPress",
                   {Down(), Wait(40), Up()},
                   "Failed",
                   "Began Ended",
                   "Failed"},
        ScriptCase{"HeldBetweenTheTwoLimitsIsNeither",
                   {Down(), Wait(24), Up()},
                   "Failed",
                   "Failed",
                   "Failed"},
        ScriptCase{"LongPressMayMoveOnceBegun",
                   {Down(), Wait(40), Move(300), Move(400), Up(400)},
                   "Failed",
                   "Began Executing Executing Ended",
                   "Failed"},
        // Moving too far fails both; fast enough, the stroke is a swipe.
        ScriptCase{"FastStrokeIsASwipe", Join({{Down()}, Stroke(300, 3), {Up(300)}}), "Failed",
                   "Failed", "Began Executing Ended"},
        // 150 px in half a second is 300 px/s: too slow for a swipe.
        ScriptCase{"SlowDragIsNothing", Join({{Down()}, Stroke(300, 60), {Up(300)}}), "Failed",
                   "Failed", "Failed"},
        // The stroke may reach the distance with the up itself.
        ScriptCase{"SwipeFinishedByTheUp",
                   {Down(), Move(100), Up(200)},
                   "Failed",
                   "Failed",
                   "Began Ended"},
        ScriptCase{
            "ShortStrokeIsNoSwipe", {Down(), Move(100), Up(100)}, "Failed", "Failed", "Failed"},
        // Every gesture goes back to Possible when the next press starts.
        ScriptCase{"TwoTapsInARow",
                   {Down(), Up(), Wait(30), Down(), Up()},
                   "Ended Possible Ended",
                   "Failed Possible Failed",
                   "Failed Possible Failed"}),
    [](const testing::TestParamInfo<ScriptCase>& p) { return std::string(p.param.name); });

struct SimultaneousCase {
    bool swipeSimultaneous;
    bool longSimultaneous;
    const char* longPress;
    const char* swipe;
    friend void PrintTo(const SimultaneousCase& c, std::ostream* os) {
        *os << "swipe " << c.swipeSimultaneous << ", long press " << c.longSimultaneous;
    }
};

class gesture_Simultaneous : public testing::TestWithParam<SimultaneousCase> {};

// A long press that tolerates movement, and a swipe recognised before it is due: whether
// the long press survives is up to the swipe's flag; when the long press then begins, its
// own flag decides whether the running swipe survives.
TEST_P(gesture_Simultaneous, TheRecognisedGesturesFlagDecidesWhetherOthersFail) {
    const SimultaneousCase& c = GetParam();
    GestureRig rig;
    LongPressGesture& longPress = rig.Add<LongPressGesture>("long");
    longPress.SetMovementTolerance(10000);
    longPress.SetRecognizeSimultaneously(c.longSimultaneous);
    rig.Add<SwipeGesture>("swipe").SetRecognizeSimultaneously(c.swipeSimultaneous);
    rig.Run({Down(), Move(200), Wait(40), Up(200)});
    EXPECT_EQ(rig.Seen("long"), c.longPress);
    EXPECT_EQ(rig.Seen("swipe"), c.swipe);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, gesture_Simultaneous,
    testing::Values(SimultaneousCase{false, false, "Failed", "Began Ended"},
                    SimultaneousCase{false, true, "Failed", "Began Ended"},
                    SimultaneousCase{true, false, "Began Ended", "Began Failed"},
                    SimultaneousCase{true, true, "Began Ended", "Began Ended"}));

struct gesture_MultiTap : testing::Test {
    GestureRig rig;
    TapGesture& single = rig.Add<TapGesture>("single");
    TapGesture& twice = rig.Add<TapGesture>("double");
    void SetUp() override {
        twice.SetTapsRequired(2);
        single.RequireFailureOf(twice);
    }
};

TEST_F(gesture_MultiTap, ASingleTapWaitsUntilTheDoubleTapHasFailed) {
    rig.Run({Down(), Up()});
    EXPECT_EQ(rig.Seen("single"), "EndPending");
    EXPECT_EQ(rig.Seen("double"), "");
    rig.Run({Wait(25)});  // past the longest gap (0.3 s): no second tap is coming
    EXPECT_EQ(rig.Seen("double"), "Failed");
    EXPECT_EQ(rig.Seen("single"), "EndPending Ended");
}

TEST_F(gesture_MultiTap, ADoubleTapFailsTheWaitingSingleTap) {
    rig.Run({Down(), Up(), Wait(5), Down(10, 10), Up(10, 10)});
    EXPECT_EQ(rig.Seen("double"), "Ended");
    EXPECT_EQ(rig.Seen("single"), "EndPending Failed");
}

TEST_F(gesture_MultiTap, ASecondTapTooFarAwayIsNoDoubleTap) {
    rig.Run({Down(), Up(), Wait(5), Down(500, 0)});
    EXPECT_EQ(rig.Seen("double"), "Failed");
    EXPECT_EQ(rig.Seen("single"), "EndPending Ended");
}

TEST(gesture_Time, GesturesRunOnUnscaledTime) {
    GestureRig rig;
    rig.Add<LongPressGesture>("long");
    rig.world.time().SetTimeScale(0.0f);  // paused game
    rig.Run({Down(), Wait(40)});
    EXPECT_EQ(rig.Seen("long"), "Began");
}

TEST(gesture_Settings, LimitsAreTakenFromTheGesture) {
    GestureRig rig;
    TapGesture& tap = rig.Add<TapGesture>("tap");
    tap.SetLongestTap(1.0f);
    tap.SetMovementTolerance(100.0f);
    LongPressGesture& longPress = rig.Add<LongPressGesture>("long");
    longPress.SetShortestPress(2.0f);
    rig.Run({Down(), Wait(40), Move(90), Up(90)});  // 0.67 s, 90 px: a tap now
    EXPECT_EQ(rig.Seen("tap"), "Ended");
    EXPECT_EQ(rig.Seen("long"), "Failed");
}

TEST(gesture_Removal, AGestureMayBeRemovedFromItsOwnEvent) {
    GestureRig rig;
    TapGesture& tap = rig.gestures.Add<TapGesture>();
    int calls = 0;
    tap.onStateChanged().Join([&](GestureRecognizer& g) {
        ++calls;
        rig.gestures.Remove(g);
    });
    rig.Add<SwipeGesture>("swipe");
    rig.Run({Down(), Up(), Down(), Up()});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig.gestures.count(), 1u);
    EXPECT_EQ(rig.Seen("swipe"), "Failed Possible Failed");
}

}  // namespace
