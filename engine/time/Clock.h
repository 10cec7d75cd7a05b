#pragma once
// Where frame time comes from. The window runs on the real clock, capped at the target frame
// rate; the headless harness and tests run on the stepped clock, where every frame is exactly
// 1/fps of unscaled time, so runs replay exactly.
#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Blocks as needed for the frame cap and returns the unscaled seconds of the next frame.
    virtual double NextFrame(int targetFrameRate) = 0;
};

class SteppedClock final : public Clock {
public:
    static constexpr int DEFAULT_FPS = 60;
    // A fixed rate overrides the game's target (the harness's --fps); 0 follows the target.
    explicit SteppedClock(int fixedFps = 0) : fixedFps_(fixedFps) {}
    double NextFrame(int targetFrameRate) override;

private:
    int fixedFps_;
};

class RealClock final : public Clock {
public:
    RealClock();
    double NextFrame(int targetFrameRate) override;

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
