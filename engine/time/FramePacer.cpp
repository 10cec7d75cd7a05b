/*
 * Picks the first reason that fits a snapshot of the window's state and maps it to a frame rate,
 * keeping nothing between calls.
 */
#include "engine/time/FramePacer.h"

#include <algorithm>

namespace engine {

int FramePacer::FullFramesPerSecond(const State& s) {
    int fps = s.targetFps > 0 ? s.targetFps : FALLBACK_FPS;
    // A 120 target on a 60 Hz display gives 60 with vsync on and 120 with it off; an unknown
    // display rate (0) sets no cap.
    if (s.vsync && s.displayHz > 0) fps = std::min(fps, s.displayHz);
    return fps;
}

FramePacer::Reason FramePacer::Why(const State& s) {
    if (s.background) return Reason::Hidden;
    if (s.busy) return Reason::Ad;
    if (s.inPlay) return Reason::Play;
    if (s.settling) return Reason::Settling;
    if (s.secondsSinceInput < IDLE_AFTER_SECONDS) return Reason::Input;
    return s.secondsStill >= STILL_AFTER_SECONDS ? Reason::Still : Reason::Idle;
}

const char* FramePacer::Name(Reason r) {
    switch (r) {
        case Reason::Hidden:
            return "hidden";
        case Reason::Ad:
            return "ad";
        case Reason::Play:
            return "play";
        case Reason::Settling:
            return "settling";
        case Reason::Input:
            return "input";
        case Reason::Idle:
            return "idle";
        case Reason::Still:
            return "still";
    }
    return "?";
}

int FramePacer::FramesPerSecond(const State& s) {
    switch (Why(s)) {
        case Reason::Hidden:
            return HIDDEN_FPS;
        case Reason::Idle:
            // IDLE_FPS is a ceiling here, so a game that targets 10 stays at 10 rather than rising
            // to 15.
            return std::min(FullFramesPerSecond(s), IDLE_FPS);
        case Reason::Still:
            return std::min(FullFramesPerSecond(s), STILL_FPS);
        default:
            return FullFramesPerSecond(s);
    }
}

}  // namespace engine
