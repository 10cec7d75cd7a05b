/*
 * Pointer clicks and the bound Click operation share one interactable check.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick_.Invoke();
}

void Button::OnPointerClick(const PointerData& /*data*/) {
    Click();
}

}  // namespace engine
