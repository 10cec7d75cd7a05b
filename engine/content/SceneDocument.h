#pragma once
// Scene and prefab files. A file is parsed once into a SceneDocument (plain data, safe to make
// on a worker thread, prefab instances already expanded); building a document makes its
// objects in a world, dormant, with every field read and every reference resolved. Every
// problem found is reported with the file, the object and the field; nothing half-built is
// left behind.
//
// File form (version 1):
//   {"version": 1, "objects": [
//     {"id": "hero", "name": "Hero", "tag": "Player", "layer": 0, "shown": true,
//      "parent": "rig", "position": [0, 1, 0], "euler": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"type": "Rigidbody", "id": "heroBody", "enabled": true,
//                      "fields": {"mass": 2}}]},
//     {"id": "thief", "prefab": "Thief", "position": [4, 0, 0],
//      "components": {"Rigidbody": {"mass": 3}},              // overrides on the root
//      "inner": {"hand": {"shown": false, "components": {...}}}}  // overrides inside
//   ]}
// Objects inside a prefab instance get the ids "<instance id>/<id in the prefab>".
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/base/StringHash.h"
#include "engine/math/Vector.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"

namespace engine {

class World;
class GameObject;
class Transform;

struct ComponentSpec {
    std::string type;
    std::string id;  // optional, unique in the document
    bool enabled = true;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // Looked up when the file is parsed, off the main thread, so that a build finds nothing by
    // name: the type (nullptr when unknown) and, entry for entry of `fields`, the declared field
    // (nullptr when the type has none of that name).
    const ComponentType* knownType = nullptr;
    std::vector<const ComponentType::Field*> knownFields;
};

struct ObjectSpec {
    std::string id;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool shown = true;
    std::string parent;                   // id, empty for a root
    std::size_t parentIndex = NO_PARENT;  // the parent's place in the document's objects
    std::size_t childCount = 0;           // objects whose parent this is
    static constexpr std::size_t NO_PARENT = static_cast<std::size_t>(-1);
    Vec3 position{0.0f};
    Vec3 euler{0.0f};
    Vec3 scale{1.0f};
    std::vector<ComponentSpec> components;
    std::string where;  // "scenes/Level1.json" or "prefab Thief in scenes/Level1.json"
};

struct SceneDocument {
    std::string file;
    std::vector<ObjectSpec> objects;  // parents before children
    // Every id's place, so that a build resolves references without searching:
    // an object id to its index in `objects`, a component id to (object index, component index).
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> objectIndex;
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>, StringHash,
                       std::equal_to<>>
        componentIndex;
};

// A prefab file as an asset: its document, instanced with BuildDocument.
class Prefab final : public Asset {
public:
    static constexpr const char* ASSET_KIND = "prefab";
    explicit Prefab(std::shared_ptr<const SceneDocument> doc) : doc_(std::move(doc)) {}
    const SceneDocument& document() const { return *doc_; }
    // Makes a live copy under `parent`; nullptr (and a log line) if the data is broken.
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;

private:
    std::shared_ptr<const SceneDocument> doc_;
};

// Parses a scene or prefab file's text. Prefabs named by instances are read through the
// asset store ("prefabs/<Name>.json"). Returns nullptr when anything is wrong; every problem
// is appended to `errors`.
std::shared_ptr<const SceneDocument> ParseSceneDocument(std::string_view text,
                                                        const std::string& file,
                                                        std::vector<std::string>& errors);

// Loads into the asset store every asset the document's fields name (controllers, clips,
// atlases...), so that building it on the main thread finds them cached. Runs where the file is
// parsed, off the main thread; what cannot be loaded is left for the build to report.
void PreloadAssets(const SceneDocument& doc);

// Makes the document's objects in `world`, dormant, under `parent` (roots when nullptr).
// Appends every problem to `errors` and, if there was any, destroys what it made. The made
// roots are appended to `roots`.
bool BuildDocument(World& world, const SceneDocument& doc, Transform* parent,
                   std::vector<Ref<GameObject>>& roots, std::vector<std::string>& errors);

// Fills the document's lookups (ids, parents, component types and fields); parsing does it, and
// so must code that puts a document together by hand and changes it afterwards.
void IndexSceneDocument(SceneDocument& doc);

// Registers the prefab loader with the asset store (done once at start-up).
void RegisterSceneAssetLoaders();

}  // namespace engine
