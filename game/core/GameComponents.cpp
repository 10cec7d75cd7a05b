/*
 * Asks the component registry for the start-up component types: the ad and analytics managers, the
 * splash and start-up screen components, and the two managers that hold progress and the
 * catalogue. The calls are made for their effect and their results are dropped.
 */
#include "game/core/GameComponents.h"

#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/ItemDataManager.h"
#include "game/core/SplashScreen.h"
#include "game/core/StartupScreens.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

void RegisterGameComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Get<AdManager>();
    ComponentRegistry::Get<FireBaseManager>();
    ComponentRegistry::Get<SplashScreen>();
    ComponentRegistry::Get<Splash_1>();
    ComponentRegistry::Get<ObjectDontDestroy>();
    ComponentRegistry::Get<ScaleCanvas>();
    ComponentRegistry::Get<GameManager>();
    ComponentRegistry::Get<ItemDataManager>();
}

}  // namespace game
