#pragma once
// Image: a sprite drawn in the widget's rect, tinted by a colour. The sprite is given either
// directly or by name (sprite name + atlas name) for the front end to resolve. With
// raycastTarget set (the default) it blocks presses to whatever lies behind it.
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

class Image : public Widget {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Image");
        t.AddField("color", &Image::color_);
        t.AddField("sprite", &Image::spriteName_);
        t.AddField("atlas", &Image::atlasName_);
    }

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    const std::string& spriteName() const { return spriteName_; }
    const std::string& atlasName() const { return atlasName_; }
    void SetSpriteName(std::string sprite, std::string atlas = {}) {
        spriteName_ = std::move(sprite);
        atlasName_ = std::move(atlas);
    }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    std::shared_ptr<Sprite> sprite_;
    std::string spriteName_;
    std::string atlasName_;
    Color color_;
};

}  // namespace engine
