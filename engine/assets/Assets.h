#pragma once
// Assets by path under the assets folder (text files, controllers, prefabs, clips...). Each
// asset type registers a loader once; loaded assets are shared and cached by path, so every
// scene that names the same catalogue or controller gets the same immutable object.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

// Base of every asset: knows the path it was loaded from (shown by the inspector).
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return path_; }
    void SetAssetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

// A text file, e.g. a catalogue.
class TextAsset final : public Asset {
public:
    static constexpr const char* ASSET_KIND = "text";
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class AssetStore {
public:
    // Loads the asset whose file is `fullPath`; nullptr and `error` on failure.
    using Loader = std::function<std::shared_ptr<const Asset>(const std::string& fullPath,
                                                              std::string& error)>;

    // The process-wide store (assets do not depend on any world).
    static AssetStore& Global();

    void SetRoot(std::string root);
    const std::string& root() const { return root_; }

    template <class A>
    void RegisterLoader(Loader loader) {
        RegisterLoader(std::type_index(typeid(A)), A::ASSET_KIND, std::move(loader));
    }
    void RegisterLoader(std::type_index type, std::string kind, Loader loader);

    // The asset at `path` (relative to the root; '/'-separated; no "..", no absolute paths).
    // Thread-safe: background scene loads call it.
    std::shared_ptr<const Asset> Load(std::string_view path, std::type_index type,
                                      std::string& error);
    template <class A>
    std::shared_ptr<const A> Load(std::string_view path, std::string& error) {
        return std::static_pointer_cast<const A>(Load(path, std::type_index(typeid(A)), error));
    }
    // Loads the asset at `path` as the kind named `kind` (a loader's ASSET_KIND) into the cache,
    // so that a later Load finds it there: background scene loads warm what a scene's fields
    // name. False when no loader has that kind or the asset cannot be had (the Load that needs
    // it reports why). Thread-safe.
    bool Preload(std::string_view path, std::string_view kind);
    // Drops the cache (tests, and the validator between files).
    void Clear();

    // Every asset path in data goes through this one check: relative to the root,
    // '/'-separated, no "." or ".." parts. False with `error` saying so.
    static bool CheckPath(std::string_view path, std::string& error);

    // The file behind `path` (checked as for Load), for assets that a back end reads itself
    // (the window's textures); empty with `error` when the path is not a safe one.
    std::string FullPath(std::string_view path, std::string& error);

    // Reads a whole file; false with `error` naming the path when it cannot be read.
    static bool ReadFile(const std::string& fullPath, std::string& out, std::string& error);

private:
    AssetStore();
    struct Kind {
        std::string name;
        Loader loader;
    };
    std::mutex mutex_;
    std::string root_;
    std::map<std::type_index, Kind> loaders_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<const Asset>> cache_;
};

}  // namespace engine
