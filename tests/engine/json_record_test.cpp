// JSON records: the exact stored form, round trips, and what a bad or partial save does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/serial/JsonRecord.h"

using engine::FromJson;
using engine::ToJson;

namespace {

// The cosmetic list as the game stores it.
struct ItemData {
    int id = 0;
    std::string name;
    bool unlocked = false;
    int price = 0;
    int numAds = 0;
    int numAdsWatched = 0;
    int typeItem = 0;
};
// The keys are written in this order, and the exact-text test depends on it. The struct declares
// its members in the same order, so a positional initializer such as {0, "Hero", true, 0, 0, 0, 1}
// lines up with the stored text, with typeItem last.
JSON_RECORD(ItemData, id, name, unlocked, price, numAds, numAdsWatched, typeItem)

struct ListItemData {
    std::vector<ItemData> data;
};
JSON_RECORD(ListItemData, data)

// Every other supported member kind, with defaults that differ from zero so "kept the
// default" is visible.
struct Settings {
    float volume = 0.8f;
    bool haptics = true;
    std::vector<int> levels{1, 2};
    // std::vector<bool> packs its bits and hands out proxy objects instead of bool references, so
    // it needs its own check apart from the other lists.
    std::vector<bool> seen;
    std::vector<std::vector<float>> curves;
    ItemData equipped;
    std::string nick = "player";
};
JSON_RECORD(Settings, volume, haptics, levels, seen, curves, equipped, nick)

TEST(JsonRecord, WritesTheStoredFormExactly) {
    ListItemData list;
    list.data.push_back({0, "Hero", true, 0, 0, 0, 1});
    EXPECT_EQ(ToJson(list),
              R"({"data":[{"id":0,"name":"Hero","unlocked":true,"price":0,"numAds":0,)"
              R"("numAdsWatched":0,"typeItem":1}]})");
    EXPECT_EQ(ToJson(ListItemData{}), R"({"data":[]})");
}

TEST(JsonRecord, EveryMemberKindRoundTrips) {
    Settings s;
    // 0.1f widened to double prints as 0.10000000149011612, so the check on the text below tells
    // the two forms apart.
    s.volume = 0.1f;
    s.haptics = false;
    // The lowest int is spelled as a subtraction because the literal 2147483648 does not fit an
    // int before the minus is applied.
    s.levels = {-2147483647 - 1, 0, 2147483647};
    s.seen = {true, false, true};
    s.curves = {{0.25f, -1e-7f}, {}, {3.4e38f}};
    // The quotes and the newline need escaping in JSON, while \xc3\xa9 is one two-byte UTF-8
    // character.
    s.equipped = {7, "Cap \"Red\" \xc3\xa9\n", true, 250, 3, 1, 2};
    s.nick = "";
    const std::string text = ToJson(s);
    // Floats are written as their shortest decimal, not widened to a long double form.
    EXPECT_NE(text.find(R"("volume":0.1,)"), std::string::npos) << text;

    Settings back;
    // Four stale entries against three in the text: a reader that only overwrote by index would
    // leave a 9 at the end.
    back.levels = {9, 9, 9, 9};
    ASSERT_FALSE(FromJson(text, back).has_value()) << text;
    EXPECT_EQ(back.volume, s.volume);
    EXPECT_EQ(back.haptics, s.haptics);
    EXPECT_EQ(back.levels, s.levels);
    EXPECT_EQ(back.seen, s.seen);
    EXPECT_EQ(back.curves, s.curves);
    EXPECT_EQ(back.equipped.name, s.equipped.name);
    EXPECT_EQ(back.equipped.price, 250);
    EXPECT_EQ(back.nick, "");
    // Comparing the text again covers the equipped members not checked one by one, such as id,
    // unlocked and typeItem.
    EXPECT_EQ(ToJson(back), text);
}

TEST(JsonRecord, MissingMembersKeepTheirValueAndUnknownOnesAreSkipped) {
    Settings s;
    s.nick = "kept";
    s.equipped.price = 40;
    // The unknown member holds an object with an array inside, so the reader has to skip a whole
    // nested value, not just one token.
    const auto error =
        FromJson(R"({"future":{"x":[1,2]},"haptics":false,"equipped":{"id":5},"levels":[3]})", s);
    ASSERT_FALSE(error.has_value()) << error->message;
    EXPECT_FALSE(s.haptics);
    EXPECT_EQ(s.levels, std::vector<int>{3}) << "a list is replaced, not merged";
    EXPECT_EQ(s.equipped.id, 5);
    EXPECT_EQ(s.equipped.price, 40) << "a nested record keeps its members the text omits";
    EXPECT_EQ(s.nick, "kept");
    EXPECT_FLOAT_EQ(s.volume, 0.8f);

    ListItemData list;
    ASSERT_FALSE(FromJson(R"({"data":[{"name":"Cap"}]})", list).has_value());
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_EQ(list.data[0].name, "Cap");
    EXPECT_EQ(list.data[0].typeItem, 0) << "new list elements start from the defaults";
}

TEST(JsonRecord, NumbersAreReadByValueNotByHowTheyAreWritten) {
    struct Case {
        const char* text;
        int price;
    };
    // An int takes any spelling whose value is whole and in range, so 3e2 gives 300. The last two
    // rows are the ends of the 32-bit range; one step past either is refused in the bad-input
    // test.
    const Case cases[] = {
        {R"({"price":3.0})", 3},
        {R"({"price":-0.0})", 0},
        {R"({"price":3e2})", 300},
        {R"({"price":2147483647})", 2147483647},
        {R"({"price":-2147483648})", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        ItemData item;
        const auto error = FromJson(c.text, item);
        // gtest evaluates the streamed message only when the check fails, and then error holds a
        // value, so the dereference is valid.
        EXPECT_FALSE(error.has_value()) << c.text << ": " << error->message;
        EXPECT_EQ(item.price, c.price) << c.text;
    }
    Settings s;
    ASSERT_FALSE(FromJson(R"({"volume":1})", s).has_value()) << "an integer is a fine float";
    EXPECT_EQ(s.volume, 1.0f);
}

TEST(JsonRecord, BadInputIsRefusedWithThePathAndLeavesTheRecordAlone) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // Several rows put valid elements before the bad one, so a reader that filled the list as it
    // went would be caught. 18446744073709551615 is 2^64 - 1, which becomes -1 if forced into a
    // signed 64-bit value and would then pass a range check. The 300 brackets are never closed,
    // yet the depth limit is what gets reported.
    const Case cases[] = {
        {"not JSON at all", "hello", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"truncated", R"({"data":[{"id":1,"na)", "not valid JSON"},
        {"trailing junk", R"({"data":[]} x)", "not valid JSON"},
        {"top level not an object", "[1,2]", "top level: expected an object"},
        {"list is not an array", R"({"data":{"id":1}})", "data: expected an array"},
        {"element is not an object", R"({"data":[{},7]})", "data[1]: expected an object"},
        {"wrong type deep in the list", R"({"data":[{},{},{"price":"10"}]})",
         "data[2].price: expected a number"},
        {"null is not a value", R"({"data":[{"name":null}]})", "data[0].name: expected a string"},
        {"int over 32 bits", R"({"data":[{"price":2147483648}]})",
         "data[0].price: 2147483648 is out of the 32-bit integer range"},
        {"int under 32 bits", R"({"data":[{"price":-2147483649}]})",
         "data[0].price: -2147483649 is out"},
        {"huge unsigned", R"({"data":[{"price":18446744073709551615}]})",
         "data[0].price: 18446744073709551615 is out"},
        {"huge double", R"({"data":[{"price":1e300}]})", "data[0].price: 1e+300 is out"},
        {"beyond a double", R"({"data":[{"price":1e999}]})", "not valid JSON"},
        {"nested too deep", R"({"data":[{"name":)" + std::string(300, '[') + "]}",
         "nested deeper than 256 levels"},
        {"beyond a double, negative", R"({"data":[{"id":-1e999}]})", "not valid JSON"},
        {"fractional int", R"({"data":[{"id":3.5}]})",
         "data[0].id: expected a whole number, got 3.5"},
        {"bool given as 1", R"({"data":[{"unlocked":1}]})",
         "data[0].unlocked: expected true or false"},
        {"bool given as text", R"({"data":[{"unlocked":"true"}]})",
         "data[0].unlocked: expected true or false"},
    };
    for (const Case& c : cases) {
        ListItemData list;
        list.data.push_back({4, "Kept", true, 99, 1, 1, 2});
        const std::string before = ToJson(list);
        const auto error = FromJson(c.text, list);
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_NE(error->message.find(c.error), std::string::npos)
            << c.what << ": got \"" << error->message << "\"";
        EXPECT_EQ(ToJson(list), before) << c.what << ": a failed read changed the record";
    }
}

TEST(JsonRecord, ErrorsInOtherMemberKindsNameTheFullPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"curves":[[1.5,"x"]]})", "curves[0][1]: expected a number"},
        {R"({"volume":1e39})", "volume: 1e+39 is out of the float range"},
        {R"({"equipped":{"unlocked":true,"price":0.5}})",
         "equipped.price: expected a whole number"},
        {R"({"seen":[true,0]})", "seen[1]: expected true or false"},
    };
    for (const Case& c : cases) {
        Settings s;
        const auto error = FromJson(c.text, s);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_NE(error->message.find(c.error), std::string::npos)
            << c.text << ": got \"" << error->message << "\"";
        // In the equipped row, unlocked is read as true before price fails, so this shows that a
        // failed read leaves nested members untouched too.
        EXPECT_FALSE(s.equipped.unlocked) << c.text;
    }
}

TEST(JsonRecord, WritingNeverThrowsOnOddValues) {
    Settings s;
    // The byte 0xff cannot occur in UTF-8, so the writer puts U+FFFD, the bytes ef bf bd, in its
    // place.
    s.nick = "bad \xff byte";
    // JSON has no NaN, so it is written as null, which the reader then refuses for a number.
    s.volume = std::numeric_limits<float>::quiet_NaN();
    std::string text;
    ASSERT_NO_THROW(text = ToJson(s));
    EXPECT_NE(text.find("\"nick\":\"bad \xef\xbf\xbd byte\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"volume\":null"), std::string::npos) << text;
    // What was written is refused on reading rather than turned into a made-up value.
    Settings back;
    const auto error = FromJson(text, back);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message.find("volume: expected a number"), std::string::npos);
}

}  // namespace
