#pragma once
// Runs the real snaprope binary for scenario tests and hands back what it wrote.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario {

struct SimRun {
    int exitCode = -1;
    std::string out;  // stdout: the event lines
    std::string err;  // stderr
    std::vector<nlohmann::json> Events() const;
    // Events of one type, in order.
    std::vector<nlohmann::json> OfType(const std::string& type) const;
};

// Runs `snaprope <args...>` with no shell; a fresh data folder is made when none is given.
SimRun RunSnaprope(const std::vector<std::string>& args);
// Starts `snaprope <args...>` with no shell and returns at once: its pid, or -1. Its stdin is
// /dev/null and its output goes to the given files (/dev/null when empty).
int SpawnSnaprope(const std::vector<std::string>& args, const std::string& outPath = {},
                  const std::string& errPath = {});

// `sim` with a data folder and a fixed device date, then `more`: a run of the shipped game.
std::vector<std::string> GameArgs(const std::string& dataDir, std::vector<std::string> more);
// When each activation of the scene `name` happened (unscaled seconds), in order.
std::vector<double> SceneTimes(const SimRun& run, const std::string& name);

// Whether xvfb-run is installed (window tests skip without it).
bool HaveXvfb();
// Runs the shell command `script` under a virtual display, its stdout and stderr into `log`:
// the exit code, or -1 when it did not exit. `$SNAPROPE` in it is the binary.
int RunUnderXvfb(const std::string& script, std::string& log);
// `snaprope <options>` (a shell fragment, quoted by the caller) in a window, as above; with
// SNAPROPE_WINDOW_GLES=1 in the environment, through OpenGL ES (`--gles`).
int RunWindowUnderXvfb(const std::string& options, std::string& log);

// A new empty folder under the test temp folder.
std::string TempFolder(const std::string& name);
// Writes a file and returns its path.
std::string WriteFile(const std::string& folder, const std::string& name, const std::string& text);

}  // namespace scenario
