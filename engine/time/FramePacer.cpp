#include "engine/time/FramePacer.h"

#include <algorithm>

namespace engine {

int FramePacer::FramesPerSecond(const State& s) {
    if (s.background) return HIDDEN_FPS;
    int fps = s.targetFps > 0 ? s.targetFps : FALLBACK_FPS;
    if (s.vsync && s.displayHz > 0) fps = std::min(fps, s.displayHz);
    if (!s.busy && s.secondsSinceInput >= IDLE_AFTER_SECONDS) fps = std::min(fps, IDLE_FPS);
    return fps;
}

}  // namespace engine
