/*
 * Works out a widget's rect in screen pixels and finds the widget that clips an object's children.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/RectTransform.h"

namespace engine {

Rect Widget::screenRect() const {
    const RectTransform::Placement p = RectTransform::Place(gameObject());
    // Canvas units to pixels: at scale 2 a width of 100 becomes 200.
    return p.rect.Scaled(p.scale);
}

const Widget* Widget::ClipperOn(const GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const auto* w = dynamic_cast<const Widget*>(&object.GetComponentAt(i));
        if (w && !w->isDestroying() && w->isActiveAndEnabled() && w->ClipsChildren()) return w;
    }
    return nullptr;
}

}  // namespace engine
