// snaprope: the game's entry point.
//   snaprope [window options] play: a window when there is a display (see app/Window.h),
//                            else the headless demo
//   snaprope demo [options]  the headless demo: the demo script, then a summary (app/Demo.h)
//   snaprope sim [options]   the headless harness (see docs/harness.md)
//   snaprope validate        check every scene and prefab under assets/
#include <cstdio>
#include <cstring>

#include "app/Demo.h"
#include "app/Sim.h"
#include "app/Validate.h"
#ifdef SNAPROPE_HAVE_WINDOW
#include "app/Window.h"
#endif

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return snaprope::RunSim(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "validate") == 0)
        return snaprope::RunValidate(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "demo") == 0)
        return snaprope::RunDemo(argc - 2, argv + 2);
    const bool windowOptions = argc >= 2 && std::strncmp(argv[1], "--", 2) == 0;
    if (argc >= 2 && !windowOptions) {
        std::fprintf(stderr,
                     "usage: snaprope [window options | demo [options] | sim [options] | validate "
                     "[--assets DIR]]\n");
        return 2;
    }
#ifdef SNAPROPE_HAVE_WINDOW
    if (snaprope::WindowAvailable()) return snaprope::RunWindow(argc - 1, argv + 1);
#endif
    if (windowOptions) {
        std::fprintf(
            stderr,
            "snaprope: no display to open a window on (set DISPLAY, or run under xvfb-run)\n");
        return 2;
    }
    // No display: the headless demo shows what the game does.
    return snaprope::RunDemo(0, nullptr);
}
