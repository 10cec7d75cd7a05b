#include "game/services/AdManager.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace game {

void AdManager::DeclareType(engine::ComponentType& t) {
    t.SetName("AdManager");
    t.AddField("isShowAds", &AdManager::isShowAds);
    t.AddOperation("RequestAdsAtStartGame", &AdManager::RequestAdsAtStartGame);
    t.AddOperation("ShowBanner", &AdManager::ShowBanner);
    t.AddOperation("HideBanner", &AdManager::HideBanner);
    t.AddOperation("ShowMREC", &AdManager::ShowMREC);
    t.AddOperation("HideMREC", &AdManager::HideMREC);
}

void AdManager::Awake() {
    if (!ClaimInstance(*this)) return;
}

void AdManager::OnDestroy() {
    ReleaseInstance(*this);
}

void AdManager::RequestAdsAtStartGame() { engine::Log::Write("ads: no ad SDK in this build; nothing requested"); }

void AdManager::ShowBanner() { engine::Log::Write("ads: banner not shown (no ad SDK)"); }

void AdManager::HideBanner() {}

void AdManager::ShowMREC() { engine::Log::Write("ads: medium rectangle not shown (no ad SDK)"); }

void AdManager::HideMREC() {}

void AdManager::ShowInterstitial(Action onClosed) {
    // Nothing is ever ready without an SDK: the caller's next step runs at once.
    if (onClosed) onClosed();
}

void AdManager::ShowRewardAd(Action, Action) { engine::Log::Write("ads: no rewarded ad ready (no ad SDK)"); }

}  // namespace game
