#pragma once
// A hunter of the rope levels: after a random start delay he walks or runs, straight at his
// target or along a path, and grabs the target, which loses the level. Optionally he hides in
// a barrel and pauses once on the way. Caught by the rope he stops for good and the rope
// controller reports him as dealt with.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/Item.h"

namespace game {

class NPCHunt : public Item {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float DEFAULT_DISTANCE_TO_ATTACK = 1.2f;
    static constexpr float PATH_NODE_REACHED = 0.2f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::Animator> mAnimator;
    float minTimeStart = 0.0f;
    float maxTimeStart = 0.0f;
    bool canStop = false;
    float timeStop = 0.0f;
    float minTimeToStop = 0.0f;
    float maxTimeToStop = 0.0f;
    bool isRunPath = false;
    std::vector<engine::Ref<engine::GameObject>> paths;
    bool isStun = false;
    bool isChase = false;
    float speed = 1.0f;
    float distanceToAttack = DEFAULT_DISTANCE_TO_ATTACK;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> rope;
    engine::Ref<engine::GameObject> pointCatch;
    engine::Ref<engine::GameObject> barrel;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision&) override {}  // hunters ignore contacts

    void ActiveItem() override;
    void StartChase();
    void Stop();
    void Attack();
    void Catched();
    virtual void Stun();

private:
    float currentTimeStart = 0.0f;
    float currentTimeStop = 0.0f;
    float currentTimeToStop = 0.0f;
    int currentNode = 0;
    bool isStoping = false;
    bool isAttack = false;

    // The three blocks of a frame's step, in the order Update runs them.
    void ChaseTarget(float deltaTime);
    void CountDownPause(float deltaTime);
    void FollowPath(float deltaTime);
    // Logs, naming the hunter and the field, the scene data he cannot do without.
    void ReportMissingData() const;
    // The barrel's own animation controller, when there is a barrel and it has one.
    engine::Animator* BarrelAnimator() const;
    // With a barrel the hunter and the barrel each get their trigger; without one the hunter
    // gets `hunterAlone`.
    void FireTriggers(const char* hunterInBarrel, const char* onBarrel, const char* hunterAlone);
};

}  // namespace game
