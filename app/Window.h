#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 core context, the game on the
// real clock, the mouse and touch fed to the pointer.
//
//   snaprope [--window WxH] [--data-dir DIR] [--assets DIR] [--start SCENE] [--showcase]
//            [--screenshot FILE --frames N]
//
// --screenshot renders N frames (default 30), writes the last one as a PNG and exits.
// --showcase adds a few lit primitives and a rope in front of the camera, to look at the
// renderer in scenes that have no geometry of their own.

namespace snaprope {

// True when there is a display to open a window on ($DISPLAY or $WAYLAND_DISPLAY set and
// SDL's video starts).
bool WindowAvailable();

// Exit code: 0 on a normal quit (Escape, the close button, or a written screenshot),
// 2 for bad options, 1 when the window or GL cannot be set up.
int RunWindow(int argc, char** argv);

}  // namespace snaprope
