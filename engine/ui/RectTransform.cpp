/*
 * Finds a widget's rect by recursing up the parents to a canvas or the root, then applying each
 * RectTransform on the way back down. Nothing is cached, so every query walks the chain again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Stretch() {
    anchorMin_ = Vec2(0.0f);
    anchorMax_ = Vec2(1.0f);
    sizeDelta_ = Vec2(0.0f);
    anchoredPosition_ = Vec2(0.0f);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vec2 boxMin = parent.min + anchorMin_ * parent.size();
    const Vec2 boxMax = parent.min + anchorMax_ * parent.size();
    const Vec2 size = (boxMax - boxMin) + sizeDelta_;
    // Along x, a parent spanning 0 to 1000 with anchors and pivot 0.5, offset 20 and sizeDelta 100
    // gives a pivot point of 520 and a rect from 470 to 570.
    const Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot_ + anchoredPosition_;
    const Vec2 min = pivotPoint - pivot_ * size;
    return {min, min + size};
}

RectTransform::Placement RectTransform::Place(const GameObject& object) {
    // A canvas is the top of the chain: its rect is the screen in its units.
    if (const Canvas* canvas = object.GetComponent<Canvas>())
        return {canvas->rect(), canvas->scaleFactor()};
    Placement p;
    if (const Transform* parent = object.transform().parent()) {
        p = Place(parent->gameObject());
    } else {
        p.rect = {Vec2(0.0f), object.world().Service<Screen>().size()};
    }
    // A canvas has already returned above, so a RectTransform on the same object has no effect.
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) p.rect = rt->RectIn(p.rect);
    return p;
}

Rect RectTransform::screenRect() const {
    const Placement p = Place(gameObject());
    return p.rect.Scaled(p.scale);
}

}  // namespace engine
