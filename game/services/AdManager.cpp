/*
 * Runs the game's interstitial, rewarded, banner and medium rectangle ads on top of one global ad
 * network object. RequestAdsAtStartGame starts the network, whose initialised notification then
 * joins the handlers for each kind and asks for the first loads. From there notifications drive
 * the class: load results reset or lengthen the retry wait, and a closed or failed full-screen ad
 * is followed by a request for the next. Screens hand in callbacks when they show such an ad, and
 * these are kept for the handlers to run. Paid impressions go to analytics and attribution.
 */
#include "game/services/AdManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "game/core/Constant.h"
#include "game/services/FireBaseManager.h"

namespace game {

using engine::AdKind;
using engine::AdNetwork;

namespace {
constexpr const char* CURRENCY = "USD";

// Seconds before the n-th load failure in a row is retried: 2, 4, 8, 16, 32, then 64.
float RetryDelay(int failures) {
    // The cap is on the exponent: a tenth failure still waits 2^6 = 64 seconds. Callers raise
    // their count first, so the shortest wait is 2, not 1.
    return static_cast<float>(std::exp2(std::min(6, failures)));
}

// The remote interval between interstitials; no cap while the analytics front is absent.
double CapShowAd() {
    const FireBaseManager* firebase = FireBaseManager::Instance();
    return firebase ? firebase->CAP_SHOW_AD : 0.0;
}
}  // namespace

void AdManager::DeclareType(engine::ComponentType& t) {
    t.SetName("AdManager");
    t.AddField("isWatched", &AdManager::isWatched);
    t.AddField("goWatchReward", &AdManager::goWatchReward);
    t.AddField("adCount", &AdManager::adCount);
    t.AddField("hasReward", &AdManager::hasReward);
    t.AddField("countLoadInter", &AdManager::countLoadInter);
    t.AddField("countLoadReward", &AdManager::countLoadReward);
    t.AddField("isShowAds", &AdManager::isShowAds);
    t.AddField("lastTimeShow", &AdManager::lastTimeShow);
    t.AddField("capTimeShow", &AdManager::capTimeShow);
    t.AddOperation("RequestAdsAtStartGame", &AdManager::RequestAdsAtStartGame);
    t.AddOperation("ShowBanner", &AdManager::ShowBanner);
    t.AddOperation("HideBanner", &AdManager::HideBanner);
    t.AddOperation("ShowMREC", &AdManager::ShowMREC);
    t.AddOperation("HideMREC", &AdManager::HideMREC);
    // Load failures pass this name and the next one to Invoke as strings, so renaming either here
    // means changing the retry code too.
    t.AddOperation("RequestInterstitial", &AdManager::RequestInterstitial);
    t.AddOperation("RequestRewardVideo", &AdManager::RequestRewardVideo);
}

void AdManager::Awake() {
    if (!ClaimInstance(*this)) return;
    // The network's clock runs with this world's frames.
    world().Service<engine::AdNetworkDriver>();
}

// The joined lambdas hold a raw pointer to this object, so they must leave the global network
// before it is gone. Joining a further event elsewhere in the class calls for a matching LeaveAll
// here.
void AdManager::OnDestroy() {
    AdNetwork& net = AdNetwork::Global();
    net.OnInitialized.LeaveAll(this);
    net.OnLoaded.LeaveAll(this);
    net.OnLoadFailed.LeaveAll(this);
    net.OnDisplayed.LeaveAll(this);
    net.OnDisplayFailed.LeaveAll(this);
    net.OnHidden.LeaveAll(this);
    net.OnRewarded.LeaveAll(this);
    net.OnRevenuePaid.LeaveAll(this);
    ReleaseInstance(*this);
}

float AdManager::Now() const {
    return world().time().time();
}

const char* AdManager::TypeAdsName(TypeAds type) {
    switch (type) {
        case TypeAds::Interstitial:
            return "Interstitial";
        case TypeAds::Reward:
            return "Reward";
        case TypeAds::Banner:
            return "Banner";
    }
    return "Interstitial";
}

// --- SDK start -----------------------------------------------------------------------------

void AdManager::RequestAdsAtStartGame() {
    if (sdkStarted_) return;  // one start per run; a second would double every handler
    sdkStarted_ = true;
    AdNetwork& net = AdNetwork::Global();
    // Joined before Initialize, so the notification finds its handler even if it comes during that
    // call.
    net.OnInitialized.Join(
        [this] {
            engine::Log::Write("ads: SDK initialised");
            InitializeInterstitialAds();
            InitializeRewardedAds();
            InitializeBannerAds();
            InitializeMrecAds();
        },
        this);
    net.Initialize(Constant::MAX_SDK_KEY);
    // The first interstitial obeys the cap counted from here.
    lastTimeShow = Now();
}

// The network's events are shared by all ad kinds, so each handler filters on the kind first;
// without that test a banner load would reset the interstitial's failure count. The load request
// comes last, once the handlers that must hear its result are in place. The other three set-up
// methods follow the same pattern.
void AdManager::InitializeInterstitialAds() {
    AdNetwork& net = AdNetwork::Global();
    net.OnLoaded.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Interstitial) InterstitialAdReadyEvent();
        },
        this);
    net.OnLoadFailed.Join(
        [this](AdKind k, const std::string&, int) {
            if (k == AdKind::Interstitial) InterstitialAd_OnAdFail();
        },
        this);
    net.OnDisplayFailed.Join(
        [this](AdKind k, const std::string&, int) {
            if (k == AdKind::Interstitial) InterstitialAd_OnDisplayFailed();
        },
        this);
    net.OnHidden.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Interstitial) InterstitialAd_OnAdClosed();
        },
        this);
    net.OnRevenuePaid.Join(
        [this](AdKind k, const engine::AdInfo& info) {
            if (k == AdKind::Interstitial) OnAdRevenuePaidEvent(info.adUnitId, info);
        },
        this);
    RequestInterstitial();
}

void AdManager::InitializeRewardedAds() {
    AdNetwork& net = AdNetwork::Global();
    net.OnLoaded.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Rewarded) RewardAd_OnAdLoaded();
        },
        this);
    net.OnLoadFailed.Join(
        [this](AdKind k, const std::string&, int) {
            if (k == AdKind::Rewarded) RewardAd_OnAdLoadFailed();
        },
        this);
    net.OnDisplayFailed.Join(
        [this](AdKind k, const std::string&, int) {
            if (k == AdKind::Rewarded) RewardAd_OnDisplayFailed();
        },
        this);
    // Displayed and clicked need nothing.
    net.OnHidden.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Rewarded) RewardAd_OnAdClosed();
        },
        this);
    net.OnRewarded.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Rewarded) RewardedVideoAdRewardedEvent();
        },
        this);
    net.OnRevenuePaid.Join(
        [this](AdKind k, const engine::AdInfo& info) {
            if (k == AdKind::Rewarded) OnAdRevenuePaidEvent(info.adUnitId, info);
        },
        this);
    RequestRewardVideo();
}

// Loading is what puts the banner on screen, so HideBanner holds only until the next banner load
// arrives.
void AdManager::InitializeBannerAds() {
    AdNetwork& net = AdNetwork::Global();
    // Every banner load shows it again.
    net.OnLoaded.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Banner) ShowBanner();
        },
        this);
    net.OnRevenuePaid.Join(
        [this](AdKind k, const engine::AdInfo& info) {
            if (k == AdKind::Banner) OnAdRevenuePaidEvent(info.adUnitId, info);
        },
        this);
    net.Load(AdKind::Banner, Constant::ADMOB_BANNER);
}

// The retry lambda captures nothing, yet it is joined under this object so that OnDestroy removes
// it with the others. It keeps no failure count and no growing wait, unlike the full-screen kinds.
void AdManager::InitializeMrecAds() {
    AdNetwork& net = AdNetwork::Global();
    // A failed rectangle is made again at once; every load hides it until ShowMREC.
    net.OnLoadFailed.Join(
        [](AdKind k, const std::string&, int) {
            if (k == AdKind::Mrec) AdNetwork::Global().Load(AdKind::Mrec, Constant::ADMOB_MREC);
        },
        this);
    net.OnLoaded.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::Mrec) HideMREC();
        },
        this);
    net.OnRevenuePaid.Join(
        [this](AdKind k, const engine::AdInfo& info) {
            if (k == AdKind::Mrec) OnAdRevenuePaidEvent(info.adUnitId, info);
        },
        this);
    net.Load(AdKind::Mrec, Constant::ADMOB_MREC);
}

void AdManager::RequestInterstitial() {
    AdNetwork::Global().Load(AdKind::Interstitial, Constant::ADMOB_INTERSTITIAL);
}

void AdManager::RequestRewardVideo() {
    AdNetwork::Global().Load(AdKind::Rewarded, Constant::ADMOB_REWARD);
}

// --- banner and medium rectangle -----------------------------------------------------------

// Shows leave a plain log line (the screens' tests and the harness read them); hides do not.
void AdManager::ShowBanner() {
    engine::Log::Write("ads: show banner");
    AdNetwork::Global().ShowBanner();
}
void AdManager::HideBanner() {
    AdNetwork::Global().HideBanner();
}
void AdManager::ShowMREC() {
    engine::Log::Write("ads: show medium rectangle");
    AdNetwork::Global().ShowMrec();
}
void AdManager::HideMREC() {
    AdNetwork::Global().HideMrec();
}

// --- load results --------------------------------------------------------------------------

void AdManager::InterstitialAdReadyEvent() {
    // A good load ends the run of failures, so the next failure waits 2 seconds again.
    countLoadInter = 0;
    // Cleared by load results, not by the close itself: the flag set in a show stays up until an
    // interstitial or rewarded load reports.
    isShowAds = false;
    SendAppFlyEvent("af_inters_successfullyloaded");
}

// Counts the failure before working out the wait: the first gives 2 seconds, the third 8. If the
// delayed request fails as well, it comes back through here, so retries go on until a load
// succeeds.
void AdManager::InterstitialAd_OnAdFail() {
    ++countLoadInter;
    isShowAds = false;
    Invoke("RequestInterstitial", RetryDelay(countLoadInter));
}

void AdManager::RewardAd_OnAdLoaded() {
    countLoadReward = 0;
    isShowAds = false;
    SendAppFlyEvent("af_rewarded_successfullyloaded");
}

void AdManager::RewardAd_OnAdLoadFailed() {
    ++countLoadReward;
    isShowAds = false;
    Invoke("RequestRewardVideo", RetryDelay(countLoadReward));
}

// --- interstitial --------------------------------------------------------------------------

bool AdManager::HasInterstitial() const {
    return AdNetwork::Global().IsReady(AdKind::Interstitial);
}

// The caller's continuation runs at once when no ad goes up, otherwise from the closed or
// display-failed handler. It is stored first because those handlers read it from the member, and
// each call replaces the one before.
void AdManager::ShowInterstitial(Action onClosed) {
    callBackInter = std::move(onClosed);
    const float now = Now();
    // The cap is strict. With a cap of 30 and a last show at 100, a call at 130 is refused, as 30
    // < 30 is false, and one at 131 passes. Without FireBaseManager the cap is 0, so any time
    // elapsed is enough.
    if (HasInterstitial() && CapShowAd() < static_cast<double>(now - lastTimeShow)) {
        AdNetwork::Global().Show(AdKind::Interstitial, Constant::ADMOB_INTERSTITIAL);
        SendAppFlyEvent("SHOW_IR_INTERSTITIAL_ADS");
        TrackShow(TypeAds::Interstitial);
        isShowAds = true;
        // Counted from the request to show, so an ad that then fails to display still starts the
        // interval.
        lastTimeShow = now;
        return;  // callBackInter runs when the interstitial is hidden
    }
    if (callBackInter) callBackInter();
    TrackNotShow(TypeAds::Interstitial);
}

void AdManager::InterstitialAd_OnAdClosed() {
    // Not cleared: it runs once per hidden notification.
    if (callBackInter) callBackInter();
    // The next ad is asked for straight away, because ShowInterstitial uses only an ad that is
    // already loaded.
    RequestInterstitial();
}

void AdManager::InterstitialAd_OnDisplayFailed() {
    // Our choice: a display failure still runs the caller's continuation, so the screen
    // that asked (retry, next level) moves on instead of waiting for another tap.
    if (callBackInter) callBackInter();
    RequestInterstitial();
}

// --- rewarded ------------------------------------------------------------------------------

bool AdManager::HasReward() const {
    return AdNetwork::Global().IsReady(AdKind::Rewarded);
}

// Without a loaded ad the call only reports the miss: neither callback is stored or run, and
// earlier ones stay in place. HasReward tells a caller beforehand.
void AdManager::ShowRewardAd(Action onReward, Action onFailed) {
    if (!HasReward()) {
        TrackNotShow(TypeAds::Reward);
        return;
    }
    goWatchReward = true;
    AdNetwork::Global().Show(AdKind::Rewarded, Constant::ADMOB_REWARD);
    SendAppFlyEvent("SHOW_IR_REWARD_ADS");
    callBackReward = std::move(onReward);
    callBackRewardFail = std::move(onFailed);
    TrackShow(TypeAds::Reward);
    isShowAds = true;
}

void AdManager::RewardedVideoAdRewardedEvent() {
    if (callBackReward) callBackReward();
}

// Runs on every close without checking whether the reward was earned, so onFailed is in effect a
// closed callback and can follow onReward for the same ad.
void AdManager::RewardAd_OnAdClosed() {
    if (callBackRewardFail) callBackRewardFail();
    RequestRewardVideo();
}

void AdManager::RewardAd_OnDisplayFailed() {
    RequestRewardVideo();
}

// --- reports -------------------------------------------------------------------------------

void AdManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info) {
    // "value" is a number: the analytics service sums it as revenue.
    const engine::AnalyticsSink::Params params = {
        {"ad_platform", Constant::AD_PLATFORM},
        {"ad_source", info.networkName},
        {"ad_unit_name", info.adUnitId},
        {"ad_format", info.adFormat},
        {"value", info.revenue},
        {"currency", CURRENCY},
    };
    // One parameter set goes out under two event names; a change to it alters both reports.
    engine::AnalyticsSink::Global().LogEvent("ad_impression", params);
    engine::AnalyticsSink::Global().LogEvent("ad_impression_abi", params);
    engine::AttributionSink::Global().LogAdRevenue(
        info.networkName, Constant::MEDIATION_NAME, info.revenue, CURRENCY,
        {{"ad_unit_name", adUnitId}, {"ad_format", info.adFormat}});
}

void AdManager::SendAppFlyEvent(const std::string& _even) {
    engine::AttributionSink::Global().LogEvent(_even, {{"af_currency", CURRENCY}});
}

// The analytics front may be absent; the ad flow then carries on and this report is skipped.
void AdManager::TrackShow(TypeAds type) {
    if (FireBaseManager* firebase = FireBaseManager::Instance()) firebase->TrackingAdsShow(type);
}

void AdManager::TrackNotShow(TypeAds type) {
    if (FireBaseManager* firebase = FireBaseManager::Instance()) firebase->TrackingAdsNotShow(type);
}

}  // namespace game
