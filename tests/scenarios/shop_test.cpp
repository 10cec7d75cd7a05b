// The shop through the real binary and the shipped Level1, as a new player meets it: the menu's
// shop button, the cells' buttons, rewarded ads, equipping, and the hero dressed on the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/Sim.h"

using nlohmann::json;
using scenario::GameArgs;
using scenario::RunSnaprope;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

// Level1 is on screen from 3.6 s; the shop fills its 21 cells one a frame from 4.5 s.
std::string At(double t, const std::string& action) {
    // `std::to_string` prints six decimals, so 4.5 becomes `{"t": 4.500000, ...}`, which is still
    // a valid JSON number. The action is pasted in as raw JSON members without outer braces, and
    // the closing newline lets scripts be built by joining these strings with `+`.
    return "{\"t\": " + std::to_string(t) + ", " + action + "}\n";
}
// The object name goes in unescaped, so it must hold no quote or backslash. A path with slashes
// such as `Cell Zelkor/BuyGroup/BuyButton` picks out one cell's button among many alike.
std::string Click(double t, const std::string& object) {
    return At(t, "\"do\": \"click\", \"object\": \"" + object + "\"");
}
// Each look yields one `object` event, which the tests read back by position through `Shown` or
// `OfType("object")`. Adding or moving a look therefore shifts the expected values too.
std::string Look(double t, const std::string& object) {
    return At(t, "\"do\": \"object\", \"name\": \"" + object + "\"");
}
// With one cell filled per frame, the last of the 21 appears some 20 frames after this click, so
// the tests leave at least half a second before they touch anything in the shop.
const std::string OPEN_SHOP = Click(4.5, "ShopButton");

// One player's saved state. The folder is made once per `Save`, so calling `Run` twice on the same
// object is a restart that keeps the progress, while a new `Save` is a new player.
struct Save {
    std::string data = TempFolder("data");
    json prefs = json::object();
    SimRun Run(const std::string& script, double seconds) const {
        // A phone's portrait screen, as in the shop's screenshot: two rows of cells show.
        std::vector<std::string> args = {"--seconds", std::to_string(seconds),
                                         "--screen",  "1080x2340",
                                         "--script",  WriteFile(data, "s.jsonl", script)};
        // Preferences are handed over only when a test has set some. Left empty, the run starts
        // from what the data folder already holds, which the restart test relies on for its second
        // start.
        if (!prefs.empty()) {
            args.push_back("--prefs");
            args.push_back(WriteFile(data, "prefs.json", prefs.dump()));
        }
        return RunSnaprope(GameArgs(data, args));
    }
};

// The preferences as the last `final` event reports them. A run without that event gives an empty
// object, so a lookup such as `["Money"]` yields null and the expectation fails plainly instead of
// reading past an empty vector.
json Final(const SimRun& run) {
    const auto finals = run.OfType("final");
    return finals.empty() ? json::object() : finals.back()["prefs"];
}
// The stored list under `key`, by item name.
json Stored(const SimRun& run, const std::string& key, const std::string& name) {
    // The list is stored as a string that itself contains JSON, hence the second parse.
    const json prefs = Final(run);
    // `prefs` is const, and indexing a const json object with an absent key is undefined, so the
    // key is checked first. The null returned here equals neither true nor false, so a missing
    // list can't pass for an item that isn't owned.
    if (!prefs.contains(key)) return nullptr;
    const json list = json::parse(prefs[key].get<std::string>());
    for (const json& item : list["data"])
        if (item["name"] == name) return item;
    return nullptr;
}
// Each `object` event's shown state, in order.
std::vector<bool> Shown(const SimRun& run) {
    std::vector<bool> out;
    for (const auto& e : run.OfType("object")) out.push_back(e["shown"].get<bool>());
    return out;
}
// A saved list of the first `count` catalogue skins with the given ids owned.
std::string OwnedSkins(std::vector<int> ids) {
    // The position in this table is the skin's id. `OwnedSkins({3, 5})` thus owns Ranger and
    // Pilot, plus Hero, whose id 0 is owned whatever is asked; ids outside the table are ignored.
    static const char* NAMES[] = {"Hero", "Zelkor", "Noel", "Ranger", "Ninja", "Pilot"};
    json list = {{"data", json::array()}};
    for (int id = 0; id < 6; ++id) {
        const bool owned = id == 0 || std::find(ids.begin(), ids.end(), id) != ids.end();
        list["data"].push_back({{"id", id},
                                {"name", NAMES[id]},
                                {"unlocked", owned},
                                {"price", 0},
                                {"numAds", 0},
                                {"numAdsWatched", 0},
                                {"typeItem", 1}});
    }
    // Returned as text, because the preference holds the list as a string and `Stored` parses it
    // back the same way.
    return list.dump();
}

struct Purchase {
    int balance;
    int moneyAfter;
    bool owned;
};

class ShopPurchase : public testing::TestWithParam<Purchase> {};

// BuyGroup and UseGroup trade places on a purchase. With 500 coins the looks give {false, true}
// and the balance falls to 0; with 499 they give {true, false} and nothing is taken.
TEST_P(ShopPurchase, TheBuyButtonTakesThePriceOnlyWhenTheBalanceCoversIt) {
    Save save;
    save.prefs = {{"Money", GetParam().balance}};
    const SimRun run =
        save.Run(OPEN_SHOP + Click(5.5, "Cell Zelkor/BuyGroup/BuyButton") +
                     Look(5.7, "Cell Zelkor/BuyGroup") + Look(5.7, "Cell Zelkor/UseGroup"),
                 6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Final(run)["Money"], GetParam().moneyAfter);
    EXPECT_EQ(Stored(run, "ListSkins", "Zelkor")["unlocked"], GetParam().owned);
    EXPECT_EQ(Shown(run), (std::vector<bool>{!GetParam().owned, GetParam().owned}));
}

// The two balances sit on either side of the price, 500 being just enough and 499 one short. The
// balance also forms the test's name, so each value may appear only once.
INSTANTIATE_TEST_SUITE_P(Balances, ShopPurchase,
                         testing::Values(Purchase{500, 0, true}, Purchase{499, 499, false}),
                         [](const auto& p) { return "Balance" + std::to_string(p.param.balance); });

TEST(Shop, AnAdsOnlyItemHasNoBuyButtonAndIgnoresABuy) {
    Save save;
    // Plenty of coins, so a refusal can't be put down to the balance. The purchase is called on
    // the component directly because its button isn't shown.
    save.prefs = {{"Money", 5000}};
    const SimRun run = save.Run(OPEN_SHOP + Look(5.5, "Cell Noel/BuyGroup/BuyButton") +
                                    At(5.6,
                                       "\"do\": \"call\", \"component\": \"ItemInShop\", "
                                       "\"object\": \"Cell Noel\", \"op\": \"OnClickBuy\""),
                                6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Shown(run), std::vector<bool>{false});
    EXPECT_EQ(Final(run)["Money"], 5000);
    EXPECT_EQ(Stored(run, "ListSkins", "Noel")["unlocked"], false);
}

TEST(Shop, WatchedAdsCountOneAtATimeAndSurviveARestart) {
    Save save;
    const std::string adsButton = "Cell Noel/BuyGroup/AdsButton";
    // The label counts the ads still to watch: Noel takes three, so it reads 2 after the first
    // reward.
    const std::string label =
        "\"do\": \"inspect\", \"component\": \"Text\", \"object\": \"" + adsButton + "/AdsLeft\"";
    const SimRun first =
        save.Run(OPEN_SHOP + Click(5.5, adsButton) +
                     At(6.0, "\"do\": \"ad\", \"outcome\": \"reward\"") + At(6.3, label),
                 7);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto labels = first.OfType("inspect");
    ASSERT_EQ(labels.size(), 1u) << first.out;
    EXPECT_EQ(labels[0]["fields"]["text"], "2");
    EXPECT_EQ(Stored(first, "ListSkins", "Noel")["numAdsWatched"], 1);
    EXPECT_EQ(Stored(first, "ListSkins", "Noel")["unlocked"], false);

    // A new start in the same data folder: the count is still one, and two more ads own it.
    // A returning player is greeted by an app-open ad first; it is closed.
    const SimRun second =
        save.Run(At(4.2, "\"do\": \"ad\", \"outcome\": \"close\"") + OPEN_SHOP + At(5.2, label) +
                     Click(5.5, adsButton) + At(6.0, "\"do\": \"ad\", \"outcome\": \"reward\"") +
                     Click(7.0, adsButton) + At(7.5, "\"do\": \"ad\", \"outcome\": \"reward\"") +
                     Look(7.8, "Cell Noel/UseGroup"),
                 8);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto before = second.OfType("inspect");
    ASSERT_EQ(before.size(), 1u) << second.out;
    // Read at 5.2, before this run's first click on the ads button, so the 2 can only come from
    // the stored count.
    EXPECT_EQ(before[0]["fields"]["text"], "2");
    EXPECT_EQ(Stored(second, "ListSkins", "Noel")["numAdsWatched"], 3);
    EXPECT_EQ(Stored(second, "ListSkins", "Noel")["unlocked"], true);
    EXPECT_EQ(Shown(second), std::vector<bool>{true});
}

TEST(Shop, EquippingSwapsTheButtonsStoresTheIdAndBackDressesTheHero) {
    Save save;
    save.prefs = {{"ListSkins", OwnedSkins({3, 5})}, {"Skin", 3}};
    const std::string ranger = "Cell Ranger/UseGroup/", pilot = "Cell Pilot/UseGroup/";
    // Four looks per call, always in the order Ranger equip, Ranger remove, Pilot equip, Pilot
    // remove. Two calls and the three looks at the hero's skins make the eleven values expected
    // below.
    const auto buttons = [&](double t) {
        return Look(t, ranger + "EquipButton") + Look(t, ranger + "RemoveButton") +
               Look(t, pilot + "EquipButton") + Look(t, pilot + "RemoveButton");
    };
    const SimRun run =
        save.Run(OPEN_SHOP + buttons(5.2) + Click(5.4, pilot + "EquipButton") + buttons(5.6) +
                     Click(5.8, "BackButton") + Look(6.0, "Skins/Skin Pilot") +
                     Look(6.0, "Skins/Skin Ranger") + Look(6.0, "Skins/Skin Hero"),
                 6.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Shown(run), (std::vector<bool>{false, true, true, false,  // Ranger worn
                                             true, false, false, true,  // Pilot worn
                                             true, false, false}));     // the hero in Pilot
    EXPECT_EQ(Final(run)["Skin"], 5);
}

TEST(Shop, RemovingThePetStoresNoPetAndAnEquippedPetWalksBesideTheHero) {
    Save save;
    json pets = {{"data",
                  {{{"id", 0}, {"name", "NoPet"}, {"unlocked", true}, {"typeItem", 2}},
                   {{"id", 1}, {"name", "Kitten"}, {"unlocked", true}, {"typeItem", 2}}}}};
    save.prefs = {{"ListPets", pets.dump()}, {"Pet", 1}};
    const SimRun run = save.Run(Look(4.0, "PetRig/Pet Kitten") + Look(4.0, "PetRig") +
                                    Look(4.0, "Hero") + OPEN_SHOP + Click(5.2, "PetsTab") +
                                    Click(5.4, "Cell Kitten/UseGroup/RemoveButton") +
                                    Click(5.6, "BackButton") + Look(5.8, "PetRig/Pet Kitten"),
                                6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto objects = run.OfType("object");
    // Stops the test before the fixed indices below are used. They follow script order: the
    // kitten, the rig and the hero at 4.0, then the kitten again after the shop closes.
    ASSERT_EQ(objects.size(), 4u) << run.out;
    EXPECT_TRUE(objects[0]["shown"].get<bool>());
    // Standing still, the pet has caught up with its place beside the hero.
    const json pet = objects[1]["position"], hero = objects[2]["position"];
    EXPECT_NEAR(pet[0].get<double>(), hero[0].get<double>() + 0.8, 1e-3);
    EXPECT_NEAR(pet[2].get<double>(), hero[2].get<double>(), 1e-3);
    EXPECT_FALSE(objects[3]["shown"].get<bool>());
    // Removing stores 0, the id of the NoPet record, and doesn't drop the key.
    EXPECT_EQ(Final(run)["Pet"], 0);
}

}  // namespace

namespace {

// Builds a minimal asset folder, one empty scene and one pets file, and runs `validate` on it
// alone. Records are counted from 0, so Kitten is `data[1]`. Both messages must come from the same
// run, which means checking goes on after the first bad record.
TEST(ShopCatalogue, ValidateRefusesANegativePriceOrAdCountNamingTheFileAndRecord) {
    const std::string assets = TempFolder("assets");
    std::filesystem::create_directories(assets + "/scenes");
    std::filesystem::create_directories(assets + "/catalogue");
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot"]})");
    WriteFile(assets, "scenes/Boot.json", R"({"objects": []})");
    WriteFile(assets, "catalogue/pets.json",
              R"({"data":[{"id":0,"name":"NoPet","unlocked":true},)"
              R"({"id":1,"name":"Kitten","price":-600},{"id":2,"name":"Parrot","numAds":-3}]})");
    const SimRun run = RunSnaprope({"validate", "--assets", assets});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("catalogue/pets.json: data[1] (id 1, 'Kitten'): price -600 is negative"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("catalogue/pets.json: data[2] (id 2, 'Parrot'): numAds -3 is negative"),
              std::string::npos)
        << run.out;
}

}  // namespace

namespace {

TEST(Shop, APetBoughtAndEquippedInTheShopWalksBesideTheHeroOnceTheShopCloses) {
    Save save;
    save.prefs = {{"Money", 600}};
    const std::string kitten = "Cell Kitten/";
    // Each click needs the one before it: the tab brings up the pet cells, buying brings up
    // UseGroup with its equip button, and only then can the pet be worn. The looks wait 0.9 s
    // after leaving, time for the pet to reach its place.
    const SimRun run =
        save.Run(OPEN_SHOP + Click(5.0, "PetsTab") + Click(5.2, kitten + "BuyGroup/BuyButton") +
                     Click(5.4, kitten + "UseGroup/EquipButton") + Click(5.6, "BackButton") +
                     Look(6.5, "PetRig/Pet Kitten") + Look(6.5, "PetRig") + Look(6.5, "Hero"),
                 7);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto objects = run.OfType("object");
    ASSERT_EQ(objects.size(), 3u) << run.out;
    EXPECT_TRUE(objects[0]["shown"].get<bool>());
    const json pet = objects[1]["position"], hero = objects[2]["position"];
    EXPECT_NEAR(pet[0].get<double>(), hero[0].get<double>() + 0.8, 1e-3);
    EXPECT_NEAR(pet[1].get<double>(), hero[1].get<double>(), 1e-3);
    EXPECT_EQ(Final(run)["Pet"], 1);
    // The whole 600 is spent, so the pet was paid for and not merely unlocked.
    EXPECT_EQ(Final(run)["Money"], 0);
}

}  // namespace
