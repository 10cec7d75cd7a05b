#pragma once
// A person of a level, built on Item: may walk in at the start, can be pulled by the rope,
// is knocked out (stunned) by what touches it, which may count for the level's mission, and
// then sends its partner running.
#include "engine/math/Vector.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/Item.h"

namespace game {

class CharacterControl : public Item {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float WALK_IN_TIME = 3.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> stunEffect;  // shown while stunned
    bool inMission = false;                      // a stun reports the character to the level
    bool needMoveStart = false;                  // walks to pointMove before the first frame
    engine::Vec3 pointMove{0.0f};                // world position of that walk
    // Stunned (and reported) by every contact once play has begun, even after the level is
    // decided and when already stunned; otherwise only by a fair hit during play.
    bool dieOnGameover = false;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // `follow` is not used: a character is hung from the rope tip only when isNeedRotate.
    void Taked(engine::Transform* anchor, bool follow) override;
    void DragDone() override;

private:
    bool StunnedBy(const engine::GameObject& other) const;
    void Stun();
};

}  // namespace game
