/*
 * Gives a fuzz process its own work folder with a copy of the assets, and each input a reset game
 * state. SetUp must run first: it fills the folder paths and the scene source that WriteAsset,
 * WriteScratch and Scenes rely on. FreshGame then covers the state that outlives one input, for as
 * long as the object exists.
 */
#include "fuzz/FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameSetup.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/base/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/RemoteConfig.h"

namespace fuzz {

namespace {

std::string workDir;
std::string assetsCopy;
std::shared_ptr<engine::FileSceneSource> scenes;

// abort() skips atexit handlers, so the work folder stays behind until a later run sweeps it up.
[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

void RemoveWorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(workDir, ec);
}

}  // namespace

const std::string& SetUp(const char* target) {
    // A filled assetsCopy marks the set-up as begun; later calls return it and ignore their
    // `target`.
    if (!assetsCopy.empty()) return assetsCopy;
    engine::Log::SetQuiet(true);
    engine::SetOpenAddressHeadless(true);
    // One folder per process, so parallel runs of a target never share files; in memory
    // when the machine has a memory file system (every input is written to a file).
    std::error_code shm;
    const std::string base =
        std::filesystem::is_directory("/dev/shm", shm) && access("/dev/shm", W_OK) == 0
            ? std::string("/dev/shm/snaprope-fuzz")
            : std::string(SNAPROPE_FUZZ_WORK_DIR);
    workDir = base + "/" + target + "-" + std::to_string(getpid());
    // A run that crashed left its folder behind: drop those whose process is gone.
    for (const auto& entry : std::filesystem::directory_iterator(base, shm)) {
        // In "atlas-4711" the digits after the last dash are the process id. Names without a
        // number give 0 and are kept; the pid > 0 test also matters because kill() treats 0 and
        // negative ids as process groups. Signal 0 only probes, and ESRCH alone means gone: a live
        // process of another user gives EPERM and keeps its folder.
        const std::string name = entry.path().filename().string();
        const auto dash = name.rfind('-');
        const int pid = dash == std::string::npos ? 0 : std::atoi(name.c_str() + dash + 1);
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry, shm);
    }
    assetsCopy = workDir + "/assets";
    std::error_code ec;
    // The sweep spares a folder bearing this process's own id, since that id is alive, so a
    // leftover from a reused id is cleared here.
    std::filesystem::remove_all(workDir, ec);
    std::filesystem::create_directories(workDir, ec);
    if (!ec)
        std::filesystem::copy(SNAPROPE_ASSETS_DIR, assetsCopy,
                              std::filesystem::copy_options::recursive, ec);
    if (ec) Die("cannot copy the assets to '" + assetsCopy + "': " + ec.message());
    std::atexit(RemoveWorkDir);
    std::string error;
    if (!snaprope::SetUpContent(assetsCopy, scenes, error)) Die(error);
    return assetsCopy;
}

const std::shared_ptr<engine::FileSceneSource>& Scenes() {
    return scenes;
}

namespace {

std::string WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails only at that
    // point.
    out.close();
    if (!out) Die("cannot write '" + path + "'");
    return path;
}

}  // namespace

std::string WriteAsset(const std::string& relativePath, std::string_view bytes) {
    return WriteFile(assetsCopy + "/" + relativePath, bytes);
}

std::string WriteScratch(const std::string& name, std::string_view bytes) {
    return WriteFile(workDir + "/" + name, bytes);
}

FreshGame::FreshGame() : store_(engine::PrefsStore::Open("")) {
    engine::Prefs::Install(&store_);
    engine::AdNetwork::Global().Reset();
    engine::RemoteConfig::Global().Reset();
    engine::AnalyticsSink::Global().Clear();
    engine::AttributionSink::Global().Clear();
    engine::ClearOpenedAddresses();
    engine::Random::Global().Seed(engine::Random::DEFAULT_SEED);
}

FreshGame::~FreshGame() {
    // Uninstalled here because store_ is destroyed right after this body, which would leave Prefs
    // with a dangling pointer.
    engine::Prefs::Install(nullptr);
}

}  // namespace fuzz
