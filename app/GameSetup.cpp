#include "app/GameSetup.h"

#include <cstdlib>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/base/HeapReserve.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"

namespace snaprope {

namespace {

// Heap kept warm for scene builds: several times what the largest level's build takes anew.
constexpr std::size_t HEAP_RESERVE = 8u << 20;

// Refuses an empty name, a slash or "..", so a name cannot lead out of the scene folder. A file
// system error counts as no file.
bool SceneFileExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos &&
           std::filesystem::is_regular_file(
               engine::AssetStore::Global().root() + "/" + engine::FileSceneSource::PathOf(name),
               ec);
}

// One scene file that is in no list, read and built as the listed ones are.
class UnlistedSceneFile final : public engine::SceneSource {
public:
    UnlistedSceneFile(std::string name, std::shared_ptr<const engine::FileSceneSource> files)
        : name_(std::move(name)), files_(std::move(files)) {}
    // Answers for its one name; reading and building are passed on to the shared file source.
    bool Has(std::string_view name) const override { return name == name_; }
    Prepared Prepare(const std::string& name, std::string& error) const override {
        return files_->Prepare(name, error);
    }
    bool Build(engine::World& world, const std::string& name, const Prepared& prepared,
               std::string& error) const override {
        return files_->Build(world, name, prepared, error);
    }

private:
    std::string name_;
    std::shared_ptr<const engine::FileSceneSource> files_;
};

}  // namespace

std::string DefaultAssetsDir() {
    // A variable that is set but empty is treated as unset.
    if (const char* env = std::getenv("SNAPROPE_ASSETS"); env && *env) return env;
    return SNAPROPE_ASSETS_DIR;
}

bool SetUpContent(const std::string& assetsDir, std::shared_ptr<engine::FileSceneSource>& scenes,
                  std::string& error) {
    engine::AssetStore::Global().SetRoot(assetsDir);
    engine::RegisterEngineComponents();
    engine::RegisterEngineAssetLoaders();
    game::RegisterGameComponents();
    engine::RegisterSceneAssetLoaders();
    // Assigned before the list is read, so the caller's pointer is set even when this returns
    // false.
    scenes = std::make_shared<engine::FileSceneSource>();
    return scenes->LoadList(error);
}

bool CanStartIn(const engine::FileSceneSource& scenes, const std::string& name,
                std::string& error) {
    if (scenes.Has(name) || SceneFileExists(name)) return true;
    error = "--start scene '" + name + "' is not in the scene list, and there is no " +
            engine::FileSceneSource::PathOf(name);
    return false;
}

void InstallScenes(engine::SceneManager& sm, const std::shared_ptr<engine::FileSceneSource>& scenes,
                   const std::string& start, bool prepareAhead) {
    std::vector<std::string> names = scenes->names();
    sm.AddSource(scenes);
    if (!start.empty() && !scenes->Has(start) && SceneFileExists(start)) {
        names.push_back(start);
        sm.AddSource(std::make_shared<UnlistedSceneFile>(start, scenes));
    }
    sm.SetSceneList(std::move(names));
    // Scene files do not change while the game runs: every scene is read and parsed on worker
    // threads from the start, so a scene change only builds and wakes the new scene.
    if (prepareAhead)
        for (const std::string& name : sm.sceneList()) sm.PrepareAhead(name);
}

void PrepareForTheFirstLevel() {
    engine::PhysicsWorld::PrepareInBackground();
    engine::ReserveHeap(HEAP_RESERVE);
}

}  // namespace snaprope
