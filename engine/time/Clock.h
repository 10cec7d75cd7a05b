#pragma once
// Where frame time comes from. The window runs on the real clock, capped at the target frame
// rate; the headless harness and tests run on the stepped clock, where every frame is exactly
// 1/fps of unscaled time, so runs replay exactly.
#include <chrono>
#include <functional>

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
    // Waits until `until`, or returns sooner when something came that the frame should not
    // wait for (the window's events while it runs slowly).
    using Wait = std::function<void(std::chrono::steady_clock::time_point until)>;
    // Without `wait`, the thread sleeps out the whole interval.
    explicit RealClock(Wait wait = nullptr);
    double NextFrame(int targetFrameRate) override;

private:
    std::chrono::steady_clock::time_point last_;
    Wait wait_;
};

}  // namespace engine
