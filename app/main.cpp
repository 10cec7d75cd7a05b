// snaprope: the game's entry point.
//   snaprope                 play (headless demo run until the window lands)
//   snaprope sim [options]   the headless harness (see docs/harness.md)
//   snaprope validate        check every scene and prefab under assets/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Sim.h"
#include "app/Validate.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return snaprope::RunSim(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "validate") == 0) return snaprope::RunValidate(argc - 2, argv + 2);
    if (argc >= 2) {
        std::fprintf(stderr, "usage: snaprope [sim [options] | validate [--assets DIR]]\n");
        return 2;
    }
    // No window yet: play a short headless run of the game and show what happened.
    std::fprintf(stderr, "snaprope: headless demo run (5 s of game time)\n");
    std::vector<std::string> args = {"--seconds", "5"};
    std::vector<char*> argvSim;
    for (auto& a : args) argvSim.push_back(a.data());
    return snaprope::RunSim(static_cast<int>(argvSim.size()), argvSim.data());
}
