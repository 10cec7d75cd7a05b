// The result screen of a won level and its bonus panel: the base pay and the five-fold
// reward, the bonus meter and its draw, the rating popup, and the ways off the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/ItemData.h"
#include "game/services/AdManager.h"
#include "game/ui/BonusController.h"
#include "game/ui/UIEndGame.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using gametest::Must;

namespace {

// Seconds per tick, so 50 ticks make one second and `Run(1.1)` makes 55.
constexpr double DT = 0.02;

std::shared_ptr<ItemData> Item(int id, bool unlocked, TypeItemShop type) {
    auto item = std::make_shared<ItemData>();
    item->id = id;
    item->name = "Item" + std::to_string(id);
    item->unlocked = unlocked;
    item->typeItem = static_cast<int>(type);
    return item;
}

// The result scene as the shipped one holds it: labels, meter, rating popup and a hidden
// bonus panel with one model per skin and pet id.
void BuildWin(engine::World& w) {
    auto& screen = w.CreateObject("screen").AddComponent<UIEndGame>();
    screen.lblMoneyReward = &w.CreateObject("lblMoneyReward").AddComponent<engine::Text>();
    screen.lblMoneyWin = &w.CreateObject("lblMoneyWin").AddComponent<engine::Text>();
    screen.lblCurrentMoney = &w.CreateObject("lblCurrentMoney").AddComponent<engine::Text>();
    screen.sliderBonus = &w.CreateObject("slider").AddComponent<engine::Slider>();
    engine::GameObject& rate = w.CreateObject("rate");
    // Hidden at first, so the popup can only be seen if the screen itself opens it.
    rate.SetActive(false);
    screen.rateObject = &rate;

    engine::GameObject& panelObject = w.CreateObject("bonusPanel");
    // Hidden before the controller is added, so the panel appears only when a bonus is drawn or a
    // test activates it.
    panelObject.SetActive(false);
    auto& panel = panelObject.AddComponent<BonusController>();
    panel.uiEndGame = &screen;
    // Models are added in id order, so the position in each list equals the item's id. They start
    // hidden, so a visible model is one the panel has chosen.
    for (int id = 0; id < 3; ++id) {
        engine::GameObject& skin =
            w.CreateObject("skin" + std::to_string(id), &panelObject.transform());
        skin.SetActive(false);
        panel.listSkins.push_back(&skin);
        engine::GameObject& pet =
            w.CreateObject("pet" + std::to_string(id), &panelObject.transform());
        pet.SetActive(false);
        panel.listPets.push_back(&pet);
    }
    // Screen and panel refer to each other: the screen opens the panel, and the panel's reward
    // sets `noAd` on the screen.
    screen.bonusController = &panel;
}

// One run: an in-memory store, the run-long managers kept alive, scenes built by code.
struct EndGameRig {
    // Declared before the world and so destroyed after it, since members go in reverse order.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    engine::Ref<GameManager> gameRef;
    int activations = 0;

    // `lockedSkins` of the three skins are locked (the last ones); skin 0 is always owned.
    EndGameRig(int level, int money, int lockedSkins) {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        // Installed before the managers exist, so anything they read or write from the start goes
        // to this rig's store.
        engine::Prefs::Install(&store);
        engine::GameObject& managers = world.CreateObject("Managers");
        // Opening a result or level scene replaces the current one; the managers must outlive
        // that, as they carry the money, meter and items from scene to scene.
        world.MarkKeepAlive(managers);
        gameRef = &managers.AddComponent<GameManager>();
        managers.AddComponent<AdManager>();
        // Lets the managers start before their fields are set by hand below, so that their start
        // cannot overwrite the test's values.
        world.Tick(DT);
        game().StopAllRoutines();  // its start-up sequence belongs to the Splash scene
        game().currentLevel = level;
        game().currentMoney = money;
        // The fixed part of a win's pay; money picked up in the level is added to it.
        game().currentMoneyPerLevel = 200;
        // With `lockedSkins` 2 the bound is 3 - 2 = 1, so id 0 is unlocked and ids 1 and 2 are
        // locked. With 0 nothing is left to draw.
        for (int id = 0; id < 3; ++id)
            game().listSkin.data.push_back(Item(id, id < 3 - lockedSkins, TypeItemShop::Skin));
        game().listPet.data.push_back(Item(0, true, TypeItemShop::Pet));
        game().listPet.data.push_back(Item(1, false, TypeItemShop::Pet));
        game().currentSkin = game().listSkin.data[0];
        game().currentPet = game().listPet.data[0];
        world.scenes().RegisterCodeScene("Win", BuildWin);
        for (int n = 1; n <= 32; ++n)
            world.scenes().RegisterCodeScene("Level" + std::to_string(n),
                                             [](engine::World& w) { w.CreateObject("Marker"); });
        world.scenes().onSceneActivated.Join([this](const std::string&) { ++activations; });
    }
    // `Prefs` was given a pointer to this rig's store, so it is taken back before the store is
    // destroyed.
    ~EndGameRig() { engine::Prefs::Install(nullptr); }

    // Opens the result scene; the screen has started when this returns.
    void OpenWin() {
        // Loading is not finished when this call returns; the ticks after it bring the scene in
        // and let the screen pay and fill its labels.
        world.scenes().LoadScene("Win");
        world.Tick(DT);
        world.Tick(DT);
    }
    void Run(double seconds) {
        // Rounded, because a quotient such as 1.1 / 0.02 may come out just under the whole number,
        // and cutting it off would lose a tick.
        const long frames = std::lround(seconds / DT);
        for (long i = 0; i < frames; ++i) world.Tick(DT);
    }
    // Finds the operation by its registered name instead of calling the method directly, so a
    // missing registration fails the test too.
    void Call(engine::Component& c, const std::string& operation) {
        Must(c.type().FindOperation(operation), operation)(c);
    }

    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    // Looked up on each call, because every `OpenWin` builds a new screen and a kept reference
    // would point into the scene that was replaced.
    UIEndGame& screen() { return Must(world.FindObjectOfType<UIEndGame>(), "UIEndGame"); }
    BonusController& panel() {
        // `true` takes in inactive objects; the panel is hidden until something is drawn.
        return Must(world.FindObjectOfType<BonusController>(true), "BonusController");
    }
    engine::GameObject& Object(const std::string& name) {
        engine::GameObject* found = nullptr;
        // Visits hidden objects too, so `Shown` can answer false for them. Objects being destroyed
        // are skipped, so that one from an outgoing scene is not mistaken for its successor of the
        // same name.
        world.ForEachObject([&](engine::GameObject& g) {
            if (!found && g.name() == name && !g.isDestroying()) found = &g;
        });
        return Must(found, name);
    }
    std::string Label(const std::string& name) {
        return Must(Object(name).GetComponent<engine::Text>(), name).text();
    }
    float slider() {
        return Must(Object("slider").GetComponent<engine::Slider>(), "slider").value();
    }
    // Reads the object's own flag only: a model under a hidden panel still counts as shown if its
    // own flag is set.
    bool Shown(const std::string& name) { return Object(name).activeSelf(); }
    std::string scene() { return world.scenes().activeSceneName(); }
};

// The base is 200 plus the money picked up, and the offer is five times that. Because the base is
// already paid, the ad adds four more: with 200 picked up the balance goes from 700 to 1100, then
// to 2700.
TEST(UIEndGameReward, TheBaseIsPaidAtOnceAndAWatchedAdBringsItToFiveTimesInAll) {
    struct Case {
        int pickedUp;  // money picked up in the level
        const char* offered;
        const char* won;
        int base;
    };
    for (const Case c : {Case{0, "1000", "200", 200}, Case{200, "2000", "400", 400}}) {
        SCOPED_TRACE("picked up " + std::to_string(c.pickedUp));
        EndGameRig rig(5, 700, 2);
        rig.game().bonusMoneyInLevel = c.pickedUp;
        rig.OpenWin();

        EXPECT_EQ(rig.Label("lblMoneyReward"), c.offered);
        EXPECT_EQ(rig.Label("lblMoneyWin"), c.won);
        EXPECT_EQ(rig.Label("lblCurrentMoney"), "700") << "the balance before this win";
        EXPECT_EQ(rig.game().currentMoney, 700 + c.base);
        // Read from the store as well as from memory, so a player who quits on this screen keeps
        // the base pay.
        EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_MONEY), 700 + c.base) << "stored at once";

        // Pressing the button with no rewarded ad ready pays nothing more.
        rig.Call(rig.screen(), "OnClickVideoReward");
        rig.world.Tick(DT);
        EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_MONEY), 700 + c.base);
        EXPECT_EQ(rig.scene(), "Win");

        // Called directly, since no ad is ready in this rig to grant it.
        rig.Call(rig.screen(), "OnReward");  // the rewarded ad granted its reward
        EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_MONEY), 700 + 5 * c.base);
        EXPECT_EQ(rig.Label("lblCurrentMoney"), std::to_string(700 + 5 * c.base));
        rig.world.Tick(DT);
        EXPECT_EQ(rig.scene(), "Level5") << "the reward goes on to the level";
    }
}

// A win adds 1 at once and a step when the meter has filled: 30 below 60, 40 from 60 on. From 59
// that makes 59 + 1 + 30 = 90; from 60 it makes 101. The slider leaves out the extra point and
// stops at full, so 59 shows 0.89. Reaching 100 draws a locked skin and resets the meter to 0, but
// with no locked skin the count simply grows: 140 + 1 + 40 = 181.
TEST(UIEndGameMeter, EachResultAddsOnePointAndAStepThatGrowsFromSixty) {
    struct Case {
        int meter;
        float sliderEnd;
        int meterEnd;
        bool drawn;
        int lockedSkins;
    };
    for (const Case c : {Case{0, 0.30f, 31, false, 2}, Case{59, 0.89f, 90, false, 2},
                         Case{60, 1.0f, 0, true, 2}, Case{62, 1.0f, 0, true, 1},
                         Case{60, 1.0f, 101, false, 0}, Case{140, 1.0f, 181, false, 0}}) {
        SCOPED_TRACE("meter " + std::to_string(c.meter) + ", locked skins " +
                     std::to_string(c.lockedSkins));
        EndGameRig rig(5, 0, c.lockedSkins);
        // Set before the screen opens, because the screen takes its starting point and step from
        // this value.
        rig.game().processBonus = c.meter;
        rig.OpenWin();
        EXPECT_EQ(rig.game().processBonus, c.meter + 1) << "the extra point comes at once";
        // The meter takes one second to fill; the extra tenth lets the step be credited and the
        // draw happen.
        rig.Run(1.1);
        EXPECT_NEAR(rig.slider(), c.sliderEnd, 1e-5f);
        EXPECT_EQ(rig.game().processBonus, c.meterEnd);
        EXPECT_EQ(rig.Shown("bonusPanel"), c.drawn);
        if (c.drawn) {
            const auto& item = Must(rig.panel().item.get(), "drawn item");
            EXPECT_FALSE(item.unlocked) << "drawn, not yet won";
            EXPECT_EQ(item.typeItem, static_cast<int>(TypeItemShop::Skin));
            // The default of -1 tells a stored 0 apart from a key that was never written.
            EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_BONUS, -1), 0)
                << "the draw stores the reset meter";
            EXPECT_TRUE(rig.Shown("skin" + std::to_string(item.id)))
                << "the panel shows the drawn skin";
        } else {
            EXPECT_FALSE(engine::Prefs::HasKey(Constant::KEY_BONUS))
                << "the meter waits for the next SaveInfo";
        }
    }
}

// Traced: 0 + 1 + 30 = 31, then 31 + 1 + 30 = 62, then 62 + 1 + 40 = 103, which draws. The slider
// leaves out each win's extra point, hence 0.61 and not 0.62 on the second win.
TEST(UIEndGameMeter, ThreeWinsFromEmptyGo31Then62ThenDrawALockedSkin) {
    EndGameRig rig(5, 0, 2);
    std::vector<int> meters;
    std::vector<float> sliders;
    // Each pass builds a new screen; the meter carries over because it lives in the kept-alive
    // manager.
    for (int win = 0; win < 3; ++win) {
        rig.OpenWin();
        rig.Run(1.1);
        meters.push_back(rig.game().processBonus);
        sliders.push_back(rig.slider());
    }
    EXPECT_EQ(meters, (std::vector<int>{31, 62, 0}))
        << "the third reaches 103 and the draw resets it";
    EXPECT_NEAR(sliders[0], 0.30f, 1e-5f);
    EXPECT_NEAR(sliders[1], 0.61f, 1e-5f);
    EXPECT_NEAR(sliders[2], 1.0f, 1e-5f);
    ASSERT_TRUE(rig.Shown("bonusPanel"));
    EXPECT_FALSE(rig.panel().item->unlocked);
    EXPECT_EQ(rig.game().currentItemBonus, rig.panel().item->name);
}

TEST(UIEndGameMeter, TheMeterEasesOutQuarticallyFromWhereTheSliderStands) {
    EndGameRig rig(5, 0, 2);
    rig.game().processBonus = 20;  // from 0.20 to 0.50
    rig.OpenWin();
    // The slider follows from + (to - from) * (1 - (1 - t)^4). One tick in, t is 0.02 and the
    // slider stands near 0.223.
    const float from = 0.20f, to = 0.50f;
    // How far the tween has run so far, read back through the quartic ease-out.
    const float first = (rig.slider() - from) / (to - from);
    // Both bounds matter to the next step: above 1 the root would be taken of a negative number
    // and give NaN.
    ASSERT_GT(first, 0.0f);
    ASSERT_LT(first, 1.0f);
    // The curve solved for t. Reading the start time back from the slider spares the test from
    // assuming how many ticks had run when `OpenWin` returned.
    const float elapsed = 1.0f - std::pow(1.0f - first, 0.25f);
    ASSERT_LT(elapsed, 0.1f) << "the tween starts with the screen";
    rig.Run(0.3);
    // The tween lasts one second, so seconds and fraction of the way are the same number. Starting
    // from 0.02, t becomes 0.32 and the slider should be near 0.436.
    const float t = elapsed + 0.3f;
    EXPECT_NEAR(rig.slider(), from + (to - from) * (1.0f - std::pow(1.0f - t, 4.0f)), 1e-3f);
}

// The current level has already moved on when the screen opens, so 4 here means that level three
// was just won. Levels 3 and 5 show that the popup belongs to that one win.
TEST(UIEndGameRate, TheRatingPopupOpensAfterLevelThreeUntilThePlayerHasRated) {
    struct Case {
        int level;
        bool rated;
        bool shown;
    };
    for (const Case c : {Case{4, false, true}, Case{4, true, false}, Case{5, false, false},
                         Case{3, false, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.rated ? ", rated" : ""));
        EndGameRig rig(c.level, 0, 2);
        // Stored before the screen opens, as the choice is made while it starts.
        if (c.rated) engine::Prefs::SetInt("Rated", 1);
        rig.OpenWin();
        EXPECT_EQ(rig.Shown("rate"), c.shown);
    }
}

TEST(UIEndGameNext, NextLoadsTheAdvancedLevelWithOrWithoutTheInterstitial) {
    for (const bool noAd : {false, true}) {
        SCOPED_TRACE(noAd ? "after a bonus ad" : "through the interstitial");
        EndGameRig rig(9, 0, 2);
        rig.OpenWin();
        rig.screen().noAd = noAd;
        // Taken after the result scene is up, so the difference counts only what Next loads;
        // exactly one means the level is not loaded twice.
        const int before = rig.activations;
        rig.Call(rig.screen(),
                 "OnClickNext");  // no interstitial ready: the continuation runs at once
        rig.world.Tick(DT);
        EXPECT_EQ(rig.scene(), "Level9");
        EXPECT_EQ(rig.activations, before + 1);
        EXPECT_EQ(rig.game().currentLevel, 9) << "the level was advanced before the screen opened";
        EXPECT_TRUE(rig.log.Contains("banner")) << "the banner comes back";
    }
}

// Next is pressed while the slider is still moving, yet the step must reach the manager: 10 + 1 +
// 30 = 41. The wait of 1.2 seconds outlasts the fill, so a step credited a second time would show
// up too.
TEST(UIEndGameNext, LeavingBeforeTheMeterFillsStillCreditsItsStep) {
    EndGameRig rig(9, 0, 2);
    rig.game().processBonus = 10;
    rig.OpenWin();
    rig.Call(rig.screen(), "OnClickNext");
    rig.Run(1.2);
    EXPECT_EQ(rig.scene(), "Level9");
    EXPECT_EQ(rig.game().processBonus, 41);
}

// Opens the result screen with the meter one win short of a draw and lets it fill.
void OpenWithDraw(EndGameRig& rig) {
    rig.game().processBonus = 60;
    rig.OpenWin();
    rig.Run(1.1);
    // Thrown, because a fatal gtest check in a helper would only leave the helper and let the test
    // go on with no item.
    if (!rig.Shown("bonusPanel")) throw std::runtime_error("no bonus drawn");
}

TEST(BonusControllerReward, TheDrawnSkinIsUnlockedEquippedAndStoredOnlyWhenTheAdGrantsIt) {
    EndGameRig rig(6, 0, 1);  // skin 2 is the only locked one
    OpenWithDraw(rig);
    BonusController& panel = rig.panel();
    // Compares pointers: the panel holds the very item in the manager's list, so unlocking one
    // unlocks the other.
    ASSERT_EQ(panel.item, rig.game().listSkin.data[2]);
    const std::string storedBefore = engine::Prefs::GetString(Constant::KEY_SAVE_SKIN);

    rig.Call(panel, "OnClickVideoReward");  // no rewarded ad ready
    rig.world.Tick(DT);
    EXPECT_FALSE(panel.item->unlocked);
    EXPECT_EQ(rig.game().currentSkin, rig.game().listSkin.data[0]);
    EXPECT_TRUE(rig.Shown("bonusPanel"));
    EXPECT_FALSE(rig.screen().noAd);

    rig.Call(panel, "OnReward");  // the rewarded ad granted its reward
    EXPECT_TRUE(rig.game().listSkin.data[2]->unlocked);
    EXPECT_EQ(rig.game().currentSkin, rig.game().listSkin.data[2]);
    EXPECT_FALSE(rig.Shown("bonusPanel"));
    EXPECT_TRUE(rig.screen().noAd);
    // The stored text is parsed back, as a changed string alone would not show that skin 2 is the
    // one unlocked. `FromJson` returns a value only on failure.
    const std::string stored = engine::Prefs::GetString(Constant::KEY_SAVE_SKIN);
    EXPECT_NE(stored, storedBefore);
    ListItemData read;
    ASSERT_FALSE(FromJson(stored, read).has_value()) << stored;
    ASSERT_EQ(read.data.size(), 3u);
    EXPECT_TRUE(read.data[2]->unlocked) << "the skins list holds the unlock";
    // The new skin is worn in memory while the store still names skin 0. The default of -1 shows
    // that the 0 was really written earlier.
    EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_SKIN, -1), 0)
        << "the equipped id waits for the next SaveInfo";

    // `noAd` is now set, so this goes on to the level without an interstitial.
    rig.Call(rig.screen(), "OnClickNext");
    rig.world.Tick(DT);
    EXPECT_EQ(rig.scene(), "Level6");
}

TEST(BonusControllerReward, DecliningClosesThePanelAndTheSkinStaysLocked) {
    EndGameRig rig(6, 0, 2);
    OpenWithDraw(rig);
    // A shared pointer of the test's own, so the item can still be checked whatever the panel does
    // with its field on closing.
    const std::shared_ptr<ItemData> item = rig.panel().item;
    rig.Call(rig.panel(), "OnClickNext");
    EXPECT_FALSE(rig.Shown("bonusPanel"));
    EXPECT_FALSE(item->unlocked);
    EXPECT_EQ(rig.game().currentSkin, rig.game().listSkin.data[0]);
    EXPECT_FALSE(rig.screen().noAd) << "Next still goes through the interstitial";
    EXPECT_EQ(rig.game().processBonus, 0) << "the draw already reset the meter";
}

TEST(BonusControllerReward, ARewardedPetIsEquippedAsAPetAndTheSkinsListIsStillStored) {
    EndGameRig rig(6, 0, 2);
    rig.OpenWin();
    BonusController& panel = rig.panel();
    // Placed by hand, because the meter draws skins. The item must be set before the panel is
    // activated, as the panel picks the model to show when it opens.
    panel.item = rig.game().listPet.data[1];
    panel.gameObject().SetActive(true);
    rig.world.Tick(DT);
    // Both lists have a model for id 1, so this shows that the item's type, not just its id,
    // decides which one appears.
    EXPECT_TRUE(rig.Shown("pet1"));
    EXPECT_FALSE(rig.Shown("skin1"));

    rig.Call(panel, "OnReward");
    EXPECT_TRUE(rig.game().listPet.data[1]->unlocked);
    EXPECT_EQ(rig.game().currentPet, rig.game().listPet.data[1]);
    EXPECT_EQ(rig.game().currentSkin, rig.game().listSkin.data[0]);
    EXPECT_TRUE(engine::Prefs::HasKey(Constant::KEY_SAVE_SKIN));
    EXPECT_FALSE(engine::Prefs::HasKey(Constant::KEY_SAVE_PET))
        << "the panel stores the skins list only";
    EXPECT_TRUE(rig.screen().noAd);
}

}  // namespace

// The balance label opens on the balance before the win, then counts up to the paid balance
// over the count's time, never going past it; the pay itself is made at once.
TEST(UIEndGameReward, TheBalanceLabelCountsFromTheOldToTheNewBalance) {
    EndGameRig rig(5, 700, 2);
    rig.OpenWin();
    EXPECT_EQ(rig.Label("lblCurrentMoney"), "700");
    EXPECT_EQ(rig.game().currentMoney, 900) << "paid at once";
    int last = 700;
    bool between = false;
    // 60 ticks are 1.2 seconds, by which time the count must have arrived at 900.
    for (int i = 0; i < 60; ++i) {
        rig.world.Tick(DT);
        const int shown = std::stoi(rig.Label("lblCurrentMoney"));
        EXPECT_GE(shown, last) << "only counts up";
        EXPECT_LE(shown, 900);
        // Without this, a label that jumped straight from 700 to 900 would pass the other checks.
        between = between || (shown > 700 && shown < 900);
        last = shown;
    }
    EXPECT_TRUE(between) << "it passes through the values in between";
    EXPECT_EQ(rig.Label("lblCurrentMoney"), "900");
}
