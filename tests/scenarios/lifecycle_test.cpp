// The app sent to the background in the middle of a level and brought back, through the
// harness's `background` and `foreground` actions on the shipped game: the level stands still
// (the hunter of level 2 does not take a step), the store is saved on the way out, and the
// return shows an app-open ad only when one is loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/Sim.h"

using scenario::GameArgs;
using scenario::RunSnaprope;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

// Level 2's hunter starts walking to the sleeper 1 to 1.5 s after the play button.
const char* BACKGROUND_IN_LEVEL2 =
    "{\"t\": 4.0, \"do\": \"click\", \"object\": \"PlayButton\"}\n"
    "{\"t\": 6.0, \"do\": \"background\"}\n"
    "{\"t\": 6.1, \"do\": \"object\", \"name\": \"Hunter\"}\n"
    "{\"t\": 9.0, \"do\": \"object\", \"name\": \"Hunter\"}\n"
    "{\"t\": 9.0, \"do\": \"foreground\"}\n"
    "{\"t\": 9.5, \"do\": \"object\", \"name\": \"Hunter\"}\n";

double X(const nlohmann::json& object) {
    return object["position"][0].get<double>();
}

int CountAd(const SimRun& run, const std::string& op) {
    int n = 0;
    for (const auto& e : run.OfType("ad"))
        if (e["op"] == op && e.value("kind", "") == "app_open") ++n;
    return n;
}

bool Logged(const SimRun& run, const std::string& text) {
    for (const auto& e : run.OfType("log"))
        if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

TEST(Lifecycle, ALevelInTheBackgroundStandsStillAndTheReturnShowsAnAppOpenAdOnlyWhenLoaded) {
    struct Case {
        const char* name;
        const char* ads;  // the simulated network's settings
        int shown;
    };
    const Case cases[] = {
        {"loaded at the splash screen and fresh", "{}", 1},
        {"none loaded: the network has no app-open fill", R"({"fill":{"app_open":false}})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = TempFolder("data");
        const std::string prefs = WriteFile(data, "prefs.json", R"({"Level": 2})");
        // The remote switch lets app-open ads through; without a value it keeps them away.
        const std::string remote =
            WriteFile(data, "remote.json", R"({"values":{"AOA_OPEN":true}})");
        const std::string ads = WriteFile(data, "ads.json", c.ads);
        const std::string script = WriteFile(data, "s.jsonl", BACKGROUND_IN_LEVEL2);
        const SimRun run =
            RunSnaprope(GameArgs(data, {"--prefs", prefs, "--remote-config", remote, "--ads", ads,
                                        "--script", script, "--seconds", "10"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto hunter = run.OfType("object");
        ASSERT_EQ(hunter.size(), 3u) << run.out;
        EXPECT_EQ(X(hunter[0]), X(hunter[1])) << "the hunter took a step in the background";
        EXPECT_NE(X(hunter[1]), X(hunter[2])) << "the hunter never walked on after the return";
        EXPECT_TRUE(Logged(run, "the store saved")) << run.out;
        EXPECT_TRUE(Logged(run, "App State is Background"));
        EXPECT_TRUE(Logged(run, "App State is Foreground"));
        EXPECT_EQ(CountAd(run, "show_app_open"), c.shown);
    }
}

}  // namespace
