#pragma once
// The shop screen over a level's menu: three scrolling lists of cells (skins, pets, webs)
// with their tabs, and the mannequin beside them that wears the equipped items and whatever
// cell was tapped last. While it is open the scene's light turns to the shop's angle. The
// first opening fills the lists one cell a frame; later ones refresh the skin cells. Closing
// it restores the light, re-dresses the hero in the scene and brings the menu back.
//
// The shop stores nothing itself: the cells change progress through the game manager.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/SceneDocument.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/core/ItemData.h"
#include "game/core/SingleInstance.h"

namespace game {

class ItemInShop;
class PreviewModel;

class ItemShopManager : public engine::Component, public SingleInstance<ItemShopManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    std::shared_ptr<const engine::Prefab> itemPrefabs;  // the cell template
    engine::Ref<engine::GameObject> contentWet;
    engine::Ref<engine::GameObject> contentPets;
    engine::Ref<engine::GameObject> contentSkins;  // its child order is the order shown
    engine::Ref<engine::GameObject> shopObj;       // not read
    engine::Ref<engine::GameObject> root;          // the shop screen
    engine::Ref<ItemInShop> currentPet;
    engine::Ref<ItemInShop> currentWet;
    engine::Ref<ItemInShop> currentSkin;
    engine::Ref<ItemInShop> currentPreview;
    engine::Ref<PreviewModel> previewModel;
    std::vector<engine::Ref<engine::GameObject>> pools;  // spare cells, used before new ones
    std::function<void()> onChangePet;
    std::function<void()> onChangeWet;
    std::function<void()> onChangeSkin;
    engine::Vec3 angleLight{50.0f, -30.0f, 0.0f};
    engine::Ref<engine::GameObject> lightTranform;
    engine::Vec3 originAngleLight{0.0f};
    engine::Ref<engine::Animator> previeAnimator;
    engine::Ref<engine::GameObject> wetGroup;
    bool isInit = false;

    // --- operations ---------------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

    void Show();
    void LoadItem();
    void SetState();
    void ChangeSkin(ItemInShop* _skin);
    void ChangePet(ItemInShop* _pet);
    void ChangeWet(ItemInShop* _wet);
    void PreviewSkin(ItemInShop* _skin);
    void PreviewPet(ItemInShop* _pet);
    void PreviewWet(ItemInShop* _wet);
    void OnWetButtonValChange(bool val);
    void ShowWet() {}
    void OnClickBack();

    // The cells' way in, by kind.
    void Change(TypeItemShop kind, ItemInShop* cell);
    void Preview(TypeItemShop kind, ItemInShop& cell);
    void MarkEquipped(TypeItemShop kind, ItemInShop& cell);
    // True while the fill routine is placing cells.
    bool filling() const { return filling_; }

private:
    engine::Routine InitItem();
    ItemInShop* ObtainCell(engine::GameObject& container);
    engine::Ref<ItemInShop>& EquippedCell(TypeItemShop kind);

    bool filling_ = false;
};

}  // namespace game
