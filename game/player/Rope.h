#pragma once
// A rope drawn through a fixed list of nodes (a rope hanging in the scenery): each frame the
// line's points take the nodes' positions.
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class Rope : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    std::vector<engine::Ref<engine::GameObject>> ropes;
    engine::Ref<engine::LineRenderer> lineRender;

    void Update() override;
};

}  // namespace game
