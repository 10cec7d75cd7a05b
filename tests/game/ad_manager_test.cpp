// The advertising front on the simulated network: start-up loads, retries with the doubling
// delay, the interstitial cap, continuations, and the revenue reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "game/core/Constant.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

using namespace game;
using engine::AdKind;
using engine::AdNetwork;
using testing::ElementsAre;
using testing::Pair;

namespace {

constexpr double FRAME = 1.0 / 60;

// The store belongs to the fixture and not to a run, so preferences saved before a Fresh() call
// are still there after it. The firebase and ads pointers belong to the world: Fresh() replaces
// both, and a copy taken earlier dangles.
struct AdManagerTest : testing::Test {
    engine::PrefsStore store = engine::PrefsStore::Open("");
    std::unique_ptr<engine::World> world;
    FireBaseManager* firebase = nullptr;
    AdManager* ads = nullptr;
    std::vector<std::pair<double, std::string>> adEvents;  // (game time, "op kind")

    AdManagerTest() {
        engine::Prefs::Install(&store);
        engine::AssetStore::Global().SetRoot(
            (std::filesystem::path(__FILE__).parent_path() / "../../assets")
                .lexically_normal()
                .string());
        std::string error;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and set-up goes on.
        EXPECT_TRUE(Constant::Load(error)) << error;
        Fresh();
    }
    // A new run: a new world with the run-long managers, a fresh network, empty sinks.
    void Fresh() {
        // The old world goes first, so its managers are gone before the network and the sinks are
        // cleared.
        world.reset();
        AdNetwork::Global().Reset();
        engine::AnalyticsSink::Global().Clear();
        engine::AttributionSink::Global().Clear();
        adEvents.clear();
        world = std::make_unique<engine::World>();
        auto& managers = world->CreateObject("Managers");
        firebase = &managers.AddComponent<FireBaseManager>();
        ads = &managers.AddComponent<AdManager>();
        // Turns an event such as op "load" with kind "banner" into "load banner"; an event without
        // a kind keeps the op alone. Times come from the current world's clock.
        AdNetwork::Global().SetEventListener([this](const nlohmann::ordered_json& e) {
            adEvents.emplace_back(
                world->time().timeExact(),
                e["op"].get<std::string>() +
                    (e.contains("kind") ? " " + e["kind"].get<std::string>() : ""));
        });
    }
    ~AdManagerTest() override {
        // The world is destroyed while the network and the store are still in place, and only then
        // is the global state undone.
        world.reset();
        AdNetwork::Global().Reset();
        engine::Prefs::Install(nullptr);
        engine::AssetStore::Global().SetRoot("");
    }

    void Configure(const std::string& text) {
        std::string error;
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded. Malformed JSON throws from parse instead.
        ASSERT_TRUE(AdNetwork::Global().Configure(nlohmann::json::parse(text), error)) << error;
    }
    void Run(double seconds) {
        for (long i = std::lround(seconds / FRAME); i > 0; --i) world->Tick(FRAME);
    }
    // Takes an absolute game time and stops at the nearest frame. The half-frame margin keeps a
    // clock that has summed to just under the target from ticking once more. A time already
    // reached runs nothing.
    void RunUntil(double gameTime) {
        while (world->time().timeExact() + FRAME / 2 < gameTime) world->Tick(FRAME);
    }
    // Starts the SDK at game time 0 and lets the first loads arrive.
    void StartSdk() {
        ads->RequestAdsAtStartGame();
        Run(1.1);
    }
    // Matches the whole text, so "load interstitial" does not pick up "loaded interstitial". Times
    // are in the order the events happened.
    std::vector<double> TimesOf(const std::string& op) const {
        std::vector<double> out;
        for (const auto& [t, e] : adEvents)
            if (e == op) out.push_back(t);
        return out;
    }
    static std::vector<engine::AnalyticsSink::Params> Analytics(const std::string& event) {
        std::vector<engine::AnalyticsSink::Params> out;
        for (const auto& [name, params] : engine::AnalyticsSink::Global().logged())
            if (name == event) out.push_back(params);
        return out;
    }
    // Also checks that each event carries the currency and nothing else, so a test that reads the
    // names tests the values too.
    static std::vector<std::string> AttributionEvents() {
        std::vector<std::string> out;
        for (const auto& [name, values] : engine::AttributionSink::Global().events()) {
            EXPECT_EQ(values, (engine::AttributionSink::Values{{"af_currency", "USD"}})) << name;
            out.push_back(name);
        }
        return out;
    }
};

TEST_F(AdManagerTest, NothingLoadsBeforeTheSdkStartsThenAllFourKindsLoadAfterInitialisation) {
    int ran = 0;
    ads->ShowInterstitial([&] { ++ran; });
    EXPECT_EQ(ran, 1);  // nothing ready: the caller moves on at once
    ads->ShowRewardAd([&] { ++ran; }, nullptr);
    Run(1.0);
    // Still 1: unlike the interstitial, a rewarded request with nothing ready does not run its
    // first callback, since no reward was earned.
    EXPECT_EQ(ran, 1);
    // Both refused requests are logged, in the order they were made.
    EXPECT_THAT(Analytics("Not_Show_Ads"),
                ElementsAre(ElementsAre(Pair("Ads_Type", "Interstitial")),
                            ElementsAre(Pair("Ads_Type", "Reward"))));
    EXPECT_TRUE(TimesOf("load interstitial").empty());

    StartSdk();
    EXPECT_TRUE(ads->HasInterstitial());
    EXPECT_TRUE(ads->HasReward());
    EXPECT_THAT(TimesOf("loaded mrec"), testing::SizeIs(1));
    EXPECT_TRUE(AdNetwork::Global().IsBannerVisible());  // a loaded banner shows itself
    EXPECT_FALSE(AdNetwork::Global().IsMrecVisible());   // a loaded rectangle waits for ShowMREC
    // The banner and the rectangle have loaded as well, yet only the two full-screen kinds are
    // reported to attribution.
    EXPECT_THAT(AttributionEvents(),
                ElementsAre("af_inters_successfullyloaded", "af_rewarded_successfullyloaded"));
    // A second start changes nothing.
    ads->RequestAdsAtStartGame();
    // As long as the first start needed to load everything, so a repeated load would have shown up
    // by now.
    Run(1.1);
    EXPECT_THAT(TimesOf("load interstitial"), testing::SizeIs(1));
}

// Seven load failures in a row, then a success; the same for both full-screen kinds.
TEST_F(AdManagerTest, LoadFailuresAreRetriedWithADoublingDelayResetBySuccess) {
    struct Case {
        const char* kind;
        // A pointer to member lets one loop body read either kind's failure counter.
        int AdManager::*count;
        std::function<void(AdManagerTest&)> showAndClose;
    };
    const Case cases[] = {
        {"interstitial", &AdManager::countLoadInter,
         [](AdManagerTest& t) { t.ads->ShowInterstitial(nullptr); }},
        {"rewarded", &AdManager::countLoadReward,
         [](AdManagerTest& t) { t.ads->ShowRewardAd(nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Fresh();
        // For the first case this builds {"fail_loads":{"interstitial":7}}.
        Configure(std::string(R"({"fail_loads":{")") + c.kind + R"(":7}})");
        ads->RequestAdsAtStartGame();
        // The expected delays add up to 190 s, which leaves 10 s for the eight loads themselves.
        Run(200);
        const std::vector<double> loads = TimesOf(std::string("load ") + c.kind);
        const std::vector<double> failures = TimesOf(std::string("load_failed ") + c.kind);
        // The first load plus one retry for each of the seven failures.
        ASSERT_EQ(loads.size(), 8u);
        ASSERT_EQ(failures.size(), 7u);
        // The delay doubles until it reaches 64 s and stays there: the seventh failure waits 64 s,
        // not 128.
        const double expected[] = {2, 4, 8, 16, 32, 64, 64};
        // Measured from a failure to the following load, so the time a load takes is not counted.
        // The tolerance of one and a half frames is there because a delay can only end on a frame.
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_NEAR(loads[i + 1] - failures[i], expected[i], 1.5 * FRAME) << i;
        EXPECT_EQ(TimesOf(std::string("loaded ") + c.kind).size(), 1u);
        EXPECT_EQ(ads->*c.count, 0);

        // After the success the count starts again at one: the next failure waits 2 s.
        Configure(std::string(R"({"fail_loads":{")") + c.kind + R"(":1}})");
        // Showing uses up the loaded ad and closing it requests another; that load is the one set
        // to fail.
        c.showAndClose(*this);
        Run(FRAME);
        AdNetwork::Global().CloseShowing(false);
        Run(5);
        const std::vector<double> later = TimesOf(std::string("load ") + c.kind);
        const std::vector<double> laterFailures = TimesOf(std::string("load_failed ") + c.kind);
        // Eight loads from before, the failing reload at index 8 and its retry at index 9. The
        // matching failure is the eighth, at index 7.
        ASSERT_EQ(later.size(), 10u);
        EXPECT_NEAR(later[9] - laterFailures[7], 2.0, 1.5 * FRAME);
    }
}

TEST_F(AdManagerTest, InterstitialsAreCappedByTheRemoteIntervalCountedFromTheSdkStart) {
    // With the SDK started at time 0, the request at 20 s falls inside the 30 s interval and the
    // one at 31 s falls outside it.
    firebase->CAP_SHOW_AD = 30;
    StartSdk();
    int ran = 0;
    const auto request = [&] { ads->ShowInterstitial([&] { ++ran; }); };

    RunUntil(20);
    request();
    EXPECT_EQ(ran, 1);  // capped: at once, nothing shown
    EXPECT_FALSE(AdNetwork::Global().Showing().has_value());
    EXPECT_THAT(Analytics("Not_Show_Ads"),
                ElementsAre(ElementsAre(Pair("Ads_Type", "Interstitial"))));

    RunUntil(31);
    request();
    EXPECT_EQ(AdNetwork::Global().Showing(), AdKind::Interstitial);
    EXPECT_TRUE(ads->isShowAds);
    // The interval restarts at the moment of showing. The last request below depends on this.
    EXPECT_FLOAT_EQ(ads->lastTimeShow, world->time().time());
    EXPECT_THAT(Analytics("Show_Ads"), ElementsAre(ElementsAre(Pair("Ads_Type", "Interstitial"))));
    Run(5);
    EXPECT_EQ(ran, 1);  // waits for the close
    AdNetwork::Global().CloseShowing(false);
    Run(FRAME);
    EXPECT_EQ(ran, 2);
    Run(1);
    EXPECT_TRUE(ads->HasInterstitial());  // the next one is loaded
    EXPECT_FALSE(ads->isShowAds);

    // Ten seconds after the last show: refused, and the continuation runs at once.
    RunUntil(41);
    request();
    EXPECT_EQ(ran, 3);
    EXPECT_FALSE(AdNetwork::Global().Showing().has_value());
    // 31.1 s after the show at 31 s but only about 26 s after the close at 36 s, so showing this
    // ad proves that the interval is not counted from the close.
    RunUntil(62.1);
    request();
    EXPECT_EQ(AdNetwork::Global().Showing(), AdKind::Interstitial);
    // One report for each ad shown; the two refused requests add none.
    EXPECT_THAT(AttributionEvents(), testing::Contains("SHOW_IR_INTERSTITIAL_ADS").Times(2));
}

TEST_F(AdManagerTest, WithoutACapAnyRequestShowsAReadyInterstitial) {
    // CAP_SHOW_AD keeps its default here, and the request comes only 1.1 s after the SDK start.
    StartSdk();
    int ran = 0;
    ads->ShowInterstitial([&] { ++ran; });
    EXPECT_EQ(AdNetwork::Global().Showing(), AdKind::Interstitial);
    EXPECT_EQ(ran, 0);
}

TEST_F(AdManagerTest, AnInterstitialThatFailsToDisplayStillRunsTheContinuationAndReloads) {
    StartSdk();
    int ran = 0;
    AdNetwork::Global().FailNextDisplay(AdKind::Interstitial);
    ads->ShowInterstitial([&] { ++ran; });
    // The failure arrives with a later frame, not inside the call, so the continuation has not run
    // yet.
    EXPECT_EQ(ran, 0);
    Run(FRAME);
    EXPECT_EQ(ran, 1);
    Run(1);
    // Checked again a second later to catch a continuation that runs twice, for example once more
    // after the reload.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ads->HasInterstitial());
}

TEST_F(AdManagerTest, ARewardedContinuationRunsOnlyWhenTheRewardIsGranted) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        Fresh();
        // The cap matters only for the interstitial at the end. It is requested at about 35 s, 4 s
        // after the rewarded ad was shown, and would be refused if that ad had moved lastTimeShow.
        firebase->CAP_SHOW_AD = 30;
        StartSdk();
        RunUntil(31);
        const float lastShow = ads->lastTimeShow;
        int rewarded = 0;
        ads->ShowRewardAd([&] { ++rewarded; }, nullptr);
        EXPECT_TRUE(ads->goWatchReward);
        EXPECT_TRUE(ads->isShowAds);
        Run(3);
        EXPECT_EQ(rewarded, 0);
        // The argument says whether the reward was earned; it is the only difference between the
        // two passes.
        AdNetwork::Global().CloseShowing(watched);
        Run(FRAME);
        EXPECT_EQ(rewarded, watched ? 1 : 0);
        Run(1);
        EXPECT_TRUE(ads->HasReward());  // a new one is requested either way
        // Rewarded ads are not capped and do not delay the next interstitial.
        EXPECT_FLOAT_EQ(ads->lastTimeShow, lastShow);
        ads->ShowInterstitial(nullptr);
        EXPECT_EQ(AdNetwork::Global().Showing(), AdKind::Interstitial);
        EXPECT_THAT(AttributionEvents(), testing::Contains("SHOW_IR_REWARD_ADS"));
        EXPECT_THAT(Analytics("Show_Ads"),
                    ElementsAre(ElementsAre(Pair("Ads_Type", "Reward")),
                                ElementsAre(Pair("Ads_Type", "Interstitial"))));
    }
}

TEST_F(AdManagerTest, EachPaidImpressionIsReportedTwiceToAnalyticsAndOnceToAttribution) {
    struct Case {
        const char* name;
        std::function<void(AdManager&)> show;
        // Points at the loaded constant, so the expected unit name follows the configuration
        // instead of being repeated here.
        const std::string* unit;
        const char* format;
    };
    const Case cases[] = {
        {"interstitial", [](AdManager& a) { a.ShowInterstitial(nullptr); },
         &Constant::ADMOB_INTERSTITIAL, "INTER"},
        {"rewarded", [](AdManager& a) { a.ShowRewardAd(nullptr, nullptr); },
         &Constant::ADMOB_REWARD, "REWARDED"},
        {"banner",
         [](AdManager& a) {
             // The banner already showed itself while loading, so it is hidden and shown again to
             // get an impression after the sinks are cleared.
             a.HideBanner();
             a.ShowBanner();
         },
         &Constant::ADMOB_BANNER, "BANNER"},
        {"mrec", [](AdManager& a) { a.ShowMREC(); }, &Constant::ADMOB_MREC, "MREC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // 0.125 has an exact binary form, so the reported values can be compared for equality.
        Configure(R"({"revenue":0.125})");
        StartSdk();
        // Start-up leaves its own records, among them those of the banner that shows itself;
        // without clearing, the counts of exactly one below would not hold.
        engine::AnalyticsSink::Global().Clear();
        engine::AttributionSink::Global().Clear();
        c.show(*ads);
        Run(FRAME);
        const engine::AnalyticsSink::Params params = {{"ad_platform", "SimulatedNetwork"},
                                                      {"ad_source", "SimulatedNetwork"},
                                                      {"ad_unit_name", *c.unit},
                                                      {"ad_format", c.format},
                                                      {"value", 0.125},
                                                      {"currency", "USD"}};
        // Comparing the whole list checks the count as well as the contents: one event under each
        // name, with identical parameters.
        EXPECT_EQ(Analytics("ad_impression"), std::vector<engine::AnalyticsSink::Params>{params});
        EXPECT_EQ(Analytics("ad_impression_abi"),
                  std::vector<engine::AnalyticsSink::Params>{params});
        const auto& revenues = engine::AttributionSink::Global().revenues();
        // Has to be an ASSERT, because the lines below index the first entry.
        ASSERT_EQ(revenues.size(), 1u);
        EXPECT_EQ(revenues[0].networkName, "SimulatedNetwork");
        EXPECT_EQ(revenues[0].mediationNetwork, "SimulatedNetwork");
        EXPECT_DOUBLE_EQ(revenues[0].revenue, 0.125);
        EXPECT_EQ(revenues[0].currency, "USD");
        // Attribution has separate fields for network, amount and currency, so only the unit and
        // the format go into the extra values.
        EXPECT_EQ(revenues[0].extra, (engine::AttributionSink::Values{{"ad_unit_name", *c.unit},
                                                                      {"ad_format", c.format}}));
    }
}

}  // namespace
