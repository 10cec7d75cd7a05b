#include "game/core/ItemDataManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace game {

namespace {

// A catalogue that is missing or broken is a packaging fault; the game still runs, with no
// items of that kind, and the log says which file and why.
ListItemData ParseCatalogue(const std::shared_ptr<const engine::TextAsset>& asset,
                            const char* field) {
    ListItemData list;
    if (!asset) {
        engine::Log::Error("catalogue", std::string("ItemDataManager.") + field +
                                            " is not set; no items of this kind");
        return list;
    }
    if (auto error = FromJson(asset->text(), list)) {
        const std::string file =
            asset->assetPath().empty() ? std::string(field) : asset->assetPath();
        engine::Log::Error("catalogue", file + ": " + error->message + "; no items of this kind");
        return {};
    }
    // Such records are kept (a negative price is never for sale, a negative count unlocks at
    // the next watched ad); `snaprope validate` refuses them before they ship.
    for (const std::string& problem :
         CatalogueProblems(list, asset->assetPath().empty() ? field : asset->assetPath()))
        engine::Log::Error("catalogue", problem);
    return list;
}

}  // namespace

void ItemDataManager::DeclareType(engine::ComponentType& t) {
    t.SetName("ItemDataManager");
    t.AddField("wetData", &ItemDataManager::wetData);
    t.AddField("petData", &ItemDataManager::petData);
    t.AddField("skinData", &ItemDataManager::skinData);
    t.AddField("listPet", &ItemDataManager::listPet);
    t.AddField("listWet", &ItemDataManager::listWet);
    t.AddField("listSkin", &ItemDataManager::listSkin);
}

void ItemDataManager::Awake() {
    if (!ClaimInstance(*this)) return;
}

void ItemDataManager::OnDestroy() {
    ReleaseInstance(*this);
}

void ItemDataManager::LoadData() {
    listSkin = ParseCatalogue(skinData, "skinData");
    listPet = ParseCatalogue(petData, "petData");
    listWet = ParseCatalogue(wetData, "wetData");
}

}  // namespace game
