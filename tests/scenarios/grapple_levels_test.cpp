// The grapple-gun levels played through the real binary with holds only: a finger held down
// fires the grapple at the next point (the rope leaves the hand about 0.25 s into the hold),
// lifting it drops the hero, and the jump ends 3.35 s after the rope left the hand with the
// look for a roof below him. Released over a roof he lands; released too early he drops into
// the gap, and held on too long he is still over it when the jump ends.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/LevelScript.h"

using scenario::Line;
using scenario::Play;
using scenario::PlayLevel;
using scenario::Reached;
using scenario::SimRun;
using scenario::StoredLevel;

namespace {

struct Hold {
    double down, up;  // seconds of the run
};

std::string Holds(const std::vector<Hold>& holds) {
    std::string s = Play();
    for (const Hold& h : holds) {
        s += Line(h.down, "\"do\": \"pointer_down\", \"x\": 540, \"y\": 900");
        s += Line(h.up, "\"do\": \"pointer_up\"");
    }
    return s;
}

// Level 25's four swings, each let go near the top of its swing over the next roof.
const std::vector<Hold> ROOFTOPS = {{4.5, 6.6}, {8.6, 10.7}, {12.7, 14.8}, {16.8, 19.0}};

struct Course {
    const char* what;
    int level;
    std::vector<Hold> holds;
    double seconds;
    bool wins;
};

TEST(GrappleLevels, HoldsAndReleasesWinOrLoseEachCourse) {
    const Course courses[] = {
        {"15: both swings let go over the next roof", 15, {{4.5, 6.6}, {8.6, 10.6}}, 16, true},
        {"15: let go at the bottom of the swing, over the gap", 15, {{4.5, 5.6}}, 14, false},
        {"15: held on until he swung back over the gap", 15, {{4.5, 8.5}}, 14, false},
        {"15: the second swing let go too soon", 15, {{4.5, 6.6}, {8.6, 9.8}}, 18, false},
        {"25: four swings down the roofs to the last one", 25, ROOFTOPS, 24, true},
        {"25: held on over the third gap", 25, {ROOFTOPS[0], ROOFTOPS[1], {12.7, 16.6}}, 22, false},
        {"25: the last swing let go too soon",
         25,
         {ROOFTOPS[0], ROOFTOPS[1], ROOFTOPS[2], {16.8, 18.2}},
         26,
         false},
    };
    for (const Course& c : courses) {
        SCOPED_TRACE(c.what);
        const SimRun run = PlayLevel(c.level, Holds(c.holds), c.seconds);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Reached(run, "Win"), c.wins);
        EXPECT_EQ(Reached(run, "Lose"), !c.wins);
        EXPECT_EQ(StoredLevel(run), c.wins ? c.level + 1 : c.level);
    }
}

// The two pads on Level25's last roof keep throwing the coconut to each other for as long as
// the level runs: it never leaves the stretch between them, and keeps rising above them.
TEST(GrappleLevels, TheLastRoofsPadsKeepTheCoconutGoingBetweenThem) {
    constexpr double ROOF_TOP = -3.2, PAD_A = 24.0, PAD_B = 26.5;
    std::string script = Play();
    for (double t = 5.0; t <= 20.0; t += 0.25)
        script += Line(t, "\"do\": \"object\", \"name\": \"Coconut\"");
    const SimRun run = PlayLevel(25, script, 20.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto samples = run.OfType("object");
    ASSERT_EQ(samples.size(), 61u);
    int high = 0;
    for (const auto& e : samples) {
        const double x = e["position"][0], y = e["position"][1];
        EXPECT_GT(x, PAD_A - 0.6) << "at " << e["t"];
        EXPECT_LT(x, PAD_B + 0.6) << "at " << e["t"];
        EXPECT_GT(y, ROOF_TOP) << "at " << e["t"];
        high += y > ROOF_TOP + 1.0 ? 1 : 0;
    }
    EXPECT_GT(high, 10) << "it is thrown up again and again";
}

}  // namespace
