#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 core context, the game on the
// real clock, the mouse and touch fed to the pointer.
//
//   snaprope [--window WxH] [--data-dir DIR] [--assets DIR] [--start SCENE] [--showcase]
//            [--script FILE | --replay FILE] [--seconds S] [--debug]
//            [--screenshot FILE [--at SECONDS | --frames N]] [--verbose] [--help]
//
// Every session is recorded to replays/ in the data folder (docs/replays.md); F1 toggles the
// physics debug view, F2 the developer menu.
//
// --screenshot runs on the stepped clock up to the first frame whose unscaled time reaches
// --at (default 0.5 s), or up to frame N with --frames, writes that frame as a PNG and exits.
// A full-screen ad of the ad network shows as an overlay with a countdown and a close button
// (engine/render/AdOverlay.h).
// --showcase adds a few lit primitives and a rope in front of the camera, to look at the
// renderer in scenes that have no geometry of their own.

#include <string>

namespace snaprope {

// True when there is a display to open a window on ($DISPLAY or $WAYLAND_DISPLAY set and
// SDL's video starts).
bool WindowAvailable();

// The usage, the commands and every window option with its default.
std::string WindowHelp();

// Options are read first: --help prints WindowHelp() and returns 0 with no display needed.
// Exit code: 0 on a normal quit (Escape, the close button, or a written screenshot),
// 2 for bad options or no display, 1 when the window or GL cannot be set up.
int RunWindow(int argc, char** argv);

}  // namespace snaprope
