#include "app/WindowPace.h"

#include "engine/base/Log.h"

namespace snaprope {

void WindowPace::Frame(std::int64_t frame, int fps, std::optional<Reason> why) {
    ++frames_;
    if (why == Reason::Hidden)
        ++hidden_;
    else if (why == Reason::Still)
        ++still_;
    else if (why == Reason::Idle)
        ++idle_;
    else
        ++full_;
    if (fps == fps_ && why == why_) return;
    // A change of reason at the same rate (input, then play) is told too: it says why the
    // rate holds.
    engine::Log::Write("window: " + std::to_string(fps) + " fps from frame " +
                       std::to_string(frame) + " (" +
                       (why ? engine::FramePacer::Name(*why) : "stepped") + ")");
    fps_ = fps;
    why_ = why;
}

std::string WindowPace::Summary() const {
    return std::to_string(frames_) + " frames, " + std::to_string(presented_) +
           " presented; at full rate " + std::to_string(full_) + ", idle " + std::to_string(idle_) +
           ", still " + std::to_string(still_) + ", hidden " + std::to_string(hidden_);
}

}  // namespace snaprope
