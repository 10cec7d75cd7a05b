#pragma once
// An SDL2 window with an OpenGL 3.3 core (or OpenGL ES 3.0) context, made current: the game's
// window, or a hidden one for tests and benchmarks that need a context but no screen. Starts SDL's
// video on Open and shuts SDL down when it goes.
#include <span>
#include <string>

#include "engine/render/gl/PixelBox.h"

struct SDL_Window;

namespace engine {

class GlWindow {
public:
    struct Options {
        const char* title = "Snaprope";
        int width = 540;
        int height = 1170;
        bool hidden = false;  // never mapped: rendering still works, nothing shows
        bool resizable = false;
        bool vsync = true;  // where the display has one
        bool gles = false;  // an OpenGL ES 3.0 context, as on a phone, instead of 3.3 core
    };

    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // False with `error` (SDL's reason included) when the window or the context cannot be had.
    bool Open(const Options& options, std::string& error);
    SDL_Window* window() const { return window_; }
    // The drawable size in pixels (the window size unless the display scales).
    void DrawableSize(int& width, int& height) const;
    void Present();
    // Shows only `areas` of the back buffer, leaving the rest of the window as it is shown:
    // no swap, so nothing else is sent to the display. False, doing nothing, where the window
    // system has no such copy (only GLX's sub-buffer copy is used here; a phone's EGL has its
    // swap with damage). Not tied to the display's refresh: for idle screens, not play.
    bool PresentPart(std::span<const PixelRect> areas);
    bool canPresentPart() const { return subBufferDisplay_ != nullptr; }
    // The refresh rate of the display the window is on, in Hz; 0 when SDL does not know.
    int RefreshRate() const;
    // Whether the context is OpenGL ES.
    bool gles() const { return gles_; }

    // True when there is a display to open a window on ($DISPLAY or $WAYLAND_DISPLAY set and
    // SDL's video starts).
    static bool DisplayAvailable();

private:
    void FindSubBufferCopy();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    bool gles_ = false;
    void* subBufferDisplay_ = nullptr;     // the X display and the window's GLX drawable, when the
    unsigned long subBufferDrawable_ = 0;  // context is GLX's and it copies parts of its buffer
};

}  // namespace engine
