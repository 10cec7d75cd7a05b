// The level scene's screen controller and its small companions: skip and retry of a lost
// level, the ad swap of a screen that opens on the lose panel, the menu buttons, the day and
// money labels, the notice panel and the plain scene buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenWidgets.h"
#include "tests/engine/StoreLock.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using gametest::Must;

namespace {

// Fifty frames make one second. The tests pass this step to Tick themselves, so no result depends
// on the wall clock.
constexpr double DT = 0.02;

// One run: an in-memory store, the run-long managers kept alive, scenes built by code.
struct ScreenRig {
    // Declared before the world, so it is destroyed after it; objects torn down with the world
    // still have a live store behind them.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    engine::Ref<GameManager> gameRef;
    int activations = 0;

    // The order matters: component types are registered and the store is installed before the
    // managers are made, so their creation already finds both in place.
    ScreenRig(int level, int round) {
        gametest::RegisterAllComponents();
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        // The sink is global and outlives a rig. Events left by an earlier test would spoil the
        // check that a skip logs nothing.
        engine::AnalyticsSink::Global().Clear();
        gameRef = &gametest::MakeRunLongManagers(world, level, round);
        // Reloading the open scene leaves its name unchanged, so tests compare this count before
        // and after to tell a reload from no load at all.
        world.scenes().onSceneActivated.Join([this](const std::string&) { ++activations; });
    }
    // The installed pointer is global while the store is a member. Clearing it in the destructor
    // body, which runs before members are destroyed, keeps it from dangling.
    ~ScreenRig() { engine::Prefs::Install(nullptr); }

    // Registers a scene and opens it; it has started when this returns.
    void Open(const std::string& name, std::function<void(engine::World&)> build) {
        // The first tick carries out the requested load, and the second starts the new scene's
        // components. With one tick fewer, a test would look at a screen that has not started.
        world.scenes().RegisterCodeScene(name, std::move(build));
        world.scenes().LoadScene(name);
        world.Tick(DT);
        world.Tick(DT);
    }
    // Every level scene, each holding one marker object, so a load can be seen by name.
    void RegisterLevels() {
        // A name already in the list is left alone. A test that then calls Open for its own level
        // registers that name again, and gets the screen it built instead of the marker.
        for (int n = 1; n <= GameManager::LEVEL_COUNT; ++n)
            if (!world.scenes().InList("Level" + std::to_string(n)))
                world.scenes().RegisterCodeScene("Level" + std::to_string(n), [](engine::World& w) {
                    w.CreateObject("Marker");
                });
    }
    void Run(double seconds) {
        // Rounded to the nearest frame, so a quotient a hair off a whole number neither loses nor
        // gains one: Run(2.9) is 145 ticks and Run(DT) is one.
        const long frames = std::lround(seconds / DT);
        for (long i = 0; i < frames; ++i) world.Tick(DT);
    }
    // Finds the operation by its registered name, so a test presses a button without calling a C++
    // method directly. A renamed operation therefore shows up when the test runs, not when it
    // compiles.
    void Call(engine::Component& c, const std::string& operation) {
        Must(c.type().FindOperation(operation), operation)(c);
    }

    GameManager& game() { return Must(gameRef.Get(), "GameManager"); }
    // Asks for the current instance on each call, because a scene load replaces the controller and
    // a kept reference would point at the old one.
    GUIManager& gui() { return Must(GUIManager::Instance(), "GUIManager"); }
    // Shown or hidden, by name.
    engine::GameObject& Object(const std::string& name) {
        engine::GameObject* found = nullptr;
        world.ForEachObject([&](engine::GameObject& g) {
            // The first match wins. Objects already marked for destruction are passed over, so an
            // old object cannot stand in for a new one of the same name.
            if (!found && g.name() == name && !g.isDestroying()) found = &g;
        });
        return Must(found, name);
    }
    engine::Text& Label(const std::string& name) {
        return Must(Object(name).GetComponent<engine::Text>(), name);
    }
    // Reads the object's own flag only; a hidden parent would not make this false.
    bool Shown(const std::string& name) { return Object(name).activeSelf(); }
    std::string scene() { return world.scenes().activeSceneName(); }
};

// A level screen: the controller with its menu, in-level group and lose panel.
GUIManager& BuildScreen(engine::World& w, bool loseShown) {
    // The references are filled in after the component is added, so whatever the controller does
    // with them has to happen later, when the scene starts.
    auto& gui = w.CreateObject("gui").AddComponent<GUIManager>();
    gui.playButton = &w.CreateObject("play");
    gui.ingame = &w.CreateObject("ingame");
    gui.mainMenu = &w.CreateObject("mainMenu");
    gui.retryButtonObj = &w.CreateObject("retry");
    engine::GameObject& lose = w.CreateObject("losePanel");
    // Set while the scene is being built, because the controller's choice of ad depends on whether
    // the panel is already showing when the screen opens.
    lose.SetActive(loseShown);
    gui.losePanel = &lose;
    return gui;
}

// Calls the reward operation directly, so no ad is needed. Memory and store are checked before the
// next tick and the scene after it, which pins down the order of saving and loading.
TEST(GUIManagerSkip, TheRewardAdvancesAndStoresTheLevelThenLoadsIt) {
    struct Case {
        int level, round;
        int nextLevel, nextRound;
        const char* scene;
    };
    // Level 32 is the last, so it wraps to level 1 and adds a round. Level 31 must still reach 32
    // without wrapping, and level 7 is the plain step to 8.
    for (const Case c :
         {Case{32, 0, 1, 1, "Level1"}, Case{7, 0, 8, 0, "Level8"}, Case{31, 3, 32, 3, "Level32"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " round " + std::to_string(c.round));
        ScreenRig rig(c.level, c.round);
        // Both values are non-zero, so a payout as well as a reset to zero would be noticed after
        // the skip.
        rig.game().currentMoney = 250;
        rig.game().processBonus = 40;
        rig.RegisterLevels();
        rig.Open("Level" + std::to_string(c.level), [](engine::World& w) { BuildScreen(w, true); });

        rig.Call(rig.gui(), "OnReward");  // the rewarded ad granted its reward
        EXPECT_EQ(rig.game().currentLevel, c.nextLevel);
        EXPECT_EQ(rig.game().currentRound, c.nextRound);
        EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_LEVEL), c.nextLevel)
            << "stored before the scene changes";
        EXPECT_EQ(engine::Prefs::GetInt(Constant::KEY_ROUND), c.nextRound);
        // The load is only requested by the reward; the next tick makes the new scene active.
        rig.world.Tick(DT);
        EXPECT_EQ(rig.scene(), c.scene);
        EXPECT_EQ(rig.game().currentMoney, 250) << "a skip pays nothing";
        EXPECT_EQ(rig.game().processBonus, 40);
        EXPECT_TRUE(engine::AnalyticsSink::Global().logged().empty())
            << "a skip is no reported win";
    }
}

// The rig has no rewarded ad ready, so both buttons must leave level, store and scene untouched.
TEST(GUIManagerSkip, WithoutARewardedAdTheLosePanelStays) {
    for (const char* button : {"OnClickNext", "OnRewardClick"}) {
        SCOPED_TRACE(button);
        ScreenRig rig(7, 0);
        rig.RegisterLevels();
        rig.Open("Level7", [](engine::World& w) { BuildScreen(w, true); });
        const int before = rig.activations;
        rig.Call(rig.gui(), button);
        // Fifty frames give a delayed load time to happen, so its absence means more than a check
        // right after the click.
        rig.Run(1);
        EXPECT_EQ(rig.game().currentLevel, 7);
        // Tests for the key and not its value: writing the unchanged level 7 would also count as a
        // failure.
        EXPECT_FALSE(engine::Prefs::HasKey(Constant::KEY_LEVEL));
        EXPECT_EQ(rig.activations, before);
        EXPECT_TRUE(rig.Shown("losePanel"));
    }
}

// Starts in round 2 so that a retry which reset the round to zero would be caught.
TEST(GUIManagerRetry, RetryReloadsTheSameLevelAndLeavesProgressAlone) {
    ScreenRig rig(5, 2);
    rig.RegisterLevels();
    rig.Open("Level5", [](engine::World& w) { BuildScreen(w, true); });
    const int before = rig.activations;
    rig.Call(rig.gui(), "OnClickRetry");  // no interstitial ready: the reload follows at once
    rig.world.Tick(DT);
    EXPECT_EQ(rig.scene(), "Level5");
    EXPECT_EQ(rig.activations, before + 1) << "loaded again";
    EXPECT_EQ(rig.game().currentLevel, 5);
    EXPECT_EQ(rig.game().currentRound, 2);
    EXPECT_FALSE(engine::Prefs::HasKey(Constant::KEY_LEVEL));
    EXPECT_TRUE(rig.log.Contains("banner")) << "the banner comes back";
}

// The ad swap is observed through the log. Each pass builds a new rig with its own capture, so the
// first pass's message cannot satisfy the second.
TEST(GUIManagerScreen, OnlyAScreenThatOpensOnTheLosePanelSwapsTheBannerForTheMediumRectangle) {
    for (const bool loseShown : {true, false}) {
        SCOPED_TRACE(loseShown ? "lose panel shown" : "lose panel hidden");
        ScreenRig rig(1, 0);
        rig.Open("Level1", [loseShown](engine::World& w) { BuildScreen(w, loseShown); });
        EXPECT_EQ(rig.log.Contains("medium rectangle"), loseShown);
    }
}

TEST(GUIManagerScreen, TheStartButtonStartsTheLevelIfThereIsOneAndHidesItselfEitherWay) {
    for (const bool withLevel : {true, false}) {
        SCOPED_TRACE(withLevel ? "with a level manager" : "without one");
        ScreenRig rig(1, 0);
        rig.Open("Level1", [withLevel](engine::World& w) {
            BuildScreen(w, false);
            // A level manager in the scene is the only difference between the two passes. Without
            // it the button has nothing to start and the state stays at Start.
            if (withLevel)
                w.CreateObject("level").AddComponent<LevelManager>().listCondition.push_back(
                    {"Go", {}});
        });
        rig.Call(rig.gui(), "OnClickStartGame");
        EXPECT_FALSE(rig.Shown("play"));
        EXPECT_EQ(rig.game().gameState, withLevel ? GameState::Running : GameState::Start);
    }
}

// Despite the method's name, true shows the buttons and false hides them. With no settings button
// wired, the call changes neither, so the shop stays visible even when asked to hide.
TEST(GUIManagerScreen, HideButtonNeedsTheSettingsButton) {
    struct Case {
        bool withSetting;
        bool value;
        bool settingShown, shopShown;
    };
    for (const Case c : {Case{true, false, false, false}, Case{true, true, true, true},
                         Case{false, false, true, true}}) {
        SCOPED_TRACE(std::string(c.withSetting ? "settings button, " : "no settings button, ") +
                     (c.value ? "show" : "hide"));
        ScreenRig rig(1, 0);
        rig.Open("Level1", [c](engine::World& w) {
            GUIManager& gui = BuildScreen(w, false);
            engine::GameObject& setting = w.CreateObject("setting");
            engine::GameObject& shop = w.CreateObject("shop");
            // Starts opposite to the requested value, so a call that does nothing cannot pass the
            // cases that have a settings button wired.
            setting.SetActive(!c.value);
            shop.SetActive(true);
            if (c.withSetting) gui.buttonSetting = &setting;
            gui.buttonShop = &shop;
        });
        rig.gui().HideButton(c.value);
        EXPECT_EQ(rig.Shown("setting"), c.settingShown);
        EXPECT_EQ(rig.Shown("shop"), c.shopShown);
    }
}

TEST(GUIManagerScreen, ASecondControllerRemovesItselfAndTheFirstClearsItsSlotWhenDestroyed) {
    ScreenRig rig(1, 0);
    rig.Open("Level1", [](engine::World& w) { BuildScreen(w, false); });
    GUIManager* first = &rig.gui();
    // The newcomer gives way to the holder of the slot, and its whole object goes with it, which
    // is why the lookup by name finds nothing after one tick.
    rig.world.CreateObject("extra").AddComponent<GUIManager>();
    rig.world.Tick(DT);
    EXPECT_EQ(GUIManager::Instance(), first);
    EXPECT_EQ(rig.world.Find("extra"), nullptr);
    // Destruction takes effect by the next tick. The slot must be empty then, or later code would
    // reach a controller that no longer exists.
    rig.world.Destroy(rig.Object("gui"));
    rig.world.Tick(DT);
    EXPECT_EQ(GUIManager::Instance(), nullptr);
}

// --- companions --------------------------------------------------------------------------------

TEST(ScreenWidgetsDay, TheDayCountsSixPerRound) {
    // The day is six times the round plus the level: level 32 in round 2 gives 12 + 32 = 44. For
    // round 400000000 the product is 2400000000, already beyond int, so the largest int is shown.
    struct Case {
        int level, round;
        const char* text;
    };
    // A damaged save's huge round stops at the top of int instead of wrapping negative.
    for (const Case c : {Case{5, 0, "DAY 5"}, Case{1, 1, "DAY 7"}, Case{32, 2, "DAY 44"},
                         Case{1, 400000000, "DAY 2147483647"}}) {
        ScreenRig rig(c.level, c.round);
        rig.Open("Win", [](engine::World& w) {
            engine::GameObject& label = w.CreateObject("day");
            label.AddComponent<lblDay>().text = &label.AddComponent<engine::Text>();
        });
        EXPECT_EQ(rig.Label("day").text(), c.text) << c.level << "/" << c.round;
    }
}

// While the save file is locked by another program the level tells the player progress is not
// kept; once a save reaches the file again the notice goes.
TEST(ScreenWidgetsSaveNotice, ShowsWhileSavesCannotReachTheFile) {
    ScreenRig rig(1, 0);
    // The process id in the path keeps test runs going on at the same time from locking or
    // deleting each other's file.
    const std::string dir = testing::TempDir() + "save_notice_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/prefs.db";
    {
        // The inner scope closes this store before the lock is taken, so the seeding connection
        // cannot get in the way of the exclusive lock.
        engine::PrefsStore seed = engine::PrefsStore::Open(file);
        seed.SetInt("Money", 5);
        ASSERT_TRUE(seed.Save());
    }
    // Locked before the second store opens, so the level begins in a state where saves cannot
    // reach the file.
    sqlite3* lock = HoldExclusiveLock(file);
    engine::PrefsStore disk = engine::PrefsStore::Open(file);
    engine::Prefs::Install(&disk);
    rig.Open("Level1", [](engine::World& w) {
        engine::GameObject& label = w.CreateObject("notice");
        label.AddComponent<SaveNotice>().label = &label.AddComponent<engine::Text>();
    });
    EXPECT_EQ(rig.Label("notice").text(), SaveNotice::MESSAGE);
    ReleaseLock(lock);
    // Releasing the lock is not what clears the notice; a save has to succeed first. One frame
    // later the label must be empty.
    ASSERT_TRUE(disk.Save());
    rig.Run(DT);
    EXPECT_EQ(rig.Label("notice").text(), "");
    // The rig's store goes back in before the local one is destroyed at the end of the test, so
    // the global pointer keeps a live target.
    engine::Prefs::Install(&rig.store);
    std::filesystem::remove_all(dir);
}

TEST(ScreenWidgetsMoney, TheLabelFollowsTheBalanceOncePerPeriod) {
    // Frames until a change shows: the first count runs on from the frame the label started
    // in, the second from a refresh. A sum equal to the 0.1 s period is not yet past it.
    struct Case {
        double frame;
        int firstShowsAfter, nextShowsAfter;
    };
    // With 0.04 s frames the starting frame counts, so two more make 0.12 and pass 0.1. After a
    // refresh the count begins at zero and needs three. At 0.05 s, two frames only equal the
    // period, so a third is needed.
    for (const Case c : {Case{0.04, 2, 3}, Case{0.05, 2, 3}, Case{0.03, 3, 4}}) {
        SCOPED_TRACE("frames of " + std::to_string(c.frame) + " s");
        ScreenRig rig(1, 0);
        rig.game().currentMoney = 100;
        // Loaded by hand instead of through Open, whose ticks have the fixed length DT; here even
        // the starting frame must have the length under test.
        rig.world.scenes().RegisterCodeScene("Win", [](engine::World& w) {
            engine::GameObject& label = w.CreateObject("money");
            label.AddComponent<CurrentMoney>().txtCurrentMoney =
                &label.AddComponent<engine::Text>();
        });
        rig.world.scenes().LoadScene("Win");
        rig.world.Tick(c.frame);
        rig.world.Tick(c.frame);  // starts (label set), then gathers its first frame
        EXPECT_EQ(rig.Label("money").text(), "100");

        // Returns how many ticks passed before the new sum appeared, or -1 after 20 frames, so a
        // label that is stuck fails the comparison instead of looping forever.
        auto framesUntilShown = [&](int money) {
            rig.game().currentMoney = money;
            for (int frames = 1; frames <= 20; ++frames) {
                rig.world.Tick(c.frame);
                if (rig.Label("money").text() == std::to_string(money)) return frames;
            }
            return -1;
        };
        EXPECT_EQ(framesUntilShown(150), c.firstShowsAfter);
        EXPECT_EQ(framesUntilShown(175), c.nextShowsAfter)
            << "the excess over the period is dropped";
    }
}

// The two runs add up to 3.04 s, a little over the three seconds, so rounding in the summed frame
// times cannot decide the result.
TEST(ScreenWidgetsNotice, ThePanelHidesThreeSecondsAfterEachShowing) {
    ScreenRig rig(1, 0);
    rig.Open("Win", [](engine::World& w) { w.CreateObject("notice").AddComponent<NoticePanel>(); });
    rig.Run(2.9);
    EXPECT_TRUE(rig.Shown("notice"));
    rig.Run(0.14);
    EXPECT_FALSE(rig.Shown("notice"));
    // Stays hidden for a further second before being shown again. A timer that ran on from the
    // first showing would then hide the panel too early.
    rig.Run(1);
    rig.Object("notice").SetActive(true);
    rig.Run(2.9);
    EXPECT_TRUE(rig.Shown("notice"));
    rig.Run(0.14);
    EXPECT_FALSE(rig.Shown("notice"));
}

TEST(ScreenWidgetsButtons, SceneButtonsLoadTheCurrentLevelAtOnce) {
    struct Case {
        const char* name;
        // The lambdas spell out their return type because a deduced one would drop the reference
        // and return a copy of the component.
        std::function<engine::Component&(engine::GameObject&)> add;
        const char* operation;
    };
    const Case cases[] = {
        {"restart",
         [](engine::GameObject& o) -> engine::Component& {
             return o.AddComponent<RestartButton>();
         },
         "OnClick"},
        {"next level",
         [](engine::GameObject& o) -> engine::Component& {
             return o.AddComponent<NextLevelButton>();
         },
         "OnClick"},
        {"lose screen retry",
         [](engine::GameObject& o) -> engine::Component& { return o.AddComponent<LoseScene>(); },
         "OnClickRetry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRig rig(3, 0);
        rig.RegisterLevels();
        rig.Open("Lose", [&c](engine::World& w) { c.add(w.CreateObject("button")); });
        // Changed after the managers were made with level 3, so the button has to read the value
        // at the moment of the click.
        rig.game().currentLevel = 6;
        engine::GameObject& button = rig.Object("button");
        rig.Call(button.GetComponentAt(0), c.operation);
        rig.world.Tick(DT);
        EXPECT_EQ(rig.scene(), "Level6");
        // Still 6 for all three buttons: even the next-level button only loads the current level
        // and does not advance it itself.
        EXPECT_EQ(rig.game().currentLevel, 6);
    }
}

}  // namespace
