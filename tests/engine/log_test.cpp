// The log's terminal filter: with warnings only, stderr gets the warning and error lines and
// the file still gets every line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"

using engine::Log;

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the log writes to stderr while `write` runs, and what its file got.
struct Written {
    std::string terminal, file;
};

// Swaps file descriptor 2 itself, so output is caught however it reaches stderr. The Log settings
// are static and outlast this call, so the filter is reset after write returns, and two captures
// must not overlap.
template <typename F>
Written Capture(bool warningsOnly, F write) {
    // The process id keeps test programs running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("snaprope-log-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto err = dir / "stderr", file = dir / "log";
    std::filesystem::remove(file);
    // Text still buffered belongs to the real stderr and must leave before the swap; the flush
    // after write does the same for the sink before the swap back.
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* sink = std::fopen(err.c_str(), "w");
    ::dup2(::fileno(sink), 2);
    Log::SetFile(file.string());
    Log::SetTerminalWarningsOnly(warningsOnly);
    write();
    Log::SetTerminalWarningsOnly(false);
    Log::SetFile("");
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    // Both files are read after the sink is closed and before the directory is deleted.
    Written w{ReadAll(err), ReadAll(file)};
    std::filesystem::remove_all(dir);
    return w;
}

void WriteEachKind() {
    Log::Write("ads: SDK initialised");
    Log::Warning("audio", "no sound device: playing silent");
    Log::Error("scene", "'Level9' is not in the list");
}

constexpr const char* EVERY_LINE =
    "ads: SDK initialised\n"
    "warning: audio: no sound device: playing silent\n"
    "error: scene: 'Level9' is not in the list\n";

TEST(Log, WarningsOnlyKeepsOtherLinesOffTheTerminalButInTheFile) {
    const Written quiet = Capture(true, WriteEachKind);
    EXPECT_EQ(quiet.terminal,
              "warning: audio: no sound device: playing silent\n"
              "error: scene: 'Level9' is not in the list\n");
    EXPECT_EQ(quiet.file, EVERY_LINE);

    const Written all = Capture(false, WriteEachKind);
    EXPECT_EQ(all.terminal, EVERY_LINE);
    EXPECT_EQ(all.file, EVERY_LINE);
}

}  // namespace
