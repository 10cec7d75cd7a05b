// Atlas files: sprites by name with their rectangles, and a clear error naming the atlas and
// the member for every malformed one (a wrong type used to throw out of the loader).
#include <gtest/gtest.h>

#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

// Checks the atlas parser on JSON text held in the tests. Parse gives back an atlas, or null with
// the reason in the caller's error string. One test reads a valid atlas and looks its sprites up
// by name; the other runs a table of malformed texts and searches each error for the words that
// name the place of the mistake.
TEST(SpriteAtlasFile, ReadsSpritesWithTheirTextureAndRect) {
    std::string error;
    const auto atlas = SpriteAtlas::Parse(
        R"({"texture": "textures/pets.png", "sprites": [{"name": "0", "rect": [128, 0, 64, 32.5]},
                                                        {"name": "blank"}]})",
        "atlases/pets.json", error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->spriteCount(), 2u);
    const auto sprite = atlas->GetSprite("0");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->textureName(), "textures/pets.png");
    EXPECT_EQ(sprite->rect().min, Vec2(128, 0));
    // The list is [x, y, width, height], not two corners: the far corner would be (192, 32.5).
    EXPECT_EQ(sprite->rect().size(), Vec2(64, 32.5f));
    // A sprite without a "rect" is accepted and has a size of zero.
    EXPECT_EQ(atlas->GetSprite("blank")->rect().size(), Vec2(0, 0));
}

TEST(SpriteAtlasFile, EveryMalformedMemberIsAnErrorNamingIt) {
    struct Case {
        const char* text;
        // Part of the message, not all of it, so some rows leave out the atlas path and begin at
        // the sprite's index.
        const char* expected;
    };
    // A null texture is refused as a wrong type, while rows that leave the key out expect an error
    // about a sprite instead. In the last row 1e300 is a valid double but far above the largest
    // float, about 3.4e38.
    const Case cases[] = {
        {R"([1, 2])", "atlases/a.json: not a JSON object"},
        {R"({"texture": 1, "sprites": []})", "atlas atlases/a.json: 'texture' must be text"},
        {R"({"texture": null, "sprites": []})", "atlas atlases/a.json: 'texture' must be text"},
        {R"({"texture": "../../outside/evil.png", "sprites": []})",
         "atlas atlases/a.json: 'texture': asset path '../../outside/evil.png' must be relative to "
         "the assets folder, without '..'"},
        {R"({"texture": "/etc/evil.png", "sprites": []})", "'texture': asset path '/etc/evil.png'"},
        {R"({"texture": "t.png"})", "atlas atlases/a.json: 'sprites' must be a list"},
        {R"({"texture": "t.png", "sprites": {"name": "0"}})", "'sprites' must be a list"},
        {R"({"textrue": "t.png", "sprites": []})", "atlas atlases/a.json: unknown key 'textrue'"},
        {R"({"sprites": [7]})", "atlas atlases/a.json: sprites[0]: a sprite must be an object"},
        {R"({"sprites": [{"name": "a"}, {"name": 3}]})",
         "atlas atlases/a.json: sprites[1]: 'name' must be non-empty text"},
        {R"({"sprites": [{"name": ""}]})", "sprites[0]: 'name' must be non-empty text"},
        {R"({"sprites": [{"rect": [0, 0, 1, 1]}]})", "sprites[0]: 'name' must be non-empty text"},
        {R"({"sprites": [{"name": "a", "size": 3}]})", "sprites[0]: unknown key 'size'"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 1]}]})",
         "sprites[0]: 'rect' must be [x, y, width, height]"},
        {R"({"sprites": [{"name": "a", "rect": "0 0 1 1"}]})", "sprites[0]: 'rect' must be"},
        {R"({"sprites": [{"name": "a", "rect": [0, "0", 1, 1]}]})", "sprites[0]: 'rect' must be"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, -4, 1]}]})", "none of them negative"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 1e300, 1]}]})", "sprites[0]: 'rect' must be"},
    };
    for (const Case& c : cases) {
        // New for each row, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_EQ(SpriteAtlas::Parse(c.text, "atlases/a.json", error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.text << "\nwanted '" << c.expected << "' in '" << error << "'";
    }
}

}  // namespace
