/*
 * Loads assets by relative path and type, and keeps each loaded one in a cache shared by all
 * callers. Load checks the path, looks in the cache, and on a miss runs the loader registered for
 * the type, then stores the result under path and type together, so one file can be cached once
 * per type. One mutex guards the root, the loaders and the cache, and is released while a loader
 * runs. Failures come back as null, false or an empty string, with the reason in `error` where the
 * call takes one.
 */
#include "engine/assets/Assets.h"

#include <optional>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Paths in data are relative and stay inside the assets folder.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // `<=` lets a trailing slash be seen: for "a/" the second pass starts at 2, the size, finds an
    // empty part and rejects the path. For "a/b" start becomes 4, past the size of 3, and the loop
    // ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

AssetStore::AssetStore() {
    RegisterLoader<TextAsset>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const Asset> {
            std::string text;
            if (!ReadFile(fullPath, text, error)) return nullptr;
            return std::make_shared<TextAsset>(std::move(text));
        });
}

AssetStore& AssetStore::Global() {
    static AssetStore store;
    return store;
}

void AssetStore::SetRoot(std::string root) {
    std::lock_guard lock(mutex_);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Cache keys hold relative paths, so under a new root the same key would name another file.
    if (root != root_) cache_.clear();
    root_ = std::move(root);
}

void AssetStore::RegisterLoader(std::type_index type, std::string kind, Loader loader) {
    std::lock_guard lock(mutex_);
    loaders_.insert_or_assign(type, Kind{std::move(kind), std::move(loader)});
}

std::shared_ptr<const Asset> AssetStore::Load(std::string_view path, std::type_index type,
                                              std::string& error) {
    // Copied out under the lock, since RegisterLoader may replace the entry while the loader runs.
    Loader loader;
    std::string fullPath;
    {
        std::lock_guard lock(mutex_);
        auto kind = loaders_.find(type);
        if (kind == loaders_.end()) {
            error = "no loader for this kind of asset ('" + std::string(path) + "')";
            return nullptr;
        }
        if (!CheckPath(path, error)) return nullptr;
        auto hit = cache_.find({std::string(path), type});
        if (hit != cache_.end()) return hit->second;
        loader = kind->second.loader;
        fullPath = root_ + "/" + std::string(path);
    }
    // Load outside the lock: a loader may load other assets (a prefab its controllers).
    std::shared_ptr<const Asset> asset = loader(fullPath, error);
    if (!asset) {
        if (error.empty()) error = "cannot load '" + std::string(path) + "'";
        return nullptr;
    }
    const_cast<Asset&>(*asset).SetAssetPath(std::string(path));
    std::lock_guard lock(mutex_);
    // Two threads can miss and load the same asset at once; the first to insert wins and the other
    // returns that one, dropping its own.
    return cache_.try_emplace({std::string(path), type}, asset).first->second;
}

bool AssetStore::Preload(std::string_view path, std::string_view kind) {
    std::optional<std::type_index> type;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [index, entry] : loaders_)
            if (entry.name == kind) type = index;
    }
    // Load takes the mutex itself, so the search above must have released it.
    std::string error;
    return type && Load(path, *type, error) != nullptr;
}

bool AssetStore::CheckPath(std::string_view path, std::string& error) {
    if (SafeRelative(path)) return true;
    error = "asset path '" + std::string(path) +
            "' must be relative to the assets folder, without '..'";
    return false;
}

std::string AssetStore::FullPath(std::string_view path, std::string& error) {
    if (!CheckPath(path, error)) return {};
    std::lock_guard lock(mutex_);
    return root_ + "/" + std::string(path);
}

void AssetStore::Clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

bool AssetStore::ReadFile(const std::string& fullPath, std::string& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot read '" + fullPath + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    // An empty file sets the failbit on `buffer`, but still gives empty text and true.
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

}  // namespace engine
