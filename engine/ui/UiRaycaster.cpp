#include "engine/ui/UiRaycaster.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

bool IsRaycastTarget(const GameObject& o) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const auto* w = dynamic_cast<const Widget*>(&o.GetComponentAt(i));
        if (w && !w->isDestroying() && w->isActiveAndEnabled() && w->raycastTarget()) return true;
    }
    return false;
}

// A Selectable that is not interactable still counts here, so it takes the press before any
// handler on a parent.
Widget* HandlerOn(const GameObject& o) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        auto* w = dynamic_cast<Widget*>(&o.GetComponentAt(i));
        if (w && !w->isDestroying() && w->isActiveAndEnabled() && w->HandlesPointer()) return w;
    }
    return nullptr;
}

// Walks the tree topmost first (children last to first, then the node), with the parent's
// rect in canvas units and the scale in force; stops once `out` holds a hit and `all` is off.
bool Walk(GameObject& o, const Rect& parentRect, float scale, Vec2 screenPoint, bool all,
          std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy() || o.isDestroying()) return false;
    Rect rect = parentRect;
    if (const Canvas* canvas = o.GetComponent<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) return false;
        rect = canvas->rect();
        scale = canvas->scaleFactor();
    } else if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        rect = rt->RectIn(parentRect);
    }
    const Transform& t = o.transform();
    // Outside a clipping widget's rect (a scroll view) its children are not there at all.
    const bool clippedOut = Widget::ClipperOn(o) && !rect.Contains(screenPoint / scale);
    for (std::size_t i = clippedOut ? 0 : t.childCount(); i-- > 0;) {
        if (Walk(t.GetChild(i)->gameObject(), rect, scale, screenPoint, all, out) && !all)
            return true;
    }
    if (rect.Contains(screenPoint / scale) && IsRaycastTarget(o)) {
        out.push_back(&o);
        return true;
    }
    return false;
}

}  // namespace

void UiRaycaster::SortedCanvases(World& world, std::vector<Canvas*>& out) {
    out.clear();
    world.FindObjectsOfType<Canvas>(out);
    // Nested canvases are left out because Walk reaches them through their root; listing them too
    // would report their objects twice.
    std::erase_if(
        out, [](const Canvas* c) { return !c->isActiveAndEnabled() || &c->rootCanvas() != c; });
    // Found in creation order; reversing first makes the later of two equal orders come first.
    std::reverse(out.begin(), out.end());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() > b->sortingOrder();
    });
}

void UiRaycaster::RaycastAll(World& world, Vec2 screenPoint, std::vector<GameObject*>& out) {
    out.clear();
    std::vector<Canvas*> canvases;
    SortedCanvases(world, canvases);
    for (const Canvas* c : canvases) Walk(c->gameObject(), Rect{}, 1.0f, screenPoint, true, out);
}

UiRaycaster::Hit UiRaycaster::Raycast(World& world, Vec2 screenPoint) {
    std::vector<Canvas*> canvases;
    SortedCanvases(world, canvases);
    std::vector<GameObject*> found;
    for (const Canvas* c : canvases) {
        if (!Walk(c->gameObject(), Rect{}, 1.0f, screenPoint, false, found)) continue;
        Hit hit;
        hit.object = found.front();
        // Stopping at the canvas's parent, not the canvas, lets a handler on the canvas object
        // itself be found.
        const Transform* stop = c->transform().parent();
        for (const Transform* t = &hit.object->transform(); t != stop; t = t->parent()) {
            if ((hit.handler = HandlerOn(t->gameObject()))) break;
        }
        return hit;
    }
    return {};
}

}  // namespace engine
