// The window loop's pace: the game's target, never above what the display shows, slower when
// the player has left a menu alone and slower still once nothing on it moves, never slower
// while a level is played or something settles, and a trickle while the app is hidden.
#include <gtest/gtest.h>

#include "engine/time/FramePacer.h"

using engine::FramePacer;

namespace {

// Just touched.
FramePacer::State Shown(int targetFps, int displayHz, bool vsync) {
    FramePacer::State s;
    s.targetFps = targetFps;
    s.displayHz = displayHz;
    s.vsync = vsync;
    return s;
}

FramePacer::State Idle(double secondsSinceInput, double secondsStill = 0.0) {
    FramePacer::State s;
    s.targetFps = 120;
    s.displayHz = 120;
    s.secondsSinceInput = secondsSinceInput;
    s.secondsStill = secondsStill;
    return s;
}

template <class F>
FramePacer::State With(FramePacer::State s, F change) {
    change(s);
    return s;
}

TEST(FramePacer, PacesAtTheTargetCappedByTheDisplayIdleStillAndHidden) {
    struct Case {
        const char* name;
        FramePacer::State state;
        int fps;
    };
    const double idle = FramePacer::IDLE_AFTER_SECONDS;
    const double still = FramePacer::STILL_AFTER_SECONDS;
    const Case cases[] = {
        {"the target on a fast display", Shown(120, 144, true), 120},
        {"a 60 Hz display with vsync shows no more", Shown(120, 60, true), 60},
        {"without vsync the target stands", Shown(120, 60, false), 120},
        {"an unknown refresh rate leaves the target", Shown(120, 0, true), 120},
        {"no target: the platform default", Shown(-1, 0, true), 60},
        {"just before the idle time", Idle(idle - 0.01), 120},
        {"left alone on a menu that moves", Idle(idle), 15},
        {"left alone on a menu where nothing moves", Idle(idle, still), 10},
        {"nothing moves but a touch came just now", Idle(0.0, 60.0), 120},
        {"a slow display stays below the idle rate",
         With(Idle(60.0), [](auto& s) { s.displayHz = 12; }), 12},
        {"an ad on screen keeps its countdown smooth",
         With(Idle(60.0, 60.0), [](auto& s) { s.busy = true; }), 120},
        {"a level being played keeps its rate untouched",
         With(Idle(60.0, 60.0), [](auto& s) { s.inPlay = true; }), 120},
        {"a result screen still moving into place",
         With(Idle(60.0), [](auto& s) { s.settling = true; }), 120},
        {"hidden: a trickle whatever else holds",
         With(Idle(0.0), [](auto& s) { s.background = s.busy = s.inPlay = true; }), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FramePacer::FramesPerSecond(c.state), c.fps);
    }
}

}  // namespace
