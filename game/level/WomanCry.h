#pragma once
// A crying bystander who cheers up when the level is won.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class WomanCry : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> tears;  // the tears effect

    // The level is won: the tears stop and she cheers. Called by LevelManager::Win.
    void Win();
};

}  // namespace game
