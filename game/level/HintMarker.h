#pragma once
// A marker that points the player at a level's item (a ball bobbing over the coconut). Once
// its item is taken, put away or gone, the marker stops its tweens and hides for good.
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/MissionItem.h"

namespace game {

class HintMarker : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<MissionItem> item;  // what it points at

    void Update() override;
};

}  // namespace game
