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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/math/Vector.h"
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
};

struct ObjectSpec {
    std::string id;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool shown = true;
    std::string parent;  // id, empty for a root
    Vec3 position{0.0f};
    Vec3 euler{0.0f};
    Vec3 scale{1.0f};
    std::vector<ComponentSpec> components;
    std::string where;  // "scenes/Level1.json" or "prefab Thief in scenes/Level1.json"
};

struct SceneDocument {
    std::string file;
    std::vector<ObjectSpec> objects;  // parents before children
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

// Registers the prefab loader with the asset store (done once at start-up).
void RegisterSceneAssetLoaders();

}  // namespace engine
