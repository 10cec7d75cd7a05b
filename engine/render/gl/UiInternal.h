#pragma once
// What UiRenderer's sources share (nothing else includes it): the palette, the small colour
// and rectangle helpers the shapes, text and widgets use, and Live<T>.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Rect.h"

namespace engine {

// The palette.
inline constexpr Color BUTTON_FACE{1.00f, 0.58f, 0.16f, 1.0f};  // warm orange
inline constexpr Color ACCENT{0.22f, 0.82f, 0.46f, 1.0f};       // fresh green: fills, checks
inline constexpr Color TRACK{0.10f, 0.12f, 0.25f, 0.35f};       // sunk tracks
inline constexpr Color PANEL{1.0f, 1.0f, 1.0f, 1.0f};           // boxes and lists
inline constexpr Color PANEL_EDGE{0.80f, 0.84f, 0.93f, 1.0f};
inline constexpr Color INK{0.20f, 0.22f, 0.36f, 1.0f};  // text on light panels
inline constexpr Color HIGHLIGHT_ROW{0.80f, 0.91f, 1.00f, 1.0f};
inline constexpr Color SHADOW{0.05f, 0.05f, 0.18f, 0.30f};
inline constexpr Color BACKDROP{0.02f, 0.02f, 0.06f, 0.78f};  // behind a full-screen ad
inline constexpr Color AD_BADGE{1.00f, 0.80f, 0.20f, 1.0f};
inline constexpr Color ACCENT_INK{0.10f, 0.55f, 0.28f, 1.0f};  // green text on light panels

inline Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
inline Color Greyed(Color c) {
    // A light, slightly cool grey that keeps a hint of the colour: clearly "not now".
    const float grey = 0.55f + 0.3f * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    return Lerp(c, Color{grey, grey, grey * 1.04f, c.a}, 0.8f);
}
inline bool IsLight(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f;
}

inline Rect Offset(const Rect& r, Vec2 d) {
    return {r.min + d, r.max + d};
}
inline Rect Inset(const Rect& r, float x, float y) {
    return {r.min + Vec2(x, y), r.max - Vec2(x, y)};
}

template <class T>
T* Live(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace engine
