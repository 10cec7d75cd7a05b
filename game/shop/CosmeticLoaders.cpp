#include "game/shop/CosmeticLoaders.h"

#include "game/core/GameManager.h"
#include "game/core/ModelSwitch.h"

namespace game {

namespace {
// The equipped record's id; without a game manager (a level started on its own) or a record
// (a stored id the catalogue no longer has) the default item, id 0.
int EquippedId(std::shared_ptr<ItemData> GameManager::*record) {
    const GameManager* g = GameManager::Instance();
    const std::shared_ptr<ItemData>* item = g ? &(g->*record) : nullptr;
    return item && *item ? (*item)->id : 0;
}
}  // namespace

void LoadSkin::DeclareType(engine::ComponentType& t) {
    t.SetName("LoadSkin");
    t.AddField("currentSkin", &LoadSkin::currentSkin);
    t.AddField("listSkins", &LoadSkin::listSkins);
    t.AddOperation("LoadCurrentSkin", &LoadSkin::LoadCurrentSkin);
}

void LoadSkin::LoadCurrentSkin() {
    SwitchModel(currentSkin, listSkins, EquippedId(&GameManager::currentSkin));
}

void LoadSkinHand::DeclareType(engine::ComponentType& t) {
    t.SetName("LoadSkinHand");
    t.AddField("render", &LoadSkinHand::render);
    t.AddField("parts", &LoadSkinHand::parts);
    t.AddOperation("LoadCurrentSkin", &LoadSkinHand::LoadCurrentSkin);
}

void LoadSkinHand::LoadCurrentSkin() {
    engine::MeshRenderer* hand = render.Get();
    const GameManager* g = GameManager::Instance();
    if (!hand || !g) return;
    const int id = EquippedId(&GameManager::currentSkin);
    if (id < 0 || static_cast<std::size_t>(id) >= g->listTextureSkin.size()) return;
    // A copy of what the hand is drawn with now (its authored look when it has no material).
    if (const std::shared_ptr<engine::Material>& shared = hand->sharedMaterial()) {
        mat = std::make_shared<engine::Material>(*shared);
    } else {
        mat = engine::Material::Make("Hand");
        mat->SetColor(hand->drawColor());
        mat->SetMainTextureOffset(hand->drawTextureOffset());
    }
    mat->SetMainTexture(g->GetTexture(id));
    hand->SetSharedMaterial(mat);
    for (const auto& part : parts)
        if (engine::MeshRenderer* r = part.Get()) r->SetSharedMaterial(mat);
}

void LoadPet::DeclareType(engine::ComponentType& t) {
    t.SetName("LoadPet");
    t.AddField("currentPet", &LoadPet::currentPet);
    t.AddField("listPets", &LoadPet::listPets);
    t.AddOperation("LoadCurrentPet", &LoadPet::LoadCurrentPet);
}

void LoadPet::LoadCurrentPet() {
    SwitchModel(currentPet, listPets, EquippedId(&GameManager::currentPet));
}

void LoadWet::DeclareType(engine::ComponentType& t) {
    t.SetName("LoadWet");
    t.AddField("currentWet", &LoadWet::currentWet);
    t.AddField("listWet", &LoadWet::listWet);
    t.AddField("aimLine", &LoadWet::aimLine);
    t.AddOperation("LoadCurrentSkin", &LoadWet::LoadCurrentSkin);
}

void LoadWet::LoadCurrentSkin() {
    SwitchModel(currentWet, listWet, EquippedId(&GameManager::currentWet));
    engine::LineRenderer* line = aimLine.Get();
    const engine::GameObject* look = currentWet.Get();
    if (!line || !look) return;
    // The rope may be hidden between throws: its look's meshes count all the same.
    const auto* mesh = look->GetComponentInChildren<engine::MeshRenderer>(true);
    if (!mesh) return;
    engine::Color tint = mesh->drawColor();
    tint.a = line->color().a;
    line->SetColor(tint);
}

}  // namespace game
