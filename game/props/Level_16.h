#pragma once
// The clock of a window level, and the pool of characters its windows draw from. While the
// game runs, the clock counts down and its label shows whole seconds, at least two digits;
// at 0 the level is lost. One per window level.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/SingleInstance.h"

namespace game {

class Level_16 : public engine::Component, public SingleInstance<Level_16> {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    std::vector<engine::Ref<engine::GameObject>> listNPC;          // characters free to appear
    std::vector<engine::Ref<engine::GameObject>> listPointWindow;  // not read
    float time = 30.0f;                                            // the level's limit, seconds
    float timeChangePosition = 0.0f;  // not read: nothing is repositioned
    engine::Ref<engine::Text> lblTime;

    float currentTime = 0.0f;  // run-time: what is left

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A uniformly random free character, taken out of the pool; none when the pool is empty.
    engine::GameObject* PickChar();
    void ReturnChar(engine::GameObject* t);

    // "07" for 7.9: the whole seconds, truncated, zero-padded to two digits.
    static std::string FormatTime(float seconds);

private:
    void ShowTime();
};

}  // namespace game
