#include "engine/content/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Assets.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Get<Animator>();
}

void RegisterEngineAssetLoaders() {
    AssetStore::Global().RegisterLoader<AnimatorController>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!AssetStore::ReadFile(fullPath, text, error)) return nullptr;
            const std::string& root = AssetStore::Global().root();
            const std::string shown = fullPath.compare(0, root.size(), root) == 0 ? fullPath.substr(root.size() + 1) : fullPath;
            return AnimatorController::Parse(text, shown, error);
        });
}

}  // namespace engine
