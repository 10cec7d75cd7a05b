/*
 * Keeps one framebuffer and its two renderbuffers for as long as the size stays the same. Bind
 * reuses them or gives them new storage, drawing follows, and CopyToWindow blits the result to
 * framebuffer 0. The stored size links the two methods: it decides whether Bind may reuse the
 * buffers and how much a whole copy covers.
 */
#include "engine/render/gl/GlFrameTarget.h"

#include <epoxy/gl.h>

namespace engine {

GlFrameTarget::~GlFrameTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool GlFrameTarget::Bind(int width, int height) {
    if (framebuffer_ && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    // The GL names are made once. A new size only replaces the storage behind them, which loses
    // the old pixels.
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
    return false;
}

void GlFrameTarget::CopyToWindow(std::span<const PixelRect> areas) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const PixelRect whole{0, 0, width_, height_};
    // No areas means one blit of the whole frame. Source and target boxes are equal, so nothing is
    // scaled.
    for (const PixelRect& r : areas.empty() ? std::span(&whole, 1) : areas)
        glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
