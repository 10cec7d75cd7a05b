#pragma once
// What every way of running the game shares (window, sim harness, validator): where the
// assets are, which component types and asset kinds exist, and the scene list.
#include <memory>
#include <string>

#include "engine/content/SceneFiles.h"

namespace engine {
class SceneManager;
}

namespace snaprope {

// The assets folder: --assets DIR, else $SNAPROPE_ASSETS, else the source tree's assets/.
std::string DefaultAssetsDir();

// Registers every component type and asset loader, points the asset store at `assetsDir`
// and reads the scene list. False with `error` when the list cannot be read.
bool SetUpContent(const std::string& assetsDir, std::shared_ptr<engine::FileSceneSource>& scenes,
                  std::string& error);

// Whether the game can start in scene `name`: a listed scene, or a scene file that is in no
// list (the model showcase, a test stage). False with `error` naming the scene otherwise.
bool CanStartIn(const engine::FileSceneSource& scenes, const std::string& name, std::string& error);

// Gives the scene manager the listed scenes and, when `start` is a scene file outside the list,
// that one too (after the listed ones, so the boot scene and the level order stay as listed).
// Every scene is prepared ahead on worker threads (SceneManager::PrepareAhead) unless told not
// to (a benchmark's side-by-side with the frame preparing it).
void InstallScenes(engine::SceneManager& sm, const std::shared_ptr<engine::FileSceneSource>& scenes,
                   const std::string& start, bool prepareAhead = true);

// What the process readies while the start-up screens run, so the first level's activation
// frame finds it done: the Bullet world, built on a worker, and a warm heap on this (the main)
// thread. Call it once, from the main thread, before the game's world is made.
void PrepareForTheFirstLevel();

}  // namespace snaprope
