#pragma once
// The advertising front: the game's one way to the ad-mediation SDK (the simulated
// engine::AdNetwork in this build). It starts the SDK during start-up, keeps one ad of each
// of four kinds loaded, reloads after failures with a doubling delay, caps interstitials by
// the remote interval, runs the caller's continuation when an interstitial closes or a
// rewarded ad grants its reward, and reports every paid impression to analytics and
// attribution, naming the network as the build settings do (Constant::AD_PLATFORM and
// Constant::MEDIATION_NAME). Screens reach it through Instance(); the SDK's notifications arrive on
// the main thread during a frame.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sdk/AdNetwork.h"
#include "game/core/SingleInstance.h"

namespace game {

class AdManager : public engine::Component, public SingleInstance<AdManager> {
public:
    // Its names are analytics values ("Interstitial", "Reward", "Banner").
    enum class TypeAds : int { Interstitial = 0, Reward = 1, Banner = 2 };
    using Action = std::function<void()>;

    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) -----------------------------------
    Action OnWatchReward;        // nothing reads it
    bool isWatched = false;      // nothing reads it
    bool goWatchReward = false;  // set when a rewarded ad is shown; nothing reads it
    int adCount = 0;             // nothing reads it
    bool hasReward = false;      // nothing reads it
    int countLoadInter = 0;      // interstitial load failures in a row
    int countLoadReward = 0;     // rewarded load failures in a row
    // From an interstitial or rewarded show until the next load result of either kind; keeps
    // the app-open ad away meanwhile.
    bool isShowAds = false;
    float lastTimeShow = 0.0f;  // game time of the last interstitial shown, or of the SDK start
    float capTimeShow = 0.0f;   // nothing reads it (the interval is FireBaseManager::CAP_SHOW_AD)
    Action callBackReward;      // continuation of the rewarded ad on screen
    Action callBackRewardFail;  // run when the rewarded ad closes; no caller passes one
    Action callBackInter;       // continuation of the interstitial request being served

    void Awake() override;
    void OnDestroy() override;

    void RequestAdsAtStartGame();
    void ShowBanner();
    void HideBanner();
    void ShowMREC();
    void HideMREC();
    // Shows an interstitial when one is ready and the cap has elapsed, and runs `onClosed`
    // when it closes; otherwise runs `onClosed` at once.
    void ShowInterstitial(Action onClosed);
    // Shows a rewarded ad when one is ready; `onReward` runs when it grants the reward,
    // `onFailed` (may be empty) when it closes. With none ready nothing runs.
    void ShowRewardAd(Action onReward, Action onFailed);
    bool HasReward() const;
    bool HasInterstitial() const;
    // The attribution event `_even` with "af_currency" = "USD".
    void SendAppFlyEvent(const std::string& _even);

    // Loads (the delayed retries call these by name).
    void RequestInterstitial();
    void RequestRewardVideo();

    static const char* TypeAdsName(TypeAds type);

private:
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void InitializeMrecAds();
    void InterstitialAdReadyEvent();
    void InterstitialAd_OnAdFail();
    void InterstitialAd_OnAdClosed();
    void InterstitialAd_OnDisplayFailed();
    void RewardAd_OnAdLoaded();
    void RewardAd_OnAdLoadFailed();
    void RewardAd_OnAdClosed();
    void RewardAd_OnDisplayFailed();
    void RewardedVideoAdRewardedEvent();
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void TrackShow(TypeAds type);
    void TrackNotShow(TypeAds type);
    float Now() const;

    bool sdkStarted_ = false;
};

}  // namespace game
