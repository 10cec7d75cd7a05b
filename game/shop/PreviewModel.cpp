/*
 * Switches the mannequin's skin, pet and web models by item id and triggers the pose that goes
 * with them. Enabling it loads the equipped items; the shop then calls the same Load methods for
 * whatever is tried on. LoadSkin also remembers the skin's id and animator, which ShowRope relies
 * on afterwards.
 */
#include "game/shop/PreviewModel.h"

#include "game/core/GameManager.h"
#include "game/core/ModelSwitch.h"

namespace game {

void PreviewModel::DeclareType(engine::ComponentType& t) {
    t.SetName("PreviewModel");
    t.AddField("posPet", &PreviewModel::posPet);
    t.AddField("mAnimator", &PreviewModel::mAnimator);
    t.AddField("currentSkin", &PreviewModel::currentSkin);
    t.AddField("currentPet", &PreviewModel::currentPet);
    t.AddField("currentWet", &PreviewModel::currentWet);
    t.AddField("hatRoot", &PreviewModel::hatRoot);
    t.AddField("petRoot", &PreviewModel::petRoot);
    t.AddField("listSkins", &PreviewModel::listSkins);
    t.AddField("listPet", &PreviewModel::listPet);
    t.AddField("listWet", &PreviewModel::listWet);
}

void PreviewModel::LoadCurrentLayout() {
    const GameManager* g = GameManager::Instance();
    if (!g) return;
    if (g->currentSkin) LoadSkin(g->currentSkin);
    if (g->currentPet) LoadPet(g->currentPet);
    if (g->currentWet) LoadWet(g->currentWet);
}

// The switch has to come first, since the animator is taken from the model now in currentSkin.
// Skin 8 then stands in "IdleWoman", skin 3 in "Idle".
void PreviewModel::LoadSkin(const std::shared_ptr<ItemData>& _skin) {
    if (!_skin) return;
    SwitchModel(currentSkin, listSkins, _skin->id);
    skinId_ = _skin->id;
    if (const engine::GameObject* worn = currentSkin.Get())
        if (engine::Animator* own = worn->GetComponent<engine::Animator>())
            mAnimator = engine::Ref<engine::Animator>(own);
    SetPose(WearsWomanIdle(skinId_) ? "IdleWoman" : "Idle");
}

// Lowering the rope returns to the idle of the last loaded skin, so skin 4 goes back to
// "IdleWoman".
void PreviewModel::ShowRope(bool on) {
    SetPose(on ? "ShowWet" : (WearsWomanIdle(skinId_) ? "IdleWoman" : "Idle"));
}

void PreviewModel::SetPose(const char* trigger) {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(trigger);
}

void PreviewModel::LoadPet(const std::shared_ptr<ItemData>& _pet) {
    if (_pet) SwitchModel(currentPet, listPet, _pet->id);
}

// Leaves the pose alone, so the rope stays held up while webs are tried on.
void PreviewModel::LoadWet(const std::shared_ptr<ItemData>& _wet) {
    if (_wet) SwitchModel(currentWet, listWet, _wet->id);
}

}  // namespace game
