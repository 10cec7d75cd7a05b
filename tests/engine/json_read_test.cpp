// The one JSON reading path: text nested deeper than 256 levels is refused before parsing
// (walking such a value would overflow the stack), and every reader names its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/SceneDocument.h"
#include "engine/serial/JsonRead.h"
#include "engine/serial/JsonRecord.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

// Builds balanced nesting, so Nested(2) gives [[]], to probe the depth limit of the JSON readers.
// One test runs ParseJson over a table of texts around that limit; the other buries 70000 levels
// inside input for the scene, atlas, controller and record readers and compares each error message
// in full.
std::string Nested(int depth, const char* open = "[", const char* close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(JsonRead, RefusesNestingDeeperThanTheLimitAndCountsOnlyRealBrackets) {
    struct Case {
        const char* what;
        std::string text;
        JsonParse expected;
    };
    // The limit applies to the deepest point, not to the number of brackets: an object around 256
    // arrays makes 257 levels and is refused, while two siblings of 200 inside one array reach
    // only 201. The unclosed run of 70000 brackets expects TooDeep rather than NotJson, so depth
    // has to win over syntax errors.
    const Case cases[] = {
        {"at the limit", Nested(256), JsonParse::Ok},
        {"one past it", Nested(257), JsonParse::TooDeep},
        {"objects count too", "{\"a\":" + Nested(256) + "}", JsonParse::TooDeep},
        {"siblings do not add up", "[" + Nested(200) + "," + Nested(200) + "]", JsonParse::Ok},
        {"brackets inside text", "[\"" + std::string(1000, '[') + "\"]", JsonParse::Ok},
        {"an escaped quote keeps the text open", "[\"\\\"" + std::string(1000, '{') + "\"]",
         JsonParse::Ok},
        {"seventy thousand deep", Nested(70000), JsonParse::TooDeep},
        {"deep and broken", std::string(70000, '['), JsonParse::TooDeep},
        {"not JSON", "{\"a\": }", JsonParse::NotJson},
        {"a number beyond a double", "[1e999]", JsonParse::NotJson},
    };
    for (const Case& c : cases) {
        nlohmann::ordered_json out;
        std::string why;
        EXPECT_EQ(ParseJson(c.text, out, &why), c.expected) << c.what;
        // Only a syntax failure has to explain itself here; for the other results the text in why
        // is left unchecked.
        if (c.expected == JsonParse::NotJson) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

struct Record {
    std::string name;
};
JSON_RECORD(Record, name)

TEST(JsonRead, EveryContentReaderRefusesDeepTextNamingItsFile) {
    const std::string deep = Nested(70000);
    const std::string field =
        R"({"objects": [{"id": "a", "components": [{"type": "Door", "fields": {"width": )" + deep +
        "}}]}]}";
    std::string error;
    std::vector<std::string> errors;
    // Comparing the whole list also proves that the refusal adds exactly one error.
    EXPECT_EQ(ParseSceneDocument(field, "scenes/Deep.json", errors), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"scenes/Deep.json: nested deeper than 256 levels"});

    EXPECT_EQ(SpriteAtlas::Parse(R"({"texture": "t.png", "sprites": )" + deep + "}",
                                 "atlases/deep.json", error),
              nullptr);
    EXPECT_EQ(error, "atlas atlases/deep.json: nested deeper than 256 levels");

    EXPECT_EQ(
        AnimatorController::Parse(R"({"clips": )" + deep + "}", "deep.controller.json", error),
        nullptr);
    EXPECT_EQ(error, "deep.controller.json: nested deeper than 256 levels");

    // The valid name comes before the deep part, so finding "kept" afterwards shows that a refused
    // text leaves the record untouched. FromJson is given no path, which is why its message has no
    // file prefix.
    Record record{"kept"};
    const auto recordError = FromJson(R"({"name": "x", "extra": )" + deep + "}", record);
    ASSERT_TRUE(recordError.has_value());
    EXPECT_EQ(recordError->message, "nested deeper than 256 levels");
    EXPECT_EQ(record.name, "kept");
}

}  // namespace
