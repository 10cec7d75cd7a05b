/*
 * Scales the object's placed rect by its placement scale to get screen pixels.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/RectTransform.h"

namespace engine {

Rect Widget::screenRect() const {
    const RectTransform::Placement p = RectTransform::Place(gameObject());
    return p.rect.Scaled(p.scale);
}

}  // namespace engine
