/*
 * Produces each frame's length in seconds, either computed from a frame rate or measured between
 * successive calls.
 */
#include "engine/time/Clock.h"

#include <thread>
#include <utility>

namespace engine {

double SteppedClock::NextFrame(int targetFrameRate) {
    int fps = fixedFps_ > 0 ? fixedFps_ : targetFrameRate;
    if (fps <= 0) fps = DEFAULT_FPS;
    return 1.0 / fps;
}

RealClock::RealClock(Wait wait) : last_(std::chrono::steady_clock::now()), wait_(std::move(wait)) {}

double RealClock::NextFrame(int targetFrameRate) {
    using namespace std::chrono;
    if (targetFrameRate > 0) {
        const auto frame =
            duration_cast<steady_clock::duration>(duration<double>(1.0 / targetFrameRate));
        if (wait_)
            wait_(last_ + frame);
        else
            std::this_thread::sleep_until(last_ + frame);
    }
    // Read after the wait, so dt includes it. A wait that returns early gives a shorter dt, and
    // the next interval is counted from this moment.
    const auto now = steady_clock::now();
    const double dt = duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace engine
