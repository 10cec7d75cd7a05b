#include "engine/content/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/content/Assets.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Get<Animator>();
    ComponentRegistry::Get<AudioSource>();
    ComponentRegistry::Get<Rigidbody>();
    ComponentRegistry::Get<BoxCollider>();
    ComponentRegistry::Get<SphereCollider>();
    ComponentRegistry::Get<CapsuleCollider>();
    ComponentRegistry::Get<SpringJoint>();
    ComponentRegistry::Get<HingeJoint>();
    ComponentRegistry::Get<CharacterJoint>();
    ComponentRegistry::Get<Camera>();
    ComponentRegistry::Get<DirectionalLight>();
    ComponentRegistry::Get<LineRenderer>();
    ComponentRegistry::Get<MeshRenderer>();
    ComponentRegistry::Get<Canvas>();
    ComponentRegistry::Get<CanvasScaler>();
    ComponentRegistry::Get<RectTransform>();
    ComponentRegistry::Get<Text>();
    ComponentRegistry::Get<Image>();
    ComponentRegistry::Get<Button>();
    ComponentRegistry::Get<Slider>();
    ComponentRegistry::Get<Toggle>();
    ComponentRegistry::Get<Dropdown>();
    ComponentRegistry::Get<Joystick>();
    ComponentRegistry::Get<PointerSurface>();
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
    AssetStore::Global().RegisterLoader<SpriteAtlas>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!AssetStore::ReadFile(fullPath, text, error)) return nullptr;
            return SpriteAtlas::Parse(text, fullPath.substr(AssetStore::Global().root().size() + 1), error);
        });
}

}  // namespace engine
