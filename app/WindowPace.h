#pragma once
// The window loop's pace over a session (engine/time/FramePacer): each change of rate goes to
// the log with its frame and reason, and the session's frames are counted by pace, with how
// many of them were drawn and presented, for its last log line.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/time/FramePacer.h"

namespace snaprope {

class WindowPace {
public:
    using Reason = engine::FramePacer::Reason;
    // Frame `frame` runs at `fps`, for the reason FramePacer::Why gave (none on the stepped
    // clock of a screenshot run, which runs at the game's rate).
    void Frame(std::int64_t frame, int fps, std::optional<Reason> why);
    void Presented() { ++presented_; }

    std::int64_t frames() const { return frames_; }
    std::int64_t presented() const { return presented_; }
    // "N frames, M presented; at full rate A, idle B, still C, hidden D".
    std::string Summary() const;

private:
    int fps_ = 0;
    std::optional<Reason> why_;
    std::int64_t frames_ = 0, presented_ = 0;
    std::int64_t full_ = 0, idle_ = 0, still_ = 0, hidden_ = 0;
};

}  // namespace snaprope
