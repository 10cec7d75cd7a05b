#pragma once
// One window of a window level. From the level's start, characters from the clock's pool
// (Level_16) come in here one at a time: after a random wait a character walks in from twice
// the window's x (off to its side) to the window, turns to face the hero, stays a while,
// turns and walks back out, and goes back to the pool as it leaves. A character the rope has
// taken ends its window's cycle and never goes back to the pool.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class Window : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float TURN_TIME = 0.2f;
    static constexpr float MIN_WALK_TIME = 0.5f, MAX_WALK_TIME = 1.0f;
    static constexpr int MIN_FIRST_WAIT = 1, MAX_FIRST_WAIT = 4;  // whole seconds

    // --- fields (declaration order of the game's data) ---------------------------------------
    float minTimeStart = 1.0f, maxTimeStart = 3.0f;  // wait before the next character
    float currentTimeStart = 0.0f;                   // run-time countdown to the next arrival
    float minInWindow = 2.0f, maxInWindow = 4.0f;    // how long a character stays
    float currentTimeInWindow = 0.0f;                // run-time countdown to leaving
    engine::Ref<engine::GameObject> npc;             // run-time: the character here, or none

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnLevelStart();
    void NPCComein();
    void NPCComeOut();

private:
    bool Taken() const;
    // Puts the next arrival `seconds` away.
    void WaitForNext(float seconds) { currentTimeStart = seconds; }
};

}  // namespace game
