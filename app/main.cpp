// snaprope: the game's entry point.
//   snaprope [window options] play: a window when there is a display (see app/Window.h),
//                            else a short headless demo run
//   snaprope sim [options]   the headless harness (see docs/harness.md)
//   snaprope validate        check every scene and prefab under assets/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Sim.h"
#include "app/Validate.h"
#ifdef SNAPROPE_HAVE_WINDOW
#include "app/Window.h"
#endif

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return snaprope::RunSim(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "validate") == 0) return snaprope::RunValidate(argc - 2, argv + 2);
    const bool windowOptions = argc >= 2 && std::strncmp(argv[1], "--", 2) == 0;
    if (argc >= 2 && !windowOptions) {
        std::fprintf(stderr, "usage: snaprope [window options | sim [options] | validate [--assets DIR]]\n");
        return 2;
    }
#ifdef SNAPROPE_HAVE_WINDOW
    if (snaprope::WindowAvailable()) return snaprope::RunWindow(argc - 1, argv + 1);
#endif
    if (windowOptions) {
        std::fprintf(stderr, "snaprope: no display to open a window on (set DISPLAY, or run under xvfb-run)\n");
        return 2;
    }
    // No display: play a short headless run of the game and show what happened.
    std::fprintf(stderr, "snaprope: headless demo run (5 s of game time)\n");
    std::vector<std::string> args = {"--seconds", "5"};
    std::vector<char*> argvSim;
    for (auto& a : args) argvSim.push_back(a.data());
    return snaprope::RunSim(static_cast<int>(argvSim.size()), argvSim.data());
}
