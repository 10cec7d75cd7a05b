#pragma once
// The frame clock as game code sees it. Game time and frame time are scaled by the time
// scale; fixed steps are whole ticks of 0.02 s of game time, counted as integers so long runs
// never drift.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double FIXED_DELTA = 0.02;
    static constexpr double MAX_DELTA = 1.0 / 3.0;

    // Scaled game time since the world began (during a fixed step: the time of that step).
    float time() const { return static_cast<float>(inFixedStep_ ? FixedTime() : time_); }
    // Scaled frame time (during a fixed step: the fixed step).
    float deltaTime() const { return static_cast<float>(inFixedStep_ ? FIXED_DELTA : deltaTime_); }
    // Game time at full precision (timed work compares against this, not the float).
    double timeExact() const { return inFixedStep_ ? FixedTime() : time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return static_cast<float>(FIXED_DELTA); }
    float fixedTime() const { return static_cast<float>(FixedTime()); }
    std::int64_t frameCount() const { return frameCount_; }
    std::int64_t fixedStepCount() const { return fixedTicks_; }
    bool inFixedStep() const { return inFixedStep_; }

    float timeScale() const { return timeScale_; }
    // Negative scales are treated as 0 (time never runs backwards).
    void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }

    // Paused (the app in the background), game time stands still whatever the time scale:
    // frames still run and unscaled time still passes, so input and scripts go on. Kept apart
    // from the scale, so a scale the game sets meanwhile is what it gets back on resume.
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // Frames per second the game asks for; -1 means the platform default.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // The game is being played (a level runs): the window keeps the target rate however long
    // the player's hands rest. Off, it may slow down once nobody touches it (a menu, a result
    // screen). Only the window's pace reads it; game logic never does.
    bool inPlay() const { return inPlay_; }
    void SetInPlay(bool inPlay) { inPlay_ = inPlay; }

    // Frame loop side: start a frame of `unscaledDelta` seconds (clamped to MAX_DELTA).
    void BeginFrame(double unscaledDelta);
    // How many fixed ticks the game time of this frame allows (at most enough for MAX_DELTA;
    // ticks beyond that are dropped so a slow frame cannot snowball).
    int FixedStepsDue();
    void BeginFixedStep() {
        ++fixedTicks_;
        inFixedStep_ = true;
    }
    void EndFixedStep() { inFixedStep_ = false; }

private:
    double FixedTime() const { return static_cast<double>(fixedTicks_) * FIXED_DELTA; }

    double time_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    std::int64_t fixedTicks_ = 0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
    bool paused_ = false;
    bool inPlay_ = false;
};

}  // namespace engine
