#pragma once
// Hit testing of screen-space UI: which widget lies on top at a screen point.
//
// Order, topmost first: canvases by sortingOrder (higher first; equal orders, the later
// made first), then within a canvas the reverse of the drawing order: a later sibling lies
// over an earlier one, a child over its parent. Only objects that are active count, and on
// them only enabled widgets with raycastTarget set; a hidden object hides its children too,
// and so does a disabled Canvas.
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

namespace engine {

class World;
class GameObject;
class Widget;
class Canvas;

class UiRaycaster {
public:
    struct Hit {
        // The topmost object with a raycast target under the point (none: nothing there).
        GameObject* object = nullptr;
        // The widget that takes the press: the first pointer handler on that object or its
        // parents up to the canvas. Null when the object only blocks (an image, a label).
        Widget* handler = nullptr;
    };

    static Hit Raycast(World& world, Vec2 screenPoint);
    // Every object with a raycast target under the point, topmost first.
    static void RaycastAll(World& world, Vec2 screenPoint, std::vector<GameObject*>& out);
    // Root canvases in hit order, topmost first.
    static void SortedCanvases(World& world, std::vector<Canvas*>& out);
};

}  // namespace engine
