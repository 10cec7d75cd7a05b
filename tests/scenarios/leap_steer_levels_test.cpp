// The leap and steered-rope levels played through the real binary with pointer scripts only.
// A leap is a tap on the spot to reach (the camera's ray through the finger picks it); the
// steered rope is launched by the start button and turned by dragging sideways.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/scenarios/Sim.h"

using scenario::GameArgs;
using scenario::RunSnaprope;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

constexpr double PLAY = 4.0;  // the level is on screen by then
constexpr double WIDTH = 1080, HEIGHT = 1920;
const double TAN_HALF_FOV = std::tan(30.0 * 3.14159265358979323846 / 180.0);  // 60 degrees

std::string Line(double t, const std::string& rest) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", t);
    return std::string("{\"t\": ") + at + ", " + rest + "}\n";
}

std::string Pointer(double t, const char* what, double x, double y) {
    return Line(t, std::string("\"do\": \"") + what + "\", \"x\": " + std::to_string(x) +
                       ", \"y\": " + std::to_string(y));
}

std::string Play() {
    return Line(PLAY, "\"do\": \"click\", \"object\": \"PlayButton\"");
}

// The leap levels' camera stands straight back from the stage, level, at `camera`.
struct StageCamera {
    double x, y, z;
    // A finger on the pixel where the world point (px, py, pz) is drawn: down, then lifted.
    std::string TapAt(double t, double px, double py, double pz) const {
        const double depth = pz - z;
        const double sx = WIDTH / 2 * (1 + (px - x) / depth / (TAN_HALF_FOV * WIDTH / HEIGHT));
        const double sy = HEIGHT / 2 * (1 + (py - y) / depth / TAN_HALF_FOV);
        return Pointer(t, "pointer_down", sx, sy) + Line(t + 0.1, "\"do\": \"pointer_up\"");
    }
};
// A steer: the finger down at `x`, dragged `pixels` sideways (0.15 degrees a pixel, left turns
// left), lifted. The rope keeps its heading between presses.
std::string Steer(double t, double pixels, double x = 540) {
    return Pointer(t, "pointer_down", x, 1100) +
           Pointer(t + 0.05, "pointer_move", x + pixels, 1100) +
           Line(t + 0.1, "\"do\": \"pointer_up\"");
}

int Sounds(const SimRun& run, const std::string& clip) {
    int n = 0;
    for (const auto& e : run.OfType("sound")) n += e["clip"] == clip ? 1 : 0;
    return n;
}

constexpr StageCamera LEVEL10_CAMERA{0, 1.5, -9.6};
constexpr StageCamera LEVEL27_CAMERA{0, 0.6, -9.6};

SimRun PlayLevel(int level, const std::string& script, double seconds) {
    const std::string data = TempFolder("level" + std::to_string(level));
    const std::string prefs =
        WriteFile(data, "seed.json", "{\"Level\": " + std::to_string(level) + "}");
    const std::string file = WriteFile(data, "script.jsonl", script);
    return RunSnaprope(
        GameArgs(data, {"--prefs", prefs, "--script", file, "--seconds", std::to_string(seconds)}));
}

bool Reached(const SimRun& run, const std::string& scene) {
    return !scenario::SceneTimes(run, scene).empty();
}

int StoredLevel(const SimRun& run) {
    const nlohmann::json prefs = run.OfType("final").at(0)["prefs"];
    return prefs.contains("Level") ? prefs["Level"].get<int>() : -1;
}

// The "leap to" lines: where each reach was aimed.
std::vector<std::string> Leaps(const SimRun& run) {
    std::vector<std::string> leaps;
    for (const auto& e : run.OfType("log")) {
        const std::string text = e["text"];
        if (text.rfind("leap to ", 0) == 0) leaps.push_back(text.substr(8));
    }
    return leaps;
}

TEST(Level10, LeapingToTheBagOnTheLedgeWins) {
    const SimRun run = PlayLevel(10, Play() + LEVEL10_CAMERA.TapAt(PLAY + 0.5, 1.5, 3.4, -0.8), 9);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Leaps(run), (std::vector<std::string>{"(1.50, 3.40, -0.60)"}))
        << "the spot in the hero's plane, not on the bag's face";
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 11);
}

TEST(Level10, GrabbingTheVaseLoses) {
    const SimRun run = PlayLevel(10, Play() + LEVEL10_CAMERA.TapAt(PLAY + 0.5, 1.2, 0.45, -0.8), 8);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Lose"));
    EXPECT_FALSE(Reached(run, "Win"));
}

TEST(Level27, TheLowCoconutFromBelowItsLedgeAndTheHighAppleWin) {
    // The first tap is on the ledge under the coconut: the reach stops at y = -2.2, which is
    // the coconut.
    std::string script = Play();
    script += LEVEL27_CAMERA.TapAt(PLAY + 0.5, 1.4, -2.75, -0.5);
    script += LEVEL27_CAMERA.TapAt(PLAY + 2.0, 1.4, 2.75, -0.8);
    const SimRun run = PlayLevel(27, script, PLAY + 6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Leaps(run).size(), 2u);
    EXPECT_EQ(Leaps(run)[0], "(1.40, -2.75, -0.60)") << "aimed below the lowest reach";
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 28);
}

TEST(Level27, TheBananaBetweenThemLoses) {
    std::string script = Play();
    script += LEVEL27_CAMERA.TapAt(PLAY + 0.5, 1.4, 2.75, -0.8);
    script += LEVEL27_CAMERA.TapAt(PLAY + 2.0, 1.3, 1.0, -0.8);
    const SimRun run = PlayLevel(27, script, PLAY + 5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Reached(run, "Lose"));
    EXPECT_FALSE(Reached(run, "Win"));
}

// The rope leaves the hand 0.2 s after the start button, at 5 m/s from (0.3, 1.3, -0.25).
TEST(Level14, SteeringRightPastTheCratesKnocksTheRobberOverAndWins) {
    const SimRun run = PlayLevel(14, Play() + Steer(PLAY + 0.3, 80), 9);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Sounds(run, "hit"), 1) << "the robber's ragdoll cries out";
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 15);
}

TEST(Level14, FlyingStraightIntoTheCratesLoses) {
    const SimRun run = PlayLevel(14, Play(), 8);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Sounds(run, "hit"), 0);
    EXPECT_TRUE(Reached(run, "Lose"));
}

// The windmills in front of the robbers turn all the time: these presses pass each one while
// its sail is up, knock the first robber over, and turn back right (a new press adds to the
// heading the rope has) for the second.
TEST(Level28, BothRobbersKnockedOverBetweenTheSailsWin) {
    const SimRun run =
        PlayLevel(28, Play() + Steer(PLAY + 0.4, -91) + Steer(PLAY + 1.75, 224), 10.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Sounds(run, "hit"), 2);
    EXPECT_TRUE(Reached(run, "Win"));
    EXPECT_EQ(StoredLevel(run), 29);
}

TEST(Level28, TurningBackTooEarlyFliesIntoASailAndLoses) {
    const SimRun run = PlayLevel(28, Play() + Steer(PLAY + 0.4, -91) + Steer(PLAY + 1.35, 168), 9);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Sounds(run, "hit"), 1) << "the first robber is down";
    EXPECT_TRUE(Reached(run, "Lose"));
    EXPECT_FALSE(Reached(run, "Win"));
}

}  // namespace
