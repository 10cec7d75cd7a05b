#pragma once
// `snaprope sim`: the game with no window, on the stepped clock, writing what happens as JSON
// lines. Scenario tests drive the game through it. Returns the process exit code.

namespace snaprope {
int RunSim(int argc, char** argv);
}
