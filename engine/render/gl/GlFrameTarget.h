#pragma once
// An off-screen framebuffer (colour, depth and stencil) the window draws into and copies to its
// own for each frame it shows. A window's back buffer holds nothing certain after a swap; this
// keeps the last frame, so a frame that changed in one corner draws that corner again and
// nothing else. Needs the window's GL context current, for destruction too.
#include <span>

#include "engine/render/gl/PixelBox.h"

namespace engine {

class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // Makes it the framebuffer drawn into, at width x height pixels. False when it had to be
    // made (first use, a new size), so it holds no frame yet and the whole frame must be drawn.
    bool Bind(int width, int height);
    // Copies the frame to the window's back buffer, the whole of it or only `areas`, and makes
    // that the framebuffer drawn into (the scissor must be off: it would cut the copy).
    void CopyToWindow(std::span<const PixelRect> areas = {});

private:
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
