#include "engine/lifecycle/AppLifecycle.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"

namespace engine {

void AppLifecycle::EnterBackground() {
    if (state_ == AppState::Background) return;
    state_ = AppState::Background;
    world_.time().SetPaused(true);
    world_.Service<Audio>().SetPaused(true);
    // The system may end a game in the background without a word: the save must be on disk,
    // not only handed to the store's writer.
    if (Prefs::Save() && Prefs::Store().Flush())
        Log::Write("lifecycle: in the background: game time and sound paused, the store saved");
    else
        Log::Warning("lifecycle", "in the background, but the store could not be saved");
    onStateChanged.Raise(state_);
}

void AppLifecycle::EnterForeground() {
    if (state_ == AppState::Foreground) return;
    state_ = AppState::Foreground;
    world_.time().SetPaused(false);
    world_.Service<Audio>().SetPaused(false);
    Log::Write("lifecycle: back in the foreground");
    onStateChanged.Raise(state_);
}

}  // namespace engine
