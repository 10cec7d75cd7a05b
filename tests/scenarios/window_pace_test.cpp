// The window's pace on the real clock, read from the frame counts it logs at the end of a run
// (counts, never timings): a result screen left alone presents far fewer frames than a level
// being played over the same time and turns at the still rate, a menu left alone slows to the
// idle rate, a level in play never slows
// down, and a touch on a still screen brings the full rate back on the very next frame. Skipped
// where xvfb-run is missing.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/scenarios/Sim.h"

namespace {

struct Paced {
    int exitCode = -1;
    std::string log;
    long frames = -1, presented = -1, full = -1, idle = -1, still = -1;
};

// Runs the window for `seconds` with `options` and reads its last line's counts.
Paced RunPaced(const std::string& name, const std::string& options, int seconds) {
    Paced p;
    const std::string dir = scenario::TempFolder(name);
    p.exitCode = scenario::RunWindowUnderXvfb("--verbose --data-dir '" + dir + "/data' --seconds " +
                                                  std::to_string(seconds) + " " + options,
                                              p.log);
    static const std::regex summary(
        R"(window: (\d+) frames, (\d+) presented; at full rate (\d+), idle (\d+), still (\d+))");
    std::smatch m;
    if (std::regex_search(p.log, m, summary)) {
        p.frames = std::stol(m[1]);
        p.presented = std::stol(m[2]);
        p.full = std::stol(m[3]);
        p.idle = std::stol(m[4]);
        p.still = std::stol(m[5]);
    }
    return p;
}

#define REQUIRE_WINDOW_TOOLS()                                                  \
    do {                                                                        \
        if (!scenario::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed"; \
    } while (0)

TEST(WindowPace, AScreenLeftAlonePresentsFarFewerFramesThanALevelInPlay) {
    REQUIRE_WINDOW_TOOLS();
    constexpr int SECONDS = 11;
    const std::string dir = scenario::TempFolder("pace-scripts");
    // From the boot scene to Level1's menu, whose start button is pressed at 6 s: on the real
    // clock, a sanitizer build on a loaded machine can still be on its start-up screens at 4.
    const std::string play =
        scenario::WriteFile(dir, "play.jsonl",
                            R"({"t": 6.0, "do": "click", "object": "PlayButton"})"
                            "\n");
    const Paced level = RunPaced("pace-play", "--script '" + play + "'", SECONDS);
    const Paced result = RunPaced("pace-lose", "--start Lose", SECONDS);
    // The same menu left alone: its hero's idle animation keeps it moving, at the idle rate.
    const Paced menu = RunPaced("pace-menu", "", SECONDS);
    ASSERT_EQ(menu.exitCode, 0) << menu.log;
    EXPECT_GT(menu.idle, 0) << menu.log;
    EXPECT_LT(menu.presented, level.presented) << menu.log << "\n" << level.log;
    ASSERT_EQ(level.exitCode, 0) << level.log;
    ASSERT_EQ(result.exitCode, 0) << result.log;
    ASSERT_GT(level.presented, 0) << level.log;
    ASSERT_GT(result.presented, 0) << result.log;

    EXPECT_LT(result.presented * 10, level.presented)
        << "the settled result screen draws nothing new\n"
        << result.log << "\n"
        << level.log;
    EXPECT_GT(result.still, 0) << "its loop turns at the still rate\n" << result.log;
    EXPECT_LT(result.frames, level.frames) << result.log;
    // Once play starts the rate never drops, however long the hands rest.
    const std::size_t started = level.log.find("(play)");
    ASSERT_NE(started, std::string::npos) << level.log;
    const std::string afterStart = level.log.substr(started);
    for (const char* slower : {"(idle)", "(still)"})
        EXPECT_EQ(afterStart.find(slower), std::string::npos) << slower << "\n" << level.log;
}

TEST(WindowPace, ATouchOnAStillScreenBringsTheFullRateBackOnTheNextFrame) {
    REQUIRE_WINDOW_TOOLS();
    const std::string dir = scenario::TempFolder("pace-touch");
    // A tap beside everything on the result screen, 3 s in (the screen still by then), and a
    // line on stdout that names the frame it ran in.
    const std::string touch =
        scenario::WriteFile(dir, "touch.jsonl",
                            R"({"t": 3.0, "do": "pointer_down", "x": 5, "y": 5}
{"t": 3.0, "do": "pointer_up"}
{"t": 3.0, "do": "object", "name": "Canvas"}
)");
    const Paced run = RunPaced("pace-touch-run", "--start Lose --script '" + touch + "'", 5);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.log, m, std::regex(R"(\{"frame":(\d+),"type":"object")")))
        << run.log;
    const long tapFrame = std::stol(m[1]);
    ASSERT_TRUE(std::regex_search(run.log, m, std::regex(R"(fps from frame (\d+) \(still\))")))
        << "still before the tap\n"
        << run.log;
    EXPECT_LT(std::stol(m[1]), tapFrame) << run.log;
    const std::regex restored(R"(window: (\d+) fps from frame (\d+) \(input\))");
    long restoredAt = -1;
    int fps = 0;
    for (std::sregex_iterator it(run.log.begin(), run.log.end(), restored), end; it != end; ++it)
        if (std::stol((*it)[2]) > 1 && restoredAt < 0) {
            fps = std::stoi((*it)[1]);
            restoredAt = std::stol((*it)[2]);
        }
    EXPECT_EQ(restoredAt, tapFrame + 1) << run.log;
    EXPECT_GE(fps, 60) << "the full rate, not the idle one\n" << run.log;
}

}  // namespace
