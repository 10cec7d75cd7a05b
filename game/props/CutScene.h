#pragma once
// The intro move: a second after the level opens, the object (the hero, the camera rig)
// glides to the play position and turns to its facing over a second, then shows the level's
// UI.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class CutScene : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float DELAY = 1.0f;
    static constexpr float MOVE_TIME = 1.0f;

    engine::Ref<engine::GameObject> ui;         // shown when the move ends
    engine::Ref<engine::GameObject> pointPlay;  // the play position and facing

    void Start() override;
};

}  // namespace game
