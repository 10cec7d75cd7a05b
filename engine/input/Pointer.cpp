#include "engine/input/Pointer.h"

#include "engine/scene/World.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {
// A target the pointer may still talk to: alive, enabled, on an active object.
Widget* Live(const Ref<Widget>& ref) {
    Widget* w = ref.Get();
    return w && !w->isDestroying() && w->isActiveAndEnabled() ? w : nullptr;
}
}  // namespace

Pointer::Pointer(World& world) : world_(world) {
    // Services live as long as the world, so the hook never outlives its target.
    world_.AddHook(FramePhase::Input, [this] { ApplyQueue(); });
}

void Pointer::Feed(const PointerEvent& event) {
    queue_.push_back(event);
}

void Pointer::ApplyQueue() {
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    frameBegin_.Raise();
    applying_.swap(queue_);  // both keep their capacity: no allocation in steady state
    for (const PointerEvent& e : applying_) Apply(e);
    applying_.clear();
}

void Pointer::Apply(const PointerEvent& e) {
    switch (e.kind) {
        case PointerEvent::Kind::Down: {
            if (held_) return;  // a second finger, or a repeated down
            held_ = true;
            finger_ = e.finger;
            pressedThisFrame_ = true;
            position_ = pressPosition_ = e.position;
            pressTime_ = world_.time().unscaledTime();
            const UiRaycaster::Hit hit = UiRaycaster::Raycast(world_, e.position);
            PressUi(hit.object, hit.handler);
            break;
        }
        case PointerEvent::Kind::Move:
            if (held_ && e.finger != finger_) return;
            position_ = e.position;
            if (!held_) break;
            HandOverToScroll();
            if (Widget* w = Live(pressTarget_)) w->OnPointerDrag({position_, pressPosition_});
            break;
        case PointerEvent::Kind::Up:
            if (!held_ || e.finger != finger_) return;
            held_ = false;
            releasedThisFrame_ = true;
            position_ = e.position;
            ReleaseUi();
            break;
    }
    applied_.Raise(e);
}

void Pointer::HandOverToScroll() {
    Widget* pressed = Live(pressTarget_);
    if (!pressed || pressed->UsesDrag()) return;
    const float moved = glm::length(position_ - pressPosition_);
    for (Transform* t = pressed->transform().parent(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            auto* w = dynamic_cast<Widget*>(&o.GetComponentAt(i));
            if (!w || !Live(Ref<Widget>(w)) || !w->TakesDragsFromChildren()) continue;
            if (moved <= w->DragThreshold()) return;  // still a tap on the widget pressed
            // The widget pressed first hears its press end (without a click); the scroll
            // view takes the press from here on.
            pressTarget_ = Ref<Widget>(w);
            pressed->OnPointerUp({position_, pressPosition_});
            w->OnPointerDown({position_, pressPosition_});
            return;
        }
    }
}

void Pointer::PressUi(GameObject* hit, Widget* handler) {
    pressOverUi_ = hit != nullptr;
    pressTarget_ = handler;
    if (handler) handler->OnPointerDown({position_, pressPosition_});
}

void Pointer::ReleaseUi() {
    Widget* target = Live(pressTarget_);
    pressTarget_.Reset();
    if (!target) return;
    const PointerData data{position_, pressPosition_};
    target->OnPointerUp(data);
    // A click needs the release over the same widget that took the press; where the pointer
    // went in between does not matter. The up handler may have hidden it: check again.
    if (Live(Ref<Widget>(target)) && UiRaycaster::Raycast(world_, position_).handler == target)
        target->OnPointerClick(data);
}

}  // namespace engine
