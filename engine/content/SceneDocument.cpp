/*
 * Turns scene and prefab JSON into a flat list of object specs, then builds live objects from that
 * list. Parsing expands prefab instances in place by loading each prefab through the asset store,
 * which parses it with this same code; a per-thread stack of open files stops cycles. The list is
 * then ordered parents first and indexed, and the build relies on both. Building makes all objects
 * and components dormant, then reads their fields, so references may point forwards. Problems are
 * collected, not thrown, and one problem is enough to give no document or no objects.
 */
#include "engine/content/SceneDocument.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/base/Log.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/serial/JsonRead.h"

namespace engine {

namespace {

constexpr int FORMAT_VERSION = 1;
using JsonValue = nlohmann::ordered_json;

// Prefab expansion recurses through the asset store (an instance loads its prefab, whose
// instances load theirs), so files may nest only so deep, and objects under objects too: the
// engine walks hierarchies recursively.
constexpr std::size_t MAX_FILE_NESTING = 32;
// Roots have depth 0, so the deepest object allowed has depth 255.
constexpr std::size_t MAX_OBJECT_DEPTH = 256;

// The files being parsed on this thread, outermost first: a prefab already on it is a cycle.
// Per thread, as background loads parse on a worker.
thread_local std::vector<std::string> tParsing;

// Keeps one file on the stack for as long as it is being parsed, and takes it off on each way out,
// exceptions included. A copy would pop a second time and remove another file's entry, so copying
// is forbidden.
struct ParsingFile {
    explicit ParsingFile(const std::string& file) { tParsing.push_back(file); }
    ~ParsingFile() { tParsing.pop_back(); }
    ParsingFile(const ParsingFile&) = delete;
    ParsingFile& operator=(const ParsingFile&) = delete;
};

std::string PrefabPath(const std::string& name) {
    return "prefabs/" + name + ".json";
}

// "prefabs/models/Hero.json" reads "models/Hero"; other files keep their path.
std::string PrefabNameOf(const std::string& path) {
    // The 8 is the length of "prefabs/" and the 5 that of ".json".
    if (path.starts_with("prefabs/") && path.ends_with(".json"))
        return path.substr(8, path.size() - 8 - 5);
    return path;
}

// "A -> B -> A": the files from `from` on, then `next`.
std::string Chain(std::size_t from, const std::string& next) {
    // With main, A and B open and B asking for A, the caller passes from = 1 and gets "A -> B ->
    // A"; main is left out as it is not part of the loop.
    std::string out;
    for (std::size_t i = from; i < tParsing.size(); ++i) out += PrefabNameOf(tParsing[i]) + " -> ";
    return out + PrefabNameOf(next);
}

// Collects problems with their place: "file: object 'id': what".
struct Problems {
    std::vector<std::string>& out;
    // Remembers how many messages the caller's list already held, so Any() reports only problems
    // added since. It is initialised from `out`, so it has to stay declared after it.
    std::size_t before = out.size();
    void Add(const std::string& where, const std::string& what) {
        out.push_back(where + ": " + what);
    }
    bool Any() const { return out.size() > before; }
};

std::string At(const std::string& where, const std::string& id) {
    return where + ": object '" + id + "'";
}

// Needs exactly three numbers. On [1, 2, "x"] the first two are already written when it returns
// false; the callers then record a problem, and the parse gives no document.
bool ReadVec3(const JsonValue& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    return true;
}

// Applies the object-level keys found in `j` (used by plain objects and by overrides).
void ReadObjectKeys(const JsonValue& j, ObjectSpec& desc, const std::string& where,
                    Problems& problems) {
    static const std::set<std::string> KNOWN = {"id",    "name",       "tag",      "layer",
                                                "shown", "parent",     "position", "euler",
                                                "scale", "components", "prefab",   "inner"};
    // Keys handled by the callers (id, prefab, components, inner) are listed as known so they are
    // not reported here. An unknown key is a problem and not just ignored, so a misspelt one fails
    // the parse instead of silently doing nothing.
    for (const auto& [key, value] : j.items()) {
        if (!KNOWN.contains(key)) problems.Add(where, "unknown key '" + key + "'");
    }
    // A missing key leaves the spec as it was. That is what lets the same function fill a fresh
    // object and override one copied from a prefab. A null is accepted for "parent" alone and also
    // changes nothing, so a root may say so explicitly.
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (j[key].is_string())
            out = j[key].get<std::string>();
        else if (!(j[key].is_null() && std::string(key) == "parent"))
            problems.Add(where, std::string("'") + key + "' must be a string");
    };
    text("name", desc.name);
    text("tag", desc.tag);
    text("parent", desc.parent);
    if (j.contains("layer")) {
        const JsonValue& l = j["layer"];
        if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
            problems.Add(where, "'layer' must be a whole number from 0 to 31");
        else
            desc.layer = l.get<int>();
    }
    if (j.contains("shown")) {
        if (!j["shown"].is_boolean())
            problems.Add(where, "'shown' must be true or false");
        else
            desc.shown = j["shown"].get<bool>();
    }
    for (auto [key, target] : {std::pair{"position", &desc.position},
                               std::pair{"euler", &desc.euler}, std::pair{"scale", &desc.scale}}) {
        if (j.contains(key) && !ReadVec3(j[key], *target))
            problems.Add(where, std::string("'") + key + "' must be [x, y, z]");
    }
}

void ReadComponentList(const JsonValue& list, ObjectSpec& desc, const std::string& where,
                       Problems& problems) {
    if (!list.is_array()) {
        problems.Add(where, "'components' must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue& c = list[i];
        const std::string at = where + ": components[" + std::to_string(i) + "]";
        // A component without a type is reported and skipped, and the loop goes on so that one
        // parse reports as many problems as it can.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            problems.Add(at, "a component needs a \"type\"");
            continue;
        }
        ComponentSpec cs;
        cs.type = c["type"].get<std::string>();
        for (const auto& [key, value] : c.items()) {
            if (key == "type") continue;
            if (key == "id" && value.is_string()) {
                cs.id = value.get<std::string>();
            } else if (key == "enabled" && value.is_boolean()) {
                cs.enabled = value.get<bool>();
            } else if (key == "fields" && value.is_object()) {
                cs.fields = value;  // a copy: the parsed text is dropped after parsing
            } else {
                // A known key with the wrong kind of value lands here too: "enabled": 1 is not a
                // boolean, falls through the tests above and is reported as a bad key.
                problems.Add(at + " (" + cs.type + ")", "bad or unknown key '" + key + "'");
            }
        }
        // Several components of one type are allowed, and file order is kept; both matter to
        // ApplyComponentOverrides, which picks the first match.
        desc.components.push_back(std::move(cs));
    }
}

// Overrides on components of a prefab object, by type name: {"Rigidbody": {"mass": 3}}.
void ApplyComponentOverrides(const JsonValue& overrides, ObjectSpec& desc, const std::string& where,
                             Problems& problems) {
    if (!overrides.is_object()) {
        problems.Add(where, "component overrides must map a component type to its fields");
        return;
    }
    for (const auto& [type, fields] : overrides.items()) {
        ComponentSpec* target = nullptr;
        // A key matches either a component's type or its id, and the first match in list order
        // wins. With two BoxColliders on an object, "BoxCollider" reaches only the first; the
        // second can be reached by its id.
        for (ComponentSpec& cs : desc.components)
            if (cs.type == type || (!cs.id.empty() && cs.id == type)) {
                target = &cs;
                break;
            }
        if (!target) {
            problems.Add(where,
                         "overrides component " + type + ", which the prefab object does not have");
            continue;
        }
        if (!fields.is_object()) {
            problems.Add(where + ": " + type, "overrides must be an object of fields");
            continue;
        }
        // Fields are replaced one by one, and fields not named keep the prefab's value: {"mass":
        // 3} over {"mass": 1, "drag": 2} gives {"mass": 3, "drag": 2}. A value that is itself a
        // list or an object is replaced whole, not merged. Field names are not checked here; the
        // build reports unknown ones.
        for (const auto& [field, value] : fields.items()) {
            if (field == "enabled" && value.is_boolean())
                target->enabled = value.get<bool>();
            else
                target->fields[field] = value;
        }
    }
}

// Parses one file. Reading fills the document's flat object list, Order then checks and sorts it,
// and the index is made last, because it stores positions in the sorted list.
class Parser {
public:
    Parser(const std::string& file, std::vector<std::string>& errors)
        : file_(file), problems_{errors} {}

    std::shared_ptr<SceneDocument> Parse(std::string_view text) {
        JsonValue root;
        if (const JsonParse parsed = ParseJson(text, root); parsed != JsonParse::Ok) {
            problems_.Add(file_, parsed == JsonParse::TooDeep ? JSON_TOO_DEEP : "not valid JSON");
            return nullptr;
        }
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
            problems_.Add(file_, "expected {\"version\": 1, \"objects\": [...]}");
            return nullptr;
        }
        // A missing version is accepted. A wrong one is recorded but does not stop the parse, so
        // the file's other problems are reported with it.
        if (root.contains("version") && root["version"] != FORMAT_VERSION)
            problems_.Add(file_, "format version " + root["version"].dump() +
                                     " is not supported (expected 1)");
        auto doc = std::make_shared<SceneDocument>();
        doc->file = file_;
        for (std::size_t i = 0; i < root["objects"].size(); ++i)
            ReadObject(root["objects"][i], i, *doc);
        // Runs even when reading has found problems, so duplicate ids and missing parents are
        // reported in the same pass.
        Order(*doc);
        if (problems_.Any()) return nullptr;
        IndexSceneDocument(*doc);
        return doc;
    }

private:
    void ReadObject(const JsonValue& j, std::size_t index, SceneDocument& doc) {
        const std::string at = file_ + ": objects[" + std::to_string(index) + "]";
        if (!j.is_object() || !j.contains("id") || !j["id"].is_string() ||
            j["id"].get<std::string>().empty()) {
            problems_.Add(at, "an object needs a non-empty string \"id\"");
            // The object is left out of the document, so children naming it as their parent may be
            // reported as well.
            return;
        }
        const std::string id = j["id"].get<std::string>();
        const std::string where = At(file_, id);
        if (j.contains("prefab")) {
            ReadInstance(j, id, where, doc);
            return;
        }
        ObjectSpec desc;
        desc.id = id;
        // The id is the default name. It is set before the keys are read, so a "name" in the file
        // replaces it.
        desc.name = id;
        desc.where = file_;
        ReadObjectKeys(j, desc, where, problems_);
        if (j.contains("inner")) problems_.Add(where, "'inner' is only for prefab instances");
        if (j.contains("components")) ReadComponentList(j["components"], desc, where, problems_);
        doc.objects.push_back(std::move(desc));
    }

    // Expands an instance into copies of the prefab's objects, appended to the document. The order
    // matters: copy and rename first, then the instance's own keys on the root, then component
    // overrides, then `inner`. Override values are added after the renaming, so they are not
    // re-pointed: they must use ids as the instancing file sees them, such as "player/Head".
    void ReadInstance(const JsonValue& j, const std::string& id, const std::string& where,
                      SceneDocument& doc) {
        if (!j["prefab"].is_string()) {
            problems_.Add(where, "'prefab' must be a prefab name");
            return;
        }
        const std::string name = j["prefab"].get<std::string>();
        const std::string path = PrefabPath(name);
        // The comparison is by path relative to the assets folder. Prefab files are put on the
        // stack in that same form by their loader, so the two have to agree or a cycle would go
        // unnoticed here.
        if (auto it = std::find(tParsing.begin(), tParsing.end(), path); it != tParsing.end()) {
            problems_.Add(where, "prefab cycle: " +
                                     Chain(static_cast<std::size_t>(it - tParsing.begin()), path));
            return;
        }
        // The stack includes the file being parsed now. With 32 files open, a 33rd is refused.
        if (tParsing.size() >= MAX_FILE_NESTING) {
            problems_.Add(where, "prefabs nested more than " + std::to_string(MAX_FILE_NESTING) +
                                     " deep: " + Chain(0, path));
            return;
        }
        std::string error;
        // For a prefab that still has to be parsed, this runs the loader and so re-enters the
        // parser on this thread, one entry deeper on the stack.
        auto prefab = AssetStore::Global().Load<Prefab>(path, error);
        if (!prefab) {
            problems_.Add(where, "prefab '" + name + "': " + error);
            return;
        }
        const SceneDocument& src = prefab->document();
        // Marks where this instance begins. The prefab's own list is ordered parents first and has
        // exactly one root, so the root is its front element, and its copy lands at this position.
        const std::size_t first = doc.objects.size();
        // A prefab built on another (its root an instance, as a Hero is a Humanoid) keeps the
        // inner ids of its base: its "hero/Head" is "Head" to whoever instances it, so the same
        // `inner` overrides and references serve the base and every variant of it.
        const std::string basePrefix = src.objects.front().id + "/";
        // For an instance "player" of a prefab whose root is "hero", "hero/Head" becomes
        // "player/Head", and a plain "hat" becomes "player/hat".
        const auto instanceId = [&](const std::string& prefabId) {
            return id + "/" +
                   (prefabId.starts_with(basePrefix) ? prefabId.substr(basePrefix.size())
                                                     : prefabId);
        };
        std::map<std::string, std::string> ids;  // prefab id -> instance id
        // The whole map is filled before any object is copied, since a field may name an object
        // that comes later in the list. The prefab's root takes the bare instance id, so outside
        // references to "player" reach it.
        for (const ObjectSpec& o : src.objects)
            ids[o.id] = o.parent.empty() ? id : instanceId(o.id);
        for (const ObjectSpec& o : src.objects) {
            ObjectSpec copy = o;
            copy.where = "prefab " + name + " in " + file_;
            copy.id = ids[o.id];
            // The root's parent is left empty here; a "parent" key on the instance sets it below.
            copy.parent = o.parent.empty() ? std::string() : ids[o.parent];
            // Field values naming objects inside the prefab are re-pointed at the instance.
            for (ComponentSpec& cs : copy.components) {
                if (!cs.id.empty()) cs.id = instanceId(cs.id);
                RewriteIds(cs.fields, ids, id);
            }
            doc.objects.push_back(std::move(copy));
        }
        // This reference, and the pointers taken below, stay valid only because nothing more is
        // appended to doc.objects in this function.
        ObjectSpec& root = doc.objects[first];
        ReadObjectKeys(j, root, where, problems_);  // the instance's own keys override the root
        if (j.contains("components"))
            ApplyComponentOverrides(j["components"], root, where, problems_);
        if (j.contains("inner")) {
            if (!j["inner"].is_object()) {
                problems_.Add(where, "'inner' must map prefab object ids to overrides");
                return;
            }
            for (const auto& [innerId, overrides] : j["inner"].items()) {
                const std::string full = id + "/" + innerId;
                ObjectSpec* target = nullptr;
                // The search starts at this instance's first object, so overrides cannot reach the
                // rest of the document. The root cannot be reached this way either, as its id has
                // no "/" part added; its overrides are the instance's own keys.
                for (std::size_t k = first; k < doc.objects.size(); ++k)
                    if (doc.objects[k].id == full) target = &doc.objects[k];
                const std::string innerWhere = where + ": inner '" + innerId + "'";
                if (!target || !overrides.is_object()) {
                    problems_.Add(innerWhere, target ? "overrides must be an object"
                                                     : "the prefab has no such object");
                    continue;
                }
                const std::string keepParent = target->parent;
                ReadObjectKeys(overrides, *target, innerWhere, problems_);
                target->parent = keepParent;  // the inside of a prefab keeps its shape
                if (overrides.contains("components"))
                    ApplyComponentOverrides(overrides["components"], *target, innerWhere,
                                            problems_);
            }
        }
    }

    // Strings in field values that are ids inside the prefab become instance ids. Fields of
    // other kinds (plain text) that happen to equal an inner id are rare; ids are chosen to
    // read like names of things ("hand", "ragdollHip"), so authors keep them distinct.
    static void RewriteIds(JsonValue& v, const std::map<std::string, std::string>& ids,
                           const std::string& id) {
        // Only a whole string equal to an id is changed: "hand" becomes "player/hand", while "left
        // hand" stays. Lists and objects are searched at every level, but only their values, never
        // the keys of an object.
        if (v.is_string()) {
            auto it = ids.find(v.get<std::string>());
            if (it != ids.end()) v = it->second;
        } else if (v.is_array() || v.is_object()) {
            for (auto& item : v) RewriteIds(item, ids, id);
        }
    }

    // Checks ids and parents, and orders the objects so parents come before children.
    void Order(SceneDocument& doc) {
        std::map<std::string, std::size_t> byId;
        std::set<std::string> componentIds;
        for (std::size_t i = 0; i < doc.objects.size(); ++i) {
            const ObjectSpec& o = doc.objects[i];
            // Ids are checked after expansion, so a hand-written "player/Head" clashes with the
            // one an instance "player" brings in.
            if (!byId.emplace(o.id, i).second)
                problems_.Add(At(file_, o.id), "the id is used twice");
            for (const ComponentSpec& c : o.components)
                if (!c.id.empty() && !componentIds.insert(c.id).second)
                    problems_.Add(At(file_, o.id), "component id '" + c.id + "' is used twice");
        }
        for (const ObjectSpec& o : doc.objects) {
            if (!o.parent.empty() && !byId.contains(o.parent))
                problems_.Add(At(file_, o.id), "parent '" + o.parent + "' does not exist");
        }
        // The walk below looks parents up with byId[...], which would quietly add an entry for
        // position 0 if a parent were missing. It may run only once all parents are known to
        // exist.
        if (problems_.Any()) return;
        // Each object's unplaced parents are placed before it, outermost first, found without
        // recursion (a file may nest objects as deep as it likes; the limit is checked here).
        std::vector<ObjectSpec> ordered;
        ordered.reserve(doc.objects.size());
        // Each round either returns or leaves its whole chain placed, so a 1 met while climbing
        // can only belong to the current chain, which means a loop.
        std::vector<int> state(doc.objects.size(), 0);  // 0 new, 1 on the chain, 2 placed
        std::vector<std::size_t> depth(doc.objects.size(), 0);
        std::vector<std::size_t> chain;
        for (std::size_t i = 0; i < doc.objects.size(); ++i) {
            chain.clear();
            std::size_t k = i;
            bool loops = false;
            // Climbs from object i until it meets a root or an object already placed. For a file
            // listing C, B, A, with C under B and B under A, the first round collects C, B, A and
            // places A, B, C at depths 0, 1, 2; the later rounds find all three placed.
            while (state[k] != 2) {
                if (state[k] == 1) {
                    problems_.Add(At(file_, doc.objects[k].id), "is its own ancestor");
                    loops = true;
                    break;
                }
                state[k] = 1;
                chain.push_back(k);
                if (doc.objects[k].parent.empty()) break;
                k = byId[doc.objects[k].parent];
            }
            if (loops) return;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                ObjectSpec& o = doc.objects[*it];
                // The chain is walked from its outermost end, so the parent's depth is already
                // known here.
                depth[*it] = o.parent.empty() ? 0 : depth[byId[o.parent]] + 1;
                if (depth[*it] >= MAX_OBJECT_DEPTH) {
                    problems_.Add(At(file_, o.id), "objects nested more than " +
                                                       std::to_string(MAX_OBJECT_DEPTH) + " deep");
                    return;
                }
                state[*it] = 2;
                // The spec is moved out, leaving doc.objects[*it] without its contents. That works
                // because state 2, set just above, stops later climbs before they read its parent.
                ordered.push_back(std::move(o));
            }
        }
        doc.objects = std::move(ordered);
    }

    std::string file_;
    Problems problems_;
};

// Resolves ids within one build, through the document's lookups.
class BuildResolver final : public FieldResolver {
public:
    // It keeps a reference to the document, which therefore has to outlive it, and uses the
    // document's index, whose positions match the order in which objects are made.
    BuildResolver(const SceneDocument& doc, std::size_t componentCount) : doc_(doc) {
        objects.reserve(doc.objects.size());
        firstComponent.reserve(doc.objects.size());
        components.reserve(componentCount);
    }
    std::vector<Ref<GameObject>> objects;     // made, in document order
    std::vector<std::size_t> firstComponent;  // where each object's components start below
    std::vector<Ref<Component>> components;   // made, object after object (empty: not made)

    // Components lie in one list for all objects. With 2, 0 and 3 components on three objects the
    // starts are 0, 2, 2, so component 1 of the third object is in slot 3. Gives null for a slot
    // whose component could not be made.
    Component* MadeComponent(std::size_t object, std::size_t k) const {
        return components[firstComponent[object] + k].Get();
    }
    GameObject* FindObject(std::string_view id) const override {
        auto it = doc_.objectIndex.find(id);
        return it == doc_.objectIndex.end() ? nullptr : objects[it->second].Get();
    }
    Component* FindComponent(std::string_view id) const override {
        auto it = doc_.componentIndex.find(id);
        return it == doc_.componentIndex.end() ? nullptr
                                               : MadeComponent(it->second.first, it->second.second);
    }
    std::shared_ptr<const void> FindAsset(std::string_view path, std::type_index type,
                                          std::string& error) const override {
        return AssetStore::Global().Load(path, type, error);
    }

private:
    const SceneDocument& doc_;
};

}  // namespace

// Passes each string field and its declared kind to the store ahead of the build. Unknown
// component types and fields are passed over silently here; the build is where they are reported.
void PreloadAssets(const SceneDocument& doc) {
    for (const ObjectSpec& object : doc.objects) {
        for (const ComponentSpec& cs : object.components) {
            const ComponentType* type = ComponentRegistry::Find(cs.type);
            if (!type) continue;
            for (const auto& [name, value] : cs.fields.items()) {
                const ComponentType::Field* field = type->FindField(name);
                // Only a single path is an asset's field; the store knows which kinds are assets.
                if (field && value.is_string())
                    AssetStore::Global().Preload(value.get<std::string>(), field->kind);
            }
        }
    }
}

std::shared_ptr<const SceneDocument> ParseSceneDocument(std::string_view text,
                                                        const std::string& file,
                                                        std::vector<std::string>& errors) {
    // This has to be a named local: it stays on the stack until Parse has returned, and with it
    // all prefab loads made during the parse.
    ParsingFile parsing(file);
    return Parser(file, errors).Parse(text);
}

// Works out once what each build of the document would otherwise look up again: positions by id,
// parents, child counts, component types and fields. It clears the old results first, so it can be
// run again on a document that has changed.
void IndexSceneDocument(SceneDocument& doc) {
    doc.objectIndex.clear();
    doc.componentIndex.clear();
    doc.objectIndex.reserve(doc.objects.size());
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
        ObjectSpec& o = doc.objects[i];
        doc.objectIndex.emplace(o.id, i);
        // The index holds only the objects up to this one, so a parent is found only when it comes
        // earlier in the list. An object whose parent is empty or not found counts as a root.
        auto parentAt = doc.objectIndex.find(o.parent);
        o.parentIndex =
            parentAt == doc.objectIndex.end() ? ObjectSpec::NO_PARENT : parentAt->second;
        o.childCount = 0;
        // The parent's count was reset when the loop passed it, which was before this child, so
        // the increments are not lost.
        if (o.parentIndex != ObjectSpec::NO_PARENT) ++doc.objects[o.parentIndex].childCount;
        for (std::size_t k = 0; k < o.components.size(); ++k) {
            ComponentSpec& c = o.components[k];
            if (!c.id.empty()) doc.componentIndex.emplace(c.id, std::make_pair(i, k));
            c.knownType = ComponentRegistry::Find(c.type);
            c.knownFields.clear();
            c.knownFields.reserve(c.fields.size());
            // One entry per field, in the order items() gives them, with null for an unknown
            // field. The build reads this list by position, so an entry must never be skipped.
            for (const auto& [name, value] : c.fields.items())
                c.knownFields.push_back(c.knownType ? c.knownType->FindField(name) : nullptr);
        }
    }
}

namespace {
// Expects an indexed document. Roots go under `parent`, which may be null, and are added to
// `roots` only on success. What it makes is left dormant; bringing it to life is up to the caller.
bool BuildIndexed(World& world, const SceneDocument& doc, Transform* parent,
                  std::vector<Ref<GameObject>>& roots, std::vector<std::string>& errors) {
    Problems problems{errors};
    std::size_t componentCount = 0;
    for (const ObjectSpec& desc : doc.objects) componentCount += desc.components.size();
    BuildResolver made(doc, componentCount);

    // Phase 1: every object and component, dormant, with no field read yet.
    for (const ObjectSpec& desc : doc.objects) {
        // Parents come first in the list, so made.objects already holds this object's parent.
        Transform* p = desc.parentIndex == ObjectSpec::NO_PARENT
                           ? parent
                           : &made.objects[desc.parentIndex].Get()->transform();
        GameObject& o = world.CreateDormantObject(desc.name, p);
        o.transform().ReserveChildren(desc.childCount);
        o.SetTag(desc.tag);
        o.SetLayer(desc.layer);
        o.SetActive(desc.shown);
        o.transform().SetLocalPosition(desc.position);
        o.transform().SetLocalEulerAngles(desc.euler);
        o.transform().SetLocalScale(desc.scale);
        made.objects.emplace_back(&o);
        // Noted before the object's components are added, so it is the position of the first of
        // them.
        made.firstComponent.push_back(made.components.size());
        for (const ComponentSpec& cs : desc.components) {
            // A type registered after the file was parsed is looked up now.
            const ComponentType* type =
                cs.knownType ? cs.knownType : ComponentRegistry::Find(cs.type);
            Component* c = type ? type->Create(o) : nullptr;
            if (!c) {
                problems.Add(At(desc.where, desc.id) + ": component " + cs.type,
                             type ? "cannot be made from data" : "unknown component type");
                // An empty slot keeps the later positions right. Phase 2 skips it, and the build
                // goes on to collect further problems before it fails.
                made.components.emplace_back();
                continue;
            }
            c->SetEnabled(cs.enabled);
            made.components.emplace_back(c);
        }
    }

    // Phase 2: fields, now that every reference target exists.
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
        const ObjectSpec& desc = doc.objects[i];
        for (std::size_t k = 0; k < desc.components.size(); ++k) {
            Component* c = made.MadeComponent(i, k);
            if (!c) continue;
            const ComponentSpec& cs = desc.components[k];
            // The stored fields are used only if there is one for each field present now.
            // Otherwise, as when the type was unknown at indexing time, each field is looked up by
            // name on the component made.
            const bool known = cs.knownType && cs.knownFields.size() == cs.fields.size();
            std::size_t entry = 0;
            for (const auto& [name, value] : cs.fields.items()) {
                // The position has to advance on each pass, including those that end in the
                // continue below; otherwise later values would be read into the wrong fields.
                const ComponentType::Field* field =
                    known ? cs.knownFields[entry++] : c->type().FindField(name);
                // The place is spelled out only when there is something to report.
                auto where = [&, &fieldName = name] {
                    return At(desc.where, desc.id) + ": component " + cs.type + ": field '" +
                           fieldName + "'";
                };
                if (!field) {
                    problems.Add(where(), "unknown field");
                    continue;
                }
                // The reader returns an empty string on success and a description of the problem
                // otherwise. It is given `made` so that it can turn ids into objects and
                // components of this build, and paths into assets.
                if (std::string e = field->read(*c, value, made); !e.empty())
                    problems.Add(where(), e);
            }
        }
    }

    if (problems.Any()) {
        // Dormant, so nothing saw them; they go at the end of the frame like any destroy.
        for (std::size_t i = 0; i < doc.objects.size(); ++i)
            if (doc.objects[i].parentIndex == ObjectSpec::NO_PARENT)
                world.Destroy(*made.objects[i].Get());
        return false;
    }
    for (std::size_t i = 0; i < doc.objects.size(); ++i)
        if (doc.objects[i].parentIndex == ObjectSpec::NO_PARENT) roots.push_back(made.objects[i]);
    return true;
}
}  // namespace

bool BuildDocument(World& world, const SceneDocument& doc, Transform* parent,
                   std::vector<Ref<GameObject>>& roots, std::vector<std::string>& errors) {
    // A parsed document has one index entry per object, as its ids are unique. The test compares
    // only counts: objects added later are noticed, but ids or parents changed in place are not,
    // so such a document needs IndexSceneDocument run again.
    if (doc.objectIndex.size() == doc.objects.size())
        return BuildIndexed(world, doc, parent, roots, errors);
    // The document is const and may be shared, so the index is made on a copy. That copy is made
    // anew on each call, so a document that is built often is better indexed beforehand.
    SceneDocument indexed = doc;  // put together in code rather than parsed
    IndexSceneDocument(indexed);
    return BuildIndexed(world, indexed, parent, roots, errors);
}

// Gives the new root, or null after logging each problem.
GameObject* Prefab::Instantiate(World& world, Transform* parent) const {
    std::vector<Ref<GameObject>> roots;
    std::vector<std::string> errors;
    if (!BuildDocument(world, *doc_, parent, roots, errors) || roots.empty()) {
        for (const std::string& e : errors) Log::Error("prefab", e);
        return nullptr;
    }
    // The prefab loader accepts only documents with a single root, so the front one stands for the
    // whole instance.
    GameObject* root = roots.front().Get();
    // Under a dormant parent (a scene being built) it comes alive with that tree.
    if (!parent || !parent->gameObject().isDormant()) world.BringToLife(*root);
    return root;
}

// ReadInstance depends on this loader: parsing a file that contains an instance asks the store for
// a Prefab, which comes back here and parses the next file.
void RegisterSceneAssetLoaders() {
    AssetStore::Global().RegisterLoader<Prefab>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!AssetStore::ReadFile(fullPath, text, error)) return nullptr;
            std::vector<std::string> errors;
            // Cuts the root folder and its slash, so "assets/prefabs/Hero.json" under the root
            // "assets" becomes "prefabs/Hero.json". The cycle check compares against exactly this
            // form.
            const std::string shown = fullPath.substr(AssetStore::Global().root().size() + 1);
            auto doc = ParseSceneDocument(text, shown, errors);
            if (!doc) {
                error.clear();
                // The store takes a single error string, so the problems are joined with "; ".
                for (const std::string& e : errors) error += (error.empty() ? "" : "; ") + e;
                return nullptr;
            }
            std::size_t roots = 0;
            for (const ObjectSpec& o : doc->objects) roots += o.parent.empty() ? 1 : 0;
            // ReadInstance gives the bare instance id to each object without a parent, so a second
            // root would produce a duplicate id, and a prefab with no objects would have no front
            // element to read.
            if (roots != 1) {
                error = shown + ": a prefab needs exactly one root object, found " +
                        std::to_string(roots);
                return nullptr;
            }
            return std::make_shared<Prefab>(doc);
        });
}

}  // namespace engine
