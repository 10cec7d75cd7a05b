#pragma once
// One cell of the shop's lists: a cosmetic's icon, its price or the rewarded ads it still
// needs, and the buttons that buy it, count a watched ad towards it, equip it or take it off.
// A tap on the cell tries it on the mannequin. The cell holds the very record of the saved
// list, so what it changes the game manager sees; every rule (the purchase, the watched ad,
// the equip) is the game manager's, which stores it at once.
//
// The cell's object is named "Cell " + the item's name, so scripts and tests can reach it.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ItemData.h"

namespace game {

class ItemInShop : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> buyGroup;   // shown while not owned
    engine::Ref<engine::GameObject> useGroup;   // shown while owned
    engine::Ref<engine::GameObject> lockGroup;  // not read
    engine::Ref<engine::GameObject> border;     // the selection frame of the tried-on item
    engine::Ref<engine::Text> txtPrice;
    engine::Ref<engine::Text> txtNumAd;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Button> adsButton;  // shown while ads are still needed
    engine::Ref<engine::Button> equipButton;
    engine::Ref<engine::Button> removeButton;
    std::shared_ptr<ItemData> item;
    TypeItemShop type = TypeItemShop::Skin;
    float currentTime = 0.0f;  // not read
    // The money button: shown only for an item that is for sale (an ads-only item has none).
    engine::Ref<engine::Button> buyButton;

    // --- operations ---------------------------------------------------------------------------
    void SetState(std::shared_ptr<ItemData> _item, TypeItemShop _type);
    void OnClickBuy();
    void OnClickAds();
    void OnWatchAdsDone();  // the rewarded ad's continuation
    void OnClickEquip();
    void OnClickRemove();
    void OnClickReview();

    // Shows equip or remove: remove on the equipped item's cell.
    void ShowEquipped(bool equipped);

private:
    void UpdateUI();
};

}  // namespace game
