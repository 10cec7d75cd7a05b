#pragma once
// The cosmetic catalogues shipped with the game (skins, pets, webs), parsed once at start-up
// when the game manager asks (GameManager::LoadProgress), which then merges their records
// into the player's saved lists. The catalogue knows nothing of the game manager.
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/core/ItemData.h"
#include "game/core/SingleInstance.h"

namespace game {

class ItemDataManager : public engine::Component, public SingleInstance<ItemDataManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    std::shared_ptr<const engine::TextAsset> wetData;
    std::shared_ptr<const engine::TextAsset> petData;
    std::shared_ptr<const engine::TextAsset> skinData;
    ListItemData listPet;
    ListItemData listWet;
    ListItemData listSkin;

    void Awake() override;
    void OnDestroy() override;

    // Parses skins, pets and webs; a broken one is logged and leaves its kind empty.
    void LoadData();
};

}  // namespace game
