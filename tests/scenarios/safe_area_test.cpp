// Every button and label inside the safe area on the screen shapes the game ships for: tall
// phones with a notch and a home bar, and a tablet. The shipped game is played through its
// menu, a level and the result screen with `--safe-area`, and at each moment the harness's
// `layout` action lists every shown widget's rect in screen pixels.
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

// The level's start menu, play, and the result screen after a win (its coins flown home).
const char* MOMENTS =
    "{\"t\": 3.8, \"do\": \"layout\"}\n"
    "{\"t\": 4.0, \"do\": \"click\", \"object\": \"PlayButton\"}\n"
    "{\"t\": 5.0, \"do\": \"layout\"}\n"
    "{\"t\": 5.0, \"do\": \"call\", \"component\": \"LevelManager\", \"op\": \"Win\", \"args\": "
    "[3]}\n"
    "{\"t\": 8.5, \"do\": \"layout\"}\n"
    "{\"t\": 12.0, \"do\": \"layout\"}\n";

TEST(SafeArea, EveryShownWidgetLiesInsideTheSafeAreaOnEveryShape) {
    struct Shape {
        const char* name;
        const char* screen;
        const char* insets;  // top, right, bottom, left
    };
    const Shape shapes[] = {
        {"9:16 with a status bar", "1080x1920", "48,0,0,0"},
        {"9:19.5 with a notch and a home bar", "1080x2340", "132,0,102,0"},
        {"9:21 with a notch, rounded corners and a home bar", "1080x2520", "150,24,110,24"},
        {"3:4 tablet with a home bar", "1536x2048", "48,0,40,0"},
    };
    constexpr double SLACK = 0.5;  // pixels: float layout
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::string data = TempFolder("data");
        const std::string script = WriteFile(data, "s.jsonl", MOMENTS);
        const SimRun run =
            RunSnaprope(GameArgs(data, {"--screen", shape.screen, "--safe-area", shape.insets,
                                        "--script", script, "--seconds", "12.1"}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto layouts = run.OfType("layout");
        ASSERT_EQ(layouts.size(), 4u) << run.out;
        for (const auto& layout : layouts) {
            const auto& safe = layout["safe"];
            EXPECT_GT(layout["widgets"].size(), 5u) << "the moment at " << layout["t"];
            for (const auto& w : layout["widgets"]) {
                const auto& r = w["rect"];
                const bool inside = r[0].get<double>() >= safe[0].get<double>() - SLACK &&
                                    r[1].get<double>() >= safe[1].get<double>() - SLACK &&
                                    r[2].get<double>() <= safe[2].get<double>() + SLACK &&
                                    r[3].get<double>() <= safe[3].get<double>() + SLACK;
                EXPECT_TRUE(inside) << w["object"] << " at " << r << " leaves the safe area "
                                    << safe << " at t=" << layout["t"];
            }
        }
    }
}

}  // namespace
