// The game's start-up and level flow through the real binary and the shipped assets.
#include <gtest/gtest.h>

#include "tests/scenarios/Sim.h"

using scenario::GameArgs;
using scenario::RunSnaprope;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

// The analytics events of one name, in order.
std::vector<nlohmann::json> Analytics(const SimRun& run, const std::string& event) {
    std::vector<nlohmann::json> out;
    // Copies keep the log's order, so callers can use the size for how often an event fired and
    // index 0 for the first one.
    for (const auto& e : run.OfType("analytics"))
        if (e["event"] == event) out.push_back(e);
    return out;
}

// When the scene first became active, or -1.
double SceneTime(const SimRun& run, const std::string& name) {
    const auto times = scenario::SceneTimes(run, name);
    // A scene may be entered more than once, and only the first entry counts. The -1 lies below
    // any real time, so a check for 0 or more doubles as "was reached".
    return times.empty() ? -1 : times.front();
}

TEST(Spine, AFreshStartGoesBootSplashLevel1AndWritesTheListsButNoProgress) {
    const SimRun run = RunSnaprope(GameArgs(TempFolder("data"), {"--seconds", "5"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const double splash = SceneTime(run, "Splash"), level = SceneTime(run, "Level1");
    // Boot may be active at time 0, while Splash has to come later. Both stop the test here,
    // because the -1 of a missing scene would make the difference below meaningless.
    ASSERT_GE(SceneTime(run, "Boot"), 0);
    ASSERT_GT(splash, 0);
    EXPECT_NEAR(level - splash, 3.5, 0.1) << "the start-up routine takes about 3.5 s";
    // Held by value, so the reference to its prefs taken next stays valid to the end of the test.
    const auto final = run.OfType("final").at(0);
    const auto& prefs = final["prefs"];
    for (const char* key :
         {"Money", "Bonus", "Level", "Round", "CurrentMoneyLevel", "Pet", "Skin", "Wet"})
        EXPECT_FALSE(prefs.contains(key)) << "start-up writes no progress key: " << key;
    for (const char* key : {"ListPets", "ListSkins", "ListWet"})
        EXPECT_TRUE(prefs.contains(key)) << key;
    const std::string skins = prefs["ListSkins"];
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The list is stored as JSON text, so field order and spacing count too, and
    // the closing comma demands a second skin after Hero.
    EXPECT_EQ(
        skins.rfind(
            R"({"data":[{"id":0,"name":"Hero","unlocked":true,"price":0,"numAds":0,"numAdsWatched":0,"typeItem":1},)",
            0),
        0u)
        << skins;
    EXPECT_EQ(final["game"]["currentSkin"]["id"], 0);
    EXPECT_EQ(final["game"]["currentPet"]["id"], 0);
    EXPECT_EQ(final["game"]["currentWet"]["id"], 0);
    EXPECT_EQ(final["game"]["currentLevel"], 1);
}

TEST(Spine, WinningLevel1StoresLevel2AndOpensWinThreeSecondsLater) {
    const std::string data = TempFolder("data");
    // The click waits until 4.0 s because Level1 opens about 3.5 s after the splash. The inspect
    // at 4.1 s catches the state in play, before the win is called at 5.0 s.
    const std::string script =
        WriteFile(data, "win.jsonl",
                  "{\"t\": 4.0, \"do\": \"click\", \"object\": \"PlayButton\"}\n"
                  "{\"t\": 4.1, \"do\": \"inspect\", \"component\": \"GameManager\"}\n"
                  "{\"t\": 5.0, \"do\": \"call\", \"component\": \"LevelManager\", \"op\": "
                  "\"Win\", \"args\": [3]}\n");
    const SimRun run = RunSnaprope(GameArgs(data, {"--seconds", "9", "--script", script}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.OfType("inspect").at(0)["fields"]["gameState"], 1)
        << "the play button started the level";
    // Called at 5.0 s plus three seconds gives 8.0 s, which the 9 s run leaves room for.
    EXPECT_NEAR(SceneTime(run, "Win"), 8.0, 0.02);
    const auto wins = Analytics(run, "Level_Win");
    ASSERT_EQ(wins.size(), 1u);
    // The event names the level just won, as a string, whereas the saved value below is already
    // the next level, as a number.
    EXPECT_EQ(wins[0]["params"]["Level"], "1");
    const auto final = run.OfType("final").at(0);
    EXPECT_EQ(final["prefs"]["Level"], 2);
    EXPECT_EQ(final["game"]["gameState"], 3);
}

TEST(Spine, TakingTheWrongObjectLosesAndOpensLoseTwoSecondsLater) {
    const std::string data = TempFolder("data");
    // The wrong object at 5.0 s starts the loss, and the extra Lose at 5.5 s tries to trigger
    // another while the first is pending.
    const std::string script = WriteFile(
        data, "lose.jsonl",
        "{\"t\": 4.0, \"do\": \"click\", \"object\": \"PlayButton\"}\n"
        "{\"t\": 5.0, \"do\": \"call\", \"component\": \"LevelManager\", \"op\": \"MissionDone\", "
        "\"args\": [{\"object\": \"Bucket\", \"component\": \"Item\"}]}\n"
        "{\"t\": 5.5, \"do\": \"call\", \"component\": \"LevelManager\", \"op\": \"Lose\"}\n");
    const SimRun run = RunSnaprope(GameArgs(data, {"--seconds", "8", "--script", script}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 5.0 s plus two seconds. Had the second call restarted the wait, the scene would open at 7.5
    // s, far outside the tolerance.
    EXPECT_NEAR(SceneTime(run, "Lose"), 7.0, 0.02);
    const auto losses = Analytics(run, "Level_Lose");
    ASSERT_EQ(losses.size(), 1u) << "a second loss is ignored";
    EXPECT_EQ(losses[0]["params"]["Level"], "1");
    EXPECT_EQ(run.OfType("final").at(0)["prefs"].count("Level"), 0u) << "a loss stores no progress";
}

TEST(Spine, ProgressSurvivesARestart) {
    const std::string data = TempFolder("data");
    // The seeded values stand in for what an earlier session saved, so one run is enough to test a
    // restart.
    const std::string prefs =
        WriteFile(data, "seed.json", R"({"Level": 3, "Money": 1200, "Round": 1})");
    const SimRun run = RunSnaprope(GameArgs(data, {"--prefs", prefs, "--seconds", "4"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto final = run.OfType("final").at(0);
    EXPECT_EQ(final["scene"], "Level3");
    EXPECT_EQ(final["game"]["currentLevel"], 3);
    EXPECT_EQ(final["game"]["currentMoney"], 1200);
    EXPECT_EQ(final["game"]["currentRound"], 1);
}

// A saved level whose scene is not in the list (not shipped yet, or a damaged save) never
// leaves the player on the loading screen: the next level that ships plays, past the last
// level on to the first of the next round, and a level below 1 plays the first.
TEST(Spine, ASavedLevelWithoutASceneStartsTheNextShippedLevel) {
    // Stored values come first, expected ones second. Level 33 in round 0 becomes level 1 of round
    // 1, and 999 in round 3 becomes level 1 of round 4: one round is added however far past the
    // end. Levels 0 and -1 also play level 1 but keep their round.
    struct Case {
        int storedLevel, storedRound;
        int level, round;
    } cases[] = {{4, 0, 4, 0},   {7, 1, 7, 1},  {11, 0, 11, 0}, {12, 1, 12, 1}, {25, 2, 25, 2},
                 {31, 1, 31, 1}, {33, 0, 1, 1}, {999, 3, 1, 4}, {0, 1, 1, 1},   {-1, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.storedLevel));
        const std::string data = TempFolder("data");
        // The pieces join into one object: the case 33, 0 writes {"Level": 33, "Round": 0}.
        const std::string prefs =
            WriteFile(data, "seed.json",
                      R"({"Level": )" + std::to_string(c.storedLevel) + R"(, "Round": )" +
                          std::to_string(c.storedRound) + "}");
        const SimRun run = RunSnaprope(GameArgs(data, {"--prefs", prefs, "--seconds", "4"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto final = run.OfType("final").at(0);
        // The scene and the game's own level number are checked separately, since a fallback has
        // to move both together.
        EXPECT_EQ(final["scene"], "Level" + std::to_string(c.level));
        EXPECT_EQ(final["game"]["currentLevel"], c.level);
        EXPECT_EQ(final["game"]["currentRound"], c.round);
    }
}

}  // namespace
