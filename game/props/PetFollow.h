#pragma once
// The equipped pet trails the hero: every frame it moves a tenth of the way towards a point
// beside and above its target (x + disX, y + height, z). The easing is per frame, as the
// game's other followers are, so it settles in about twenty frames whatever the frame rate.
// A pet walks on its own: before its first frame it leaves the hierarchy it was placed in
// (the hero's, so every level gets one) and stands at its goal, so it lags behind the hero
// instead of being carried by him.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class PetFollow : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float CATCH_UP = 0.1f;  // share of the way closed each frame

    engine::Ref<engine::GameObject> target;
    float height = 0.0f;
    float disX = 0.8f;

    engine::Vec3 Goal() const;
    void Start() override;
    void Update() override;
};

}  // namespace game
