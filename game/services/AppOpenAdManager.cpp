#include "game/services/AppOpenAdManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/serial/JsonRead.h"
#include "game/core/Constant.h"
#include "game/core/SplashScreen.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

using engine::AdKind;
using engine::AdNetwork;

namespace {

std::string ReadUnitId() {
    std::string error;
    auto asset =
        engine::AssetStore::Global().Load<engine::TextAsset>(Constant::SETTINGS_PATH, error);
    if (!asset) return {};
    nlohmann::json json;
    if (engine::ParseJson(asset->text(), json) != engine::JsonParse::Ok) return {};
    if (!json.is_object() || !json.contains(AppOpenAdManager::AD_UNIT_ID_KEY)) return {};
    const std::string* id = json.at(AppOpenAdManager::AD_UNIT_ID_KEY).get_ptr<const std::string*>();
    return id ? *id : std::string();
}

// Before the analytics front exists its declared initial value (true) applies.
bool AppOpenAllowed() {
    const FireBaseManager* firebase = FireBaseManager::Instance();
    return firebase ? firebase->AOA_OPEN : true;
}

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
    // Read once: a build setting does not change during a run.
    static const std::string id = ReadUnitId();
    return id;
}

void AppOpenAdManager::Awake() {
    if (!ClaimInstance(*this)) return;
    world().Service<engine::AdNetworkDriver>();
    AdNetwork& net = AdNetwork::Global();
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
}

// The first load starts here, when the "Splash" scene that holds this manager starts: the ad
// then arrives while the splash screen is still up, which is the moment it is meant for.
void AppOpenAdManager::Start() {
    LoadAd();
}

void AppOpenAdManager::OnDestroy() {
    AdNetwork& net = AdNetwork::Global();
    net.OnLoaded.LeaveAll(this);
    net.OnLoadFailed.LeaveAll(this);
    UnsubscribeAdHandlers();
    ReleaseInstance(*this);
}

engine::LocalDateTime AppOpenAdManager::UtcNow() const {
    // The device clock has no zone: differences of its readings are what the age needs.
    return engine::DeviceClock::Now(world().time().unscaledTime());
}

bool AppOpenAdManager::IsAdAvailable() const {
    const AdManager* ads = AdManager::Instance();
    if (!ad || (ads && ads->isShowAds) || !AppOpenAllowed()) return false;
    return static_cast<double>(SecondsBetween(loadTime, UtcNow())) < MAX_AGE_SECONDS;
}

void AppOpenAdManager::LoadAd() {
    if (IsAdAvailable() || loading_) return;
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
    loadTime = UtcNow();
    if (!SplashScreen::Instance()) return;  // kept for a later show
    if (engine::Prefs::HasKey(KEY_NEW_PLAY)) {
        timeFirstShow = world().time().time();
        ShowAdIfAvailable();
    } else {
        // The very first start shows nothing; the key reaches the disk with the next flush.
        engine::Prefs::SetInt(KEY_NEW_PLAY, 1);
    }
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!IsAdAvailable() || isShowingAd) {
        isShowingAd = false;
        return;
    }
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
    net.OnDisplayed.Join(
        [this](AdKind k, const std::string&) {
            if (k != AdKind::AppOpen) return;
            HandleAdDidPresentFullScreenContent();
            HandleAdDidRecordImpression();
        },
        owner);
    net.OnRevenuePaid.Join(
        [this](AdKind k, const engine::AdInfo& info) {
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
    ad.reset();
    // isShowingAd stays set: the next attempt only clears it.
    LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(int errorCode) {
    engine::Log::Write("Failed to present the ad (reason: error code " + std::to_string(errorCode) +
                       ")");
    UnsubscribeAdHandlers();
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
