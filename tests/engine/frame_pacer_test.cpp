// The window loop's pace: the game's target, never above what the display shows, slower when
// the player has left the game alone, and a trickle while the app is hidden.
#include <gtest/gtest.h>

#include "engine/time/FramePacer.h"

using engine::FramePacer;

namespace {

TEST(FramePacer, PacesAtTheTargetCappedByTheDisplayIdleAndHidden) {
    struct Case {
        const char* name;
        FramePacer::State state;
        int fps;
    };
    const Case cases[] = {
        {"the target on a fast display", {120, 144, true, false, 0.0, false}, 120},
        {"a 60 Hz display with vsync shows no more", {120, 60, true, false, 0.0, false}, 60},
        {"without vsync the target stands", {120, 60, false, false, 0.0, false}, 120},
        {"an unknown refresh rate leaves the target", {120, 0, true, false, 0.0, false}, 120},
        {"no target: the platform default", {-1, 0, true, false, 0.0, false}, 60},
        {"just before the idle time", {120, 120, true, false, 4.99, false}, 120},
        {"left alone on a menu", {120, 120, true, false, 5.0, false}, 30},
        {"a slow display stays below the idle rate", {120, 24, true, false, 60.0, false}, 24},
        {"an ad on screen keeps its countdown smooth", {120, 120, true, false, 60.0, true}, 120},
        {"hidden: a trickle whatever else holds", {120, 120, true, true, 0.0, true}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FramePacer::FramesPerSecond(c.state), c.fps);
    }
}

}  // namespace
