// snaprope: the game's entry point.
//   snaprope [window options] play: a window when there is a display (see app/Window.h),
//                            else the headless demo
//   snaprope demo [options]  the headless demo: the demo script, then a summary (app/Demo.h)
//   snaprope sim [options]   the headless harness (see docs/harness.md)
//   snaprope validate        check every scene and prefab under assets/
// Each takes --help (or -h), which needs no display.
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
    const bool windowOptions =
        argc >= 2 && (std::strncmp(argv[1], "--", 2) == 0 || std::strcmp(argv[1], "-h") == 0);
    constexpr const char* USAGE =
        "usage: snaprope [window options | demo [options] | sim [options] | validate "
        "[options]]\n(each takes --help)\n";
    if (argc >= 2 && !windowOptions) {
        std::fputs(USAGE, stderr);
        return 2;
    }
#ifdef SNAPROPE_HAVE_WINDOW
    // The window reads its options before it looks for a display, so --help needs none.
    if (windowOptions || snaprope::WindowAvailable())
        return snaprope::RunWindow(argc - 1, argv + 1);
#else
    if (windowOptions) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fputs(help ? USAGE : "snaprope: this build has no window\n", help ? stdout : stderr);
        return help ? 0 : 2;
    }
#endif
    // No display: the headless demo shows what the game does.
    return snaprope::RunDemo(0, nullptr);
}
