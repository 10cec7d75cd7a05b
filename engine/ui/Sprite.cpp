/*
 * Turns an atlas file's JSON text into named sprites and finds them again by name. Parse checks
 * the top-level keys, then the texture path, then the sprites in list order, and returns at the
 * first fault with `error` naming the spot. The atlas is a local until the end, so a fault in a
 * late entry never hands out a partly filled one. All its sprites share the one texture path.
 */
#include "engine/ui/Sprite.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/serial/JsonRead.h"

namespace engine {

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    // Nulls are dropped, so a null from GetSprite can only mean that the name is absent.
    if (!sprite) return;
    const std::string key = sprite->name();
    sprites_[key] = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view text, const std::string& source,
                                                std::string& error) {
    nlohmann::json j;
    const JsonParse parsed = ParseJson(text, j);
    if (parsed == JsonParse::TooDeep) {
        error = JsonTooDeepError("atlas " + source);
        return nullptr;
    }
    if (parsed != JsonParse::Ok || !j.is_object()) {
        error = source + ": not a JSON object";
        return nullptr;
    }
    // Every member is checked before use: a wrong type would otherwise throw out of the loader.
    const std::string at = "atlas " + source;
    // Unknown keys are refused, so a misspelt "sprite" is reported instead of being ignored.
    for (const auto& [key, value] : j.items()) {
        if (key != "texture" && key != "sprites") {
            error = at + ": unknown key '" + key + "'";
            return nullptr;
        }
    }
    std::string texture;
    // The texture may be missing or empty; the sprites then carry an empty path, and only a
    // non-empty one goes through CheckPath.
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) {
            error = at + ": 'texture' must be text";
            return nullptr;
        }
        texture = j["texture"].get<std::string>();
        std::string pathError;
        if (!texture.empty() && !AssetStore::CheckPath(texture, pathError)) {
            error = at + ": 'texture': " + pathError;
            return nullptr;
        }
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = at + ": 'sprites' must be a list";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>(source);
    for (std::size_t i = 0; i < j["sprites"].size(); ++i) {
        const auto& s = j["sprites"][i];
        const std::string where = at + ": sprites[" + std::to_string(i) + "]";
        if (!s.is_object()) {
            error = where + ": a sprite must be an object";
            return nullptr;
        }
        for (const auto& [key, value] : s.items()) {
            if (key != "name" && key != "rect") {
                error = where + ": unknown key '" + key + "'";
                return nullptr;
            }
        }
        if (!s.contains("name") || !s["name"].is_string() ||
            s["name"].get_ref<const std::string&>().empty()) {
            error = where + ": 'name' must be non-empty text";
            return nullptr;
        }
        Rect rect{};
        if (s.contains("rect")) {
            const auto& r = s["rect"];
            float v[4] = {};
            // `ok` guards the indexing: r[k] is read only once r is known to be an array of four.
            // The range is tested as a double before narrowing, because converting 1e39 to float
            // would be undefined. [0, 0, 64, -1] fails at k = 3.
            bool ok = r.is_array() && r.size() == 4;
            for (std::size_t k = 0; ok && k < 4; ++k) {
                // Pixels: whole or not, never negative, and within float range.
                ok = r[k].is_number() && r[k].get<double>() >= 0.0 &&
                     r[k].get<double>() <= static_cast<double>(std::numeric_limits<float>::max());
                if (ok) v[k] = r[k].get<float>();
            }
            if (!ok) {
                error = where + ": 'rect' must be [x, y, width, height], none of them negative";
                return nullptr;
            }
            rect = Rect::FromPositionSize({v[0], v[1]}, {v[2], v[3]});
        }
        // A repeated name is no error: two entries called "0" leave one sprite, the later.
        atlas->Add(std::make_shared<Sprite>(s["name"].get<std::string>(), texture, rect));
    }
    return atlas;
}

}  // namespace engine
