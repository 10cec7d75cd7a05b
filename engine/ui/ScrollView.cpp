#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

namespace {
// Below this speed (canvas units a second) a flick has stopped.
constexpr float REST_SPEED = 1.0f;
}  // namespace

float ScrollView::Scale() const {
    return RectTransform::Place(gameObject()).scale;
}

Vec2 ScrollView::ScrollRange() const {
    const RectTransform* c = content.Get();
    if (!c) return Vec2(0.0f);
    const Rect view = RectTransform::Place(gameObject()).rect;
    const Rect inner = c->canvasRect();
    return {std::max(0.0f, inner.width() - view.width()),
            std::max(0.0f, inner.height() - view.height())};
}

Vec2 ScrollView::ScrollOffset() const {
    const RectTransform* c = content.Get();
    if (!c) return Vec2(0.0f);
    const Rect view = RectTransform::Place(gameObject()).rect;
    const Rect inner = c->canvasRect();
    // Measured from the start: the content's left edge on the view's, its top on the view's.
    return {view.min.x - inner.min.x, inner.max.y - view.max.y};
}

void ScrollView::MoveContent(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vec2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    // The offset the position gives, held inside [0, range] on each axis.
    const Vec2 offset = ScrollOffset() + Vec2(-(position.x - current.x), position.y - current.y);
    const Vec2 range = ScrollRange();
    const Vec2 held{std::clamp(offset.x, 0.0f, range.x), std::clamp(offset.y, 0.0f, range.y)};
    const Vec2 correction = held - offset;
    c->SetAnchoredPosition({position.x - correction.x, position.y + correction.y});
}

void ScrollView::ScrollToTop() {
    velocity_ = Vec2(0.0f);
    RectTransform* c = content.Get();
    if (!c) return;
    const Vec2 offset = ScrollOffset();
    c->SetAnchoredPosition(c->anchoredPosition() + Vec2(offset.x, -offset.y));
    lastContent_ = c->anchoredPosition();
}

void ScrollView::OnPointerDown(const PointerData& data) {
    const RectTransform* c = content.Get();
    if (!c) return;
    dragging_ = true;
    velocity_ = Vec2(0.0f);
    // A drag handed over from a cell starts here, where the pointer is now: the content does
    // not jump by the distance the press moved before it became a drag.
    dragStart_ = data.position;
    pressContent_ = lastContent_ = c->anchoredPosition();
}

void ScrollView::OnPointerDrag(const PointerData& data) {
    if (!dragging_) return;
    MoveContent(pressContent_ + (data.position - dragStart_) / Scale());
}

void ScrollView::OnPointerUp(const PointerData& /*data*/) {
    dragging_ = false;
    if (!inertia) velocity_ = Vec2(0.0f);
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0.0f);
}

void ScrollView::Update() {
    RectTransform* c = content.Get();
    if (!c) return;
    // UI motion runs on unscaled time: a paused or slowed game still scrolls normally.
    const float dt = world().time().unscaledDeltaTime();
    if (dt <= 0.0f) return;
    if (dragging_) {
        // The flick's speed: the content's own motion, smoothed over the last few frames.
        const Vec2 now = c->anchoredPosition();
        velocity_ = velocity_ * 0.5f + ((now - lastContent_) / dt) * 0.5f;
        lastContent_ = now;
        return;
    }
    if (velocity_ == Vec2(0.0f)) return;
    const Vec2 before = c->anchoredPosition();
    MoveContent(before + velocity_ * dt);
    const Vec2 after = c->anchoredPosition();
    // An end stops the flick along that axis.
    if (std::abs(after.x - (before.x + velocity_.x * dt)) > 1e-3f) velocity_.x = 0.0f;
    if (std::abs(after.y - (before.y + velocity_.y * dt)) > 1e-3f) velocity_.y = 0.0f;
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    if (glm::length(velocity_) < REST_SPEED) velocity_ = Vec2(0.0f);
    lastContent_ = after;
}

}  // namespace engine
