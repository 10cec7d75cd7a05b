/*
 * Walks the scene's objects for the first active one holding a live component of the named type,
 * then runs the operation once the walk is over.
 */
#include "game/core/SceneCalls.h"

#include <cstddef>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"

namespace game {

bool CallFirstLive(engine::World& world, std::string_view typeName, std::string_view operation) {
    engine::Component* found = nullptr;
    world.ForEachObject([&](engine::GameObject& object) {
        // The walk is not stopped at a match; later objects just return here, keeping the first.
        if (found || object.isDestroying() || !object.activeInHierarchy()) return;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            engine::Component& c = object.GetComponentAt(i);
            if (c.TypeName() == typeName && !c.isDestroying()) {
                found = &c;
                return;
            }
        }
    });
    if (!found) return false;
    const engine::Operation* op = found->type().FindOperation(operation);
    // Later components of the type are not tried.
    if (!op) return false;
    (*op)(*found);
    return true;
}

}  // namespace game
