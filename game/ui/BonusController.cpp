#include "game/ui/BonusController.h"

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/ModelSwitch.h"
#include "game/core/SceneCalls.h"
#include "game/services/AdManager.h"
#include "game/ui/UIEndGame.h"

namespace game {

void BonusController::DeclareType(engine::ComponentType& t) {
    t.SetName("BonusController");
    t.AddField("item", &BonusController::item);
    t.AddField("currentSkin", &BonusController::currentSkin);
    t.AddField("listSkins", &BonusController::listSkins);
    t.AddField("currentPet", &BonusController::currentPet);
    t.AddField("listPets", &BonusController::listPets);
    t.AddField("uiEndGame", &BonusController::uiEndGame);
    t.AddOperation("OnClickVideoReward", &BonusController::OnClickVideoReward);
    t.AddOperation("OnClickNext", &BonusController::OnClickNext);
    // The reward continuation by name too: the harness grants a reward with it while no ad
    // network answers.
    t.AddOperation("OnReward", &BonusController::OnReward);
    t.AddOperation("OnCloseInter", &BonusController::OnCloseInter);
}

void BonusController::Start() {
    // The panel is first shown by the meter's completion, with the drawn item already set.
    if (!item) return;
    if (item->typeItem == static_cast<int>(TypeItemShop::Pet)) {
        SwitchModel(currentPet, listPets, item->id);
    } else if (item->typeItem == static_cast<int>(TypeItemShop::Skin)) {
        SwitchModel(currentSkin, listSkins, item->id);
    }
}

void BonusController::OnClickVideoReward() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    const engine::Ref<BonusController> self(this);
    // No rewarded ad ready: nothing happens; the player may still close the panel.
    ads->ShowRewardAd(
        [self] {
            if (BonusController* panel = self.Get()) panel->OnReward();
        },
        nullptr);
}

void BonusController::OnReward() {
    if (!item) return;
    GameManager* g = GameManager::Instance();
    if (g) g->Unlock(item);
    // The equipped record is set before the loader runs, as the loader reads it.
    if (g && item->typeItem == static_cast<int>(TypeItemShop::Pet)) {
        g->Equip(item);
        // The loaders by name: the result screen does not depend on the shop's code.
        CallFirstLive(world(), "LoadPet", "LoadCurrentPet");
    } else if (g && item->typeItem == static_cast<int>(TypeItemShop::Skin)) {
        g->Equip(item);
        CallFirstLive(world(), "LoadSkin", "LoadCurrentSkin");
    }
    // An ad was just watched: Next goes straight on.
    if (UIEndGame* screen = uiEndGame.Get()) screen->noAd = true;
    gameObject().SetActive(false);
    // The skins list holds the unlock; the equipped id follows with the next SaveInfo.
    if (g) g->SaveSkins();
}

void BonusController::OnClickNext() {
    OnCloseInter();
}

void BonusController::OnCloseInter() {
    gameObject().SetActive(false);
}

}  // namespace game
