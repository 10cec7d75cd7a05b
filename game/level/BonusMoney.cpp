/*
 * Pays out a money pick-up by two routes: a pull goes through Taked, which shows the label, and
 * later DragDone, which collects, while GetBonus does both at once. The label must be shown before
 * Collect, which deactivates the pick-up and with it whatever is still parented there.
 */
#include "game/level/BonusMoney.h"

#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"

namespace game {

void BonusMoney::DeclareType(engine::ComponentType& t) {
    t.SetName("BonusMoney");
    DeclareItem(t);
    t.AddField("textHUD", &BonusMoney::textHUD);
    t.AddOperation("GetBonus", &BonusMoney::GetBonus);
}

void BonusMoney::Taked(engine::Transform* anchor, bool /*follow*/) {
    isTaked = true;
    if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>())
        collider->SetEnabled(false);
    if (anchor) transform().SetParent(anchor, true);
    ShowTextHUD();
}

void BonusMoney::DragDone() {
    Collect();
}

void BonusMoney::GetBonus() {
    ShowTextHUD();
    Collect();
}

void BonusMoney::ShowTextHUD() {
    if (engine::GameObject* label = textHUD.Get()) {
        // Out of the pick-up, so it stays up when the pick-up hides.
        label->transform().SetParent(nullptr, true);
        label->SetActive(true);
    }
}

void BonusMoney::Collect() {
    gameObject().SetActive(false);
    // With no game manager the pick-up still hides, but no bonus is recorded.
    if (GameManager* g = GameManager::Instance()) g->SetBonusMoneyInLevel(BONUS_MONEY);
}

}  // namespace game
