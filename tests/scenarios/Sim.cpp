#include "tests/scenarios/Sim.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace scenario {

namespace {
// A file that cannot be opened reads as an empty string, which is what a failed start leaves
// behind.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string TempFolder(const std::string& name) {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter separates
    // folders within one program.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("snaprope-scenario-" + std::to_string(::getpid()) + "-" +
                      std::to_string(++counter) + "-" + name);
    // Process ids get reused, so a folder left by an earlier run may have the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string WriteFile(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

int SpawnSnaprope(const std::vector<std::string>& args, const std::string& outPath,
                  const std::string& errPath) {
    std::vector<std::string> argv = {SNAPROPE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // These pointers lead into the strings of argv, which must not change or go away before the
    // spawn.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const auto target = [](const std::string& path) {
        return path.empty() ? "/dev/null" : path.c_str();
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading from /dev/null gives the child end of input at once instead of a wait on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, target(outPath), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, target(errPath), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid undefined on failure, so pid is set
    // back to -1.
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

int RunWindowUnderXvfb(const std::string& options, std::string& log) {
    // The window tests run once on each GL path: the second time through OpenGL ES.
    const char* gles = std::getenv("SNAPROPE_WINDOW_GLES");
    const std::string path = gles && std::string(gles) == "1" ? " --gles" : "";
    return RunUnderXvfb("\"$SNAPROPE\"" + path + " " + options, log);
}

int RunUnderXvfb(const std::string& script, std::string& log) {
    const std::string io = TempFolder("xvfb");
    const std::string logPath = io + "/run.log";
    const std::string scriptPath = WriteFile(io, "run.sh", script + "\n");
    // The system's GL and X libraries keep allocations until exit; under the sanitizer build
    // that is not ours to report, so leak checking is off for the windowed run only.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SNAPROPE='" + std::string(SNAPROPE_BINARY) +
        "' xvfb-run -a -s '-screen 0 1280x1400x24' sh '" + scriptPath + "' >'" + logPath + "' 2>&1";
    // `xvfb-run -a` picks a free display number with a race: tests running in parallel take
    // turns through a lock file instead of colliding on one display. The lock must not leak
    // into the X server, or a server that outlives its run would hold it for good.
    const int lock = ::open((std::filesystem::temp_directory_path() / "snaprope-xvfb.lock").c_str(),
                            O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    // On a heavily loaded machine the X server can miss xvfb-run's start-up wait, or xvfb-run
    // fails to clean up its temporary folder (exit code 5); neither says anything about the
    // game, so such a run is tried again (a few times at most).
    int code = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int status = std::system(command.c_str());
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        log = ReadAll(logPath);
        if (log.find("Xvfb failed to start") == std::string::npos &&
            log.find("problem while cleaning up temporary directory") == std::string::npos)
            break;
    }
    if (lock >= 0) ::close(lock);
    std::filesystem::remove_all(io);
    return code;
}

SimRun RunSnaprope(const std::vector<std::string>& args) {
    const std::string io = TempFolder("io");
    const std::string outPath = io + "/stdout", errPath = io + "/stderr";
    SimRun run;
    // If the start fails, exitCode keeps its -1 and both texts stay empty.
    if (const pid_t pid = SpawnSnaprope(args, outPath, errPath); pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal is reported as a shell does it: signal 11 gives 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    std::filesystem::remove_all(io);
    return run;
}

std::vector<nlohmann::json> SimRun::Events() const {
    std::vector<nlohmann::json> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // A line that is not JSON does not throw; it stays in the list as a discarded value.
        if (!line.empty()) events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return events;
}

std::vector<nlohmann::json> SimRun::OfType(const std::string& type) const {
    std::vector<nlohmann::json> matching;
    for (auto& e : Events())
        if (e.is_object() && e.value("type", "") == type) matching.push_back(e);
    return matching;
}

std::vector<std::string> GameArgs(const std::string& dataDir, std::vector<std::string> more) {
    std::vector<std::string> args = {"sim", "--data-dir", dataDir, "--date", "2026-03-01"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<double> SceneTimes(const SimRun& run, const std::string& name) {
    std::vector<double> times;
    for (const auto& e : run.OfType("scene"))
        if (e["name"] == name) times.push_back(e["t"].get<double>());
    return times;
}

}  // namespace scenario
