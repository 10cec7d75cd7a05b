#pragma once
// How fast the window's loop runs. A frame that finishes early sleeps out the rest of its
// interval (RealClock) instead of spinning; this picks the interval. The game asks for its
// target (120 fps), but more frames than the display shows are never seen, a game left alone
// on a menu needs no more than IDLE_FPS to look alive, and a hidden game draws nothing and
// only keeps its loop turning (for its events) at HIDDEN_FPS.
namespace engine {

struct FramePacer {
    static constexpr int FALLBACK_FPS = 60;  // when the game sets no target
    static constexpr int IDLE_FPS = 30;
    static constexpr int HIDDEN_FPS = 4;
    static constexpr double IDLE_AFTER_SECONDS = 5.0;  // without a touch, a key or an ad

    struct State {
        int targetFps = -1;  // the game's; <= 0: the platform default
        int displayHz = 0;   // 0: not known
        bool vsync = true;
        bool background = false;       // minimised, unfocused, another app in front
        double secondsSinceInput = 0;  // touches, the mouse, keys
        bool busy = false;             // something plays that must stay smooth (an ad on screen)
    };

    // Frames a second for the loop to pace itself at.
    static int FramesPerSecond(const State& s);
};

}  // namespace engine
