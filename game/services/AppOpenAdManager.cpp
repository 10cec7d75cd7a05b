/*
 * Runs a cycle of load, hold, show and reload for the single ad kept in `ad`. Awake joins the load
 * results and app-state changes until OnDestroy, while the display events are joined just before a
 * show and left again on dismissal or failure. A finished load tries a show only while a splash
 * screen exists, and a return to the foreground tries one too. loading_ holds back a second
 * request, and isShowingAd makes the first attempt after a presented ad pass without a show.
 */
#include "game/services/AppOpenAdManager.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"
#include "game/core/Constant.h"
#include "game/core/SplashScreen.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

using engine::AdKind;
using engine::AdNetwork;

namespace {

// Before the analytics front exists its declared initial value (true) applies.
bool AppOpenAllowed() {
    const FireBaseManager* firebase = FireBaseManager::Instance();
    return firebase ? firebase->AOA_OPEN : true;
}

// Whole days plus the difference in time of day, so midnight needs no special case: from 23:59:50
// to 00:00:10 the next day is 86400 + 10 - 86390 = 20 seconds.
std::int64_t SecondsBetween(const engine::LocalDateTime& from, const engine::LocalDateTime& to) {
    const auto daySeconds = [](const engine::LocalDateTime& t) {
        return static_cast<std::int64_t>(t.hour) * 3600 + t.minute * 60 + t.second;
    };
    return engine::DeviceClock::DaysBetween(from, to) * 86400 + daySeconds(to) - daySeconds(from);
}

}  // namespace

void AppOpenAdManager::DeclareType(engine::ComponentType& t) {
    t.SetName("AppOpenAdManager");
    t.AddField("isShowingAd", &AppOpenAdManager::isShowingAd);
    t.AddField("timeFirstShow", &AppOpenAdManager::timeFirstShow);
    t.AddOperation("LoadAd", &AppOpenAdManager::LoadAd);
    t.AddOperation("ShowAdIfAvailable", &AppOpenAdManager::ShowAdIfAvailable);
}

const std::string& AppOpenAdManager::AD_UNIT_ID() {
    return Constant::ADMOB_APP_OPEN;
}

void AppOpenAdManager::Awake() {
    if (!ClaimInstance(*this)) return;
    world().Service<engine::AdNetworkDriver>();
    AdNetwork& net = AdNetwork::Global();
    // The network's events carry every ad kind, so each handler here filters for AppOpen before
    // acting.
    net.OnLoaded.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::AppOpen) OnLoadFinished(true, 0);
        },
        this);
    net.OnLoadFailed.Join(
        [this](AdKind k, const std::string&, int code) {
            if (k == AdKind::AppOpen) OnLoadFinished(false, code);
        },
        this);
    world().Service<engine::AppLifecycle>().onStateChanged.Join(
        [this](engine::AppState state) {
            OnAppStateChanged(state == engine::AppState::Foreground ? AppState::Foreground
                                                                    : AppState::Background);
        },
        this);
}

// The first load starts here, when the "Splash" scene that holds this manager starts: the ad
// then arrives while the splash screen is still up, which is the moment it is meant for.
void AppOpenAdManager::Start() {
    LoadAd();
}

// The joined callbacks capture a raw `this`, so all of them must leave before the object goes. The
// display handlers are joined under a different key and need their own call.
void AppOpenAdManager::OnDestroy() {
    AdNetwork& net = AdNetwork::Global();
    net.OnLoaded.LeaveAll(this);
    net.OnLoadFailed.LeaveAll(this);
    world().Service<engine::AppLifecycle>().onStateChanged.LeaveAll(this);
    UnsubscribeAdHandlers();
    ReleaseInstance(*this);
}

engine::LocalDateTime AppOpenAdManager::UtcNow() const {
    // The device clock has no zone: differences of its readings are what the age needs.
    return engine::DeviceClock::Now(world().time().unscaledTime());
}

// A missing ad manager blocks nothing. The age limit is strict: an ad exactly 14400 seconds old is
// already refused.
bool AppOpenAdManager::IsAdAvailable() const {
    const AdManager* ads = AdManager::Instance();
    if (!ad || (ads && ads->isShowAds) || !AppOpenAllowed()) return false;
    return static_cast<double>(SecondsBetween(loadTime, UtcNow())) < MAX_AGE_SECONDS;
}

void AppOpenAdManager::LoadAd() {
    if (IsAdAvailable() || loading_) return;
    // Set before the request, because OnLoadFinished ignores a result that arrives while this is
    // false.
    loading_ = true;
    AdNetwork::Global().Load(AdKind::AppOpen, AD_UNIT_ID());
}

void AppOpenAdManager::OnLoadFinished(bool loaded, int errorCode) {
    if (!loading_) return;  // not ours
    loading_ = false;
    if (!loaded) {
        // No retry: the next load comes with the next dismissal or start.
        engine::Log::Write("Failed to load the ad. (reason: error code " +
                           std::to_string(errorCode) + ")");
        return;
    }
    ad = AppOpenAd{AD_UNIT_ID()};
    // The age checked in IsAdAvailable counts from this moment, so it must be stamped together
    // with `ad` and before the show attempt below.
    loadTime = UtcNow();
    if (!SplashScreen::Instance()) return;  // kept for a later show
    // On the first start the key is absent: it is written and the ad stays held, so a later return
    // to the foreground can still show it. On following starts the key is found and the show is
    // tried at once.
    if (engine::Prefs::HasKey(KEY_NEW_PLAY)) {
        timeFirstShow = world().time().time();
        ShowAdIfAvailable();
    } else {
        // The very first start shows nothing; the key reaches the disk with the next flush.
        engine::Prefs::SetInt(KEY_NEW_PLAY, 1);
    }
}

void AppOpenAdManager::ShowAdIfAvailable() {
    // isShowingAd is still true after a presented ad has closed, so the next attempt ends here and
    // clears it, and the one after that can show. An attempt with no usable ad clears it as well.
    if (!IsAdAvailable() || isShowingAd) {
        isShowingAd = false;
        return;
    }
    // Joined before Show, so that no display event of this ad can come ahead of its handlers.
    SubscribeAdHandlers();
    AdNetwork::Global().Show(AdKind::AppOpen, ad->unitId);
}

void AppOpenAdManager::OnAppStateChanged(AppState state) {
    engine::Log::Write(std::string("App State is ") +
                       (state == AppState::Foreground ? "Foreground" : "Background"));
    if (state == AppState::Foreground) ShowAdIfAvailable();
}

void AppOpenAdManager::SubscribeAdHandlers() {
    UnsubscribeAdHandlers();  // one set of handlers on the ad being shown
    AdNetwork& net = AdNetwork::Global();
    // A key separate from `this` lets these handlers leave after each ad without removing the load
    // and app-state handlers joined in Awake.
    const void* owner = &adHandlersOwner_;
    net.OnHidden.Join(
        [this](AdKind k, const std::string&) {
            if (k == AdKind::AppOpen) HandleAdDidDismissFullScreenContent();
        },
        owner);
    net.OnDisplayFailed.Join(
        [this](AdKind k, const std::string&, int code) {
            if (k == AdKind::AppOpen) HandleAdFailedToPresentFullScreenContent(code);
        },
        owner);
    // One network event stands for both the presentation and the impression, so both handlers run
    // from it, in this order.
    net.OnDisplayed.Join(
        [this](AdKind k, const std::string&) {
            if (k != AdKind::AppOpen) return;
            HandleAdDidPresentFullScreenContent();
            HandleAdDidRecordImpression();
        },
        owner);
    net.OnRevenuePaid.Join(
        [this](AdKind k, const engine::AdInfo& info) {
            // Converts to millionths of the currency unit, rounded to the nearest whole: 0.0125
            // becomes 12500.
            if (k == AdKind::AppOpen) HandlePaidEvent("USD", std::llround(info.revenue * 1e6));
        },
        owner);
}

void AppOpenAdManager::UnsubscribeAdHandlers() {
    AdNetwork& net = AdNetwork::Global();
    const void* owner = &adHandlersOwner_;
    net.OnHidden.LeaveAll(owner);
    net.OnDisplayFailed.LeaveAll(owner);
    net.OnDisplayed.LeaveAll(owner);
    net.OnRevenuePaid.LeaveAll(owner);
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
    engine::Log::Write("Closed app open ad");
    UnsubscribeAdHandlers();
    // Must come before LoadAd, which returns without a request while a usable ad is held.
    ad.reset();
    // isShowingAd stays set: the next attempt only clears it.
    LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(int errorCode) {
    engine::Log::Write("Failed to present the ad (reason: error code " + std::to_string(errorCode) +
                       ")");
    UnsubscribeAdHandlers();
    // isShowingAd is not touched here, since only a presentation sets it; a failed show therefore
    // does not cost the next attempt.
    ad.reset();
    LoadAd();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    engine::Log::Write("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression() {
    engine::Log::Write("Recorded ad impression");
}

void AppOpenAdManager::HandlePaidEvent(const std::string& currency, long long valueMicros) {
    // App-open revenue goes to the log only, never to analytics or attribution.
    engine::Log::Write("Received paid event. (currency: " + currency +
                       ", value: " + std::to_string(valueMicros) + ")");
}

}  // namespace game
