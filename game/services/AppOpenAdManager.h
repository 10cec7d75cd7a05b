#pragma once
// App-open ads: a full-screen ad shown while the splash screen is up on every start of the
// game but the very first, and on a return to the foreground. One is shown only when it is
// loaded and younger than 4 hours, no interstitial or rewarded ad of the ad manager is on
// screen, and the remote switch AOA_OPEN allows it. After a dismissal or a failure to show,
// the next one is loaded.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/DeviceClock.h"
#include "game/core/SingleInstance.h"

namespace game {

class AppOpenAdManager : public engine::Component, public SingleInstance<AppOpenAdManager> {
public:
    enum class AppState : int { Foreground = 0, Background = 1 };
    // A loaded app-open ad, held until it is dismissed or fails to show.
    struct AppOpenAd {
        std::string unitId;
    };

    // The key that marks a game that has loaded an app-open ad before (its absence: the first
    // start).
    static constexpr const char* KEY_NEW_PLAY = "NewPlay";
    static constexpr double MAX_AGE_SECONDS = 4 * 3600.0;

    static void DeclareType(engine::ComponentType& t);

    // The app-open ad unit of this build: the build setting ADMOB_APP_OPEN, checked at start
    // with the other ad units (Constant::Load); empty until the settings are loaded.
    static const std::string& AD_UNIT_ID();

    std::optional<AppOpenAd> ad;
    bool isShowingAd = false;  // set when an ad is presented; cleared by the next refused attempt
    float timeFirstShow =
        0.0f;  // game time of the last show attempt made from a load; nothing reads it
    engine::LocalDateTime loadTime;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadAd();
    void ShowAdIfAvailable();
    // The platform's foreground/background notification (the engine's AppLifecycle, joined
    // in Awake): a return to the foreground shows an ad when one may be shown.
    void OnAppStateChanged(AppState state);

private:
    bool IsAdAvailable() const;
    engine::LocalDateTime UtcNow() const;
    void OnLoadFinished(bool loaded, int errorCode);
    void SubscribeAdHandlers();
    void UnsubscribeAdHandlers();
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(int errorCode);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const std::string& currency, long long valueMicros);

    bool loading_ = false;
    int adHandlersOwner_ = 0;  // its address keys the handlers joined on the ad being shown
};

}  // namespace game
