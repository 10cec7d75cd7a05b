#include "game/core/SplashScreen.h"

#include "engine/scene/World.h"

namespace game {

void SplashScreen::Awake() {
    if (!ClaimInstance(*this)) return;
}

void SplashScreen::OnDestroy() {
    // Nothing is garbage collected here: the loading screen's memory goes with its object.
    ReleaseInstance(*this);
}

}  // namespace game
