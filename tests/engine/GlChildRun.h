#pragma once
// The GL tests need a display: each runs its own binary again under xvfb-run, with a flag in
// the environment that makes the child draw while the parent only waits and reports.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gltest {

inline bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs the tests matching `filter` of this binary under xvfb-run with `childFlag`=1 set, and
// says whether they passed. `xvfb-run -a` picks a free display number with a race, so runs
// take turns (the window tests use the same lock). The lock must not leak into the X server,
// or a server that outlives its run would hold it for good.
inline bool PassesUnderXvfb(const char* childFlag, const char* filter) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        std::string(childFlag) +
        "=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1400x24' '" + self +
        "' --gtest_filter='" + filter + "' 2>&1";
    const int lock = ::open((std::filesystem::temp_directory_path() / "snaprope-xvfb.lock").c_str(),
                            O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const int status = std::system(command.c_str());
    if (lock >= 0) ::close(lock);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace gltest
