// The JSON form shared by the catalogue files and the saved lists, the shipped catalogues
// themselves, and the catalogue loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/ItemData.h"
#include "game/core/ItemDataManager.h"

using namespace game;

namespace {

// Used in both directions: as the exact output expected from ToJson, and as input whose re-written
// form must equal it. The second record has quotes that need escaping, a price of -5 and 7 ads
// watched out of 3, so the JSON layer is expected to carry odd values through unchanged rather
// than clamp or reject them.
const std::string TWO_WEBS =
    R"({"data":[{"id":0,"name":"Classic","unlocked":true,"price":0,"numAds":0,"numAdsWatched":0,"typeItem":0},)"
    R"({"id":4,"name":"Gold \"24k\"","unlocked":false,"price":-5,"numAds":3,"numAdsWatched":7,"typeItem":0}]})";

TEST(ItemDataJson, ListsAreWrittenCompactInMemberOrder) {
    ListItemData list;
    list.data.push_back(std::make_shared<ItemData>(ItemData{0, "Classic", true, 0, 0, 0, 0}));
    // The braces fill ItemData by position: id 4, name, unlocked false, price -5, numAds 3,
    // numAdsWatched 7, typeItem 0. Reordering the struct's members would silently change what
    // these values mean.
    list.data.push_back(
        std::make_shared<ItemData>(ItemData{4, "Gold \"24k\"", false, -5, 3, 7, 0}));
    EXPECT_EQ(ToJson(list), TWO_WEBS);
    EXPECT_EQ(ToJson(ListItemData{}), R"({"data":[]})");
}

TEST(ItemDataJson, ReadingTakesDefaultsForMissingMembersAndSkipsUnknownOnes) {
    ListItemData list;
    // FromJson returns its error, so a false result is success. Unknown members are tried both
    // inside a record ("extra", an array) and beside the list ("version").
    ASSERT_FALSE(
        FromJson(R"({"data":[{"name":"Owl","extra":[1,2],"typeItem":2},{}],"version":3})", list));
    ASSERT_EQ(list.data.size(), 2u);
    EXPECT_EQ(list.data[0]->name, "Owl");
    EXPECT_EQ(list.data[0]->typeItem, 2);
    EXPECT_EQ(list.data[0]->id, 0);
    EXPECT_FALSE(list.data[0]->unlocked);
    // Writing puts out all seven members, so the empty record comes back in full with its
    // defaults, while "extra" and "version" are dropped.
    EXPECT_EQ(ToJson(list),
              R"({"data":[{"id":0,"name":"Owl","unlocked":false,"price":0,"numAds":0,)"
              R"("numAdsWatched":0,"typeItem":2},{"id":0,"name":"","unlocked":false,)"
              R"("price":0,"numAds":0,"numAdsWatched":0,"typeItem":0}]})");
    ListItemData again;
    ASSERT_FALSE(FromJson(TWO_WEBS, again));
    EXPECT_EQ(ToJson(again), TWO_WEBS);
}

TEST(ItemDataJson, ABrokenTextLeavesTheListAsItWasAndSaysWhere) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The first text has a good record before the bad one, which would catch a reader that fills
    // the list as it goes. The last two give an empty text to look for, which find locates in any
    // message, so they require an error but not a place.
    const Case cases[] = {
        {R"({"data":[{"id":1},{"id":"two"}]})", "data[1].id"},
        {R"({"data":[{"unlocked":1}]})", "data[0].unlocked"},
        {R"({"data":{}})", "data"},
        {R"({"data":[)", ""},
        {R"([])", ""},
    };
    for (const Case& c : cases) {
        ListItemData list;
        list.data.push_back(std::make_shared<ItemData>(ItemData{9, "Kept", true, 1, 2, 3, 1}));
        // A second owner of the same record. The comparison below is between pointers, so a failed
        // read must leave this very object in the list, not an equal copy.
        const auto kept = list.data[0];
        auto error = FromJson(c.text, list);
        ASSERT_TRUE(error) << c.text;
        EXPECT_NE(error->message.find(c.mentions), std::string::npos) << error->message;
        ASSERT_EQ(list.data.size(), 1u);
        EXPECT_EQ(list.data[0], kept);
    }
}

// --- the shipped catalogues ----------------------------------------------------------------------

std::string ReadAsset(const std::string& path) {
    // The path starts from this source file's folder, two levels below the root that holds assets,
    // so moving the test means changing it. A file that can't be opened gives an empty string
    // here, not an error.
    const auto file = std::filesystem::path(__FILE__).parent_path() / "../../assets" / path;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// FromJson accepts the negative values; CatalogueProblems is the separate step that names them, in
// record order. Records 0 and 3 show that zero and positive amounts raise nothing.
TEST(ItemDataCatalogue, NegativePricesAndAdCountsAreNamedByFileAndRecord) {
    ListItemData list;
    ASSERT_FALSE(FromJson(R"({"data":[{"id":0,"name":"Hero","price":0,"numAds":0},)"
                          R"({"id":1,"name":"Zelkor","price":-5,"numAds":0},)"
                          R"({"id":2,"name":"Noel","price":0,"numAds":-1},)"
                          R"({"id":3,"name":"Ranger","price":800,"numAds":2}]})",
                          list));
    EXPECT_EQ(CatalogueProblems(list, "catalogue/skins.json"),
              (std::vector<std::string>{
                  "catalogue/skins.json: data[1] (id 1, 'Zelkor'): price -5 is negative",
                  "catalogue/skins.json: data[2] (id 2, 'Noel'): numAds -1 is negative"}));
}

TEST(ItemDataCatalogue, EachShippedCatalogueIsInTheSavedFormWithADefaultItemZero) {
    struct Case {
        const char* file;
        TypeItemShop kind;
        std::size_t atLeast;
    };
    // The counts are lower bounds, so a catalogue can grow without touching this test, but
    // shrinking below them fails.
    const Case cases[] = {{"catalogue/skins.json", TypeItemShop::Skin, 10},
                          {"catalogue/pets.json", TypeItemShop::Pet, 6},
                          {"catalogue/webs.json", TypeItemShop::Wet, 6}};
    for (const Case& c : cases) {
        const std::string text = ReadAsset(c.file);
        ListItemData list;
        ASSERT_FALSE(FromJson(text, list)) << c.file;
        // Compared as whole text: different spacing, a trailing newline, a reordered, missing or
        // unknown member would each fail, even though the file might still parse.
        EXPECT_EQ(ToJson(list), text) << c.file << " is written exactly as the game saves it";
        ASSERT_GE(list.data.size(), c.atLeast) << c.file;
        EXPECT_EQ(list.data[0]->id, 0) << c.file;
        EXPECT_TRUE(list.data[0]->unlocked) << c.file;
        EXPECT_EQ(list.data[0]->price, 0) << c.file;
        std::set<int> ids;
        for (std::size_t i = 0; i < list.data.size(); ++i) {
            const ItemData& item = *list.data[i];
            EXPECT_TRUE(ids.insert(item.id).second) << c.file << ": id " << item.id << " twice";
            EXPECT_EQ(item.typeItem, static_cast<int>(c.kind)) << c.file << ": " << item.name;
            EXPECT_EQ(item.numAdsWatched, 0) << c.file << ": " << item.name;
            EXPECT_GE(item.price, 0) << c.file << ": " << item.name;
            EXPECT_GE(item.numAds, 0) << c.file << ": " << item.name;
            // Record 0 is the free, unlocked default, so it's exempt. Each later one must be
            // locked and cost something: price 0 with numAds 3 passes, 0 and 0 fails.
            if (i > 0) {
                EXPECT_FALSE(item.unlocked) << c.file << ": " << item.name << " is for sale";
                EXPECT_TRUE(item.price > 0 || item.numAds > 0)
                    << c.file << ": " << item.name << " costs nothing";
            }
        }
    }
    ListItemData skins;
    ASSERT_FALSE(FromJson(ReadAsset("catalogue/skins.json"), skins));
    std::set<std::string> names;
    for (const auto& s : skins.data) names.insert(s->name);
    EXPECT_TRUE(names.contains("Zelkor"));
    EXPECT_TRUE(names.contains("Noel"));
}

// --- the catalogue loader ------------------------------------------------------------------------

TEST(ItemDataManagerLoad, ABrokenCatalogueIsLoggedByFileAndLeavesOnlyThatKindEmpty) {
    engine::PrefsStore store = engine::PrefsStore::Open("");
    // Prefs is given a pointer to this local store, so the store has to outlive its use. The inner
    // block ends the world first, then Prefs is cleared before the store goes.
    engine::Prefs::Install(&store);
    {
        engine::World world;
        engine::GameObject& root = world.CreateObject("Managers");
        auto& catalogue = root.AddComponent<ItemDataManager>();
        // The three kinds cover three states: pets has a price of the wrong type, skins is the
        // shipped file, and webs has no asset at all.
        auto pets = std::make_shared<engine::TextAsset>(R"({"data":[{"id":0,"price":"free"}]})");
        pets->SetAssetPath("catalogue/pets.json");
        catalogue.petData = pets;
        catalogue.skinData = std::make_shared<engine::TextAsset>(ReadAsset("catalogue/skins.json"));
        // wetData left unset
        GameManager& gm = root.AddComponent<GameManager>();
        engine::LogCapture log;
        gm.LoadProgress();

        EXPECT_TRUE(log.Contains("catalogue/pets.json: data[0].price")) << log.text();
        EXPECT_TRUE(log.Contains("wetData")) << log.text();
        EXPECT_TRUE(catalogue.listPet.data.empty());
        EXPECT_TRUE(catalogue.listWet.data.empty());
        EXPECT_GE(catalogue.listSkin.data.size(), 10u);
        // The game manager loaded the progress on top of what could be parsed.
        EXPECT_EQ(gm.listSkin.data.size(), catalogue.listSkin.data.size());
        // Pointer equality: the current skin is the list's own first record, not a copy. With no
        // pets parsed there is nothing to pick, so the current pet stays null.
        EXPECT_EQ(gm.currentSkin, gm.listSkin.data[0]);
        EXPECT_EQ(gm.currentPet, nullptr);
        EXPECT_EQ(store.GetString("ListPets"), R"({"data":[]})");
    }
    engine::Prefs::Install(nullptr);
}

TEST(ItemDataManagerLoad, ALaterLoaderRemovesItsOwnObject) {
    engine::World world;
    auto& first = world.CreateObject("A").AddComponent<ItemDataManager>();
    // Held through a Ref because the object is expected to be destroyed during the tick; a Ref
    // then tests false, where a plain reference would dangle.
    engine::Ref<engine::GameObject> second(&world.CreateObject("B"));
    second->AddComponent<ItemDataManager>();
    world.Tick(1.0 / 60);
    EXPECT_EQ(ItemDataManager::Instance(), &first);
    EXPECT_FALSE(second);
    // Destroying the surviving loader must also clear Instance, or it would keep pointing at a
    // dead component.
    world.Destroy(first.gameObject());
    world.Tick(1.0 / 60);
    EXPECT_EQ(ItemDataManager::Instance(), nullptr);
}

}  // namespace
