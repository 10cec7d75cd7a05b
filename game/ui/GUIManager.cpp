#include "game/ui/GUIManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/services/AdManager.h"
#include "game/shop/ItemShopManager.h"

namespace game {

void GUIManager::DeclareType(engine::ComponentType& t) {
    t.SetName("GUIManager");
    t.AddField("playButton", &GUIManager::playButton);
    t.AddField("titleGame", &GUIManager::titleGame);
    t.AddField("PanelItem", &GUIManager::PanelItem);
    t.AddField("isClickedButton", &GUIManager::isClickedButton);
    t.AddField("retryButtonObj", &GUIManager::retryButtonObj);
    t.AddField("isWacthReward", &GUIManager::isWacthReward);
    t.AddField("buttonSetting", &GUIManager::buttonSetting);
    t.AddField("buttonShop", &GUIManager::buttonShop);
    t.AddField("losePanel", &GUIManager::losePanel);
    t.AddField("mainMenu", &GUIManager::mainMenu);
    t.AddField("ingame", &GUIManager::ingame);
    t.AddOperation("OnClickStartGame", &GUIManager::OnClickStartGame);
    t.AddOperation("OnClickSkin", &GUIManager::OnClickSkin);
    t.AddOperation("HideIngamePanel", &GUIManager::HideIngamePanel);
    t.AddOperation("HideButton", &GUIManager::HideButton);
    t.AddOperation("ShowMainMenu", &GUIManager::ShowMainMenu);
    t.AddOperation("ShowIngame", &GUIManager::ShowIngame);
    t.AddOperation("OnClickRetry", &GUIManager::OnClickRetry);
    t.AddOperation("OnClickNext", &GUIManager::OnClickNext);
    t.AddOperation("OnRewardClick", &GUIManager::OnRewardClick);
    // The skip's continuation, by name too: the harness grants a reward with it while no ad
    // network answers.
    t.AddOperation("OnReward", &GUIManager::OnReward);
}

void GUIManager::Awake() {
    if (!ClaimInstance(*this)) return;
    const engine::Ref<GUIManager> self(this);
    LevelManager::OnShowTitle.Join(
        [self](const std::string& name) {
            GUIManager* gui = self.Get();
            if (engine::Text* title = gui ? gui->titleGame.Get() : nullptr) title->SetText(name);
        },
        this);
    LevelManager::OnShowLosePanel.Join(
        [self] {
            GUIManager* gui = self.Get();
            if (!gui) return;
            if (engine::GameObject* group = gui->ingame.Get()) group->SetActive(false);
            if (engine::GameObject* panel = gui->losePanel.Get()) panel->SetActive(true);
        },
        this);
}

void GUIManager::Start() {
    // A screen that opens on the lose panel swaps the banner for the medium rectangle.
    engine::GameObject* panel = losePanel.Get();
    if (!panel || !panel->activeSelf()) return;
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowMREC();
        ads->HideBanner();
    }
}

void GUIManager::OnDestroy() {
    // Nothing is garbage collected here: the scene's memory goes with its objects.
    LevelManager::OnShowTitle.LeaveAll(this);
    LevelManager::OnShowLosePanel.LeaveAll(this);
    ReleaseInstance(*this);
}

void GUIManager::OnClickStartGame() {
    if (LevelManager* level = LevelManager::Instance()) level->StartLevel();
    if (engine::GameObject* button = playButton.Get()) button->SetActive(false);
}

void GUIManager::OnClickSkin() {
    ItemShopManager* shop = ItemShopManager::Instance();
    if (!shop) {
        engine::Log::Write("shop: this scene has no shop screen");
        return;
    }
    // The menu steps aside while the shop is open; the shop's back brings it all back
    // (HideButton(true), ShowMainMenu, ShowIngame).
    HideButton(false);
    if (engine::GameObject* menu = mainMenu.Get()) menu->SetActive(false);
    if (engine::GameObject* group = ingame.Get()) group->SetActive(false);
    shop->Show();
}

void GUIManager::HideIngamePanel() {
    if (engine::GameObject* retry = retryButtonObj.Get()) retry->SetActive(false);
}

void GUIManager::HideButton(bool _val) {
    engine::GameObject* setting = buttonSetting.Get();
    if (!setting) return;
    setting->SetActive(_val);
    if (engine::GameObject* shop = buttonShop.Get()) shop->SetActive(_val);
}

void GUIManager::ShowMainMenu() {
    if (engine::GameObject* menu = mainMenu.Get()) menu->SetActive(true);
}

void GUIManager::ShowIngame() {
    if (engine::GameObject* group = ingame.Get()) group->SetActive(true);
}

void GUIManager::OnClickRetry() {
    const engine::Ref<GUIManager> self(this);
    auto onClosed = [self] {
        if (GUIManager* gui = self.Get()) gui->OnCloseInter();
    };
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowInterstitial(onClosed);
    } else {
        onClosed();  // no ad front: as when no interstitial is shown
    }
}

void GUIManager::OnCloseInter() {
    if (AdManager* ads = AdManager::Instance()) {
        ads->HideMREC();
        ads->ShowBanner();
    }
    if (GameManager* g = GameManager::Instance()) g->LoadScenenAsync();
}

void GUIManager::OnClickNext() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    const engine::Ref<GUIManager> self(this);
    // No rewarded ad ready: nothing happens and the lose panel stays.
    ads->ShowRewardAd(
        [self] {
            if (GUIManager* gui = self.Get()) gui->OnReward();
        },
        nullptr);
}

void GUIManager::OnRewardClick() {
    OnClickNext();
}

void GUIManager::OnReward() {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    // The same advance as a passed level, without pay and without a reported win; stored
    // before the scene changes.
    g->PassLevel();
    if (AdManager* ads = AdManager::Instance()) {
        ads->HideMREC();
        ads->ShowBanner();
    }
    g->LoadScenenAsync();
}

}  // namespace game
