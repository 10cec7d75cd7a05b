// The wall-climb levels played through the real binary with pointer scripts only: a finger
// held on the on-screen stick and dragged to steer. The thief's throws come at moments fixed
// by the run's seed, so the winning runs step aside when his warning is up and the losing runs
// climb on under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/LevelScript.h"

using scenario::Line;
using scenario::Move;
using scenario::Play;
using scenario::PlayLevel;
using scenario::Reached;
using scenario::SimRun;
using scenario::Sounds;
using scenario::StoredLevel;

namespace {

// The stick's ring at 1080 x 1920: centred low on the screen, 300 pixels across.
constexpr double STICK_X = 540, STICK_Y = 230, STICK_RADIUS = 150;

// One leg of a climb: from `t` the stick is held pushed (dx, dy) (a length of 1 reaches the
// ring). The finger goes down on the stick's centre just before the first leg.
struct Leg {
    double t, dx, dy;
};

std::string Drag(const std::vector<Leg>& legs) {
    std::string s =
        Line(legs.front().t - 0.05, "\"do\": \"pointer_down\", \"x\": " + std::to_string(STICK_X) +
                                        ", \"y\": " + std::to_string(STICK_Y));
    for (const Leg& leg : legs)
        s += Move(leg.t, STICK_X + leg.dx * STICK_RADIUS, STICK_Y + leg.dy * STICK_RADIUS);
    return s;
}

std::string LoseReasonText(const SimRun& run) {
    for (const auto& e : run.OfType("inspect"))
        if (e["object"] == "LoseReason") return e["fields"]["text"];
    return "";
}

float ClimbSpeed(const SimRun& run) {
    for (const auto& e : run.OfType("inspect"))
        if (e["component"] == "ClimbWallController") return e["fields"]["speed"].get<float>();
    ADD_FAILURE() << "the climber was not inspected";
    return 0;
}

bool LevelLost(const SimRun& run, int level) {
    for (const auto& e : run.OfType("analytics"))
        if (e["event"] == "Level_Lose" && e["params"]["Level"] == std::to_string(level))
            return true;
    return false;
}

TEST(ClimbLevels, WonByCarryingThePersonToTheRoofAndLostUnderAPot) {
    // Level 21's money lies off the straight line, up to the left of the child.
    enum class Bonus { None, Taken, Left };
    struct Case {
        const char* name;
        int level;
        std::vector<Leg> legs;
        double seconds;
        bool wins;
        Bonus bonus;
    } cases[] = {
        // Straight up to the child, aside while the first pot comes, up onto the roof.
        {"12: steps right under the warning",
         12,
         {{4.25, 0, 1}, {7.0, 1, 0.3}, {7.9, 0, 1}},
         13,
         true,
         Bonus::None},
        {"12: climbs on under the warning", 12, {{4.25, 0, 1}}, 12, false, Bonus::None},
        // Up to the child, up left through the money, then right, right and left again under
        // each warning.
        {"21: zigzags through the money to the roof",
         21,
         {{4.25, 0, 1},
          {5.95, -0.7, 0.7},
          {7.0, 0, 1},
          {7.75, 1, 0.4},
          {8.8, 0, 1},
          {9.25, 1, 0.4},
          {10.3, 0, 1},
          {10.85, -1, 0.4},
          {11.9, 0, 1}},
         17,
         true,
         Bonus::Taken},
        {"21: climbs straight on under the first warning",
         21,
         {{4.25, 0, 1}},
         12,
         false,
         Bonus::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = Play() + Drag(c.legs);
        const double late = c.seconds - 0.5;
        script += Line(late, R"("do": "inspect", "component": "Text", "object": "LoseReason")");
        script += Line(late, R"("do": "object", "name": "LosePanel")");
        // Still on the wall at 11.5 s in every run: the climber's speed and the money.
        script += Line(11.5, R"("do": "inspect", "component": "ClimbWallController")");
        if (c.bonus != Bonus::None) script += Line(11.5, R"("do": "object", "name": "BonusMoney")");
        const SimRun run = PlayLevel(c.level, script, c.seconds);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_FALSE(Reached(run, "Lose")) << "a climb is lost in place, on its lose panel";
        if (c.bonus != Bonus::None) {
            EXPECT_EQ(scenario::ShownAtEnd(run, "BonusMoney"), c.bonus == Bonus::Left);
            // 125 to start with, a fifth off for the child and again for the money.
            EXPECT_FLOAT_EQ(ClimbSpeed(run), c.bonus == Bonus::Taken ? 80.0f : 100.0f);
        }
        if (c.wins) {
            EXPECT_TRUE(Reached(run, "Win"));
            EXPECT_EQ(StoredLevel(run), c.level + 1);
            EXPECT_EQ(Sounds(run, "hit"), 0) << "no one struck";
            continue;
        }
        EXPECT_FALSE(Reached(run, "Win"));
        EXPECT_EQ(StoredLevel(run), c.level);
        EXPECT_EQ(Sounds(run, "hit"), 2) << "the climber and the child he carried fall";
        EXPECT_TRUE(LevelLost(run, c.level));
        EXPECT_TRUE(scenario::ShownAtEnd(run, "LosePanel"));
        EXPECT_EQ(LoseReasonText(run), "Hit by a pot!");
    }
}

}  // namespace
