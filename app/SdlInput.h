#pragma once
// SDL's events as the window's input (WindowInput): the mouse and touches become pointer
// events, the window's and the phone's lifecycle events become background and foreground.
// Touch comes first, as on a phone: each finger gets a small number of its own (SDL's are
// arbitrary 64-bit ids; 0 is the mouse) and the pointer lets the first one down drive it.
// A touch cut short (SDL reports a cancelled touch as the finger's up) and the app going to
// the background release whatever is held, so no press outlives the player's hand.
#include <SDL.h>

#include <map>
#include <vector>

#include "app/WindowInput.h"
#include "engine/math/Vector.h"

namespace snaprope {

class SdlInput {
public:
    // How window points map to screen pixels: the window's size in points and the drawable's
    // in pixels (they differ on high-density screens).
    struct Viewport {
        int windowWidth = 1, windowHeight = 1;
        int drawableWidth = 1, drawableHeight = 1;
    };

    // Queues what `e` means into `input`; keys pressed (not repeats) go to `keys`. False when
    // the event asks the game to quit.
    bool Translate(const SDL_Event& e, const Viewport& view, WindowInput& input,
                   std::vector<SDL_Keycode>& keys);

private:
    using Kind = engine::PointerEvent::Kind;
    struct Held {
        int finger;
        engine::Vec2 at;
    };

    int FingerNumber(SDL_FingerID id);
    void Feed(WindowInput& input, Kind kind, engine::Vec2 at, int finger);
    void ToBackground(WindowInput& input);
    void ToForeground(WindowInput& input);

    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    std::vector<Held> held_;  // what is down now, mouse and fingers, to release on the way out
    bool background_ = false;
};

}  // namespace snaprope
