#pragma once
// The shop's mannequin: wears the equipped items each time it is shown, then whatever the shop
// asks it to try on, and stands in an idle pose that suits the skin. Each skin model carries its
// own rig and animator, so `mAnimator` follows the switch to the worn skin's animator (one set in
// the data serves until a skin with an animator is worn).
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/core/ItemData.h"

namespace game {

class PreviewModel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> posPet;  // not read
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::GameObject> currentSkin;
    engine::Ref<engine::GameObject> currentPet;
    engine::Ref<engine::GameObject> currentWet;
    engine::Ref<engine::GameObject> hatRoot;                 // not read
    engine::Ref<engine::GameObject> petRoot;                 // not read
    std::vector<engine::Ref<engine::GameObject>> listSkins;  // by skin id
    std::vector<engine::Ref<engine::GameObject>> listPet;    // by pet id
    std::vector<engine::Ref<engine::GameObject>> listWet;    // by web id

    // The skins that stand in the women's idle.
    static bool WearsWomanIdle(int skinId) { return skinId == 4 || skinId == 8 || skinId == 10; }

    // --- operations ---------------------------------------------------------------------------
    void OnEnable() override { LoadCurrentLayout(); }
    void LoadSkin(const std::shared_ptr<ItemData>& _skin);
    void LoadPet(const std::shared_ptr<ItemData>& _pet);
    void LoadWet(const std::shared_ptr<ItemData>& _wet);
    // Holds the rope look up while the rope tab is open, else stands in the skin's idle.
    void ShowRope(bool on);

private:
    void LoadCurrentLayout();
    void SetPose(const char* trigger);
    int skinId_ = 0;
};

}  // namespace game
