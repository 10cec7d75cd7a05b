/*
 * Tells the component registry and the asset store which engine types exist, so that data files
 * can name them. Each of the two entry points is one flat list: one touches the registry once per
 * component type, the other gives the store a loader function per asset kind. The loaders share
 * one pattern: read the whole file, turn its text or bytes into an immutable asset, and on failure
 * return null with the reason in the error string. The two path helpers serve those loaders, for
 * messages and clip names.
 */
#include "engine/content/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MusicTrack.h"
#include "engine/audio/WavInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SmoothSliderFill.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

namespace {
// A loaded file's path as data names it (relative to the assets folder), for messages.
std::string AssetPathOf(const std::string& fullPath) {
    // With a root of "assets", "assets/sounds/throw.wav" becomes "sounds/throw.wav": six
    // characters of root and one slash are dropped.
    const std::string& root = AssetStore::Global().root();
    // The path must be strictly longer than the root, because substr throws when asked to start
    // past the end of the string.
    const bool under = fullPath.size() > root.size() && fullPath.compare(0, root.size(), root) == 0;
    return under ? fullPath.substr(root.size() + 1) : fullPath;
}

// "sounds/throw.wav" -> "throw".
std::string StemOf(const std::string& path) {
    // The folder part goes first, so a dot in a folder name is not taken for the extension:
    // "v1.2/throw" gives "throw".
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last extension is cut ("a.b.wav" gives "a.b"), and a name that starts with its only
    // dot stays whole instead of becoming empty.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
}  // namespace

// The returned type is ignored; the Get call itself is what makes the type known by name. A type
// that is in no such list ends up as "unknown component type" when a scene using it is built,
// unless something else has registered it.
void RegisterEngineComponents() {
    ComponentRegistry::Get<Animator>();
    ComponentRegistry::Get<AudioSource>();
    ComponentRegistry::Get<MusicTrack>();
    ComponentRegistry::Get<Rigidbody>();
    ComponentRegistry::Get<BoxCollider>();
    ComponentRegistry::Get<SphereCollider>();
    ComponentRegistry::Get<CapsuleCollider>();
    ComponentRegistry::Get<SpringJoint>();
    ComponentRegistry::Get<HingeJoint>();
    ComponentRegistry::Get<CharacterJoint>();
    ComponentRegistry::Get<Camera>();
    ComponentRegistry::Get<CameraShake>();
    ComponentRegistry::Get<DirectionalLight>();
    ComponentRegistry::Get<LineRenderer>();
    ComponentRegistry::Get<MeshRenderer>();
    ComponentRegistry::Get<ContactShadow>();
    ComponentRegistry::Get<ParticleEmitter>();
    ComponentRegistry::Get<Canvas>();
    ComponentRegistry::Get<CanvasScaler>();
    ComponentRegistry::Get<RectTransform>();
    ComponentRegistry::Get<Text>();
    ComponentRegistry::Get<Image>();
    ComponentRegistry::Get<Button>();
    ComponentRegistry::Get<Slider>();
    ComponentRegistry::Get<SmoothSliderFill>();
    ComponentRegistry::Get<Toggle>();
    ComponentRegistry::Get<ToggleGroup>();
    ComponentRegistry::Get<ScrollView>();
    ComponentRegistry::Get<GridLayout>();
    ComponentRegistry::Get<Dropdown>();
    ComponentRegistry::Get<Joystick>();
    ComponentRegistry::Get<PointerSurface>();
    ComponentRegistry::Get<TweenAnimation>();
}

// Prefabs are not in this list; RegisterSceneAssetLoaders adds their loader. Both have to run
// before a file that needs these kinds is loaded.
void RegisterEngineAssetLoaders() {
    AssetStore::Global().RegisterLoader<AnimatorController>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!AssetStore::ReadFile(fullPath, text, error)) return nullptr;
            return AnimatorController::Parse(text, AssetPathOf(fullPath), error);
        });
    AssetStore::Global().RegisterLoader<SpriteAtlas>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!AssetStore::ReadFile(fullPath, text, error)) return nullptr;
            return SpriteAtlas::Parse(text, AssetPathOf(fullPath), error);
        });
    // Sounds: the header gives the length; the window's mixer decodes the file itself when
    // the clip first plays.
    AssetStore::Global().RegisterLoader<AudioClip>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string bytes;
            if (!AssetStore::ReadFile(fullPath, bytes, error)) return nullptr;
            WavInfo info;
            if (!ReadWavInfo(bytes, info, error)) {
                // ReadWavInfo sees only bytes and cannot name the file, so the path is put in
                // front here. The text loaders hand the path to their parser instead.
                error = AssetPathOf(fullPath) + ": " + error;
                return nullptr;
            }
            // The clip keeps the full path, not the shortened one, since the file is opened again
            // for decoding. The bytes read here are dropped on return.
            return AudioClip::Make(StemOf(fullPath), static_cast<float>(info.lengthSeconds()),
                                   fullPath);
        });
    AssetStore::Global().RegisterLoader<Mesh>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!AssetStore::ReadFile(fullPath, text, error)) return nullptr;
            return Mesh::ParseObj(text, AssetPathOf(fullPath), error);
        });
}

}  // namespace engine
