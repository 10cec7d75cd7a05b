/*
 * Turns one Fly call into a set of tweens that run on their own: one per coin, each held back a
 * little longer than the last, and one for the label. The end points are read once as canvas
 * points, and Place converts every point on the way into the moving widget's own parent space. A
 * coin's completion hides it and calls PopTarget on the counter's icon. The callbacks hold Refs
 * and look them up on each call, so a destroyed component or widget turns them into no-ops.
 */
#include "game/ui/CoinFlight.h"

#include <string>

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void CoinFlight::DeclareType(engine::ComponentType& t) {
    t.SetName("CoinFlight");
    t.AddField("coins", &CoinFlight::coins);
    t.AddField("from", &CoinFlight::from);
    t.AddField("to", &CoinFlight::to);
    t.AddField("label", &CoinFlight::label);
    t.AddField("delay", &CoinFlight::delay);
    t.AddField("seconds", &CoinFlight::seconds);
    t.AddField("stagger", &CoinFlight::stagger);
    t.AddField("arc", &CoinFlight::arc);
    t.AddField("popScale", &CoinFlight::popScale);
    t.AddField("labelFrom", &CoinFlight::labelFrom);
    t.AddField("labelTo", &CoinFlight::labelTo);
    t.AddOperation("Fly", &CoinFlight::Fly);
}

// With start (0,0), end (100,0) and arc 90, k 0.25 gives (25, 67.5) and k 0.5 gives the top, (50,
// 90).
engine::Vec2 CoinFlight::PathPoint(engine::Vec2 start, engine::Vec2 end, float arc, float k) {
    // 4k(1-k) is 0 at both ends and 1 in the middle.
    return start + (end - start) * k + engine::Vec2(0.0f, arc * 4.0f * k * (1.0f - k));
}

void CoinFlight::Place(engine::RectTransform& widget, engine::Vec2 canvasPoint) const {
    // Pinned by its centre to the parent's lower-left corner, so the point needs only the
    // parent's corner taken off, whatever anchors the widget was authored with.
    const engine::Transform* parent = widget.transform().parent();
    const engine::Vec2 corner =
        parent ? engine::RectTransform::Place(parent->gameObject()).rect.min : engine::Vec2(0.0f);
    widget.SetAnchors(engine::Vec2(0.0f), engine::Vec2(0.0f));
    widget.SetPivot(engine::Vec2(0.5f));
    // With the parent's corner at (100, 50), canvas point (300, 250) becomes (200, 200).
    widget.SetAnchoredPosition(canvasPoint - corner);
}

void CoinFlight::Fly(int amount) {
    const engine::RectTransform* start = from.Get();
    const engine::RectTransform* end = to.Get();
    // Without both ends nothing plays, not even the label, which is placed relative to the end
    // point.
    if (!start || !end) return;
    // Sampled once: coins already in flight do not follow an icon that moves later.
    const engine::Vec2 a = start->canvasRect().center();
    const engine::Vec2 b = end->canvasRect().center();
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    const engine::Ref<CoinFlight> self(this);

    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::RectTransform* coin = coins[i].Get();
        if (!coin) continue;
        Place(*coin, a);
        // Stays hidden through its delay; the first value callback shows it, already placed on the
        // path.
        coin->gameObject().SetActive(false);
        const engine::Ref<engine::RectTransform> node(coin);
        // Each coin bows a little differently, so they read as a stream and not one blob.
        const float bow = arc * (0.7f + 0.6f * static_cast<float>(i % 3) / 2.0f);
        // With the defaults the bow cycles through 63, 90 and 117 units, and the third coin (i =
        // 2) leaves at 0.15 + 2 * 0.07 = 0.29 s. InQuad makes k itself accelerate, so a coin
        // starts slowly and arrives fast.
        tweens
            .Value(0.0f, 1.0f, seconds,
                   [self, node, a, b, bow](float k) {
                       CoinFlight* flight = self.Get();
                       engine::RectTransform* c = node.Get();
                       if (!flight || !c) return;
                       c->gameObject().SetActive(true);
                       flight->Place(*c, PathPoint(a, b, bow, k));
                   })
            .SetDelay(delay + stagger * static_cast<float>(i))
            .SetEase(engine::Ease::InQuad)
            .SetTarget(coin->gameObject())
            .OnComplete([self, node] {
                if (engine::RectTransform* c = node.Get()) c->gameObject().SetActive(false);
                if (CoinFlight* flight = self.Get()) flight->PopTarget();
            });
    }

    engine::Text* text = label.Get();
    if (!text) return;
    text->SetText("+" + std::to_string(amount));
    auto* labelRect = text->gameObject().GetComponent<engine::RectTransform>();
    if (!labelRect) return;
    const engine::Vec2 rise = b + labelFrom;
    const engine::Vec2 rest = b + labelTo;
    Place(*labelRect, rise);
    text->gameObject().SetActive(true);
    const engine::Color shown = text->color();
    const engine::Ref<engine::Text> labelRef(text);
    // Starts at once, without the coins' delay, and outlasts them by one stagger: with five coins
    // it runs 1.05 s, while the last coin lands at 0.98 s.
    tweens
        .Value(0.0f, 1.0f, delay + seconds + stagger * static_cast<float>(coins.size()),
               [self, labelRef, rise, rest, shown](float k) {
                   CoinFlight* flight = self.Get();
                   engine::Text* l = labelRef.Get();
                   if (!flight || !l) return;
                   if (auto* r = l->gameObject().GetComponent<engine::RectTransform>())
                       flight->Place(*r, rise + (rest - rise) * k);
                   engine::Color c = shown;
                   // k is eased progress, not elapsed time. Alpha is full up to 0.66 and about
                   // half at 0.83, and it scales the label's own alpha, so a translucent label is
                   // never made more opaque.
                   c.a = shown.a * (k < 0.66f ? 1.0f : (1.0f - k) / 0.34f);
                   l->SetColor(c);
               })
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(text->gameObject())
        .OnComplete([labelRef] {
            if (engine::Text* l = labelRef.Get()) l->gameObject().SetActive(false);
        });
}

void CoinFlight::PopTarget() {
    engine::RectTransform* icon = to.Get();
    if (!icon) return;
    engine::GameObject& node = icon->gameObject();
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    // Each landing starts the pop again from rest, so a stream of coins never ratchets it up.
    tweens.Kill(node);
    // Rest is taken to be scale 1; an icon authored at another scale loses it at the first
    // landing.
    node.transform().SetLocalScale(engine::Vec3(1.0f));
    // The second loop runs back down, so the icon is at rest again after 0.12 s.
    tweens.Scale(node, popScale, 0.06f)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace game
