#pragma once
// How fast the window's loop runs. A frame that finishes early sleeps out the rest of its
// interval (RealClock) instead of spinning; this picks the interval. The game asks for its
// target (120 fps), but more frames than the display shows are never seen. A game being played
// keeps that rate. A menu or result screen left alone for IDLE_AFTER_SECONDS, once whatever was
// moving into place has settled, needs no more than IDLE_FPS to look alive (its idle
// animations: a slow sway or bob reads as alive at that rate, and each frame of it costs), and once
// nothing on it has changed for STILL_AFTER_SECONDS its frames draw nothing new: the loop only
// turns, at STILL_FPS, to notice when something starts moving. A touch brings the full rate back on
// the frame that reads it. A hidden game draws nothing and only keeps its loop turning (for its
// events) at HIDDEN_FPS.
namespace engine {

struct FramePacer {
    static constexpr int FALLBACK_FPS = 60;  // when the game sets no target
    static constexpr int IDLE_FPS = 15;
    static constexpr int STILL_FPS = 10;
    static constexpr int HIDDEN_FPS = 4;
    static constexpr double IDLE_AFTER_SECONDS = 2.0;   // without a touch, a key or an ad
    static constexpr double STILL_AFTER_SECONDS = 0.5;  // without a frame that drew anything new

    struct State {
        int targetFps = -1;  // the game's; <= 0: the platform default
        int displayHz = 0;   // 0: not known
        bool vsync = true;
        bool background = false;       // minimised, unfocused, another app in front
        double secondsSinceInput = 0;  // touches, the mouse, keys
        bool busy = false;             // something plays that must stay smooth (an ad on screen)
        bool inPlay = false;           // a level is being played (Time::inPlay)
        bool settling = false;         // something moves into place and then stops (a tween)
        double secondsStill = 0;       // since the last frame that changed what is on screen
    };

    // Frames a second for the loop to pace itself at.
    static int FramesPerSecond(const State& s);
    // The rate with nobody idle: the target, capped by the display.
    static int FullFramesPerSecond(const State& s);
    // Why FramesPerSecond picks its rate: the first of these that holds.
    enum class Reason { Hidden, Ad, Play, Settling, Input, Idle, Still };
    static Reason Why(const State& s);
    // "hidden", "ad", "play", "settling", "input" (touched lately), "idle", "still".
    static const char* Name(Reason r);
};

}  // namespace engine
