/*
 * Runs the shop screen: opening it, filling the lists, following what is equipped or tried on, and
 * closing it. Show turns the light and either starts InitItem, which places one cell a frame, or
 * calls SetState to refresh the skin cells. Each cell's SetState reports back through MarkEquipped
 * if its item is worn, and clicks later arrive through Change and Preview. These share one
 * equipped Ref per kind and a single currentPreview for all kinds. OnClickBack undoes the light
 * change, so it relies on the angles Show stored.
 */
#include "game/shop/ItemShopManager.h"

#include <cstddef>

#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/SceneCalls.h"
#include "game/shop/CosmeticLoaders.h"
#include "game/shop/ItemInShop.h"
#include "game/shop/PreviewModel.h"
#include "game/ui/GUIManager.h"

namespace game {

namespace {
// The error text in Show spells this name out again, so the two have to change together.
constexpr const char* LIGHT_NAME = "Directional Light";

void SetLightAngles(engine::GameObject* light, engine::Vec3 euler) {
    if (light) light->transform().SetEulerAngles(euler);
}
}  // namespace

// The three onChange callbacks and filling_ are not declared here: they are run-time state, set
// from code.
void ItemShopManager::DeclareType(engine::ComponentType& t) {
    t.SetName("ItemShopManager");
    t.AddField("itemPrefabs", &ItemShopManager::itemPrefabs);
    t.AddField("contentWet", &ItemShopManager::contentWet);
    t.AddField("contentPets", &ItemShopManager::contentPets);
    t.AddField("contentSkins", &ItemShopManager::contentSkins);
    t.AddField("shopObj", &ItemShopManager::shopObj);
    t.AddField("root", &ItemShopManager::root);
    t.AddField("currentPet", &ItemShopManager::currentPet);
    t.AddField("currentWet", &ItemShopManager::currentWet);
    t.AddField("currentSkin", &ItemShopManager::currentSkin);
    t.AddField("currentPreview", &ItemShopManager::currentPreview);
    t.AddField("previewModel", &ItemShopManager::previewModel);
    t.AddField("pools", &ItemShopManager::pools);
    t.AddField("angleLight", &ItemShopManager::angleLight);
    t.AddField("lightTranform", &ItemShopManager::lightTranform);
    t.AddField("originAngleLight", &ItemShopManager::originAngleLight);
    t.AddField("previeAnimator", &ItemShopManager::previeAnimator);
    t.AddField("wetGroup", &ItemShopManager::wetGroup);
    t.AddField("isInit", &ItemShopManager::isInit);
    t.AddOperation("Show", &ItemShopManager::Show);
    t.AddOperation("LoadItem", &ItemShopManager::LoadItem);
    t.AddOperation("SetState", &ItemShopManager::SetState);
    t.AddOperation("OnWetButtonValChange", &ItemShopManager::OnWetButtonValChange);
    t.AddOperation("ShowWet", &ItemShopManager::ShowWet);
    t.AddOperation("OnClickBack", &ItemShopManager::OnClickBack);
}

// Cells reach the shop through Instance(); until this claim is made they skip marking, changing
// and previewing.
void ItemShopManager::Awake() {
    ClaimInstance(*this);
}

void ItemShopManager::OnDestroy() {
    // No collection to force: the asset store's icons and templates are shared and go when
    // the last holder does.
    ReleaseInstance(*this);
}

void ItemShopManager::Show() {
    if (engine::GameObject* screen = root.Get()) screen->SetActive(true);
    engine::GameObject* light = world().Find(LIGHT_NAME);
    if (!light) {
        engine::Log::Error("shop", "the scene has no object named 'Directional Light'");
        return;
    }
    lightTranform = engine::Ref<engine::GameObject>(light);
    // Read before the shop's angle is applied; the other way round, OnClickBack would restore the
    // shop's angle instead of the level's.
    originAngleLight = light->transform().eulerAngles();
    SetLightAngles(light, angleLight);
    if (isInit) {
        SetState();
    } else if (!filling_) {
        // A second opening while the lists are still filling lets the running fill finish
        // rather than placing a second set of cells.
        StartRoutine(InitItem());
    }
}

void ItemShopManager::LoadItem() {
    StartRoutine(InitItem());
}

// Returns a cell placed last in the container, or null when there is neither a live spare nor a
// template, or when the object has no ItemInShop. Spares are taken from the front and dead Refs
// are dropped on the way: with {dead, A, B} it uses A and leaves B.
ItemInShop* ItemShopManager::ObtainCell(engine::GameObject& container) {
    engine::GameObject* object = nullptr;
    while (!pools.empty() && !object) {
        object = pools.front().Get();
        pools.erase(pools.begin());
    }
    if (object) {
        object->transform().SetParent(&container.transform(), false);
        // A spare goes to the end, because SetState later pairs cells with records by child
        // position.
        object->transform().SetSiblingIndex(static_cast<int>(container.transform().childCount()));
        object->SetActive(true);
    } else if (itemPrefabs) {
        object = itemPrefabs->Instantiate(world(), &container.transform());
    }
    if (!object) return nullptr;
    // Spares and new cells alike are brought to unit scale, whatever scale they arrive with.
    object->transform().SetLocalScale(engine::vec3::One);
    return object->GetComponent<ItemInShop>();
}

// Fills the three lists in turn, one cell a frame: lists of 5, 3 and 4 records give 4 + 2 + 3 = 9
// cells over as many frames. filling_ is raised before the first wait and lowered on both ways
// out, since Show starts no new fill while it is set.
engine::Routine ItemShopManager::InitItem() {
    filling_ = true;
    struct List {
        engine::Ref<engine::GameObject> container;
        const ListItemData* items;
        TypeItemShop kind;
    };
    GameManager* g = GameManager::Instance();
    if (!g) {
        filling_ = false;
        co_return;
    }
    // These entries point into the game manager's own lists, so the manager has to outlive the
    // whole fill.
    const List lists[] = {{contentSkins, &g->listSkin, TypeItemShop::Skin},
                          {contentPets, &g->listPet, TypeItemShop::Pet},
                          {contentWet, &g->listWet, TypeItemShop::Wet}};
    for (const List& list : lists) {
        // Index 0 of each list is the default item of its kind: it has no cell.
        for (std::size_t i = 1; i < list.items->data.size(); ++i) {
            // Resolved again for each cell, as the container may go away between frames; the break
            // ends this list only.
            engine::GameObject* container = list.container.Get();
            if (!container) break;
            if (ItemInShop* cell = ObtainCell(*container))
                cell->SetState(list.items->data[i], list.kind);
            co_await engine::NextFrame{};
        }
    }
    isInit = true;
    filling_ = false;
    // The cells stand in record order until now; this pass moves the featured skins to the front
    // and dresses the mannequin.
    SetState();
}

// Binds the skin cells afresh by position: the child at p takes record p + 1, whichever skin it
// showed before. Cells are interchangeable for this reason, and the equipped mark is renewed as
// each one is bound.
void ItemShopManager::SetState() {
    GameManager* g = GameManager::Instance();
    engine::GameObject* skins = contentSkins.Get();
    if (!g || !skins) return;
    engine::Transform& t = skins->transform();
    for (std::size_t p = 0; p < t.childCount(); ++p) {
        // Surplus children are left alone: with 5 records, p = 4 stops the loop. Adding to p
        // rather than subtracting from the size also keeps an empty list from wrapping round.
        if (p + 1 >= g->listSkin.data.size()) break;
        engine::Transform* child = t.GetChild(p);
        ItemInShop* cell = child->gameObject().GetComponent<ItemInShop>();
        if (!cell) continue;
        const std::shared_ptr<ItemData>& skin = g->listSkin.data[p + 1];
        cell->SetState(skin, TypeItemShop::Skin);
        // The two featured skins lead the list; moving a cell forward shifts only the cells
        // before p, so every position is still filled once.
        if (skin->name == "Zelkor") child->SetAsFirstSibling();
        // The later record ends up in front: with Zelkor at record 2 and Noel at record 5, Zelkor
        // moves first and Noel then goes ahead of it.
        if (skin->name == "Noel") child->SetAsFirstSibling();
    }
    if (g->currentSkin)
        if (PreviewModel* preview = previewModel.Get()) preview->LoadSkin(g->currentSkin);
}

// Returns a reference so that callers can assign through it. Webs leave the switch for the final
// return, which gives every path a result.
engine::Ref<ItemInShop>& ItemShopManager::EquippedCell(TypeItemShop kind) {
    switch (kind) {
        case TypeItemShop::Skin:
            return currentSkin;
        case TypeItemShop::Pet:
            return currentPet;
        case TypeItemShop::Wet:
            break;
    }
    return currentWet;
}

// Only notes the cell. Change would also reload the mannequin and raise the callback, which a mere
// refresh must not do.
void ItemShopManager::MarkEquipped(TypeItemShop kind, ItemInShop& cell) {
    EquippedCell(kind) = engine::Ref<ItemInShop>(&cell);
}

// Takes the newly equipped cell, or null after an item was taken off. On null the equipped Ref
// stays on the old cell, and the next Change just shows that cell's equip button again.
void ItemShopManager::Change(TypeItemShop kind, ItemInShop* cell) {
    GameManager* g = GameManager::Instance();
    std::shared_ptr<ItemData> record;
    engine::Ref<ItemInShop>& equipped = EquippedCell(kind);
    if (cell) {
        if (ItemInShop* before = equipped.Get(); before && before != cell)
            before->ShowEquipped(false);
        equipped = engine::Ref<ItemInShop>(cell);
        record = cell->item;
    } else if (g) {
        // The caller has just put the default item on.
        record = kind == TypeItemShop::Skin  ? g->currentSkin
                 : kind == TypeItemShop::Pet ? g->currentPet
                                             : g->currentWet;
    }
    PreviewModel* preview = previewModel.Get();
    // Starts at the web callback, so the web case below only has to dress the mannequin.
    const std::function<void()>* raise = &onChangeWet;
    switch (kind) {
        case TypeItemShop::Skin:
            if (preview) preview->LoadSkin(record);
            raise = &onChangeSkin;
            break;
        case TypeItemShop::Pet:
            if (preview) preview->LoadPet(record);
            raise = &onChangePet;
            break;
        case TypeItemShop::Wet:
            if (preview) preview->LoadWet(record);
            break;
    }
    // Raised last, when the equipped Ref and the mannequin are already up to date. Calling an
    // empty std::function throws, hence the test.
    if (*raise) (*raise)();
}

void ItemShopManager::ChangeSkin(ItemInShop* _skin) {
    Change(TypeItemShop::Skin, _skin);
}
void ItemShopManager::ChangePet(ItemInShop* _pet) {
    Change(TypeItemShop::Pet, _pet);
}
void ItemShopManager::ChangeWet(ItemInShop* _wet) {
    Change(TypeItemShop::Wet, _wet);
}

// Hides the frame of the cell tried on before, whatever its kind, so the three lists share one
// selection. The new cell's frame is not switched on here; OnClickReview does that before calling.
void ItemShopManager::Preview(TypeItemShop kind, ItemInShop& cell) {
    if (ItemInShop* before = currentPreview.Get(); before && before != &cell)
        if (engine::GameObject* frame = before->border.Get()) frame->SetActive(false);
    if (PreviewModel* preview = previewModel.Get()) {
        switch (kind) {
            case TypeItemShop::Skin:
                preview->LoadSkin(cell.item);
                break;
            case TypeItemShop::Pet:
                preview->LoadPet(cell.item);
                break;
            case TypeItemShop::Wet:
                preview->LoadWet(cell.item);
                break;
        }
    }
    currentPreview = engine::Ref<ItemInShop>(&cell);
}

// Null is ignored here, whereas in the Change wrappers it means the item was taken off.
void ItemShopManager::PreviewSkin(ItemInShop* _skin) {
    if (_skin) Preview(TypeItemShop::Skin, *_skin);
}
void ItemShopManager::PreviewPet(ItemInShop* _pet) {
    if (_pet) Preview(TypeItemShop::Pet, *_pet);
}
void ItemShopManager::PreviewWet(ItemInShop* _wet) {
    if (_wet) Preview(TypeItemShop::Wet, *_wet);
}

// An animator set in previeAnimator takes the trigger directly, with the plain "Idle"; otherwise
// the mannequin picks the idle that suits its skin. The else belongs to the animator test, and
// wetGroup follows the tab in both cases.
void ItemShopManager::OnWetButtonValChange(bool val) {
    if (engine::Animator* animator = previeAnimator.Get())
        animator->SetTrigger(val ? "ShowWet" : "Idle");
    else if (PreviewModel* model = previewModel.Get())
        model->ShowRope(val);  // the mannequin poses on the animator of the skin it wears
    if (engine::GameObject* group = wetGroup.Get()) group->SetActive(val);
}

void ItemShopManager::OnClickBack() {
    SetLightAngles(lightTranform.Get(), originAngleLight);
    if (engine::GameObject* screen = root.Get()) screen->SetActive(false);
    // The hero of the scene in what is equipped now. The web loader is refreshed too, so a
    // rope look bought here shows at once rather than from the next level on.
    engine::World& w = world();
    // Called by type and operation name, so both strings must match what that component declares.
    CallFirstLive(w, "PlayerControl_2", "LoadCurrentSkin");
    // A loader the scene lacks is simply skipped. Items that were only tried on stay on the
    // mannequin, as the loaders dress the hero in what is equipped.
    if (auto* skin = w.FindObjectOfType<LoadSkin>()) skin->LoadCurrentSkin();
    if (auto* hand = w.FindObjectOfType<LoadSkinHand>()) hand->LoadCurrentSkin();
    if (auto* pet = w.FindObjectOfType<LoadPet>()) pet->LoadCurrentPet();
    if (auto* web = w.FindObjectOfType<LoadWet>()) web->LoadCurrentSkin();
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->HideButton(true);
        gui->ShowMainMenu();
        gui->ShowIngame();
    }
}

}  // namespace game
