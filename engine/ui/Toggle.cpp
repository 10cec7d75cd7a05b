/*
 * Switches a toggle, storing the new state before listeners hear of it; clicks need
 * IsInteractable().
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerData& /*data*/) {
    if (IsInteractable()) Flip();
}

}  // namespace engine
