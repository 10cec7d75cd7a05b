#pragma once
// Small helpers shared by the game's tests.
#include <stdexcept>
#include <string>

#include "engine/content/EngineComponents.h"
#include "game/core/GameComponents.h"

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

}  // namespace gametest
