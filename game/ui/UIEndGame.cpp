#include "game/ui/UIEndGame.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Saturate.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/core/GameManager.h"
#include "game/services/AdManager.h"
#include "game/ui/BonusController.h"
#include "game/ui/CoinFlight.h"

namespace game {

namespace {
// Written by the rating popup; its presence means the player has rated.
constexpr std::string_view KEY_RATED = "Rated";

void SetLabel(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* text = label.Get()) text->SetText(std::to_string(value));
}
}  // namespace

void UIEndGame::DeclareType(engine::ComponentType& t) {
    t.SetName("UIEndGame");
    t.AddField("arrow", &UIEndGame::arrow);
    t.AddField("speed", &UIEndGame::speed);
    t.AddField("dir", &UIEndGame::dir);
    t.AddField("currentAngle", &UIEndGame::currentAngle);
    t.AddField("moneyReward", &UIEndGame::moneyReward);
    t.AddField("lblMoneyReward", &UIEndGame::lblMoneyReward);
    t.AddField("lblMoneyWin", &UIEndGame::lblMoneyWin);
    t.AddField("lblCurrentMoney", &UIEndGame::lblCurrentMoney);
    t.AddField("currentMoney", &UIEndGame::currentMoney);
    t.AddField("isClicked", &UIEndGame::isClicked);
    t.AddField("rateObject", &UIEndGame::rateObject);
    t.AddField("sliderBonus", &UIEndGame::sliderBonus);
    t.AddField("bonusController", &UIEndGame::bonusController);
    t.AddField("noAd", &UIEndGame::noAd);
    t.AddField("countDelay", &UIEndGame::countDelay);
    t.AddField("countSeconds", &UIEndGame::countSeconds);
    t.AddField("coinFlight", &UIEndGame::coinFlight);
    t.AddOperation("ShowResult", &UIEndGame::ShowResult);
    t.AddOperation("OnClickVideoReward", &UIEndGame::OnClickVideoReward);
    t.AddOperation("OnClickNext", &UIEndGame::OnClickNext);
    // The continuations by name too: the harness grants a reward or closes an interstitial
    // with them while no ad network answers.
    t.AddOperation("OnReward", &UIEndGame::OnReward);
    t.AddOperation("OnCloseInter", &UIEndGame::OnCloseInter);
}

void UIEndGame::Start() {
    ShowResult();
    GameManager* g = GameManager::Instance();
    if (g && g->currentLevel == RATE_LEVEL && !engine::Prefs::HasKey(KEY_RATED)) {
        if (engine::GameObject* popup = rateObject.Get()) popup->SetActive(true);
    }
}

void UIEndGame::ShowResult() {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    const int base = g->LevelReward();
    moneyReward = g->AdReward();
    currentMoney = base;
    SetLabel(lblMoneyReward, moneyReward);
    SetLabel(lblMoneyWin, base);
    // A zero full value would make the ratio meaningless; leave the slider as authored then.
    if (engine::Slider* slider = sliderBonus.Get(); slider && g->maxToBonus != 0)
        slider->SetValue(static_cast<float>(g->processBonus) / static_cast<float>(g->maxToBonus));
    TweenBonus();  // reads the meter before this result's extra point
    g->PayLevelReward();
    const int before = engine::SubSaturated(g->currentMoney, base);
    SetLabel(lblCurrentMoney, before);
    CountBalance(before, g->currentMoney);
    if (CoinFlight* flight = coinFlight.Get()) flight->Fly(base);
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowMREC();
        ads->HideBanner();
    }
}

void UIEndGame::TweenBonus() {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    const int meter = g->processBonus;
    auto state = std::make_shared<BonusTween>();
    engine::Slider* slider = sliderBonus.Get();
    state->old = slider ? slider->value() : 0.0f;
    state->amount = g->BonusStep();
    // In percent whatever maxToBonus holds; the slider's range stops it at 1.
    const float target = static_cast<float>(engine::AddSaturated(meter, state->amount)) / 100.0f;

    const engine::Ref<UIEndGame> self(this);
    // No node target: the meter points are the player's even if Next is pressed before the
    // tween ends; the callbacks test the screen through its handle.
    world()
        .Service<engine::Tweener>()
        .Value(state->old, target, TWEEN_SECONDS,
               [self, state](float value) {
                   state->tmp = value;
                   UIEndGame* screen = self.Get();
                   if (!screen) return;
                   if (engine::Slider* s = screen->sliderBonus.Get()) s->SetValue(state->tmp);
               })
        .SetEase(engine::Ease::OutQuart)
        .OnComplete([self, state] {
            GameManager* manager = GameManager::Instance();
            if (!manager) return;
            manager->GetProcessBonus(state->amount);
            if (!manager->IsBonusFull()) return;
            UIEndGame* screen = self.Get();
            BonusController* panel = screen ? screen->bonusController.Get() : nullptr;
            // Without a panel to offer it, a draw would only reset the meter; keep it full so
            // the next result draws instead.
            if (!panel) return;
            panel->item = manager->GetRandomBonusReward();
            if (panel->item) panel->gameObject().SetActive(true);
        });
}

void UIEndGame::CountBalance(int from, int to) {
    if (from == to || !lblCurrentMoney.Get()) return;
    const engine::Ref<engine::Text> label = lblCurrentMoney;
    countTween_ =
        world()
            .Service<engine::Tweener>()
            .Value(static_cast<float>(from), static_cast<float>(to), countSeconds,
                   [label](float value) { SetLabel(label, static_cast<int>(value + 0.5f)); })
            .SetDelay(countDelay)
            .SetEase(engine::Ease::OutQuad);
}

void UIEndGame::OnClickVideoReward() {
    isClicked = true;
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    const engine::Ref<UIEndGame> self(this);
    // No rewarded ad ready: nothing happens and the screen stays.
    ads->ShowRewardAd(
        [self] {
            if (UIEndGame* screen = self.Get()) screen->OnReward();
        },
        nullptr);
}

void UIEndGame::OnReward() {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    g->PayAdReward(moneyReward, currentMoney);
    countTween_.Kill();  // the label jumps to the new balance and stays there
    SetLabel(lblCurrentMoney, g->currentMoney);
    if (AdManager* ads = AdManager::Instance()) {
        ads->HideMREC();
        ads->ShowBanner();
    }
    LoadCurrentLevel();
}

void UIEndGame::OnClickNext() {
    if (noAd) {
        OnCloseInter();  // an ad was just watched for the bonus
        return;
    }
    const engine::Ref<UIEndGame> self(this);
    auto onClosed = [self] {
        if (UIEndGame* screen = self.Get()) screen->OnCloseInter();
    };
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowInterstitial(onClosed);
    } else {
        onClosed();  // no ad front: as when no interstitial is shown
    }
}

void UIEndGame::OnCloseInter() {
    if (AdManager* ads = AdManager::Instance()) {
        ads->HideMREC();
        ads->ShowBanner();
    }
    LoadCurrentLevel();
}

void UIEndGame::LoadCurrentLevel() {
    // The level was advanced before this screen opened: this is the next one.
    if (GameManager* g = GameManager::Instance()) g->LoadScenenAsync();
}

}  // namespace game
