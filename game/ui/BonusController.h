#pragma once
// The bonus panel of the result screen: shows the drawn cosmetic's model and unlocks and
// equips it once a rewarded ad grants its reward. Declining closes the panel and the drawn
// item stays locked (the meter was already reset by the draw).
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/core/ItemData.h"

namespace game {

class UIEndGame;

class BonusController : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    std::shared_ptr<ItemData> item;  // set by the result screen before the panel is shown
    engine::Ref<engine::GameObject> currentSkin;
    std::vector<engine::Ref<engine::GameObject>> listSkins;  // by skin id
    engine::Ref<engine::GameObject> currentPet;
    std::vector<engine::Ref<engine::GameObject>> listPets;  // by pet id
    engine::Ref<UIEndGame> uiEndGame;

    // --- operations ---------------------------------------------------------------------------
    void Start() override;

    void OnClickVideoReward();
    void OnClickNext();

private:
    void OnReward();  // the rewarded ad's continuation
    void OnCloseInter();
};

}  // namespace game
