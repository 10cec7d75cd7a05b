#include "engine/ui/Sprite.h"

#include <nlohmann/json.hpp>

namespace engine {

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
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
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = source + ": not a JSON object";
        return nullptr;
    }
    const std::string texture = j.value("texture", std::string());
    auto atlas = std::make_shared<SpriteAtlas>(source);
    if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = source + ": expected \"sprites\": [...]";
        return nullptr;
    }
    for (std::size_t i = 0; i < j["sprites"].size(); ++i) {
        const auto& s = j["sprites"][i];
        const std::string at = source + ": sprites[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = at + ": a sprite needs a \"name\"";
            return nullptr;
        }
        Rect rect{};
        if (s.contains("rect")) {
            const auto& r = s["rect"];
            if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() ||
                !r[2].is_number() || !r[3].is_number()) {
                error = at + ": \"rect\" must be [x, y, width, height]";
                return nullptr;
            }
            rect = Rect::FromPositionSize({r[0].get<float>(), r[1].get<float>()},
                                          {r[2].get<float>(), r[3].get<float>()});
        }
        atlas->Add(std::make_shared<Sprite>(s["name"].get<std::string>(), texture, rect));
    }
    return atlas;
}

}  // namespace engine
