// The simulated ad network: settings, load results after the latency, forced failures, shows,
// closes with and without reward, paid impressions, and the event stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Records every notification as a short text, in delivery order.
struct AdNetworkTest : testing::Test {
    // One network serves the whole process, so what a test leaves in it would carry over to the
    // next; the fixture resets it at both ends. In this fixture time moves only when Advance is
    // called, and that call also delivers the notifications that have fallen due.
    AdNetwork& net = AdNetwork::Global();
    std::vector<std::string> notes;
    std::vector<AdInfo> paid;
    std::vector<nlohmann::ordered_json> events;

    AdNetworkTest() { Listen(); }
    // A fresh network with this fixture's listeners on it.
    void Listen() {
        // Reset also drops the listeners, so calling this again in mid-test doesn't record each
        // notification twice.
        net.Reset();
        notes.clear();
        paid.clear();
        events.clear();
        net.OnInitialized.Join([this] { notes.push_back("initialised"); });
        net.OnLoaded.Join([this](AdKind k, const std::string& u) {
            notes.push_back(std::string("loaded ") + AdKindName(k) + " " + u);
        });
        net.OnLoadFailed.Join([this](AdKind k, const std::string&, int code) {
            notes.push_back(std::string("failed ") + AdKindName(k) + " " + std::to_string(code));
        });
        net.OnDisplayed.Join([this](AdKind k, const std::string&) {
            notes.push_back(std::string("displayed ") + AdKindName(k));
        });
        net.OnDisplayFailed.Join([this](AdKind k, const std::string&, int) {
            notes.push_back(std::string("display failed ") + AdKindName(k));
        });
        net.OnHidden.Join([this](AdKind k, const std::string&) {
            notes.push_back(std::string("hidden ") + AdKindName(k));
        });
        net.OnRewarded.Join([this](AdKind k, const std::string&) {
            notes.push_back(std::string("reward ") + AdKindName(k));
        });
        net.OnRevenuePaid.Join([this](AdKind, const AdInfo& info) { paid.push_back(info); });
        net.SetEventListener([this](const nlohmann::ordered_json& e) { events.push_back(e); });
    }
    // The listeners capture this fixture, so they have to be gone from the network before it is.
    ~AdNetworkTest() override { net.Reset(); }

    void Configure(const std::string& text) {
        std::string error;
        ASSERT_TRUE(net.Configure(nlohmann::json::parse(text), error)) << error;
    }
    // Loads one and waits for it.
    void LoadNow(AdKind kind) {
        net.Load(kind, "unit");
        // Reads the latency in force, so it works after Configure too. Moving the clock also
        // delivers what was already waiting, such as the result of an earlier Show, ahead of this
        // load's own result.
        net.Advance(net.settings().loadSeconds);
    }
};

TEST_F(AdNetworkTest, SettingsDefaultToAlwaysFillingAfterHalfASecondAndReadEveryKey) {
    const AdNetworkSettings defaults = net.settings();
    EXPECT_THAT(defaults.fill, ElementsAre(true, true, true, true, true));
    EXPECT_DOUBLE_EQ(defaults.loadSeconds, 0.5);
    EXPECT_EQ(defaults.failInterstitialLoads, 0);
    EXPECT_FALSE(defaults.autoCloseSeconds.has_value());
    EXPECT_DOUBLE_EQ(defaults.revenue, 0.01);

    Configure(
        R"({"fill":{"banner":false,"mrec":true,"interstitial":true,"rewarded":false,"app_open":false},
                  "load_seconds":1.5,"fail_loads":{"interstitial":3,"rewarded":2},"auto_close_seconds":4,
                  "revenue":0.25})");
    const AdNetworkSettings& s = net.settings();
    EXPECT_THAT(s.fill, ElementsAre(false, true, true, false, false));
    EXPECT_DOUBLE_EQ(s.loadSeconds, 1.5);
    EXPECT_EQ(s.failInterstitialLoads, 3);
    EXPECT_EQ(s.failRewardedLoads, 2);
    EXPECT_EQ(s.autoCloseSeconds, 4.0);
    EXPECT_DOUBLE_EQ(s.revenue, 0.25);

    // Null clears the 4 seconds set above. It is the way to say that ads stay open, as 0 is
    // refused.
    Configure(R"({"auto_close_seconds":null})");
    EXPECT_FALSE(net.settings().autoCloseSeconds.has_value());
}

TEST_F(AdNetworkTest, BadSettingsAreRefusedNamingTheKeyAndChangeNothing) {
    struct Case {
        const char* json;
        // Text that the error must contain: the key, with its parent in front when it is nested,
        // as in fill.banner.
        const char* named;
    };
    const Case cases[] = {
        {R"([1])", "object"},
        {R"({"fill":{"banner":1}})", "fill.banner"},
        {R"({"fill":{"video":true}})", "fill.video"},
        {R"({"fill":true})", "fill"},
        {R"({"load_seconds":-1})", "load_seconds"},
        {R"({"load_seconds":"1"})", "load_seconds"},
        {R"({"fail_loads":{"interstitial":1.5}})", "fail_loads.interstitial"},
        {R"({"fail_loads":{"rewarded":-2}})", "fail_loads.rewarded"},
        {R"({"fail_loads":{"banner":1}})", "fail_loads.banner"},
        {R"({"auto_close_seconds":0})", "auto_close_seconds"},
        {R"({"revenue":"lots"})", "revenue"},
        {R"({"load_seconds":2,"colour":"red"})", "colour"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(net.Configure(nlohmann::json::parse(c.json), error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.named)) << c.json;
        // This matters most for the last case, where a good load_seconds of 2 comes with an
        // unknown key: the latency stays 0.5, so nothing is stored unless the whole object passes.
        EXPECT_DOUBLE_EQ(net.settings().loadSeconds, 0.5) << c.json;
    }
}

TEST_F(AdNetworkTest, InitialisationAndLoadsReportAfterTheLatencyNeverInsideTheCall) {
    net.Initialize("key");
    net.Load(AdKind::Interstitial, "inter");
    EXPECT_TRUE(notes.empty());
    net.Advance(0.49);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(net.IsReady(AdKind::Interstitial));
    net.Advance(0.01);
    // Both were asked for at the same moment and fall due 0.5 s later, after steps of 0.49 and
    // 0.01; they arrive in the order of the calls. A load may be asked for before initialisation
    // has finished.
    EXPECT_THAT(notes, ElementsAre("initialised", "loaded interstitial inter"));
    EXPECT_TRUE(net.IsInitialized());
    EXPECT_TRUE(net.IsReady(AdKind::Interstitial));
    // One ad of a kind is held: a second load is ignored.
    net.Load(AdKind::Interstitial, "inter");
    net.Advance(1.0);
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(AdNetworkTest, NoFillAndForcedFailuresFailTheLoadsThenLoadsSucceed) {
    Configure(R"({"fill":{"rewarded":false},"fail_loads":{"interstitial":2}})");
    // The two forced failures are used up by the first two interstitial loads, so the third
    // succeeds, while rewarded has no fill and fails in all three rounds. The code tells the
    // causes apart: -5001 for a forced failure, 204 for no fill.
    for (int i = 0; i < 3; ++i) {
        LoadNow(AdKind::Interstitial);
        LoadNow(AdKind::Rewarded);
    }
    EXPECT_THAT(notes, ElementsAre("failed interstitial -5001", "failed rewarded 204",
                                   "failed interstitial -5001", "failed rewarded 204",
                                   "loaded interstitial unit", "failed rewarded 204"));
    EXPECT_FALSE(net.IsReady(AdKind::Rewarded));
}

TEST_F(AdNetworkTest, AShownAdStaysOpenUntilClosedAndOnlyAWatchedRewardedAdRewards) {
    struct Case {
        AdKind kind;
        bool grant;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {AdKind::Rewarded, true, {"displayed rewarded", "reward rewarded", "hidden rewarded"}},
        {AdKind::Rewarded, false, {"displayed rewarded", "hidden rewarded"}},
        {AdKind::Interstitial, true, {"displayed interstitial", "hidden interstitial"}},
        {AdKind::AppOpen, false, {"displayed app_open", "hidden app_open"}},
    };
    for (const Case& c : cases) {
        Listen();
        LoadNow(c.kind);
        notes.clear();
        net.Show(c.kind, "unit", "placement");
        EXPECT_FALSE(net.IsReady(c.kind));
        net.Advance(0.0);
        net.Advance(600.0);  // no auto close by default
        EXPECT_EQ(net.Showing(), c.kind);
        // The ad stops showing inside the call, but the reward and hidden notifications wait for
        // the next Advance, with the reward first. The grant counts only for a rewarded ad: the
        // interstitial case passes true and gets none.
        EXPECT_TRUE(net.CloseShowing(c.grant));
        EXPECT_FALSE(net.Showing().has_value());
        net.Advance(0.0);
        EXPECT_EQ(notes, c.expected) << AdKindName(c.kind);
        EXPECT_FALSE(net.CloseShowing(true));
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].networkName, AdNetwork::NETWORK_NAME);
        EXPECT_EQ(paid[0].adUnitId, "unit");
        EXPECT_EQ(paid[0].placement, "placement");
        EXPECT_DOUBLE_EQ(paid[0].revenue, 0.01);
    }
}

TEST_F(AdNetworkTest, ShowsThatCannotDisplayFailWithoutPayment) {
    // This failure isn't reported until time moves, which the next load does; that is why it comes
    // first in the list below.
    net.Show(AdKind::Interstitial, "unit");  // nothing loaded
    LoadNow(AdKind::Rewarded);
    net.FailNextDisplay(AdKind::Rewarded);
    net.Show(AdKind::Rewarded, "unit");
    LoadNow(AdKind::Interstitial);
    LoadNow(AdKind::AppOpen);
    net.Show(AdKind::Interstitial, "unit");
    net.Show(AdKind::AppOpen, "unit");  // one full-screen ad at a time
    net.Advance(0.0);
    EXPECT_THAT(notes, ElementsAre("display failed interstitial", "loaded rewarded unit",
                                   "display failed rewarded", "loaded interstitial unit",
                                   "loaded app_open unit", "displayed interstitial",
                                   "display failed app_open"));
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_FALSE(net.IsReady(AdKind::Rewarded));  // the failed creative is spent
}

TEST_F(AdNetworkTest, AutoCloseHidesWithoutRewardAndAnEarlierCloseCancelsIt) {
    Configure(R"({"auto_close_seconds":3})");
    LoadNow(AdKind::Rewarded);
    net.Show(AdKind::Rewarded, "unit");
    // 2.9 s leaves the ad open and the next 0.1 s reaches the limit of 3 s, which is counted from
    // Show and not from the load.
    net.Advance(2.9);
    EXPECT_TRUE(net.Showing().has_value());
    net.Advance(0.1);
    EXPECT_FALSE(net.Showing().has_value());
    LoadNow(AdKind::Rewarded);
    net.Show(AdKind::Rewarded, "unit");
    net.Advance(1.0);
    net.CloseShowing(true);
    // The second ad was closed after 1 s, so its old limit falls 2 s into this step. Were the
    // timer still pending, it could report the ad hidden a second time.
    net.Advance(5.0);
    EXPECT_THAT(notes, ElementsAre("loaded rewarded unit", "displayed rewarded", "hidden rewarded",
                                   "loaded rewarded unit", "displayed rewarded", "reward rewarded",
                                   "hidden rewarded"));
}

TEST_F(AdNetworkTest, BannerImpressionsArePaidWhenALoadedCreativeComesOnScreen) {
    net.ShowBanner();  // nothing loaded yet
    net.Advance(0.0);
    EXPECT_TRUE(paid.empty());
    // The banner is visible already, so it is the load's arrival that brings the creative on
    // screen and earns the first payment.
    LoadNow(AdKind::Banner);  // loads while visible
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].adFormat, "BANNER");
    net.ShowBanner();  // already on screen
    net.HideBanner();
    // Hiding and showing again makes a second impression, while the ShowBanner before it changed
    // nothing; that gives 2 payments, not 3.
    net.ShowBanner();
    net.Advance(0.0);
    EXPECT_EQ(paid.size(), 2u);
    LoadNow(AdKind::Mrec);
    net.HideMrec();
    net.Advance(0.0);
    EXPECT_EQ(paid.size(), 2u);
    EXPECT_TRUE(net.IsBannerVisible());
    EXPECT_FALSE(net.IsMrecVisible());
}

TEST_F(AdNetworkTest, TheEventStreamNamesEachRequestAndResultButNeverTheKey) {
    Configure(R"({"fail_loads":{"interstitial":1}})");
    net.Initialize("secret-sdk-key");
    // A load is recorded when it is called, but initialisation only when it completes 0.5 s later,
    // so load stands before init in the list although it was called second.
    net.Load(AdKind::Interstitial, "unit");
    net.Advance(0.5);
    LoadNow(AdKind::Rewarded);
    net.Show(AdKind::Rewarded, "unit");
    // The entries for closing wait for the next Advance, so the banner and mrec calls below are
    // listed ahead of reward and closed.
    net.CloseShowing(true);
    net.ShowBanner();
    net.HideMrec();
    net.Advance(0.0);
    std::vector<std::string> lines;
    // ordered_json keeps the order in which keys were added, so the dumped text can be compared as
    // it is; plain json would sort them.
    for (const auto& e : events) lines.push_back(e.dump());
    EXPECT_THAT(
        lines,
        ElementsAre(R"({"type":"ad","op":"load","kind":"interstitial"})",
                    R"({"type":"ad","op":"init"})",
                    R"({"type":"ad","op":"load_failed","kind":"interstitial","error":-5001})",
                    R"({"type":"ad","op":"load","kind":"rewarded"})",
                    R"({"type":"ad","op":"loaded","kind":"rewarded"})",
                    R"({"type":"ad","op":"show_rewarded","kind":"rewarded","ok":true})",
                    R"({"type":"ad","op":"show_banner","kind":"banner"})",
                    R"({"type":"ad","op":"hide_mrec","kind":"mrec"})",
                    R"({"type":"ad","op":"reward","kind":"rewarded"})",
                    R"({"type":"ad","op":"closed","kind":"rewarded"})"));
    for (const auto& line : lines) EXPECT_THAT(line, testing::Not(HasSubstr("secret")));
}

TEST(AdNetworkDriverTest, TheWorldsFramesMoveTheNetworksClockUnscaled) {
    AdNetwork& net = AdNetwork::Global();
    net.Reset();
    int loaded = 0;
    net.OnLoaded.Join([&](AdKind, const std::string&) { ++loaded; });
    {
        World world;
        // Asking for the service is enough: the world's ticks then drive the network, without a
        // call to Advance here.
        world.Service<AdNetworkDriver>();
        world.time().SetTimeScale(0.0f);
        net.Load(AdKind::Interstitial, "unit");
        // The latency of 0.5 s is 30 frames. After 29 of them about 0.483 s has passed; two more
        // follow, since thirty additions of 1/60 may land a hair under 0.5.
        for (int i = 0; i < 29; ++i) world.Tick(1.0 / 60);
        EXPECT_EQ(loaded, 0);
        world.Tick(1.0 / 60);
        world.Tick(1.0 / 60);
        EXPECT_EQ(loaded, 1);
    }
    // The listener refers to a local variable, so it has to be dropped before the test returns.
    net.Reset();
}

}  // namespace
