#pragma once
// What every fuzz target shares: a quiet, headless game with every component type and asset
// kind registered, its asset store on a private copy of the shipped assets (so a target can
// put the input where the game looks for that kind of file), and a fresh run-long state per
// input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/SceneFiles.h"
#include "engine/prefs/PrefsStore.h"

namespace fuzz {

// Sets everything up once per process (from LLVMFuzzerInitialize); `target` names the work
// folder. Returns the assets copy's path.
const std::string& SetUp(const char* target);

// The scene list of the assets copy.
const std::shared_ptr<engine::FileSceneSource>& Scenes();

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Writes the input to `relativePath` under the assets copy and returns the full path; a
// write that fails aborts (a broken work folder is no finding of the input).
std::string WriteAsset(const std::string& relativePath, std::string_view bytes);
// The same for a file outside the assets (a harness input file).
std::string WriteScratch(const std::string& name, std::string_view bytes);

// One input's game: a fresh save store in memory, and the services that live for the whole
// process (ads, remote settings, analytics, opened addresses, random numbers) back at start.
class FreshGame {
public:
    FreshGame();
    ~FreshGame();
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;
    engine::PrefsStore& store() { return store_; }

private:
    engine::PrefsStore store_;
};

}  // namespace fuzz
