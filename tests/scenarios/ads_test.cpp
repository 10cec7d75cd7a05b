// Ads, rewards and the result screen through the real binary, the shipped assets and the
// simulated ad network.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenarios/Sim.h"

using scenario::GameArgs;
using scenario::RunSnaprope;
using scenario::SceneTimes;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

// Ad events of one operation and kind, in order.
std::vector<nlohmann::json> AdOps(const SimRun& run, const std::string& op,
                                  const std::string& kind) {
    std::vector<nlohmann::json> out;
    // An ad event may lack a kind, which then reads as empty, but its op is read directly and has
    // to be there.
    for (const auto& e : run.OfType("ad"))
        if (e["op"] == op && e.value("kind", "") == kind) out.push_back(e);
    return out;
}

// Plays level 1 and wins it at 5 s; the result screen is up from 8 s.
const char* WIN_LEVEL1 =
    "{\"t\": 4.0, \"do\": \"click\", \"object\": \"PlayButton\"}\n"
    "{\"t\": 5.0, \"do\": \"call\", \"component\": \"LevelManager\", \"op\": \"Win\", \"args\": "
    "[3]}\n";

// The two inspects stand on either side of the ad: the one at 8.5 s sees only the win's own pay,
// the one at 10.5 s comes after the reward at 10 s. The total goes from 200 to 1000, so the ad
// adds 800. Paying five more times on top of the base would give 1200 and fail.
TEST(Ads, AWinPaysAtOnceAndAWatchedFiveFoldAdBringsItToAThousand) {
    const std::string data = TempFolder("data");
    const std::string script =
        WriteFile(data, "s.jsonl",
                  std::string(WIN_LEVEL1) +
                      "{\"t\": 8.5, \"do\": \"inspect\", \"component\": \"GameManager\"}\n"
                      "{\"t\": 9.0, \"do\": \"click\", \"object\": \"RewardButton\"}\n"
                      "{\"t\": 10.0, \"do\": \"ad\", \"outcome\": \"reward\"}\n"
                      "{\"t\": 10.5, \"do\": \"inspect\", \"component\": \"GameManager\"}\n");
    const SimRun run = RunSnaprope(GameArgs(data, {"--seconds", "11", "--script", script}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto inspected = run.OfType("inspect");
    // Both probes must have answered before they are indexed, so a lost one stops the test here.
    ASSERT_EQ(inspected.size(), 2u);
    EXPECT_EQ(inspected[0]["fields"]["currentMoney"], 200) << "the base reward is paid at once";
    EXPECT_EQ(inspected[1]["fields"]["currentMoney"], 1000)
        << "the watched ad pays five times in all";
    // One watched ad gives one reward event; a second would mean it was granted twice.
    EXPECT_EQ(AdOps(run, "reward", "rewarded").size(), 1u);
}

TEST(Ads, TheBonusMeterFillsOverThreeWinsAndTheThirdDrawsALockedSkin) {
    // Three wins of level 1 in one run (only level 1 ships so far: the counter is set back to 1
    // before each Next). The meter lives in memory between wins, as the game keeps it.
    std::string lines;
    for (int win = 0; win < 3; ++win) {
        // Rounds are 8 s apart and start at 4, 12 and 20 s. In the last one Win is called at 21 s,
        // the probe runs at 25.5 s and the ad is closed at 26.5 s, which fits in the 29 s run.
        // Adding a round means raising --seconds by 8 too.
        const double t0 = 4.0 + win * 8.0;
        // Builds one script line at an offset from the start of this round; rest is the remainder
        // of the JSON object without its closing brace.
        auto at = [&](double dt, const std::string& rest) {
            return "{\"t\": " + std::to_string(t0 + dt) + ", " + rest + "}\n";
        };
        lines += at(0.0, "\"do\": \"click\", \"object\": \"PlayButton\"");
        lines +=
            at(1.0,
               "\"do\": \"call\", \"component\": \"LevelManager\", \"op\": \"Win\", \"args\": [3]");
        lines += at(5.5, "\"do\": \"inspect\", \"component\": \"GameManager\"");
        lines += at(5.6,
                    "\"do\": \"set\", \"component\": \"GameManager\", \"field\": \"currentLevel\", "
                    "\"value\": 1");
        lines += at(6.0, "\"do\": \"click\", \"object\": \"NextButton\"");
        lines += at(6.5, "\"do\": \"ad\", \"outcome\": \"close\"");
    }
    const std::string data = TempFolder("data");
    const std::string script = WriteFile(data, "s.jsonl", lines);
    const SimRun run = RunSnaprope(GameArgs(data, {"--seconds", "29", "--script", script}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto inspected = run.OfType("inspect");
    ASSERT_EQ(inspected.size(), 3u) << run.out;
    std::vector<int> meter;
    // Reading the meter as int drops a fraction, so the checks below compare whole points only.
    for (const auto& i : inspected) meter.push_back(i["fields"]["processBonus"].get<int>());
    EXPECT_EQ(meter[0], 31);
    EXPECT_EQ(meter[1], 62);
    EXPECT_EQ(meter[2], 0) << "the third win passes 100 and the draw resets the meter";
    EXPECT_FALSE(inspected[2]["fields"]["currentItemBonus"].get<std::string>().empty())
        << "a locked skin was drawn";
    // One Win scene for each call, so no round was silently lost.
    EXPECT_EQ(SceneTimes(run, "Win").size(), 3u);
}

// The interval is 30 s, and the retries fall on either side of it, at 20.8 s and 31.9 s. They are
// only 11.1 s apart, so the test also shows that a retry which gets no ad does not start the
// interval anew: if it did, the second one would be refused as well.
TEST(Ads, InterstitialsAreCappedByTheRemoteInterval) {
    const std::string data = TempFolder("data");
    // The cap is set here, so the times below do not depend on whatever default the game has.
    const std::string remote = WriteFile(data, "remote.json", R"({"values": {"CAP_SHOW_AD": 30}})");
    const std::string script = WriteFile(
        data, "s.jsonl",
        "{\"t\": 20.8, \"do\": \"call\", \"component\": \"GUIManager\", \"op\": \"OnClickRetry\"}\n"
        "{\"t\": 31.9, \"do\": \"call\", \"component\": \"GUIManager\", \"op\": \"OnClickRetry\"}\n"
        "{\"t\": 33.0, \"do\": \"ad\", \"outcome\": \"close\"}\n");
    const SimRun run = RunSnaprope(
        GameArgs(data, {"--remote-config", remote, "--seconds", "34", "--script", script}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shows = AdOps(run, "show_interstitial", "interstitial");
    ASSERT_EQ(shows.size(), 1u) << "20 s after the start is inside the interval; 31 s is past it";
    // The tolerance is a little more than one frame at 60 frames a second, as an action runs on
    // the first frame at its time.
    EXPECT_NEAR(shows[0]["t"].get<double>(), 31.9, 0.02);
    const auto reloads = SceneTimes(run, "Level1");
    // The first of the three loads is the one the game makes by itself on starting; only the two
    // caused by the retries are timed.
    ASSERT_EQ(reloads.size(), 3u);
    EXPECT_NEAR(reloads[1], 20.8, 0.05) << "no interstitial: the level reloads at once";
    EXPECT_NEAR(reloads[2], 33.0, 0.05) << "with one: the level reloads when it closes";
}

TEST(Ads, FailedInterstitialLoadsAreRetriedAfterDoublingDelays) {
    const std::string data = TempFolder("data");
    const std::string ads = WriteFile(data, "ads.json", R"({"fail_loads": {"interstitial": 5}})");
    // The waits add up to 2 + 4 + 8 + 16 + 32 = 62 s, so 70 s leaves room for the start and the
    // last load. One more failure would need a much longer run.
    const SimRun run = RunSnaprope(GameArgs(data, {"--ads", ads, "--seconds", "70"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto failed = AdOps(run, "load_failed", "interstitial");
    const auto loads = AdOps(run, "load", "interstitial");
    ASSERT_EQ(failed.size(), 5u);
    // Five failed loads and the sixth that succeeds.
    ASSERT_EQ(loads.size(), 6u);
    const double gaps[] = {2, 4, 8, 16, 32};
    // Each delay runs from a failure to the next request, not from request to request, so the time
    // a load takes to fail is not counted. For i = 2 it is the fourth load minus the third
    // failure, 8 s.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(loads[i + 1]["t"].get<double>() - failed[i]["t"].get<double>(), gaps[i], 0.02)
            << "retry " << i;
    EXPECT_EQ(AdOps(run, "loaded", "interstitial").size(), 1u);
}

TEST(Ads, TheAppOpenAdShowsDuringTheSplashFromTheSecondStartOn) {
    const std::string data = TempFolder("data");
    const SimRun first = RunSnaprope(GameArgs(data, {"--seconds", "5"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(AdOps(first, "show_app_open", "app_open").empty())
        << "never on the very first start";
    // The same data folder is used again on purpose: what the first run saved there is what makes
    // this the second start. A new folder would make it a first start again, with no ad.
    const SimRun second = RunSnaprope(GameArgs(data, {"--seconds", "5"}));
    const auto shows = AdOps(second, "show_app_open", "app_open");
    ASSERT_EQ(shows.size(), 1u);
    // at() throws when a scene was never entered, which fails the test instead of reading past the
    // end.
    const double splash = SceneTimes(second, "Splash").at(0),
                 level = SceneTimes(second, "Level1").at(0);
    EXPECT_GT(shows[0]["t"].get<double>(), splash);
    EXPECT_LT(shows[0]["t"].get<double>(), level) << "while the splash screen is up";
}

TEST(Ads, PaidImpressionsReachAnalyticsWithTheRevenueAsANumber) {
    const std::string data = TempFolder("data");
    // A quarter has an exact binary form, so it comes through JSON text unchanged.
    const std::string ads = WriteFile(data, "ads.json", R"({"revenue": 0.25})");
    const SimRun run = RunSnaprope(GameArgs(data, {"--ads", ads, "--seconds", "5"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The banner is paid for as soon as it shows; the harness's lines and the data folder's
    // record carry the same parameters.
    std::vector<nlohmann::json> shown, recorded;
    for (const auto& e : run.OfType("analytics"))
        if (e["event"] == "ad_impression") shown.push_back(e["params"]);
    // The run has ended by now, so the record is complete. A file that cannot be opened gives no
    // lines, and the comparison with the shown events then fails.
    std::ifstream file(data + "/analytics.jsonl");
    for (std::string line; std::getline(file, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] == "ad_impression") recorded.push_back(e["params"]);
    }
    // Without this, two empty lists would compare equal and the loop below would check nothing.
    ASSERT_FALSE(shown.empty()) << run.out;
    EXPECT_EQ(shown, recorded);
    for (const auto& params : shown) {
        // The text "0.25" or a whole number would fail here.
        EXPECT_TRUE(params["value"].is_number_float()) << params;
        EXPECT_DOUBLE_EQ(params["value"].get<double>(), 0.25);
        EXPECT_EQ(params["ad_platform"], "SimulatedNetwork");
        EXPECT_EQ(params["currency"], "USD");
    }
}

}  // namespace
