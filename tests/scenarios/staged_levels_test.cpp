// The staged rope levels after the first four, each won and lost through the real binary with
// pointer scripts only (press, drag to aim, lift to throw), and the way on after level 4.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/scenarios/LevelScript.h"

using namespace scenario;

namespace {

enum class Outcome {
    Win,        // the Win scene, and the saved level moves on
    LoseScene,  // the Lose scene
    LosePanel,  // the hero's death view, then the lose panel in place
    Undecided,  // neither: the level is still on when the run ends
};

// A throw at a world point, `at` seconds after the tap on play.
struct Throw {
    double at, x, y, z;
};

struct LevelRun {
    int level;
    const char* what;
    std::vector<Throw> throws;  // after the tap on play
    double seconds;
    Outcome outcome;
};

// Hunters stand still until their start delay (1 s or more after play) runs out, so a throw at
// where one stands right after play catches him there. The chases run from the tap on play:
// a throw leads the running woman by the rope's flight, and her shirt taken leaves the thief
// standing where he was for the throw at his cap.
const LevelRun RUNS[] = {
    {5,
     "taking her shirt, then the thief's cap wins",
     {{0.5, -0.75, 1.2, 5.0}, {2.5, -1.45, 1.72, 5.0}},
     PLAY + 8,
     Outcome::Win},
    {5, "left alone the thief catches her", {}, PLAY + 7, Outcome::LoseScene},
    {5,
     "her shirt taken, he never catches her and nothing is won",
     {{0.5, -0.75, 1.2, 5.0}},
     PLAY + 12,
     Outcome::Undecided},
    // Monkey levels: a monkey's coconut taken, he runs to his tree (1 s, then 2 s) and the
    // monkey up there drops what it holds 3 s later; the throw waits until it lies in the grass.
    {6,
     "the monkey's coconut and the one his tree drops win",
     {{0.5, -0.86, 0.52, 4.3}, {9.0, 1.15, 0.2, 4.76}},
     PLAY + 15,
     Outcome::Win},
    {6, "the banana loses", {{0.5, 0.2, 0.6, 4.4}}, PLAY + 5, Outcome::LoseScene},
    {8, "catching the barrel hunter wins", {{0.3, 2.2, 1.0, 5.6}}, PLAY + 6, Outcome::Win},
    {8, "the barrel hunter reaching the child loses", {}, PLAY + 14, Outcome::LoseScene},
    {9,
     "the two flower pots win",
     {{0.5, -0.9, 1.35, 5.2}, {2.5, 0.1, 1.35, 5.2}},
     PLAY + 8,
     Outcome::Win},
    {9, "the neighbour's vase loses", {{0.5, 1.05, 1.35, 5.2}}, PLAY + 5, Outcome::LoseScene},
    {13,
     "catching both hunters wins",
     {{0.2, -1.9, 1.0, 5.4}, {1.0, 2.2, 1.0, 5.6}},
     PLAY + 6,
     Outcome::Win},
    {13, "the hunter left running loses", {{0.2, -1.9, 1.0, 5.4}}, PLAY + 14, Outcome::LoseScene},
    // Window levels: who comes to which window when is fixed by the run's seed, so each throw
    // is timed for a burglar standing at a window (at the chest, behind the opening).
    {16,
     "taking the three burglars at their windows wins",
     {{2.5, -1.1, 3.4, 5.9}, {4.3, -1.1, 1.2, 5.9}, {13.0, -1.1, 1.2, 5.9}},
     PLAY + 19,
     Outcome::Win},
    {16, "taking a neighbour loses", {{2.5, 1.1, 1.2, 5.9}}, PLAY + 6, Outcome::LoseScene},
    {26,
     "taking the four burglars at the night windows wins",
     {{2.1, 1.1, 1.2, 5.9}, {6.1, -1.1, 1.2, 5.9}, {8.7, 1.1, 5.6, 5.9}, {13.6, -1.1, 5.6, 5.9}},
     PLAY + 20,
     Outcome::Win},
    {26,
     "taking a neighbour at night loses",
     {{3.1, -1.1, 1.2, 5.9}},
     PLAY + 7,
     Outcome::LoseScene},
    // The passer-by of level 18 has no collider: the rope passes him.
    {18,
     "the three money bags win",
     {{0.5, -1.2, 0.7, 5.5}, {2.5, 0.6, 1.18, 5.5}, {4.5, 1.2, 0.7, 5.5}},
     PLAY + 10,
     Outcome::Win},
    {18, "a crate loses", {{0.5, -0.6, 0.66, 5.5}}, PLAY + 5, Outcome::LoseScene},
    {19, "the crate knocks out the burglar", {{0.5, -0.583, 0.78, 3.6}}, PLAY + 6, Outcome::Win},
    {19,
     "the crate knocking out the guard loses",
     {{0.5, 1.115, 0.78, 3.6}},
     PLAY + 5,
     Outcome::LoseScene},
    {20, "pulling the woman off the ledge wins", {{0.5, -0.8, 1.9, 5.2}}, PLAY + 6, Outcome::Win},
    {20, "the piano reaching her loses", {}, PLAY + 11, Outcome::LoseScene},
    {22,
     "catching all three hunters wins",
     {{0.2, -2.2, 1.0, 5.6}, {1.0, 1.6, 1.0, 5.9}, {1.8, 1.8, 1.0, 2.2}},
     PLAY + 7,
     Outcome::Win},
    {22,
     "the third hunter left loses",
     {{0.2, -2.2, 1.0, 5.6}, {1.0, 1.6, 1.0, 5.9}},
     PLAY + 16,
     Outcome::LoseScene},
    {24,
     "the hunter and both apples win, after a missed throw",
     {{0.3, 2.0, 1.0, 2.2}, {1.2, 0.3, 3.5, 6.1}, {2.2, 0.65, 0.66, 5.5}, {4.2, 1.15, 1.14, 5.5}},
     PLAY + 10,
     Outcome::Win},
    {24, "the banana loses", {{0.5, 1.15, 0.6, 5.5}}, PLAY + 5, Outcome::LoseScene},
    {24,
     "the hunter reaching the sleeper loses",
     {{0.5, 0.65, 0.66, 5.5}},
     PLAY + 15,
     Outcome::LoseScene},
    {29,
     "taking her shirt, then the faster thief's cap wins",
     {{0.3, -0.65, 1.2, 5.0}, {2.2, -1.5, 1.72, 5.0}},
     PLAY + 8,
     Outcome::Win},
    {29, "left alone the faster thief catches her", {}, PLAY + 6, Outcome::LoseScene},
    {30,
     "both monkeys' coconuts and the left tree's win",
     {{0.5, -1.06, 0.52, 4.1}, {2.0, 1.26, 0.52, 4.1}, {9.0, -1.95, 0.2, 5.16}},
     PLAY + 15,
     Outcome::Win},
    {30,
     "the banana the right tree drops loses",
     {{2.0, 1.26, 0.52, 4.1}, {10.0, 1.65, 0.15, 5.16}},
     PLAY + 15,
     Outcome::LoseScene},
    {30, "the banana on the stool loses", {{0.5, 0.2, 0.6, 4.6}}, PLAY + 5, Outcome::LoseScene},
    {32,
     "the hunter, the coconut and the apple win",
     {{0.3, 2.2, 1.0, 5.8}, {1.2, -0.1, 0.67, 4.4}, {3.2, 1.3, 0.63, 4.4}},
     PLAY + 10,
     Outcome::Win},
    {32, "the bomb kills the hero", {{0.5, 0.6, 0.69, 4.4}}, PLAY + 6, Outcome::LosePanel},
    {32, "the bucket loses", {{0.5, -0.6, 0.25, 3.3}}, PLAY + 5, Outcome::LoseScene},
    {32, "the hunter reaching the sleeper loses", {}, PLAY + 16, Outcome::LoseScene},
};

void PrintTo(const LevelRun& c, std::ostream* os) {
    *os << "Level" << c.level << ": " << c.what;
}

// What a run did, in order, for a failure message: scenes, sounds and log lines.
std::string Story(const SimRun& run) {
    std::string story;
    for (const auto& e : run.Events()) {
        const std::string type = e.value("type", "");
        if (type == "scene")
            story += e["t"].dump() + " scene " + e["name"].get<std::string>() + "\n";
        if (type == "sound")
            story += e["t"].dump() + " sound " + e["clip"].get<std::string>() + "\n";
        if (type == "log") story += e["t"].dump() + " log " + e["text"].get<std::string>() + "\n";
    }
    return story;
}

class StagedLevel : public testing::TestWithParam<LevelRun> {};

TEST_P(StagedLevel, PlaysOutAsScripted) {
    const LevelRun& c = GetParam();
    Finger f;
    std::string script = Play();
    for (const Throw& t : c.throws) script += f.ThrowAt(PLAY + t.at, t.x, t.y, t.z);
    script += Line(c.seconds - 0.1, "\"do\": \"object\", \"name\": \"LosePanel\"");
    script += Line(c.seconds - 0.1, "\"do\": \"object\", \"name\": \"DeathView\"");
    const SimRun run = PlayLevel(c.level, script, c.seconds);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SCOPED_TRACE(Story(run));
    switch (c.outcome) {
        case Outcome::Win:
            EXPECT_TRUE(Reached(run, "Win"));
            EXPECT_FALSE(Reached(run, "Lose"));
            EXPECT_EQ(StoredLevel(run), c.level % 32 + 1) << "the last level leads to the first";
            break;
        case Outcome::LoseScene:
            EXPECT_TRUE(Reached(run, "Lose"));
            EXPECT_FALSE(Reached(run, "Win"));
            EXPECT_EQ(StoredLevel(run), c.level) << "a loss keeps the level";
            break;
        case Outcome::LosePanel:
            EXPECT_FALSE(Reached(run, "Lose")) << "the death view loses in place";
            EXPECT_FALSE(Reached(run, "Win"));
            EXPECT_TRUE(ShownAtEnd(run, "LosePanel"));
            EXPECT_TRUE(ShownAtEnd(run, "DeathView"));
            break;
        case Outcome::Undecided:
            EXPECT_FALSE(Reached(run, "Lose"));
            EXPECT_FALSE(Reached(run, "Win"));
            EXPECT_FALSE(ShownAtEnd(run, "LosePanel"));
            break;
    }
}

std::string CaseName(const testing::TestParamInfo<LevelRun>& info) {
    std::string name = "Level" + std::to_string(info.param.level) + "_";
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Levels, StagedLevel, testing::ValuesIn(RUNS), CaseName);

// Left alone, a window level is lost when its clock runs out, and the clock then reads 00.
TEST(StagedLevels, AWindowLevelLeftAloneIsLostWhenItsClockReachesZero) {
    struct Case {
        int level;
        double clock;
    } cases[] = {{16, 30}, {26, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Level" + std::to_string(c.level));
        const double lost = PLAY + c.clock;
        std::string script = Play();
        for (const double t : {lost - 1.5, lost - 0.5, lost + 0.5})
            script += Line(t, R"("do": "inspect", "component": "Text", "object": "ClockLabel")");
        const SimRun run = PlayLevel(c.level, script, lost + 2.5);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto labels = run.OfType("inspect");
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]["fields"]["text"], "01");
        EXPECT_EQ(labels[1]["fields"]["text"], "00") << "under a second left";
        EXPECT_EQ(labels[2]["fields"]["text"], "00");
        EXPECT_FALSE(Reached(run, "Win"));
        ASSERT_TRUE(Reached(run, "Lose"));
        EXPECT_NEAR(SceneTimes(run, "Lose").front(), lost + 2.0, 0.1) << "2 s after the clock";
    }
}

// Winning level 4 and going on from the result screen must land on a level that plays, never
// on a missing scene.
TEST(StagedLevels, WinningLevel4AndPressingNextOpensAPlayableLevel) {
    Finger f;
    std::string script = Play();
    script += f.ThrowAt(PLAY + 0.5, -0.9, 0.67, 4.8);
    script += f.ThrowAt(PLAY + 2.5, 0.9, 0.63, 4.8);
    const double win = PLAY + 2.5 + 0.25 + 1.0 + 3.0 + 1.5;  // the take, the wait, the Win scene
    script += Line(win, R"("do": "click", "object": "RateLaterButton")");
    script += Line(win + 0.3, R"("do": "click", "object": "NextButton")");
    script += Line(win + 0.8, R"("do": "ad", "outcome": "close")");
    script += Line(win + 4.0, R"("do": "click", "object": "PlayButton")");
    script += Line(win + 4.5, R"("do": "inspect", "component": "LevelManager")");
    const SimRun run = PlayLevel(4, script, win + 5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(Reached(run, "Win"));
    EXPECT_TRUE(Reached(run, "Level5"));
    const auto inspected = run.OfType("inspect");
    ASSERT_FALSE(inspected.empty()) << "no level manager to play with";
    EXPECT_EQ(inspected.back()["fields"]["currentCondition"]["nameCondition"], "Save her shirt");
}

}  // namespace
