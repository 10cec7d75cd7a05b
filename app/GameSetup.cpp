#include "app/GameSetup.h"

#include <cstdlib>

#include "engine/content/Assets.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneDocument.h"
#include "game/core/GameComponents.h"

namespace snaprope {

std::string DefaultAssetsDir() {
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
    scenes = std::make_shared<engine::FileSceneSource>();
    return scenes->LoadList(error);
}

}  // namespace snaprope
