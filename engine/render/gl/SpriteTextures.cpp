/*
 * Turns image files into pixels and GL textures, and finds the sprite that a UI image should show.
 * File bytes are checked first, then decoded by stb to RGBA, then premultiplied, and Get uploads
 * the result. Resolve works separately from this: it goes from an image to its sprite, loading the
 * atlas by name when needed. Both Get and Resolve cache failures along with successes, so a
 * missing file is neither read nor logged again on later calls. Get's uploads and the destructor
 * need a current GL context.
 */
#include "engine/render/gl/SpriteTextures.h"

#include <algorithm>
#include <cstdint>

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

namespace {

// Larger than any texture a phone would take; a header claiming more is broken or hostile
// (stb would try to allocate it before finding the data missing).
constexpr std::uint32_t MAX_IMAGE_SIDE = 8192;
// This also keeps the byte count within an int, which is what stb takes as a length.
constexpr std::size_t MAX_IMAGE_FILE_BYTES = 64u << 20;

// PNG stores its numbers high byte first: 00 00 01 00 reads as 256. Each byte is widened to
// unsigned before the shift, so a top byte of 0x80 or more cannot run into a sign bit.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Zero is tested first, so 0x9000 is reported as having no pixels rather than as too large. Call
// it only for a size already found bad.
std::string SizeError(std::uint32_t width, std::uint32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0) return "the image has no pixels (" + size + ")";
    return "the image is " + size + ", larger than " + std::to_string(MAX_IMAGE_SIDE) +
           " pixels a side";
}

// Walks a PNG's chunks before stb sees them: every chunk whole, IHDR first with a sane size,
// and no empty IDAT (stb copies an empty first IDAT from a null buffer).
std::string CheckPng(const unsigned char* data, std::size_t size) {
    // The caller has matched the eight signature bytes, so `size` is at least 8 and the
    // subtraction below cannot wrap.
    std::size_t at = 8;  // past the signature
    bool sawData = false;
    for (int index = 0;; ++index) {
        // A chunk takes 12 bytes besides its body: four each for length, type and checksum.
        if (size - at < 12) return "the PNG is cut short (no IEND chunk)";
        const std::uint32_t length = BigEndian32(data + at);
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        // The length is compared with what is left instead of being added to `at`, so a huge value
        // cannot overflow. 0x7fffffff is the largest length the PNG format allows.
        if (length > 0x7fffffffu || length > size - at - 12)
            return "the PNG is cut short in its " + type + " chunk";
        const unsigned char* body = data + at + 8;
        if (index == 0) {
            if (type != "IHDR" || length != 13) return "the PNG does not start with its header";
            const std::uint32_t width = BigEndian32(body), height = BigEndian32(body + 4);
            if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
                return SizeError(width, height);
        }
        if (type == "IDAT") {
            if (length == 0) return "the PNG has an empty IDAT chunk";
            sawData = true;
        }
        if (type == "IEND") return sawData ? std::string() : "the PNG has no image data";
        // Passing this point means the whole chunk fits, so `at` never exceeds `size`. A header
        // chunk of 13 bytes moves it from 8 to 33. Each step is at least 12 bytes, so the loop
        // ends at IEND or at the end of the data.
        at += 12 + std::size_t{length};
    }
}

// What is wrong with an image file's bytes before decoding, or nothing.
std::string CheckImageBytes(const std::string& bytes) {
    if (bytes.empty()) return "the file is empty";
    if (bytes.size() > MAX_IMAGE_FILE_BYTES) return "the file is larger than 64 MB";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    static constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A file shorter than the signature skips the comparison, which would otherwise read past its
    // end.
    if (bytes.size() >= 8 && std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, data))
        return CheckPng(data, bytes.size());
    // Other formats stb reads: the header's size, read without decoding anything.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels)) {
        const char* why = stbi_failure_reason();
        return why ? why : "not an image stb_image reads";
    }
    // Negative sizes become 0 before the cast, so they are reported as no pixels and not as a huge
    // number.
    const auto w = static_cast<std::uint32_t>(std::max(width, 0));
    const auto h = static_cast<std::uint32_t>(std::max(height, 0));
    if (w == 0 || h == 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return SizeError(w, h);
    return {};
}

}  // namespace

// On failure `error` is set and `out` keeps what it held, since it is written only after decoding
// has succeeded.
bool ReadRgba(const std::string& path, RgbaImage& out, std::string& error) {
    std::string bytes;
    if (!AssetStore::ReadFile(path, bytes, error)) return false;
    const auto fail = [&](const std::string& why) {
        error = "cannot read the image '" + path + "': " + why;
        return false;
    };
    if (std::string why = CheckImageBytes(bytes); !why.empty()) return fail(why);
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used further.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return fail(why ? why : "unknown error");
    }
    // Widened before multiplying. The largest accepted image, 8192 by 8192, comes to 268435456
    // bytes.
    const std::size_t count =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    return true;
}

// Scales each colour by its alpha, so that filtering does not bleed the colour of transparent
// pixels into visible edges. Adding 127 rounds to nearest: colour 201 at alpha 128 gives 25855 /
// 255 = 101, where plain division would give 100. Alpha 255 leaves a colour unchanged and alpha 0
// makes it black.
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

// Returns nullptr when there is no texture to use, and the caller is expected to draw a plain
// rectangle.
const SpriteTextures::Texture* SpriteTextures::Get(const std::string& textureName) {
    if (auto it = textures_.find(textureName); it != textures_.end())
        return it->second.id ? &it->second : nullptr;
    // The entry is made before loading, so each early return below leaves it with id 0, which the
    // lookup above treats as a known failure.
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
    // The alignment is global GL state, so the previous value is saved and put back for other
    // uploads.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // RGBA rows are whole words
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    // Set before generating, so that only levels 0 to 4 are built. At level 4 a 128-pixel cell is
    // 8 pixels wide.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, MAX_MIP_LEVEL);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Icons are drawn smaller than their cells: mipmaps keep them smooth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, filtering at the sheet's border would mix in pixels from the opposite
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    return &texture;
}

// A sprite set directly on the image wins over the atlas and sprite names. The result is a
// borrowed pointer, or nullptr when no sprite is named or the lookup fails.
const Sprite* SpriteTextures::Resolve(const Image& image) {
    if (const auto& given = image.sprite()) return given.get();
    const std::string& spriteName = image.spriteName();
    if (spriteName.empty()) return nullptr;
    const std::string& atlasName = image.atlasName();
    auto it = atlases_.find(atlasName);
    if (it == atlases_.end()) {
        // Inserted before the load, so a failed atlas stays as an entry with a null handle. It is
        // logged once, under the name of the first image that asked for it.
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
    // The atlas is asked again on every call; `missing` only limits the message to one per sprite
    // name in each atlas.
    if (entry.missing.find(spriteName) == entry.missing.end()) {
        entry.missing.emplace(spriteName);
        Log::Error("ui", "image '" + image.gameObject().name() + "': the atlas '" + atlasName +
                             "' has no sprite '" + spriteName + "'");
    }
    return nullptr;
}

}  // namespace engine
