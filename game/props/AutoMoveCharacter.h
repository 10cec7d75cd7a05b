#pragma once
// Passers-by, pure scenery.
// - AutoMoveCharacter: from the level's start (plus timeDelay) walks along its own forward
//   axis and turns round past either x bound; with hasStop it pauses now and then (walks 1 to
//   timeToStop seconds, pauses 3 to timeStop seconds).
// - AutoMoveCharacter_2: from its first frame walks three legs between local points, for ever:
//   to point_1 (turning round first), to point_2, and back to pointStart (turning round).
//   Each leg waits 0 to timeDelay seconds and lasts a random time between 3 and `duration`.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Routine.h"

namespace game {

class AutoMoveCharacter : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float MIN_WALK = 1.0f;   // shortest stretch between pauses
    static constexpr float MIN_PAUSE = 3.0f;  // shortest pause

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Vec3 pointStart{0.0f};   // its x is the lower turning bound
    engine::Vec3 pointFinish{0.0f};  // its x is the upper turning bound
    float timeDelay = 0.0f;          // from the level's start to the first step
    engine::Ref<engine::Animator> mAnimator;
    bool isRun = false;  // run-time: walking
    float speed = 1.0f;
    int side = 1;  // -1 heading for pointStart, +1 for pointFinish
    bool hasStop = false;
    float timeToStop = 3.0f;                                 // longest stretch between pauses
    float timeStop = 3.0f;                                   // longest pause
    float currentTimeToStop = 0.0f, currentTimeStop = 0.0f;  // run-time countdowns

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartMove();
};

class AutoMoveCharacter_2 : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float LEG_BOUND = 3.0f;  // one bound of a leg's duration; `duration` the other

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Vec3 pointStart{0.0f}, point_1{0.0f}, point_2{0.0f};  // local positions
    engine::Vec3 pointFinish{0.0f};                               // not read
    float timeDelay = 0.0f;                                       // longest wait before a leg
    float duration = 3.0f;
    engine::Ref<engine::Animator> mAnimator;

    void Start() override;
    void OnDestroy() override;

    // Leg 0 goes to point_1, 1 to point_2, 2 back to pointStart; each schedules the next.
    void StartLeg(int leg);
    float lastLegDuration = 0.0f;  // run-time: what the last leg drew, for inspection

private:
    engine::Routine Leg(int leg);
};

}  // namespace game
