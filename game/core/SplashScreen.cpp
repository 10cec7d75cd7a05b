#include "game/core/SplashScreen.h"

#include "engine/scene/World.h"

namespace game {

void SplashScreen::Awake() {
    if (SplashScreen* live = instance_.Get(); live && live != this) {
        world().Destroy(gameObject());
        return;
    }
    instance_ = this;
}

void SplashScreen::OnDestroy() {
    // Nothing is garbage collected here: the loading screen's memory goes with its object.
    if (instance_.Get() == this) instance_.Reset();
}

}  // namespace game
