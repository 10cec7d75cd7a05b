#pragma once
// The UI renderer's sprite textures. An atlas names its image by a path under the assets
// folder (`Sprite::textureName()`, e.g. "textures/mission_icons.png"); the image is read with
// stb_image the first time a sprite of it is drawn, premultiplied by alpha and uploaded once
// as an RGBA texture. Images that name their sprite by sprite + atlas name get it from the
// asset store, once. What cannot be found is logged once and answers none from then on, so
// the caller draws its plain rectangle and a steady frame allocates nothing.
//
// Get and destruction need the GL context current.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Image;
class Sprite;
class SpriteAtlas;

// An image in memory: RGBA rows top-down. The UI's sheets are premultiplied by alpha (so
// linear filtering and mipmaps blend edges into transparency without dark fringes).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads a PNG (or any other format stb_image reads); false with `error` naming the file. The
// bytes are checked before stb sees them: empty or cut-short files, images without pixels or
// over 8192 pixels a side, and PNGs with an empty IDAT chunk are refused.
bool ReadPremultipliedRgba(const std::string& path, RgbaImage& out, std::string& error);
// The same image as it is in the file (the scene's textures are not premultiplied).
bool ReadRgba(const std::string& path, RgbaImage& out, std::string& error);

class SpriteTextures {
public:
    struct Texture {
        unsigned id = 0;  // 0: the file could not be loaded
        Vec2 size{0.0f};
    };

    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture of that name (a path under the asset store's root), loaded on first use;
    // nullptr when it cannot be.
    const Texture* Get(const std::string& textureName);
    // The sprite an image shows: the one given to it, else the one its sprite and atlas names
    // give; nullptr when it has none. The atlas keeps the sprite alive.
    const Sprite* Resolve(const Image& image);

private:
    struct Atlas {
        std::shared_ptr<const SpriteAtlas> atlas;    // none when it failed to load
        std::set<std::string, std::less<>> missing;  // sprite names already reported
    };
    std::unordered_map<std::string, Texture> textures_;
    std::map<std::string, Atlas, std::less<>> atlases_;
};

}  // namespace engine
