#pragma once
// Sprites: named regions of a texture, grouped in atlases. Plain assets shared by pointer;
// the front end loads the images behind them.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/Rect.h"

namespace engine {

class Sprite {
public:
    Sprite(std::string name, std::string textureName, Rect rect)
        : name_(std::move(name)), textureName_(std::move(textureName)), rect_(rect) {}

    const std::string& name() const { return name_; }
    const std::string& textureName() const { return textureName_; }
    // The region of the texture, in texture pixels.
    const Rect& rect() const { return rect_; }

private:
    std::string name_;
    std::string textureName_;
    Rect rect_;
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Adds or replaces the sprite of that name.
    void Add(std::shared_ptr<Sprite> sprite);
    // The sprite of that name, or none.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    std::size_t spriteCount() const { return sprites_.size(); }

private:
    std::string name_;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
