#pragma once
// The cosmetic catalogues shipped with the game (skins, pets, webs), parsed once at start-up
// and handed to the game manager, which merges them into the player's saved lists.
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

    // Parses skins, pets and webs, then has the game manager load the saved progress.
    void LoadData();

private:
};

}  // namespace game
