#pragma once
// A money pick-up: pulled in by the rope or touched by a swinging or climbing hero, it shows
// its floating money label and sets the level's bonus. The bonus is set, not added, so a
// second pick-up in the same level changes nothing.
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/Item.h"

namespace game {

class BonusMoney : public Item {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr int BONUS_MONEY = 200;

    engine::Ref<engine::GameObject> textHUD;  // the floating money label

    void Taked(engine::Transform* anchor, bool follow) override;
    void DragDone() override;
    // Collected without the rope (the swing and climb heroes' trigger volumes).
    void GetBonus();

private:
    void ShowTextHUD();
    void Collect();
};

}  // namespace game
