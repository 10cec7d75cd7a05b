#pragma once
// What the window's player did since the last frame, carried out in the frame's input phase as
// script actions (SimScript.h), so a recorded session holds every input in the form a replay
// plays back: pointer events (a click on the ad overlay's close button becomes an `ad` action),
// the screen's size when it changes, the app going to the background and back, and the developer
// menu's actions.
#include <vector>

#include "app/ScriptPlayer.h"
#include "engine/input/Pointer.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/render/AdOverlay.h"

namespace snaprope {

class WindowInput {
public:
    // A raw pointer event, before the ad overlay has seen it.
    void Pointer(const engine::PointerEvent& e);
    // The drawable's size; queued only when it differs from the last one queued.
    void Screen(int width, int height);
    // The app going to the background or coming back (`background` / `foreground`).
    void Lifecycle(engine::AppState state);
    // Any other action, in script-line form.
    void Action(Json action);

    // Carries out everything queued, in order, through `player` (which records what it does).
    void Apply(ScriptPlayer& player, engine::AdOverlay& overlay);
    // Forgets what was queued (a replay plays its own input instead).
    void Drop() { queue_.clear(); }

    // The script action a pointer event becomes.
    static Json PointerAction(const engine::PointerEvent& e);

private:
    struct Entry {
        bool isPointer;
        engine::PointerEvent pointer;
        Json action;
    };
    std::vector<Entry> queue_;
    int width_ = -1, height_ = -1;
};

}  // namespace snaprope
