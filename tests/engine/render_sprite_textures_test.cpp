// The UI renderer's sprite side without a GL context: reading an image into premultiplied
// RGBA, and finding the sprite an Image shows (given, or named by sprite and atlas) with each
// failure logged once. Skipped where the window's front end is not built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef SNAPROPE_TEST_IMAGES
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/render/gl/SpriteTextures.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small image files into the temp folder, feeds them to the image readers, and asks
// SpriteTextures for sprites under an asset root that the test sets first. PNGs are strung
// together from a signature and checksummed chunks, so a broken one can differ from the good one
// in a single place. The asset root is global, so it stays set until another test replaces it.
// Failures are checked by their log text, where counting the matches tells a message logged once
// from one repeated on every frame. Without SNAPROPE_TEST_IMAGES only a skipped test is built.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(render_SpriteTextures, AnUnreadableImageIsRefusedNamingTheFile) {
    const fs::path dir = fs::temp_directory_path() / "snaprope-sprite-textures";
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is read. One path has no file at all and the other has a file of the wrong kind;
    // both errors must name the path.
    std::ofstream(dir / "not-a.png") << "plain text, not an image";
    for (const fs::path& path : {dir / "missing.png", dir / "not-a.png"}) {
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(ReadPremultipliedRgba(path.string(), image, error)) << path;
        EXPECT_THAT(error, testing::HasSubstr(path.string()));
    }
}

// PNG files made byte by byte: the signature, then chunks of length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
    // PNG stores its numbers with the highest byte first, whatever the machine's own order: 13
    // becomes 00 00 00 0D. Each cast keeps only the low eight bits of the shifted value.
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::uint32_t crc = 0xffffffffu;
    // The checksum covers the type and the data but not the length, so a length can be changed
    // later without spoiling it.
    for (char c : type + data) {
        // Going through unsigned char stops bytes above 0x7F from being sign-extended and setting
        // the upper bits of the checksum.
        crc ^= static_cast<unsigned char>(c);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The length counts the data alone, without type or checksum, and the checksum is stored
    // inverted.
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(~crc);
}

// Takes any size, including zero and absurd ones, because the refusal tests need headers that are
// well formed but unacceptable.
std::string Header(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>(v >> shift);
    // The length is given because the literal holds zero bytes, at the first of which a plain C
    // string would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    return PngChunk("IHDR", ihdr);
}

// The hex escape ends at the P, which is no hex digit, so this is eight bytes.
const std::string PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);
// One RGBA pixel (10, 20, 30, 255) after filter byte 0, deflated.
const std::string PIXEL_DATA("\x78\x9c\x63\xe0\x12\x91\xfb\x0f\x00\x01\xa4\x01\x3c", 13);

// Binary mode keeps newline bytes in the image from being translated on Windows. An existing file
// is replaced, and the stream is closed before the path is returned.
std::string WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// The good file from which most of the broken ones below are varied: if this were refused too,
// their refusals would prove nothing.
TEST(render_SpriteTextures, AWellFormedPngReads) {
    const fs::path dir = fs::temp_directory_path() / "snaprope-png";
    fs::create_directories(dir);
    const std::string path =
        WriteBytes(dir / "ok.png", PNG_SIGNATURE + Header(1, 1) + PngChunk("IDAT", PIXEL_DATA) +
                                       PngChunk("IEND", ""));
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(ReadRgba(path, image, error)) << error;
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    // The filter byte at the start of the row is gone, leaving the four bytes of the pixel.
    EXPECT_THAT(image.pixels, testing::ElementsAre(10, 20, 30, 255));
}

// Broken or odd files are refused before stb sees them. An empty IDAT first is legal PNG, but
// stb copies it from a null buffer (undefined behaviour the sanitizers report).
TEST(render_SpriteTextures, BrokenImagesAreRefusedBeforeDecoding) {
    const fs::path dir = fs::temp_directory_path() / "snaprope-bad-png";
    fs::create_directories(dir);
    const std::string idat = PngChunk("IDAT", PIXEL_DATA), iend = PngChunk("IEND", "");
    std::string lengthTooLarge = PngChunk("IDAT", PIXEL_DATA);
    // Sets the top byte of the length, making it more than 2^31. A reader that took it as a signed
    // number, or added it to an offset in 32 bits, could miss that it runs past the end.
    lengthTooLarge[0] = '\x90';
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // Each expected text is the reason alone. The chunk cut at 15 bytes keeps its length and type,
    // 8 bytes, and 7 of its 13 data bytes, so it breaks off inside the data.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"the signature alone", PNG_SIGNATURE, "the PNG is cut short (no IEND chunk)"},
        {"no IEND", PNG_SIGNATURE + Header(1, 1) + idat, "the PNG is cut short (no IEND chunk)"},
        {"a chunk cut short", PNG_SIGNATURE + Header(1, 1) + idat.substr(0, 15),
         "the PNG is cut short in its IDAT chunk"},
        {"a length past 2^31", PNG_SIGNATURE + Header(1, 1) + lengthTooLarge + iend,
         "the PNG is cut short in its IDAT chunk"},
        {"data before the header", PNG_SIGNATURE + idat + Header(1, 1) + iend,
         "the PNG does not start with its header"},
        {"no width", PNG_SIGNATURE + Header(0, 1) + idat + iend, "the image has no pixels (0x1)"},
        {"an absurd size", PNG_SIGNATURE + Header(100000, 100000) + idat + iend,
         "the image is 100000x100000, larger than 8192 pixels a side"},
        {"an empty first IDAT", PNG_SIGNATURE + Header(1, 1) + PngChunk("IDAT", "") + idat + iend,
         "the PNG has an empty IDAT chunk"},
        {"no image data", PNG_SIGNATURE + Header(1, 1) + iend, "the PNG has no image data"},
        {"a TGA of absurd size",
         std::string("\0\0\2\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20\x28", 18) + "1234",
         "the image is 65535x65535, larger than 8192 pixels a side"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteBytes(dir / "bad.png", c.bytes);
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(ReadRgba(path, image, error)) << c.what;
        // The whole message is compared, so a file refused for another reason than its own fails
        // the case.
        EXPECT_EQ(error, "cannot read the image '" + path + "': " + c.expected) << c.what;
    }
}

// An atlas made in code may name any texture: the path check still keeps it inside the
// assets folder (refused before any GL call, so no context is needed here).
TEST(render_SpriteTextures, ATextureOutsideTheAssetsFolderIsRefused) {
    const fs::path dir = fs::temp_directory_path() / "snaprope-sprite-outside";
    fs::create_directories(dir / "assets");
    {
        // A real 1x1 TGA beside the assets folder, so only the path check can refuse it.
        const unsigned char tga[22] = {0, 0, 2, 0, 0, 0,  0,    0, 0, 0, 0,
                                       0, 1, 0, 1, 0, 32, 0x28, 1, 2, 3, 255};
        std::ofstream(dir / "evil.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(tga), sizeof tga);
    }
    // With the root one level down, "../evil.tga" names the real file written above.
    AssetStore::Global().SetRoot((dir / "assets").string());
    LogCapture log;
    SpriteTextures sprites;
    EXPECT_EQ(sprites.Get("../evil.tga"), nullptr);
    EXPECT_THAT(log.text(), testing::HasSubstr("asset path '../evil.tga' must be relative to the "
                                               "assets folder, without '..'"));
}

TEST(render_SpriteTextures, ColourIsPremultipliedByAlphaOnLoad) {
    // A 2x1 image through the real loader: an opaque pixel keeps its colour, a half-transparent
    // one is scaled by its alpha. Written as an uncompressed 32-bit TGA, which stb_image reads
    // like the PNGs.
    const fs::path path = fs::temp_directory_path() / "snaprope-premultiply.tga";
    {
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
        const unsigned char pixels[8] = {40, 120, 200, 255, 200, 100, 0, 128};  // BGRA, top-down
        // Closed at the end of this block, so the bytes are flushed before the loader opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
    }
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(ReadPremultipliedRgba(path.string(), image, error)) << error;
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    // The file's blue-first order comes back as red first. The second pixel becomes 0, 100, 200
    // with alpha 128, and scaling gives 100 * 128 / 255 = 50 and 200 * 128 / 255 = 100; alpha
    // itself is not scaled.
    EXPECT_THAT(image.pixels, testing::ElementsAre(200, 120, 40, 255, 0, 50, 100, 128));
}

TEST(render_SpriteTextures, AnImageShowsItsOwnSpriteElseTheOneItsNamesGiveAndEachFailureLogsOnce) {
    const fs::path root = fs::temp_directory_path() / "snaprope-sprite-resolve";
    fs::create_directories(root / "atlases");
    // Only the atlas is written, no texture: resolving a sprite needs just its name, texture name
    // and rect.
    std::ofstream(root / "atlases" / "fruit.json")
        << R"({"texture": "textures/fruit.png", "sprites": [{"name": "Pear", "rect": [128, 0, 128, 128]}]})";
    AssetStore::Global().SetRoot(root.string());
    // The atlases are loaded through the asset store, so the root and the loaders have to be in
    // place before the first Resolve.
    RegisterEngineAssetLoaders();

    World world;
    const auto image = [&](const char* name, const char* sprite, const char* atlas) -> Image& {
        Image& i = world.CreateObject(name).AddComponent<Image>();
        i.SetSpriteName(sprite, atlas);
        return i;
    };
    Image& given = image("given", "Pear", "atlases/fruit.json");
    // Has names that would resolve as well, so the loop can show which of the two wins.
    given.SetSprite(std::make_shared<Sprite>("Plum", "textures/other.png", Rect{}));
    Image& named = image("named", "Pear", "atlases/fruit.json");
    Image& plain = image("plain", "", "");
    Image& unknownSprite = image("unknownSprite", "Fig", "atlases/fruit.json");
    Image& unknownAtlas = image("unknownAtlas", "Pear", "atlases/none.json");
    Image& noAtlas = image("noAtlas", "Pear", "");

    LogCapture log;
    SpriteTextures sprites;
    // Three rounds stand for three drawn frames: a failure logged on each would be counted three
    // times below.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(sprites.Resolve(given), given.sprite().get())
            << "the sprite given wins over names";
        const Sprite* pear = sprites.Resolve(named);
        ASSERT_NE(pear, nullptr);
        EXPECT_EQ(pear->name(), "Pear");
        EXPECT_EQ(pear->textureName(), "textures/fruit.png");
        // The atlas gives a rect as position and size, here x 128, y 0 and 128 by 128.
        EXPECT_EQ(pear->rect(), Rect::FromPositionSize({128, 0}, {128, 128}));
        EXPECT_EQ(sprites.Resolve(plain), nullptr) << "a panel: no sprite, no complaint";
        EXPECT_EQ(sprites.Resolve(unknownSprite), nullptr);
        EXPECT_EQ(sprites.Resolve(unknownAtlas), nullptr);
        EXPECT_EQ(sprites.Resolve(noAtlas), nullptr);
    }
    const std::string& text = log.text();
    EXPECT_EQ(
        Count(text, "image 'unknownSprite': the atlas 'atlases/fruit.json' has no sprite 'Fig'"),
        1u)
        << text;
    EXPECT_EQ(Count(text, "image 'unknownAtlas': cannot load the atlas 'atlases/none.json'"), 1u)
        << text;
    EXPECT_EQ(Count(text, "image 'noAtlas' names the sprite 'Pear' but no \"atlas\""), 1u) << text;
    // The three errors counted above are all there is, so the given, named and plain images logged
    // none.
    EXPECT_EQ(Count(text, "error: "), 3u) << text;
}

#else

// Reports a skip in place of the tests above, so their absence shows in the results.
TEST(render_SpriteTextures, NeedsTheWindowsFrontEnd) {
    GTEST_SKIP() << "the window's front end is not built";
}

#endif
