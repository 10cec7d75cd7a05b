#pragma once
// The four loaders that dress the scene's hero in the equipped cosmetics of the game manager:
// body skin models, the hand's texture, pet models and rope (web) models. Each dresses once
// before its first frame and again when asked (the shop closing, the bonus reward).
#include <memory>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class LoadSkin : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    engine::Ref<engine::GameObject> currentSkin;
    std::vector<engine::Ref<engine::GameObject>> listSkins;  // by skin id
    void Start() override { LoadCurrentSkin(); }
    void LoadCurrentSkin();
};

// The hand wears the skin's glove texture (GameManager::GetTexture of the skin's id). Every
// call copies the material the renderer holds at that moment. The hand is drawn in several
// parts (`parts`) that share the one copy with `render`.
class LoadSkinHand : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    engine::Ref<engine::MeshRenderer> render;
    std::shared_ptr<engine::Material> mat;  // the copy made by the last call
    std::vector<engine::Ref<engine::MeshRenderer>> parts;
    void Start() override { LoadCurrentSkin(); }
    void LoadCurrentSkin();
};

class LoadPet : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    engine::Ref<engine::GameObject> currentPet;
    std::vector<engine::Ref<engine::GameObject>> listPets;  // by pet id; 0 is "no pet"
    void Start() override { LoadCurrentPet(); }
    void LoadCurrentPet();
};

// The rope look also tints `aimLine` (when set) with the colour of the look's first mesh, so
// the aiming guide matches the rope it throws; the line keeps its own opacity.
class LoadWet : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    engine::Ref<engine::GameObject> currentWet;
    std::vector<engine::Ref<engine::GameObject>> listWet;  // by web id
    engine::Ref<engine::LineRenderer> aimLine;
    void Start() override { LoadCurrentSkin(); }
    void LoadCurrentSkin();
};

}  // namespace game
