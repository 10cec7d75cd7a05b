#include "engine/render/gl/GlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <epoxy/glx.h>
#endif

namespace engine {

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool GlWindow::Open(const Options& options, std::string& error) {
    const auto fail = [&error](const char* what) {
        error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video does not start");
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) return fail("cannot open the window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return fail(options.gles ? "cannot make an OpenGL ES 3.0 context"
                                 : "cannot make an OpenGL 3.3 core context");
    gles_ = options.gles;
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    FindSubBufferCopy();
    return true;
}

// On X11 SDL makes its contexts with GLX (or EGL, when asked): only a GLX context current on
// this window, whose GLX copies parts of the back buffer, can show a part of a frame.
void GlWindow::FindSubBufferCopy() {
    subBufferDisplay_ = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (!display || !epoxy_has_glx(display)) return;
    GLXContext context = glXGetCurrentContext();
    if (!context || glXGetCurrentDrawable() != info.info.x11.window) return;
    int screen = 0;
    if (glXQueryContext(display, context, GLX_SCREEN, &screen) != Success) return;
    if (!epoxy_has_glx_extension(display, screen, "GLX_MESA_copy_sub_buffer")) return;
    subBufferDisplay_ = display;
    subBufferDrawable_ = info.info.x11.window;
#endif
}

bool GlWindow::PresentPart([[maybe_unused]] std::span<const PixelRect> areas) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!subBufferDisplay_) return false;
    // Each copy flushes the GL commands before it, as a swap does.
    glFlush();  // an empty frame copies nothing: what it drew (nothing) is still sent
    for (const PixelRect& r : areas)
        if (!r.empty())
            glXCopySubBufferMESA(static_cast<Display*>(subBufferDisplay_), subBufferDrawable_, r.x,
                                 r.y, r.w, r.h);
    return true;
#else
    return false;
#endif
}

void GlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::Present() {
    SDL_GL_SwapWindow(window_);
}

int GlWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool GlWindow::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x11 && *x11) && !(wayland && *wayland)) return false;
    // Counted start and stop of the video part alone: safe while a window is open (SDL_Quit
    // would close it).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace engine
