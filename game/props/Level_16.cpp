/*
 * Runs a countdown that loses the level at zero, and lends out characters from a list; the two
 * halves share no state. Start fills the clock, Update drains it, and both write the label through
 * ShowTime. PickChar takes a character out of the list and ReturnChar puts it back, so one that is
 * out is not picked again until it is returned.
 */
#include "game/props/Level_16.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"

namespace game {

void Level_16::DeclareType(engine::ComponentType& t) {
    t.SetName("Level_16");
    t.AddField("listNPC", &Level_16::listNPC);
    t.AddField("listPointWindow", &Level_16::listPointWindow);
    t.AddField("time", &Level_16::time);
    t.AddField("timeChangePosition", &Level_16::timeChangePosition);
    t.AddField("lblTime", &Level_16::lblTime);
    t.AddField("currentTime", &Level_16::currentTime);
}

void Level_16::Awake() {
    ClaimInstance(*this);
}

void Level_16::Start() {
    currentTime = time;
    // The menu already shows the whole limit, so the clock never reads as authored text.
    ShowTime();
}

void Level_16::Update() {
    const GameManager* g = GameManager::Instance();
    // Without a game manager, or in a state other than Running, the clock stands still and the
    // label keeps its text.
    if (!g || g->gameState != GameState::Running) return;
    currentTime -= world().time().deltaTime();
    if (currentTime <= 0.0f) {
        // Clamped because a frame rarely lands on zero: 0.01 left and a step of 0.03 would give
        // -0.02.
        currentTime = 0.0f;
        // The loss ends the running state, so this comes once.
        if (LevelManager* level = LevelManager::Instance()) level->Lose();
    }
    ShowTime();
}

void Level_16::OnDestroy() {
    ReleaseInstance(*this);
}

engine::GameObject* Level_16::PickChar() {
    // Characters destroyed since they were pooled are no longer free.
    std::erase_if(listNPC, [](const engine::Ref<engine::GameObject>& r) { return !r.Get(); });
    if (listNPC.empty()) return nullptr;
    // The upper bound is left out, so three entries give an index of 0, 1 or 2.
    const int index = engine::Random::Global().Range(0, static_cast<int>(listNPC.size()));
    engine::GameObject* picked = listNPC[static_cast<std::size_t>(index)].Get();
    listNPC.erase(listNPC.begin() + index);
    return picked;
}

void Level_16::ReturnChar(engine::GameObject* t) {
    // Null is ignored. Duplicates are not looked for, so callers must return a character once per
    // pick.
    if (t) listNPC.emplace_back(t);
}

std::string Level_16::FormatTime(float seconds) {
    // Two digits are a minimum, not a limit: 125.4 gives "125", and the buffer has room for that.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(std::trunc(seconds)));
    return text;
}

void Level_16::ShowTime() {
    if (engine::Text* label = lblTime.Get()) label->SetText(FormatTime(currentTime));
}

}  // namespace game
