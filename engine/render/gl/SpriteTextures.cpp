#include "engine/render/gl/SpriteTextures.h"

#include <epoxy/gl.h>

#include "engine/render/gl/Stb.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {
// Mip levels below a sixteenth would blend neighbouring cells of a sheet of 128-pixel cells
// into each other; icons are never drawn that small anyway.
constexpr GLint MAX_MIP_LEVEL = 4;
}  // namespace

bool ReadRgba(const std::string& path, RgbaImage& out, std::string& error) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = "cannot read the image '" + path + "': " + (why ? why : "unknown error");
        return false;
    }
    const std::size_t count =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    return true;
}

bool ReadPremultipliedRgba(const std::string& path, RgbaImage& out, std::string& error) {
    if (!ReadRgba(path, out, error)) return false;
    const std::size_t count = out.pixels.size();
    for (std::size_t i = 0; i < count; i += 4) {
        const unsigned a = out.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            out.pixels[i + c] = static_cast<unsigned char>((out.pixels[i + c] * a + 127) / 255);
    }
    return true;
}

SpriteTextures::~SpriteTextures() {
    for (auto& [name, texture] : textures_)
        if (texture.id) glDeleteTextures(1, &texture.id);
}

const SpriteTextures::Texture* SpriteTextures::Get(const std::string& textureName) {
    if (auto it = textures_.find(textureName); it != textures_.end())
        return it->second.id ? &it->second : nullptr;
    Texture& texture = textures_[textureName];
    if (textureName.empty()) {
        Log::Error("ui", "a sprite's atlas names no \"texture\": drawn as a plain rectangle");
        return nullptr;
    }
    RgbaImage image;
    std::string error;
    const std::string file = AssetStore::Global().FullPath(textureName, error);
    if (file.empty() || !ReadPremultipliedRgba(file, image, error)) {
        Log::Error("ui",
                   "sprites of '" + textureName + "' are drawn as plain rectangles: " + error);
        return nullptr;
    }
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // RGBA rows are whole words
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, MAX_MIP_LEVEL);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Icons are drawn smaller than their cells: mipmaps keep them smooth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    return &texture;
}

const Sprite* SpriteTextures::Resolve(const Image& image) {
    if (const auto& given = image.sprite()) return given.get();
    const std::string& spriteName = image.spriteName();
    if (spriteName.empty()) return nullptr;
    const std::string& atlasName = image.atlasName();
    auto it = atlases_.find(atlasName);
    if (it == atlases_.end()) {
        it = atlases_.try_emplace(atlasName).first;
        const std::string where = "image '" + image.gameObject().name() + "'";
        if (atlasName.empty()) {
            Log::Error("ui", where + " names the sprite '" + spriteName + "' but no \"atlas\"");
        } else {
            std::string error;
            it->second.atlas = AssetStore::Global().Load<SpriteAtlas>(atlasName, error);
            if (!it->second.atlas)
                Log::Error("ui", where + ": cannot load the atlas '" + atlasName + "': " + error);
        }
    }
    Atlas& entry = it->second;
    if (!entry.atlas) return nullptr;
    // The atlas holds the sprite, so the pointer outlives this copy of the handle.
    if (const std::shared_ptr<Sprite> sprite = entry.atlas->GetSprite(spriteName))
        return sprite.get();
    if (entry.missing.find(spriteName) == entry.missing.end()) {
        entry.missing.emplace(spriteName);
        Log::Error("ui", "image '" + image.gameObject().name() + "': the atlas '" + atlasName +
                             "' has no sprite '" + spriteName + "'");
    }
    return nullptr;
}

}  // namespace engine
