#pragma once
// Whether the app is in front of the player or sent to the background (window minimised or
// unfocused on the desktop; another app in front on a phone). Going to the background pauses
// game time and every sound and saves the store, since a phone may end a backgrounded app
// without another word; coming back lets them go on. Listeners (the app-open ads) hear each
// change after the engine's own part of it is done.
#include "engine/base/Event.h"

namespace engine {

class World;

enum class AppState { Foreground, Background };

class AppLifecycle {
public:
    // A world service (World::Service<AppLifecycle>()).
    explicit AppLifecycle(World& world) : world_(world) {}
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    AppState state() const { return state_; }
    bool inBackground() const { return state_ == AppState::Background; }

    // Each does its work once: asking for the state the app is already in changes nothing and
    // tells nobody (a phone may say "background" twice, a desktop loses focus while minimised).
    void EnterBackground();
    void EnterForeground();

    // Raised with the new state.
    Event<AppState> onStateChanged;

private:
    World& world_;
    AppState state_ = AppState::Foreground;
};

}  // namespace engine
