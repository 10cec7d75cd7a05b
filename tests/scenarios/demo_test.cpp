// `snaprope demo`, what `make play` runs without a display: the shipped demo script through
// the harness, told as a short summary instead of event lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/scenarios/Sim.h"

using scenario::RunSnaprope;
using scenario::SimRun;
using testing::HasSubstr;
using testing::Not;

TEST(Demo, PlaysTheScriptIntoLevel1AndSummarisesTheRun) {
    const SimRun run = RunSnaprope({"demo"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("scenes visited: Boot -> Splash -> Level1 -> Win\n"))
        << "the demo's throw pulls in the coconut and wins";
    EXPECT_THAT(run.out, HasSubstr("final: scene Win, level 2, money 200"));
    EXPECT_THAT(run.out, testing::ContainsRegex("events: [0-9]+ \\(ad [0-9]+, "));
    EXPECT_THAT(run.out, Not(HasSubstr("script problems")))
        << "every script line could be carried out";
    EXPECT_THAT(run.out, Not(HasSubstr("{\"t\":"))) << "no raw event lines";
}

TEST(Demo, EveryRunStartsFromAFreshSaveSoItTellsTheSameStory) {
    // A kept save would make the second run a returning player's, with an app-open ad.
    const SimRun first = RunSnaprope({"demo", "--seconds", "4"});
    const SimRun second = RunSnaprope({"demo", "--seconds", "4"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
}

TEST(Demo, BadOptionsAndAMissingScriptExitWithUsageCode) {
    const std::string empty = scenario::TempFolder("no-demo");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"demo", "--seconds", "forever"}, "--seconds takes a number"},
        {{"demo", "--speed", "2"}, "unknown option '--speed'"},
        {{"demo", "--assets"}, "--assets needs a value"},
        {{"demo", "--assets", empty}, "no demo script at"},
    };
    for (const auto& c : cases) {
        const SimRun run = RunSnaprope(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
}
