#pragma once
// Calls a declared operation on the first live component of a type, found by its declared
// name among the scene's active objects; nothing when the scene has none. Screens use it to
// reach pieces of other subsystems (the cosmetic loaders, a controller variant) that a scene
// may or may not hold, without depending on their code.
#include <string_view>

#include "engine/scene/World.h"

namespace game {

// True when a component was found and its operation called.
bool CallFirstLive(engine::World& world, std::string_view typeName, std::string_view operation);

}  // namespace game
