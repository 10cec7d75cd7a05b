// The first four rope levels played through the real binary with pointer scripts only: press,
// drag to aim, lift to throw. Each level is won and lost the way a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/LevelScript.h"

using namespace scenario;

namespace {

TEST(Level1, PullingInTheCoconutWins) {
    Finger f;
    const SimRun run = PlayLevel(1, Play() + f.ThrowAt(PLAY + 0.5, -0.8, 0.67, 4.5), 10);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 2);
    // The target cell ticks as its count drops, between the take and the win.
    std::vector<std::string> sounds;
    for (const auto& e : run.OfType("sound")) sounds.push_back(e["clip"]);
    EXPECT_EQ(sounds, (std::vector<std::string>{"button", "throw", "take", "tick", "win"}));
}

TEST(Level1, PullingInTheBucketLoses) {
    Finger f;
    const SimRun run = PlayLevel(1, Play() + f.ThrowAt(PLAY + 0.5, 0.9, 0.25, 4.5), 9);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Lose"));
    EXPECT_FALSE(Reached(run, "Win"));
    EXPECT_EQ(Sounds(run, "lose"), 1);
}

TEST(Level1, ALiftWithNoDragThrowsWhereTheLastAimPointed) {
    // First throw: aim above everything at the wall; then a press and lift in one frame far to
    // the right, which must throw along the old aim again and not at the bucket.
    Finger f;
    std::string script = Play() + f.ThrowAt(PLAY + 0.5, 0.3, 3.5, 6.1);
    script += Line(PLAY + 2.5, "\"do\": \"pointer_down\", \"x\": 900, \"y\": 1100");
    script += Line(PLAY + 2.5, "\"do\": \"pointer_up\"");
    script += Line(PLAY + 2.5 + 0.2 + 0.3 + 0.05,
                   "\"do\": \"inspect\", \"component\": \"PlayerControl\"");
    const SimRun run = PlayLevel(1, script, PLAY + 4.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json inspect = run.OfType("inspect").at(0)["fields"];
    EXPECT_NEAR(inspect["pointAim"][2].get<double>(), 6.1, 0.05) << inspect.dump();
    EXPECT_FALSE(Reached(run, "Lose"));
    EXPECT_FALSE(Reached(run, "Win"));
}

TEST(Level2, CatchingTheHunterWins) {
    Finger f;
    const SimRun run = PlayLevel(2, Play() + f.ThrowAt(PLAY + 0.3, 2.0, 1.0, 5.6), 10);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 3);
}

TEST(Level2, TheHunterReachingTheSleeperLoses) {
    const SimRun run = PlayLevel(2, Play(), 14);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Lose"));
}

TEST(Level3, ThreeApplesWinAndAMissedThrowVanishes) {
    Finger f;
    std::string script = Play();
    script += f.ThrowAt(PLAY + 0.5, 0.0, 3.5, 6.1);  // at the wall: the rope lets go at once
    script += Line(PLAY + 1.25, "\"do\": \"inspect\", \"component\": \"PlayerControl\"");
    script += f.ThrowAt(PLAY + 1.5, -0.75, 0.66, 5.5);
    script += f.ThrowAt(PLAY + 3.5, 0.75, 0.66, 5.5);
    script += f.ThrowAt(PLAY + 5.5, 0.45, 1.14, 5.5);
    const SimRun run = PlayLevel(3, script, PLAY + 11);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json inspect = run.OfType("inspect").at(0)["fields"];
    EXPECT_EQ(inspect["pointAim"][2].get<double>() > 6.0, true)
        << "the first throw went to the wall";
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 4);
}

TEST(Level3, TheBananaLoses) {
    Finger f;
    const SimRun run = PlayLevel(3, Play() + f.ThrowAt(PLAY + 0.5, -0.45, 1.08, 5.5), PLAY + 5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Lose"));
}

TEST(Level4, TheTwoFruitsWin) {
    Finger f;
    std::string script = Play();
    script += f.ThrowAt(PLAY + 0.5, -0.9, 0.67, 4.8);
    script += f.ThrowAt(PLAY + 2.5, 0.9, 0.63, 4.8);
    const SimRun run = PlayLevel(4, script, PLAY + 8);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 5);
}

TEST(Level4, TheBombKillsTheHeroAndTheLosePanelComesUp) {
    Finger f;
    std::string script = Play() + f.ThrowAt(PLAY + 0.5, 0.0, 0.69, 4.8);
    script += Line(PLAY + 5.5, "\"do\": \"object\", \"name\": \"LosePanel\"");
    script += Line(PLAY + 5.5, "\"do\": \"object\", \"name\": \"DeathView\"");
    const SimRun run = PlayLevel(4, script, PLAY + 6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Reached(run, "Lose")) << "the death view loses in place";
    EXPECT_TRUE(ShownAtEnd(run, "LosePanel"));
    EXPECT_TRUE(ShownAtEnd(run, "DeathView"));
    EXPECT_EQ(Sounds(run, "hit"), 1) << "one blast, one bang";
    EXPECT_EQ(Sounds(run, "lose"), 1);
}

}  // namespace
