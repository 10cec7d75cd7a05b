/*
 * Binds one item record to a cell's widgets and turns the cell's clicks into calls on the game
 * manager and the shop. SetState has to supply the record first; buying and equipping do nothing
 * without one. Ownership and ad progress change in GameManager, after which the cell redraws from
 * the same shared record. Equipping, removing and trying on also go through ItemShopManager, which
 * tracks the equipped cell of each kind and dresses the mannequin.
 */
#include "game/shop/ItemInShop.h"

#include <string>

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/services/AdManager.h"
#include "game/shop/ItemShopManager.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
// A Ref to a GameObject fits both overloads; the plain function wins over the template, so only
// widgets take the detour through gameObject().
template <class W>
void Show(const engine::Ref<W>& widget, bool shown) {
    if (W* w = widget.Get()) w->gameObject().SetActive(shown);
}
void Write(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* t = label.Get()) t->SetText(std::to_string(value));
}
}  // namespace

void ItemInShop::DeclareType(engine::ComponentType& t) {
    t.SetName("ItemInShop");
    t.AddField("buyGroup", &ItemInShop::buyGroup);
    t.AddField("useGroup", &ItemInShop::useGroup);
    t.AddField("lockGroup", &ItemInShop::lockGroup);
    t.AddField("border", &ItemInShop::border);
    t.AddField("txtPrice", &ItemInShop::txtPrice);
    t.AddField("txtNumAd", &ItemInShop::txtNumAd);
    t.AddField("icon", &ItemInShop::icon);
    t.AddField("adsButton", &ItemInShop::adsButton);
    t.AddField("equipButton", &ItemInShop::equipButton);
    t.AddField("removeButton", &ItemInShop::removeButton);
    t.AddField("item", &ItemInShop::item);
    t.AddField("type", &ItemInShop::type);
    t.AddField("currentTime", &ItemInShop::currentTime);
    t.AddField("buyButton", &ItemInShop::buyButton);
    t.AddOperation("OnClickBuy", &ItemInShop::OnClickBuy);
    t.AddOperation("OnClickAds", &ItemInShop::OnClickAds);
    t.AddOperation("OnWatchAdsDone", &ItemInShop::OnWatchAdsDone);
    t.AddOperation("OnClickEquip", &ItemInShop::OnClickEquip);
    t.AddOperation("OnClickRemove", &ItemInShop::OnClickRemove);
    t.AddOperation("OnClickReview", &ItemInShop::OnClickReview);
}

void ItemInShop::SetState(std::shared_ptr<ItemData> _item, TypeItemShop _type) {
    item = std::move(_item);
    type = _type;
    if (!item) return;
    gameObject().SetName("Cell " + item->name);
    Write(txtPrice, item->price);
    UpdateUI();
    GameManager* g = GameManager::Instance();
    if (!g) return;
    // Sprites are looked up by kind and by the id as text, so id 7 asks for "7".
    if (engine::Image* image = icon.Get())
        image->SetSprite(
            std::const_pointer_cast<engine::Sprite>(g->GetSprite(std::to_string(item->id), type)));

    // Equipped marking: skins from id 0 on, pets from 1 (id 0 is "no pet", which has no cell).
    // Webs are marked as skins are, so their buttons never show the template's state.
    const std::shared_ptr<ItemData>& equipped = type == TypeItemShop::Skin  ? g->currentSkin
                                                : type == TypeItemShop::Pet ? g->currentPet
                                                                            : g->currentWet;
    // With skin 0 equipped, the cell of skin 3 goes on and shows its equip button; with pet 0
    // equipped, a pet cell stops at the next line and its equip and remove buttons stay as they
    // were.
    const int lowest = type == TypeItemShop::Pet ? 1 : 0;
    if (!equipped || equipped->id < lowest) return;
    const bool worn = item->id == equipped->id;
    ShowEquipped(worn);
    if (!worn) return;
    // The shop must know the worn cell, or equipping another one could not turn this cell's button
    // back.
    if (ItemShopManager* shop = ItemShopManager::Instance()) shop->MarkEquipped(type, *this);
}

// Needs a bound item: it dereferences without a test, so each caller checks first. A locked item
// with numAds 2 shows the ads button; at 0, or once unlocked, it is hidden.
void ItemInShop::UpdateUI() {
    Write(txtNumAd, item->numAds);
    Show(buyGroup, !item->unlocked);
    Show(useGroup, item->unlocked);
    Show(buyButton, GameManager::ForSale(*item));
    Show(adsButton, !item->unlocked && item->numAds > 0);
}

void ItemInShop::ShowEquipped(bool equipped) {
    Show(equipButton, !equipped);
    Show(removeButton, equipped);
}

void ItemInShop::OnClickBuy() {
    GameManager* g = GameManager::Instance();
    if (!g || !item) return;
    if (g->Buy(item, type)) UpdateUI();  // not enough money: nothing happens
}

void ItemInShop::OnClickAds() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The ad reports back later, so the callback holds a Ref and resolves it then; a cell that is
    // gone by that time is skipped.
    const engine::Ref<ItemInShop> self(this);
    ads->ShowRewardAd(
        [self] {
            if (ItemInShop* cell = self.Get()) cell->OnWatchAdsDone();
        },
        nullptr);
}

void ItemInShop::OnWatchAdsDone() {
    GameManager* g = GameManager::Instance();
    if (!g || !item) return;
    g->CountWatchedAd(item, type);
    UpdateUI();
}

void ItemInShop::OnClickEquip() {
    GameManager* g = GameManager::Instance();
    ItemShopManager* shop = ItemShopManager::Instance();
    if (!g || !item) return;
    g->Equip(item);
    if (shop) shop->Change(type, this);
    ShowEquipped(true);
    g->SaveInfo();
}

void ItemInShop::OnClickRemove() {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    // Unequip has to come before Change: given no cell, Change reads the manager's current record
    // to dress the mannequin, and would otherwise put the removed item back on.
    g->Unequip(type);
    if (ItemShopManager* shop = ItemShopManager::Instance()) shop->Change(type, nullptr);
    ShowEquipped(false);
    g->SaveInfo();
}

void ItemInShop::OnClickReview() {
    Show(border, true);
    if (ItemShopManager* shop = ItemShopManager::Instance()) shop->Preview(type, *this);
}

}  // namespace game
