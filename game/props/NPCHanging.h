#pragma once
// A person hanging on a climbing wall at one of a few spots, waiting for the climber: picked
// up, the person rides on the climber's back; struck, a ragdoll takes the person's place.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class NPCHanging : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float MOUNT_TIME = 0.5f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> ragdoll;
    engine::Ref<engine::Animator> mAnimator;
    std::vector<engine::Ref<engine::GameObject>> listPoint;  // possible hanging spots
    engine::Ref<engine::GameObject> hudObject;               // the marker over the person

    void Start() override;

    // The climber's back takes the person: the marker goes, the person stops being struck
    // and settles onto `back` in 0.5 s.
    void PiggyBack(engine::Transform* back);
    void Die();
};

}  // namespace game
