#include "app/SimMonkey.h"

#include <algorithm>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/scene/GameObject.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Widget.h"

namespace snaprope {

namespace {

// Chances per frame (at 60 fps a press lasts about half a second, an ad about two).
constexpr float PRESS = 0.04f;
constexpr float TAP_WIDGET = 0.005f;
constexpr float DRAG = 0.5f;
constexpr float JUMP = 0.05f;  // of a drag: to anywhere, not a step
constexpr float LIFT = 0.03f;
constexpr float ANSWER_AD = 0.01f;
constexpr float DRAG_STEP = 60.0f;  // pixels

}  // namespace

Monkey::Monkey(engine::World& world, std::uint64_t seed, engine::Vec2 screenSize)
    : world_(world), random_(seed), screen_(screenSize) {}

engine::Vec2 Monkey::RandomPoint() {
    const float x = random_.Range(0.0f, screen_.x);
    const float y = random_.Range(0.0f, screen_.y);
    return {x, y};
}

void Monkey::Act() {
    engine::AdNetwork& ads = engine::AdNetwork::Global();
    if (ads.Showing() && random_.Value() < ANSWER_AD) ads.CloseShowing(random_.Value() < 0.5f);

    engine::Pointer& pointer = world_.Service<engine::Pointer>();
    if (held_) {
        if (random_.Value() < LIFT) {
            pointer.Up(at_);
            held_ = false;
        } else if (random_.Value() < DRAG) {
            if (random_.Value() < JUMP) {
                at_ = RandomPoint();
            } else {
                const float dx = random_.Range(-DRAG_STEP, DRAG_STEP);
                const float dy = random_.Range(-DRAG_STEP, DRAG_STEP);
                // A finger may leave the screen's edge a little, as on a phone.
                at_.x = std::clamp(at_.x + dx, -DRAG_STEP, screen_.x + DRAG_STEP);
                at_.y = std::clamp(at_.y + dy, -DRAG_STEP, screen_.y + DRAG_STEP);
            }
            pointer.Move(at_);
        }
        return;
    }
    const float roll = random_.Value();
    if (roll < PRESS) {
        at_ = RandomPoint();
        pointer.Down(at_);
        held_ = true;
    } else if (roll < PRESS + TAP_WIDGET) {
        TapRandomWidget();
    }
}

// Random points rarely land on a small button, so taps also aim at the widgets a player can
// operate right now, in whatever screen is up.
void Monkey::TapRandomWidget() {
    std::vector<engine::Vec2> centres;
    world_.ForEachObject([&](engine::GameObject& o) {
        if (o.isDormant() || o.isDestroying() || !o.activeInHierarchy()) return;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            auto* widget = dynamic_cast<engine::Selectable*>(&o.GetComponentAt(i));
            if (widget && !widget->isDestroying() && widget->IsInteractable()) {
                centres.push_back(widget->screenRect().center());
            }
        }
    });
    if (centres.empty()) return;
    at_ = random_.Pick(centres);
    engine::Pointer& pointer = world_.Service<engine::Pointer>();
    pointer.Down(at_);
    pointer.Up(at_);
}

}  // namespace snaprope
