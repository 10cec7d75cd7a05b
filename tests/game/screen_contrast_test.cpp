// Every label of the shipped screens is readable: its colour against the colour drawn behind
// it (the nearest Image or Button at or above it) has a contrast ratio of at least 3, computed
// the WCAG way from the colours in the data. An Image without a colour is white; a Button
// without an Image is drawn in the renderer's light orange. Labels over the 3D scene have no
// colour in the data to check against and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Rgba = std::array<double, 4>;

namespace {

constexpr double MIN_CONTRAST = 3.0;
constexpr Rgba WHITE{1, 1, 1, 1};
// engine/render/gl/UiInternal.h: BUTTON_FACE, what a Button without an Image is drawn in.
constexpr Rgba RENDERER_BUTTON_FACE{1.0, 0.58, 0.16, 1};

const Json* Component(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

Rgba ColourOf(const Json& component) {
    Rgba c = WHITE;
    if (component.contains("fields") && component["fields"].contains("color")) {
        const Json& v = component["fields"]["color"];
        for (std::size_t i = 0; i < v.size() && i < 4; ++i) c[i] = v[i].get<double>();
    }
    return c;
}

double Luminance(const Rgba& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]);
}

double Contrast(Rgba text, const Rgba& ground) {
    for (int i = 0; i < 3; ++i) text[i] = text[i] * text[3] + ground[i] * (1.0 - text[3]);
    const double a = Luminance(text), b = Luminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What is drawn behind the object's label: its own or its nearest parent's Image or Button.
std::optional<Rgba> GroundOf(const Json& object, const std::map<std::string, const Json*>& byId) {
    const Json* o = &object;
    for (std::size_t depth = 0; depth <= byId.size(); ++depth) {
        if (const Json* image = Component(*o, "Image")) return ColourOf(*image);
        if (Component(*o, "Button")) return RENDERER_BUTTON_FACE;
        const auto it = o->find("parent");
        if (it == o->end() || !it->is_string()) break;
        const auto parent = byId.find(it->get<std::string>());
        if (parent == byId.end()) break;
        o = parent->second;
    }
    return std::nullopt;
}

// One line per label that is hard to read: "<file>: object '<id>': ...".
std::vector<std::string> HardToRead(const Json& document, const std::string& file) {
    std::map<std::string, const Json*> byId;
    for (const Json& o : document["objects"]) byId[o.value("id", "")] = &o;
    std::vector<std::string> out;
    for (const Json& o : document["objects"]) {
        const Json* text = Component(o, "Text");
        if (!text) continue;
        const std::optional<Rgba> ground = GroundOf(o, byId);
        if (!ground) continue;
        const double ratio = Contrast(ColourOf(*text), *ground);
        if (ratio < MIN_CONTRAST) {
            std::ostringstream line;
            line.precision(2);
            line << file << ": object '" << o.value("id", "") << "': text contrast " << std::fixed
                 << ratio << " against what is behind it (at least " << MIN_CONTRAST << ")";
            out.push_back(line.str());
        }
    }
    return out;
}

TEST(ScreenContrast, TheCheckFindsUnreadableLabelsAndNamesThem) {
    struct Case {
        const char* name;
        const char* objects;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"white on an image without a colour",
         R"([{"id": "panel", "components": [{"type": "Image"}]},
             {"id": "label", "parent": "panel", "components": [{"type": "Text"}]}])",
         {"f.json: object 'label': text contrast 1.00 against what is behind it (at least 3.00)"}},
        {"white on the renderer's own button face",
         R"([{"id": "b", "components": [{"type": "Button"}]},
             {"id": "l", "parent": "b", "components": [{"type": "Text"}]}])",
         {"f.json: object 'l': text contrast 2.21 against what is behind it (at least 3.00)"}},
        {"dark ink two levels under a light panel",
         R"([{"id": "p", "components": [{"type": "Image", "fields": {"color": [0.95, 0.95, 0.9]}}]},
             {"id": "row", "parent": "p"},
             {"id": "l", "parent": "row", "components": [{"type": "Text", "fields": {"color": [0.1, 0.1, 0.2, 1]}}]}])",
         {}},
        {"a half-clear label over a dark panel fades into it",
         R"([{"id": "p", "components": [{"type": "Image", "fields": {"color": [0.1, 0.1, 0.2]}}]},
             {"id": "l", "parent": "p", "components": [{"type": "Text", "fields": {"color": [1, 1, 1, 0.2]}}]}])",
         {"f.json: object 'l': text contrast 1.89 against what is behind it (at least 3.00)"}},
        {"a label over the 3D scene is not labels",
         R"([{"id": "l", "components": [{"type": "Text"}]}])",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json document = {{"objects", Json::parse(c.objects)}};
        EXPECT_EQ(HardToRead(document, "f.json"), c.faults);
    }
}

TEST(ScreenContrast, EveryShippedSceneAndPrefabLabelContrastsWithWhatIsBehindIt) {
    const fs::path assets = SNAPROPE_ASSETS_DIR;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assets / "scenes"))
        if (entry.path().extension() == ".json" && entry.path().filename() != "list.json")
            files.push_back(entry.path());
    for (const auto& entry : fs::recursive_directory_iterator(assets / "prefabs"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    ASSERT_GT(files.size(), 10u);
    std::size_t labels = 0;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        const Json document = Json::parse(in, nullptr, false);
        const std::string file = fs::relative(path, assets).string();
        ASSERT_FALSE(document.is_discarded()) << file;
        for (const Json& o : document["objects"]) labels += Component(o, "Text") != nullptr;
        for (const std::string& fault : HardToRead(document, file)) ADD_FAILURE() << fault;
    }
    EXPECT_GT(labels, 30u) << "the labels were not found";
}

}  // namespace
