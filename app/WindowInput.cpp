/*
 * Turns window events into script actions in two stages: calls made during a frame append to one
 * queue, and Apply later empties it in arrival order through the player. Pointer events wait in
 * raw form and become JSON only once the ad overlay has had first claim on them; the rest are
 * queued as finished JSON.
 */
#include "app/WindowInput.h"

#include <utility>

namespace snaprope {

namespace {

ScriptAction AsAction(Json action) {
    // Copied out before the next line moves the whole object away.
    std::string name = action.value("do", "");
    return ScriptAction{0.0, std::move(name), std::move(action), 0};
}

}  // namespace

Json WindowInput::PointerAction(const engine::PointerEvent& e) {
    using Kind = engine::PointerEvent::Kind;
    const char* name = e.kind == Kind::Down   ? "pointer_down"
                       : e.kind == Kind::Move ? "pointer_move"
                                              : "pointer_up";
    Json a = {{"do", name}, {"x", e.position.x}, {"y", e.position.y}};
    if (e.finger != 0) a["finger"] = e.finger;
    return a;
}

void WindowInput::Pointer(const engine::PointerEvent& e) {
    queue_.push_back({true, e, Json()});
}

void WindowInput::Screen(int width, int height) {
    // The stored size starts at -1 by -1, so a first call with 800 by 600 is queued and a repeat
    // of it is not.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Action({{"do", "screen"}, {"width", width}, {"height", height}});
}

void WindowInput::Lifecycle(engine::AppState state) {
    Action({{"do", state == engine::AppState::Background ? "background" : "foreground"}});
}

void WindowInput::Action(Json action) {
    queue_.push_back({false, engine::PointerEvent{}, std::move(action)});
}

void WindowInput::Apply(ScriptPlayer& player, engine::AdOverlay& overlay) {
    using Routed = engine::AdOverlay::Routed;
    // Taken out first: an action may queue more, which then wait for the next frame.
    std::vector<Entry> due;
    due.swap(queue_);
    for (Entry& entry : due) {
        if (!entry.isPointer) {
            player.Perform(AsAction(std::move(entry.action)));
            continue;
        }
        // Asked here rather than on arrival, so the overlay judges each event after the entries
        // queued before it have been performed.
        const Routed routed = overlay.Take(entry.pointer);
        if (routed == Routed::Game) {
            player.Perform(AsAction(PointerAction(entry.pointer)));
        } else if (routed != Routed::Taken) {
            // A taken event performs nothing; what remains is a close, with or without the reward.
            const bool reward = routed == Routed::CloseWithReward;
            player.Perform(AsAction({{"do", "ad"}, {"outcome", reward ? "reward" : "close"}}));
        }
    }
}

}  // namespace snaprope
