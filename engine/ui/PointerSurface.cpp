/*
 * Updates the pressed flag before invoking the event, so listeners calling isPressed() see the new
 * state.
 */
#include "engine/ui/PointerSurface.h"

namespace engine {

void PointerSurface::OnPointerDown(const PointerData& data) {
    pressed_ = true;
    onDown_.Invoke(data.position);
}

void PointerSurface::OnPointerUp(const PointerData& data) {
    pressed_ = false;
    onUp_.Invoke(data.position);
}

}  // namespace engine
