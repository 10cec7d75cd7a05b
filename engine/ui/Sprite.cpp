#include "engine/ui/Sprite.h"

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

}  // namespace engine
