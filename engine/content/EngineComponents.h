#pragma once
// Makes every engine component type known to the registry by name, and every engine asset
// kind known to the asset store, so scene files can use them. Each module's types are
// listed here once.

namespace engine {
void RegisterEngineComponents();
void RegisterEngineAssetLoaders();
}  // namespace engine
