// The shipped icon sheets (scripts/make_icons.py) against the data that names them: every
// mission item of the levels and every catalogue entry has a sprite, and every sheet reads
// back, as large as its atlas's rects reach, with an icon in each sprite's cell. The image
// checks read the sheets with the UI renderer's loader and are skipped where the window's front
// end is not built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/Sprite.h"

#ifdef SNAPROPE_TEST_IMAGES
#include "engine/render/gl/SpriteTextures.h"
#endif

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path ASSETS = SNAPROPE_ASSETS_DIR;

std::string ReadText(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

nlohmann::json ReadJson(const fs::path& path) {
    nlohmann::json j = nlohmann::json::parse(ReadText(path), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << path;
    return j;
}

struct ShippedAtlas {
    std::string file;  // "atlases/NAME.json"
    std::shared_ptr<SpriteAtlas> atlas;
    std::vector<std::string> names;  // in file order
};

ShippedAtlas LoadAtlas(const std::string& stem) {
    ShippedAtlas out;
    out.file = "atlases/" + stem + ".json";
    std::string error;
    out.atlas = SpriteAtlas::Parse(ReadText(ASSETS / out.file), out.file, error);
    EXPECT_TRUE(out.atlas) << error;
    const nlohmann::json j = ReadJson(ASSETS / out.file);
    for (const auto& s : j["sprites"]) out.names.push_back(s["name"].get<std::string>());
    return out;
}

std::vector<std::string> AtlasStems() {
    std::vector<std::string> stems;
    for (const auto& entry : fs::directory_iterator(ASSETS / "atlases"))
        if (entry.path().extension() == ".json") stems.push_back(entry.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

void CollectNameItems(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "nameItem" && value.is_string() && !value.get<std::string>().empty())
                out.insert(value.get<std::string>());
            CollectNameItems(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& value : j) CollectNameItems(value, out);
    }
}

}  // namespace

// A level's target cell asks the mission atlas for the item's name; a name it lacks leaves the
// cell without an icon.
TEST(render_IconSheets, EveryMissionItemTheContentNamesHasAMissionIcon) {
    std::set<std::string> names;
    for (const char* folder : {"prefabs", "scenes"})
        for (const auto& entry : fs::recursive_directory_iterator(ASSETS / folder))
            if (entry.path().extension() == ".json")
                CollectNameItems(ReadJson(entry.path()), names);
    ASSERT_THAT(names, testing::IsSupersetOf({"Coconut", "Apple", "Hunter"}));
    const ShippedAtlas icons = LoadAtlas("mission_icons");
    ASSERT_TRUE(icons.atlas);
    for (const std::string& name : names)
        EXPECT_TRUE(icons.atlas->GetSprite(name)) << "no icon for '" << name << "'";
}

// The shop shows each skin, pet and web by its id in the atlas of the same name.
TEST(render_IconSheets, EveryCatalogueEntryHasAnIconInItsAtlas) {
    for (const char* stem : {"skins", "pets", "webs"}) {
        const ShippedAtlas shipped = LoadAtlas(stem);
        ASSERT_TRUE(shipped.atlas) << stem;
        const nlohmann::json catalogue =
            ReadJson(ASSETS / "catalogue" / (std::string(stem) + ".json"));
        ASSERT_FALSE(catalogue["data"].empty()) << stem;
        for (const auto& item : catalogue["data"]) {
            const std::string id = std::to_string(item["id"].get<int>());
            EXPECT_TRUE(shipped.atlas->GetSprite(id)) << stem << ": no icon for id " << id << " ("
                                                      << item["name"].get<std::string>() << ")";
        }
    }
}

#ifdef SNAPROPE_TEST_IMAGES

TEST(render_IconSheets, EverySheetIsAsLargeAsItsRectsWithAnIconInEachCellAndClearEdges) {
    for (const std::string& stem : AtlasStems()) {
        const ShippedAtlas shipped = LoadAtlas(stem);
        ASSERT_TRUE(shipped.atlas && !shipped.names.empty()) << stem;
        const std::string& texture = shipped.atlas->GetSprite(shipped.names.front())->textureName();
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(ReadPremultipliedRgba((ASSETS / texture).string(), image, error)) << error;
        float width = 0.0f, height = 0.0f;
        for (const std::string& name : shipped.names) {
            const Rect& r = shipped.atlas->GetSprite(name)->rect();
            width = std::max(width, r.max.x);
            height = std::max(height, r.max.y);
        }
        EXPECT_EQ(image.width, static_cast<int>(width)) << texture;
        EXPECT_EQ(image.height, static_cast<int>(height)) << texture;
        if (image.width != static_cast<int>(width) || image.height != static_cast<int>(height))
            continue;

        const auto at = [&](int x, int y) {
            return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        };
        bool premultiplied = true;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4)
            premultiplied = premultiplied && std::max({image.pixels[i], image.pixels[i + 1],
                                                       image.pixels[i + 2]}) <= image.pixels[i + 3];
        EXPECT_TRUE(premultiplied) << texture << ": colour above alpha";
        for (const std::string& name : shipped.names) {
            const Rect& r = shipped.atlas->GetSprite(name)->rect();
            const int x0 = static_cast<int>(r.min.x), y0 = static_cast<int>(r.min.y);
            const int x1 = static_cast<int>(r.max.x), y1 = static_cast<int>(r.max.y);
            int solid = 0, edge = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char alpha = at(x, y)[3];
                    if (alpha > 200) ++solid;
                    // The cell's outer pixels stay clear, so filtering never pulls in a neighbour.
                    if ((x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1) && alpha > 0) ++edge;
                }
            EXPECT_GT(solid, (x1 - x0) * (y1 - y0) / 6)
                << stem << " '" << name << "': too little icon";
            EXPECT_EQ(edge, 0) << stem << " '" << name << "': the icon touches its cell's edge";
        }
    }
}

#endif
