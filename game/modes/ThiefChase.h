#pragma once
// A thief running after a victim down a street. Both run along their own forward axes and
// turn about at the street's far end. Close behind her in the middle of the street he catches
// her, which loses the level; the rope taking her shirt freezes both for good, and the rope
// taking his own clothing stuns him and wins.
#include "engine/anim/Animator.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/Item.h"

namespace game {

class ThiefChase : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float TURN_X = 4.2f;            // the street's end: beyond it a runner turns
    static constexpr float CATCH_DISTANCE = 0.2f;    // his reach
    static constexpr float CATCH_HALF_WIDTH = 1.5f;  // he catches her only where |x| < this
    static constexpr float WIN_DELAY = 3.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> mAnimator;       // the thief
    engine::Ref<engine::Animator> targetAnimator;  // the victim
    float speed = 1.0f;                            // the thief's, world units a second
    float speedTarget = 1.0f;                      // the victim's
    engine::Ref<engine::GameObject> target;        // the victim
    engine::Ref<Item> targetShirt;
    // The thief's own clothing (his cap): its take calls OnMyTakedClothe.
    engine::Ref<Item> myClothe;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnTargetTakedClother();
    void OnMyTakedClothe();

    bool caught() const { return isCatch; }
    bool frozen() const { return isTargetLostClothe; }

private:
    bool isCatch = false;
    bool isMyLostClothe = false;
    bool isTargetLostClothe = false;
    bool isRunAnimStarted = false;
    // A runner heading on past the street's end turns about to face back down it.
    static void TurnAtStreetEnd(engine::Transform& runner);
    void Catch();
};

}  // namespace game
