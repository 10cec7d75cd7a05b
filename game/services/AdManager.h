#pragma once
// The advertising front. For now a stand-in with no ad SDK behind it: it behaves as the real
// front does while no SDK is ready — an interstitial request runs its continuation at once,
// a rewarded request does nothing — and reports each call to the log. The ad issue replaces
// the insides with the simulated ad network; the operations stay.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/SingleInstance.h"

namespace game {

class AdManager : public engine::Component, public SingleInstance<AdManager> {
public:
    enum class TypeAds : int { Interstitial = 0, Reward = 1, Banner = 2 };
    using Action = std::function<void()>;

    static void DeclareType(engine::ComponentType& t);

    bool isShowAds = true;

    void Awake() override;
    void OnDestroy() override;

    void RequestAdsAtStartGame();
    void ShowBanner();
    void HideBanner();
    void ShowMREC();
    void HideMREC();
    // Runs `onClosed` once: when the interstitial closes, or at once when none is shown.
    void ShowInterstitial(Action onClosed);
    // Runs `onReward` when a rewarded ad grants its reward; `onFailed` (may be empty) when none
    // could be shown. With no SDK ready nothing happens.
    void ShowRewardAd(Action onReward, Action onFailed);

private:
};

}  // namespace game
