#pragma once
// A thief at the top of a climbing wall. At random intervals he slides over to the climber's
// x and throws something down at him; his throw clip calls PickObject (a new object in his
// hand), ThrowObject (let go, pushed at the aim point below him) and EndThrow. A warning
// marker over the climber shows while a throw is coming. When the climber wins he grabs his
// bag and retreats through his door, and throws nothing more.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/SceneDocument.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class ThiefThrow : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float SLIDE_TIME = 0.2f;
    static constexpr float NOTICE_ABOVE_PLAYER = 3.13f;
    static constexpr float NOTICE_Z = 5.83f;
    static constexpr float TURN_TO_DOOR_TIME = 0.5f;
    static constexpr float WALK_TO_DOOR_TIME = 1.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> mAnimator;
    std::vector<std::shared_ptr<const engine::Prefab>> listObjectThrow;
    float minTimeToThrow = 2.0f;
    float maxTimeToThrow = 3.0f;
    float currentTimeToThrow = 0.0f;
    engine::Ref<engine::GameObject> pointInitObject;  // his hand
    float forceThrow = 0.0f;                          // not read: the aim point sets the push
    engine::Vec3 pointThrowObject{0.0f};              // its x follows him at each release
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> door;  // not read: he walks to pointInDoor
    engine::Ref<engine::GameObject> pointInDoor;

    void Start() override;
    void Update() override;

    void PickObject();
    void ThrowObject();
    void EndThrow();
    void Die();

    bool throwing() const { return isThrowing; }
    bool retreated() const { return isDie; }
    engine::GameObject* objectInHand() const { return objectThrow.Get(); }

private:
    bool isThrowing = false;
    engine::Ref<engine::GameObject> objectThrow;
    bool isDie = false;

    void DrawTimeToThrow();
    void StartThrow();
};

}  // namespace game
