// The swing levels played through the real binary with pointer scripts only: a press held
// anywhere on the play area throws the rope to the next grapple point and the hero swings
// from it; lifting the finger lets go. Each level is won by the pounce on the thief at the
// goal, and lost by letting the thief escape, by a fall onto the spikes (or into the water),
// and, where the level has birds, by hanging on while the bird comes past.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/LevelScript.h"

using scenario::Line;
using scenario::PlayLevel;
using scenario::Reached;
using scenario::SimRun;

namespace {

using Holds = std::vector<std::pair<double, double>>;  // finger down, finger up

std::string Swings(const Holds& holds) {
    std::string s = scenario::Play();
    for (const auto& [down, up] : holds) {
        s += Line(down, "\"do\": \"pointer_down\", \"x\": 540, \"y\": 900");
        s += Line(up, "\"do\": \"pointer_up\"");
    }
    return s;
}

int LevelLosses(const SimRun& run) {
    int n = 0;
    for (const auto& e : run.OfType("analytics")) n += e["event"] == "Level_Lose" ? 1 : 0;
    return n;
}

enum class Outcome {
    Pounce,   // the thief felled at the goal: the Win scene
    Escape,   // the thief reached his goal: the Lose scene
    Killed,   // the hero died (spikes, water, or knocked off by a bird): the lose panel in place
    Nothing,  // still playing at the end
};

struct SwingRun {
    const char* name;
    int level;
    Holds holds;
    double seconds;
    Outcome outcome;
};

// The courses' releases come about a second into each hold, near the bottom of the swing;
// each hold starts once he has landed. The windows that work are wide (0.7 to 1.2 s for most
// points), so these sit in their middles.
const Holds LEVEL7_WIN = {{4.5, 5.5}, {7.15, 8.1}, {9.75, 10.7}, {12.35, 13.5}};
const Holds LEVEL17_WIN = {{4.5, 5.5}, {7.15, 8.1}, {9.75, 10.7}, {12.35, 13.4}};
const Holds LEVEL23_WIN = {{4.5, 5.55},    {7.2, 8.15},   {9.8, 10.75}, {12.4, 13.4},
                           {15.05, 16.05}, {17.7, 18.55}, {20.2, 21.25}};
// The third hold waits for the bird that comes past at 10.2 s.
const Holds LEVEL31_WIN = {{4.5, 5.5},    {7.15, 8.1},   {10.15, 11.15}, {12.8, 13.75},
                           {15.4, 16.35}, {18.0, 18.95}, {20.6, 21.55},  {23.2, 24.35}};

const SwingRun RUNS[] = {
    {"7: four swings and the pounce", 7, LEVEL7_WIN, 23, Outcome::Pounce},
    {"7: standing still lets the thief escape", 7, {}, 35, Outcome::Escape},
    {"7: letting go at once drops him onto the spikes", 7, {{4.5, 4.85}}, 12, Outcome::Killed},
    {"7: hanging on is safe without birds", 7, {{8.0, 10.5}}, 17, Outcome::Nothing},
    {"11: swings off both planks in time and the pounce", 11, LEVEL7_WIN, 23, Outcome::Pounce},
    {"11: waiting on the first plank breaks it under him", 11, {{4.5, 5.5}}, 16, Outcome::Killed},
    {"11: standing still lets the thief escape", 11, {}, 34, Outcome::Escape},
    {"17: swinging between the birds and the pounce", 17, LEVEL17_WIN, 22, Outcome::Pounce},
    {"17: hanging on as the bird comes knocks him off", 17, {{8.0, 10.5}}, 17, Outcome::Killed},
    {"17: standing still lets the thief escape", 17, {}, 33, Outcome::Escape},
    {"23: seven swings over the water and the pounce", 23, LEVEL23_WIN, 30, Outcome::Pounce},
    {"23: letting go at once drops him into the water", 23, {{4.5, 4.85}}, 12, Outcome::Killed},
    {"23: standing still lets the thief escape", 23, {}, 39, Outcome::Escape},
    {"31: eight swings, planks, birds and the pounce", 31, LEVEL31_WIN, 33, Outcome::Pounce},
    {"31: hanging on as the bird comes knocks him off",
     31,
     {{4.5, 5.5}, {7.15, 8.1}, {9.0, 11.5}},
     18,
     Outcome::Killed},
    {"31: waiting on the first plank breaks it under him",
     31,
     {{4.5, 5.5}, {7.15, 8.1}},
     19,
     Outcome::Killed},
    {"31: standing still lets the thief escape", 31, {}, 42, Outcome::Escape},
};

TEST(SwingLevels, EachIsWonByThePounceAndLostEveryWayItCanBe) {
    for (const SwingRun& r : RUNS) {
        SCOPED_TRACE(r.name);
        std::string script = Swings(r.holds);
        script += Line(r.seconds - 0.05, "\"do\": \"object\", \"name\": \"LosePanel\"");
        const SimRun run = PlayLevel(r.level, script, r.seconds);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const bool won = Reached(run, "Win"), escaped = Reached(run, "Lose");
        switch (r.outcome) {
            case Outcome::Pounce:
                EXPECT_TRUE(won);
                EXPECT_EQ(scenario::StoredLevel(run), r.level + 1);
                EXPECT_EQ(scenario::Sounds(run, "hit"), 2) << "two blows of the pounce";
                break;
            case Outcome::Escape:
                EXPECT_TRUE(escaped);
                EXPECT_FALSE(won);
                break;
            case Outcome::Killed:
                EXPECT_FALSE(won);
                EXPECT_FALSE(escaped) << "the loss is shown in place";
                EXPECT_EQ(LevelLosses(run), 1);
                EXPECT_TRUE(scenario::ShownAtEnd(run, "LosePanel"));
                break;
            case Outcome::Nothing:
                EXPECT_FALSE(won);
                EXPECT_FALSE(escaped);
                EXPECT_EQ(LevelLosses(run), 0);
                break;
        }
    }
}

}  // namespace
