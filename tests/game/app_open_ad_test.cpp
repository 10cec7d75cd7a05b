// App-open ads: shown while the splash screen is up on every start but the first, held back by
// the remote switch, by a full-screen ad of the ad manager, and by age.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/time/DeviceClock.h"
#include "game/core/Constant.h"
#include "game/core/SplashScreen.h"
#include "game/services/AdManager.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/FireBaseManager.h"

using namespace game;
using engine::AdKind;
using engine::AdNetwork;

namespace {

constexpr double FRAME = 1.0 / 60;
// Each case of the age test adds its delay to this start. The largest, 600 minutes, ends at 22:00
// the same day.
const engine::LocalDateTime NOON{2024, 3, 5, 12, 0, 0};

// Keeps the preference store for the whole test while Launch replaces the world and resets the
// global ad network. A second Launch therefore acts as a later start of the same installation: it
// sees what the first one saved. The three manager pointers belong to the current world and are
// valid only until the next Launch.
struct AppOpenAdTest : testing::Test {
    engine::PrefsStore store = engine::PrefsStore::Open("");
    std::unique_ptr<engine::World> world;
    AdManager* ads = nullptr;
    FireBaseManager* firebase = nullptr;
    AppOpenAdManager* appOpen = nullptr;

    AppOpenAdTest() {
        // The global preferences use this fixture's own store, so the destructor must uninstall it
        // before the member goes away.
        engine::Prefs::Install(&store);
        engine::DeviceClock::StartAt(NOON);
    }
    ~AppOpenAdTest() override {
        // The world goes first, so its components are destroyed while the ad network and the
        // installed store are still there.
        world.reset();
        AdNetwork::Global().Reset();
        engine::Prefs::Install(nullptr);
    }
    // One start of the game: the run-long managers, the splash screen and the app-open manager.
    void Launch(bool withSplash = true) {
        world.reset();
        AdNetwork::Global().Reset();
        world = std::make_unique<engine::World>();
        auto& managers = world->CreateObject("Managers");
        firebase = &managers.AddComponent<FireBaseManager>();
        ads = &managers.AddComponent<AdManager>();
        if (withSplash) world->CreateObject("Splash").AddComponent<SplashScreen>();
        appOpen = &world->CreateObject("AppOpen").AddComponent<AppOpenAdManager>();
    }
    void Run(double seconds) {
        // Rounds to whole frames, so Run(1) ticks 60 times and Run(FRAME) exactly once, without
        // losing a frame to floating-point error.
        for (long i = std::lround(seconds / FRAME); i > 0; --i) world->Tick(FRAME);
    }
    static bool Showing() { return AdNetwork::Global().Showing() == AdKind::AppOpen; }
};

TEST_F(AppOpenAdTest, TheFirstStartOnlyMarksNewPlayAndTheNextStartShowsDuringTheSplash) {
    Launch();
    Run(1);
    EXPECT_TRUE(appOpen->ad.has_value());
    EXPECT_FALSE(Showing());
    EXPECT_EQ(engine::Prefs::GetInt(AppOpenAdManager::KEY_NEW_PLAY), 1);

    // The store still holds the mark checked above, so this start no longer counts as the first.
    Launch();
    engine::LogCapture log;
    Run(1);
    EXPECT_TRUE(Showing());
    EXPECT_TRUE(appOpen->isShowingAd);
    EXPECT_TRUE(log.Contains("Displayed app open ad"));
    EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: 10000)"));

    // Dismissed: dropped and the next one loaded. The splash is still up, so that load makes
    // the first attempt after the dismissal, which only clears the flag; the next one shows.
    AdNetwork::Global().CloseShowing(false);
    Run(1);
    EXPECT_TRUE(log.Contains("Closed app open ad"));
    EXPECT_TRUE(appOpen->ad.has_value());
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(appOpen->isShowingAd);
    // Calls the handler directly to make the second attempt after the dismissal; a single frame is
    // then enough for the ad to be up.
    appOpen->OnAppStateChanged(AppOpenAdManager::AppState::Foreground);
    Run(FRAME);
    EXPECT_TRUE(Showing());
}

TEST_F(AppOpenAdTest, TheAdIsLoadedForTheBuildsAppOpenUnit) {
    engine::AssetStore::Global().SetRoot(SNAPROPE_ASSETS_DIR);
    std::string error;
    // The constants have to be in place before the manager requests its ad in the frames that
    // follow Launch.
    ASSERT_TRUE(Constant::Load(error)) << error;
    engine::AssetStore::Global().SetRoot("");
    Launch();
    std::vector<std::string> units;
    // Joined after Launch, which resets the network, and before the first tick, so the load is
    // seen. Other ad kinds share this event and are filtered out.
    AdNetwork::Global().OnLoaded.Join([&units](AdKind kind, const std::string& unit) {
        if (kind == AdKind::AppOpen) units.push_back(unit);
    });
    Run(1);
    ASSERT_EQ(units.size(), 1u);
    // Without this check, two empty ids would compare equal below and the test would pass with no
    // unit configured.
    EXPECT_FALSE(units[0].empty());
    EXPECT_EQ(units[0], Constant::ADMOB_APP_OPEN);
    ASSERT_TRUE(appOpen->ad.has_value());
    EXPECT_EQ(appOpen->ad->unitId, Constant::ADMOB_APP_OPEN);
}

TEST_F(AppOpenAdTest, NothingIsShownWhileSomethingHoldsItBack) {
    struct Case {
        const char* name;
        bool splash;
        bool aoaOpen;
        bool adOnScreen;
    };
    const Case cases[] = {
        {"remote switch off", true, false, false},
        {"interstitial or rewarded on screen", true, true, true},
        {"splash already gone", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules out the first-start hold, so that only the condition named by the case can keep
        // the ad back.
        engine::Prefs::SetInt(AppOpenAdManager::KEY_NEW_PLAY, 1);
        Launch(c.splash);
        // Launch creates new managers, so these switches are set after it and before the first
        // tick.
        firebase->AOA_OPEN = c.aoaOpen;
        ads->isShowAds = c.adOnScreen;
        Run(1);
        EXPECT_TRUE(appOpen->ad.has_value());  // loaded and kept
        EXPECT_FALSE(Showing());
        appOpen->ShowAdIfAvailable();
        Run(FRAME);
        // The direct call skips the need for a splash but still obeys the remote switch and the
        // other ad's flag, so only the third case shows.
        EXPECT_EQ(Showing(), !c.splash) << "only the missing splash allows a later show";
    }
}

TEST_F(AppOpenAdTest, AnAdYoungerThanFourHoursMayBeShownAndAnOlderOneNot) {
    struct Case {
        int minutesLater;
        bool shown;
    };
    // 239 and 240 minutes sit on either side of the limit: an ad exactly four hours old is already
    // too old.
    for (const Case c : {Case{239, true}, Case{240, false}, Case{600, false}}) {
        SCOPED_TRACE(c.minutesLater);
        engine::DeviceClock::StartAt(NOON);
        // With no splash up, the ad loads but stays unshown until the return to the foreground.
        Launch(false);
        Run(1);
        ASSERT_TRUE(appOpen->ad.has_value());
        // The platform's word reaches the manager through the engine's lifecycle service.
        world->Service<engine::AppLifecycle>().EnterBackground();
        // The device clock moves on (the game sat in the background meanwhile).
        engine::LocalDateTime later = NOON;
        later.hour += c.minutesLater / 60;
        // For 239 minutes this gives 15:59. NOON has zero minutes and the remainder is below 60,
        // so no carry into the hour is needed.
        later.minute += c.minutesLater % 60;
        if (later.hour > 23) {
            later.hour -= 24;
            ++later.day;
        }
        ASSERT_TRUE(engine::DeviceClock::StartAt(later));
        world->Service<engine::AppLifecycle>().EnterForeground();
        Run(FRAME);
        EXPECT_EQ(Showing(), c.shown);
    }
}

TEST_F(AppOpenAdTest, AFailedLoadIsLoggedAndNotRetriedAFailedShowLoadsAgain) {
    std::string error;
    ASSERT_TRUE(AdNetwork::Global().Configure(
        nlohmann::json::parse(R"({"fill":{"app_open":false}})"), error));
    engine::LogCapture log;
    Launch();
    // Launch resets the network: fill again after the reset.
    ASSERT_TRUE(AdNetwork::Global().Configure(
        nlohmann::json::parse(R"({"fill":{"app_open":false}})"), error));
    Run(3);
    EXPECT_TRUE(log.Contains("Failed to load the ad."));
    EXPECT_FALSE(appOpen->ad.has_value());

    engine::Prefs::SetInt(AppOpenAdManager::KEY_NEW_PLAY, 1);
    // The reset inside Launch also drops the no-fill setting, so this start does get an ad, which
    // waits for the explicit show.
    Launch(false);
    Run(1);
    // Set once the ad has loaded, so that it hits the show requested on the next line.
    AdNetwork::Global().FailNextDisplay(AdKind::AppOpen);
    appOpen->ShowAdIfAvailable();
    Run(FRAME);
    EXPECT_TRUE(log.Contains("Failed to present the ad"));
    EXPECT_FALSE(Showing());
    Run(1);
    EXPECT_TRUE(appOpen->ad.has_value());  // the next one
}

}  // namespace
