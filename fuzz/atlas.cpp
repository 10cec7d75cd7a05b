// Atlases: the input is an atlas file, read through the asset store as scenes name atlases.
// A sprite's texture is read from the assets folder later, so an atlas that loads must name
// it by a safe asset path.
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/ui/Sprite.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("atlas");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteAsset("atlases/fuzz.json", fuzz::Text(data, size));
    engine::AssetStore& store = engine::AssetStore::Global();
    store.Clear();
    std::string error;
    auto atlas = store.Load<engine::SpriteAtlas>("atlases/fuzz.json", error);
    if (!atlas) return 0;
    // The atlas does not list its sprites: find them by the names in the file.
    const auto json = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) return 0;
    for (const auto& entry : json["sprites"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        const auto sprite = atlas->GetSprite(entry["name"].get<std::string>());
        if (!sprite) continue;
        const std::string& texture = sprite->textureName();
        if (!texture.empty() && store.FullPath(texture, error).empty()) {
            std::fprintf(stderr, "fuzz: the atlas loaded with texture '%s': %s\n", texture.c_str(),
                         error.c_str());
            std::abort();
        }
    }
    return 0;
}
