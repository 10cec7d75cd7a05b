#pragma once
// Sprites: named regions of a texture, grouped in atlases. Plain assets shared by pointer;
// the front end loads the images behind them.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/ui/Rect.h"

namespace engine {

class Sprite {
public:
    Sprite(std::string name, std::string textureName, Rect rect)
        : name_(std::move(name)), textureName_(std::move(textureName)), rect_(rect) {}

    const std::string& name() const { return name_; }
    // The texture's path under the assets folder.
    const std::string& textureName() const { return textureName_; }
    // The region of the texture, in texture pixels, y counted from the image's top row (as
    // image files store their rows).
    const Rect& rect() const { return rect_; }

private:
    std::string name_;
    std::string textureName_;
    Rect rect_;
};

// An atlas file (assets/atlases/*.json), its texture a path under the assets folder:
//   {"texture": "textures/icons.png", "sprites": [{"name": "0", "rect": [x, y, width, height]}]}
// The shipped sheets are drawn by scripts/make_icons.py from these files.
class SpriteAtlas final : public Asset {
public:
    static constexpr const char* ASSET_KIND = "atlas";
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
    // Reads an atlas file's text; nullptr with `error` naming the place when it is malformed.
    static std::shared_ptr<SpriteAtlas> Parse(std::string_view text, const std::string& source,
                                              std::string& error);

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
