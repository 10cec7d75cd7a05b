#pragma once
// Small helpers shared by the game's tests.
#include <stdexcept>
#include <string>

#include "engine/content/EngineComponents.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace gametest {

// The object a test needs, or a clear failure naming what was missing.
template <class T>
T& Must(T* p, const std::string& what) {
    if (!p) throw std::runtime_error("missing: " + what);
    return *p;
}

// Makes every engine and game component type known by name (once per test binary).
inline void RegisterAllComponents() {
    static const bool registered = [] {
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        return true;
    }();
    (void)registered;
}

// The run-long managers as the Splash scene leaves them, at a given level and round: kept
// alive, one frame run, the game manager's start-up sequence stopped (it belongs to Splash).
inline game::GameManager& MakeRunLongManagers(engine::World& world, int level, int round) {
    engine::GameObject& managers = world.CreateObject("Managers");
    world.MarkKeepAlive(managers);
    game::GameManager& game = managers.AddComponent<game::GameManager>();
    managers.AddComponent<game::AdManager>();
    managers.AddComponent<game::FireBaseManager>();
    world.Tick(0.02);
    game.StopAllRoutines();
    game.SetLevel(level, round);
    return game;
}

}  // namespace gametest
