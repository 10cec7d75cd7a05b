#pragma once
// Scrolling water: the renderer's texture slides back and forth from its authored offset to
// offsetTarget over `duration` seconds, for as long as the object lives. The renderer gets a
// material of its own first, so other surfaces sharing the water's material stay still.
#include <memory>

#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/NotCopied.h"

namespace game {

class Water : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::MeshRenderer> render;
    engine::Vec2 offsetTarget{0.0f, 1.0f};  // texture units
    float duration = 4.0f;                  // seconds from one end to the other

    void Start() override;

    engine::Vec2 offset() const { return offset_; }

private:
    engine::NotCopied<engine::Vec2> offset_;
    engine::NotCopied<std::shared_ptr<engine::Material>> mat_;  // the renderer's own copy
};

}  // namespace game
