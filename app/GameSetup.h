#pragma once
// What every way of running the game shares (window, sim harness, validator): where the
// assets are, which component types and asset kinds exist, and the scene list.
#include <memory>
#include <string>

#include "engine/content/SceneFiles.h"

namespace snaprope {

// The assets folder: --assets DIR, else $SNAPROPE_ASSETS, else the source tree's assets/.
std::string DefaultAssetsDir();

// Registers every component type and asset loader, points the asset store at `assetsDir`
// and reads the scene list. False with `error` when the list cannot be read.
bool SetUpContent(const std::string& assetsDir, std::shared_ptr<engine::FileSceneSource>& scenes,
                  std::string& error);

}  // namespace snaprope
