/*
 * Supplies scenes from JSON files in two stages, so that the slow part can run off the main
 * thread. LoadList fills the list that Has searches. Prepare turns one scene's text into a
 * SceneDocument and loads its assets; Build takes that result and makes the objects in the world.
 * Problems come back as a single error string.
 */
#include "engine/content/SceneFiles.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/SceneDocument.h"
#include "engine/serial/JsonRead.h"

namespace engine {

namespace {
// The separator goes in only once there is text before it: "a" and "b" give "a; b".
std::string Join(const std::vector<std::string>& errors) {
    std::string out;
    for (const std::string& e : errors) out += (out.empty() ? "" : "; ") + e;
    return out;
}
}  // namespace

bool FileSceneSource::LoadList(std::string& error) {
    const std::string path = AssetStore::Global().root() + "/scenes/list.json";
    std::string text;
    if (!AssetStore::ReadFile(path, text, error)) return false;
    nlohmann::json j;
    const JsonParse parsed = ParseJson(text, j);
    if (parsed == JsonParse::TooDeep) {
        error = JsonTooDeepError("scenes/list.json");
        return false;
    }
    // The order matters: contains guards the lookup, since operator[] on a mutable object would
    // insert a missing key.
    if (parsed != JsonParse::Ok || !j.is_object() || !j.contains("scenes") ||
        !j["scenes"].is_array()) {
        error = "scenes/list.json: expected {\"scenes\": [\"Boot\", ...]}";
        return false;
    }
    // Gathered apart from names_, so a bad entry leaves the earlier list as it was.
    std::vector<std::string> names;
    for (const auto& n : j["scenes"]) {
        // The type test comes first because get throws on a non-string.
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = "scenes/list.json: every scene is a non-empty name";
            return false;
        }
        // A scene's file is an asset path like any other: it stays inside the assets folder.
        if (std::string pathError;
            !AssetStore::CheckPath(PathOf(n.get<std::string>()), pathError)) {
            error = "scenes/list.json: " + pathError;
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    if (names.empty()) {
        error = "scenes/list.json: the list is empty (the first scene is the boot scene)";
        return false;
    }
    names_ = std::move(names);
    return true;
}

bool FileSceneSource::Has(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// Does not consult names_, so an unlisted name is tried too.
SceneSource::Prepared FileSceneSource::Prepare(const std::string& name, std::string& error) const {
    std::string text;
    const std::string file = AssetStore::Global().FullPath(PathOf(name), error);
    if (file.empty() || !AssetStore::ReadFile(file, text, error)) return nullptr;
    std::vector<std::string> errors;
    auto doc = ParseSceneDocument(text, PathOf(name), errors);
    if (!doc)
        error = Join(errors);
    else
        PreloadAssets(*doc);  // off the main thread, so the build frame finds them loaded
    return doc;
}

bool FileSceneSource::Build(World& world, const std::string&, const Prepared& prepared,
                            std::string& error) const {
    // The cast is unchecked: prepared must be what Prepare returned, null included.
    const auto* doc = static_cast<const SceneDocument*>(prepared.get());
    if (!doc) {
        error = "nothing was prepared";
        return false;
    }
    std::vector<Ref<GameObject>> roots;  // the world collects them itself
    std::vector<std::string> errors;
    if (BuildDocument(world, *doc, nullptr, roots, errors)) return true;
    error = Join(errors);
    return false;
}

}  // namespace engine
