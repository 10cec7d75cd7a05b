#pragma once
// A prop that springs back as it appears: one impulse against its parent's forward axis
// before its first frame (a toy knocked back out of a box, a spring released).
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class PullBack : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    float force = 50.0f;  // impulse size

    void Start() override;
};

}  // namespace game
