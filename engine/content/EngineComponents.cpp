#include "engine/content/EngineComponents.h"

#include "engine/scene/ComponentType.h"

namespace engine {

void RegisterEngineComponents() {
    // Filled in as modules with components land (physics, animation, UI, audio, render).
}

}  // namespace engine
