#pragma once
// A decoration that bobs: its world height rises by amountMove and falls back, over
// `duration` seconds each way, for as long as it lives.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class AutoUpDown : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    float amountMove = 0.3f;  // world units up from where it starts
    float duration = 1.0f;    // seconds each way

    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
