#include "app/SdlInput.h"

#include <algorithm>

namespace snaprope {

int SdlInput::FingerNumber(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    const int n = nextFinger_++;
    fingers_.emplace(id, n);
    return n;
}

void SdlInput::Feed(WindowInput& input, Kind kind, engine::Vec2 at, int finger) {
    const auto it =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
    if (kind == Kind::Down) {
        if (it != held_.end()) return;  // a second down of one finger: SDL lost its up
        held_.push_back({finger, at});
    } else if (kind == Kind::Up) {
        if (it == held_.end()) return;  // already released (cancelled, or in the background)
        held_.erase(it);
    } else if (it != held_.end()) {
        it->at = at;
    } else if (finger != 0) {
        return;  // a finger that is not down (released on the way to the background)
    }
    input.Pointer(engine::PointerEvent{kind, at, finger});
}

void SdlInput::ToBackground(WindowInput& input) {
    if (background_) return;
    background_ = true;
    // What the player held is let go where it was, as a phone cancels touches.
    const std::vector<Held> held = held_;
    for (const Held& h : held) Feed(input, Kind::Up, h.at, h.finger);
    input.Lifecycle(engine::AppState::Background);
}

void SdlInput::ToForeground(WindowInput& input) {
    if (!background_) return;
    background_ = false;
    input.Lifecycle(engine::AppState::Foreground);
}

bool SdlInput::Translate(const SDL_Event& e, const Viewport& view, WindowInput& input,
                         std::vector<SDL_Keycode>& keys) {
    const float dw = static_cast<float>(view.drawableWidth);
    const float dh = static_cast<float>(view.drawableHeight);
    const float sx = view.windowWidth > 0 ? dw / static_cast<float>(view.windowWidth) : 1.0f;
    const float sy = view.windowHeight > 0 ? dh / static_cast<float>(view.windowHeight) : 1.0f;
    // Window points (origin top-left) to screen pixels (origin bottom-left).
    const auto mouse = [&](int x, int y) {
        return engine::Vec2{static_cast<float>(x) * sx, dh - static_cast<float>(y) * sy};
    };
    // Touches come normalised to 0..1 of the window, origin top-left.
    const auto touch = [&](float x, float y) { return engine::Vec2{x * dw, (1.0f - y) * dh}; };
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) return false;
            if (e.key.repeat == 0) keys.push_back(e.key.keysym.sym);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Feed(input, e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                     mouse(e.button.x, e.button.y), 0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Feed(input, Kind::Move, mouse(e.motion.x, e.motion.y), 0);
            break;
        case SDL_FINGERDOWN:
            Feed(input, Kind::Down, touch(e.tfinger.x, e.tfinger.y),
                 FingerNumber(e.tfinger.fingerId));
            break;
        case SDL_FINGERMOTION:
            Feed(input, Kind::Move, touch(e.tfinger.x, e.tfinger.y),
                 FingerNumber(e.tfinger.fingerId));
            break;
        case SDL_FINGERUP:
            Feed(input, Kind::Up, touch(e.tfinger.x, e.tfinger.y),
                 FingerNumber(e.tfinger.fingerId));
            fingers_.erase(e.tfinger.fingerId);
            if (fingers_.empty()) nextFinger_ = 1;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    ToBackground(input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    ToForeground(input);
                    break;
                default:
                    break;
            }
            break;
        // A phone's own word (the window saves the store at once as well: the system may stop
        // the app before the next frame).
        case SDL_APP_WILLENTERBACKGROUND:
            ToBackground(input);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            ToForeground(input);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace snaprope
