#pragma once
// A monkey with a coconut: when the rope takes his coconut he starts (trigger "Idle"), a
// second later runs (trigger "Run") to the tree in 2 s and disappears; the monkey in the
// tree (MonkeyOnTree) shows up there and drops another coconut 3 s later.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/level/Item.h"

namespace game {

class Monkey : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float START_DELAY = 1.0f;
    static constexpr float RUN_TIME = 2.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> pointTree;  // where he runs to
    engine::Ref<Item> item;                     // the coconut he holds
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::GameObject> monkeyTree;  // the monkey in the tree, shown on arrival

    void Start() override;
    void OnDestroy() override;

    void OnCoconutTaken();
    void Run();
};

class MonkeyOnTree : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float DROP_DELAY = 3.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> coconut;  // held still (kinematic) until dropped
    engine::Ref<engine::Animator> mAnimator;  // not read

    // Counted from the first time it is shown: authored hidden, it starts when the monkey
    // arrives.
    void Start() override;
    void DropCoconut();
};

}  // namespace game
