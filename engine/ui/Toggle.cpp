/*
 * Switches a toggle on or off, clearing its group's others before it changes itself.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group.Get();
    if (g && !on && !g->allowSwitchOff) return;  // the chosen tab stays chosen
    if (g && on) g->NotifyToggleOn(*this, notify);
    Apply(on, notify);
}

void Toggle::SetOffByGroup(bool notify) {
    if (isOn_) Apply(false, notify);
}

void Toggle::Apply(bool on, bool notify) {
    // Stored first, so the page and any listener that reads isOn() or sets the toggle again meet
    // the new state.
    isOn_ = on;
    ShowPage();
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowPage() {
    if (GameObject* page = shownWhenOn.Get()) page->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerData& /*data*/) {
    if (IsInteractable()) Flip();
}

}  // namespace engine
