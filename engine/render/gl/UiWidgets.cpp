// What UiRenderer draws for each kind of widget (buttons, drop-downs and their open lists,
// images, sliders, toggles, joysticks, texts) and for a full-screen ad, out of the shapes and
// text of UiRenderer.cpp.
#include "engine/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/input/Pointer.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/gl/UiInternal.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SmoothSliderFill.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// --- widgets -------------------------------------------------------------------------------

// A chunky candy button: a soft shadow, a darker lip below the face and a sheen on its top
// half. Pressed, the face sinks onto the lip (the caller moves the labels with it).
void UiRenderer::DrawButton(const Rect& r, Color face, bool pressed, bool interactable, float s) {
    if (!interactable) face = Greyed(face);
    // Half the shorter side is the largest radius the box can hold. At s = 1 a 200 x 60 button
    // gets min(30, 26) = 26, while one 40 high gets 20 and so has fully round ends.
    const float radius = std::min(std::min(r.width(), r.height()) * 0.5f, 26.0f * s);
    const float lip = std::min(8.0f * s, r.height() * 0.12f);
    // A pressed face drops by three quarters of the lip, so a sliver stays visible below it: at
    // height 60 and s = 1 the lip is 7.2, the sink 5.4, and 1.8 still shows.
    const float sink = pressed ? lip * 0.75f : 0.0f;
    // Read after the greying, so the shadow and the sheen fade with the alpha the face is really
    // drawn with.
    const float a = face.a;
    // Quads blend in the order they are pushed, so shadow, lip, face and sheen must stay in this
    // sequence. Screen y grows upward, hence the negative offsets for things that lie lower. A
    // press shortens the drop and tightens the blur, which makes the button look closer to the
    // surface.
    Shadow(Offset(r, {0.0f, -lip - (pressed ? 2.0f : 6.0f) * s}), radius,
           (pressed ? 8.0f : 14.0f) * s, WithAlpha(SHADOW, a));
    RoundRect(Offset(r, {0.0f, -lip}), radius, Scaled(face, 0.68f));
    // Only the face and its sheen follow the sink; the lip stays put, which is what makes the
    // press read as movement.
    const Rect top = Offset(r, {0.0f, -sink});
    RoundRect(top, radius, pressed ? Scaled(face, 0.84f) : face);
    const Rect sheen{{top.min.x + radius * 0.45f, top.center().y + top.height() * 0.06f},
                     {top.max.x - radius * 0.45f, top.max.y - top.height() * 0.1f}};
    RoundRect(sheen, radius * 0.6f, {1.0f, 1.0f, 1.0f, 0.20f * a}, 2.0f * s);
}

// A tab of a toggle group: the chosen one stands out in its face colour, the others sit back
// darker and lower; the tab's label is its child.
void UiRenderer::DrawTab(const Rect& r, Color face, bool on, float s) {
    const float radius = std::min(std::min(r.width(), r.height()) * 0.5f, 22.0f * s);
    if (on) {
        Shadow(Offset(r, {0.0f, -6.0f * s}), radius, 12.0f * s, SHADOW);
        RoundRect(r, radius, face);
        // A positive stroke keeps just the band inside the box's edge, so at s = 1 this white ring
        // covers the strip from 3 to 6 units inside the tab and leaves a rim of face colour around
        // it.
        RoundRect(Inset(r, 3.0f * s, 3.0f * s), radius, {1.0f, 1.0f, 1.0f, 0.9f}, 0.75f, 3.0f * s);
    } else {
        RoundRect(Inset(r, 4.0f * s, 4.0f * s), radius, Scaled(face, 0.55f));
    }
}

void UiRenderer::DrawDropdownList(const Rect& box, float s, const std::vector<std::string>& options,
                                  int chosen) {
    // Besides having nothing to show, an empty list would make n - 1 below wrap around to a huge
    // unsigned index.
    if (options.empty()) return;
    const std::size_t n = options.size();
    const Rect first = DropdownRowRect(box, 0, n);
    const Rect last = DropdownRowRect(box, n - 1, n);
    // Row 0 is the topmost and the last row the lowest, so the last row's min corner and the first
    // row's max corner span the whole list.
    const Rect panel{last.min, first.max};
    // Taken from the closed box and not from the panel, so the corners don't change with the
    // number of options.
    const float radius = std::min(18.0f * s, box.height() * 0.4f);
    Shadow(Offset(panel, {0.0f, -6.0f * s}), radius, 16.0f * s, SHADOW);
    RoundRect(panel, radius, PANEL);
    for (std::size_t i = 0; i < n; ++i) {
        const Rect row = DropdownRowRect(box, i, n);
        // The comparison is made in int, so a negative choice matches no row and nothing is
        // highlighted.
        if (static_cast<int>(i) == chosen)
            RoundRect(Inset(row, 6.0f * s, 4.0f * s), radius * 0.7f, HIGHLIGHT_ROW);
        // The divider runs along a row's top edge, so the first row has none and n rows get n - 1
        // lines.
        if (i > 0)
            RoundRect(
                {{row.min.x + 14.0f * s, row.max.y - 1.0f * s}, {row.max.x - 14.0f * s, row.max.y}},
                0.0f, PANEL_EDGE, 0.5f);
        // The 24 * s indent and the 0.42 text height are the same as for the closed box's caption
        // in DrawItem; change them together or the options no longer line up with it.
        Label(options[i], Inset(row, 24.0f * s, 0.0f), box.height() * 0.42f, INK,
              TextAlignment::MiddleLeft, false, false);
    }
    // The outline comes last so that the highlight and the dividers can't paint over it.
    RoundRect(panel, radius, PANEL_EDGE, 0.75f, 2.0f * s);
}

// One object may carry several widgets. The first chain picks a single base (button, then
// drop-down, then plain image); slider, toggle, joystick and text are tested separately afterwards
// and land on top of it. For a button, drop-down or tab the image only lends its colour, and its
// sprite is not drawn.
void UiRenderer::DrawItem(const UiDrawItem& item, Vec2 offset) {
    const GameObject& o = *item.object;
    const float s = item.scale;
    const Rect r = Offset(item.screenRect, offset);
    const Image* image = Live<Image>(o);
    const Color imageColor = image ? image->color() : Color{};
    // A tab (a toggle in a group) takes its image's colour as its face.
    const Toggle* toggle = Live<Toggle>(o);
    const bool tab = toggle && toggle->group.Get();

    if (const Button* button = Live<Button>(o)) {
        const Pointer& pointer = item.object->world().Service<Pointer>();
        // The face is down only while the press that began on this button is held and the pointer
        // is still over it: sliding off raises it, sliding back lowers it again. The test uses the
        // item's own rectangle, not r, so the drawing offset doesn't shift the area tested.
        const bool pressed = pointer.isHeld() && pointer.pressTarget().Get() == button &&
                             item.screenRect.Contains(pointer.position()) && button->interactable();
        DrawButton(r, image ? imageColor : BUTTON_FACE, pressed, button->interactable(), s);
    } else if (const Dropdown* dropdown = Live<Dropdown>(o)) {
        const float radius = std::min(r.height() * 0.3f, 18.0f * s);
        Shadow(Offset(r, {0.0f, -4.0f * s}), radius, 10.0f * s, SHADOW);
        RoundRect(r, radius, image ? imageColor : PANEL);
        RoundRect(r, radius, PANEL_EDGE, 0.75f, 2.0f * s);
        const Color ink = dropdown->interactable() ? INK : Greyed(WithAlpha(INK, 0.6f));
        const float arrow = r.height() * 0.14f;
        // The tip sits half an arrow below the centre and both arms rise by a full arrow, so the
        // chevron points down and is vertically centred. For a height of 50 the arrow is 7, and
        // the tip lies 22.5 in from the right edge.
        const Vec2 tip{r.max.x - r.height() * 0.45f, r.center().y - arrow * 0.5f};
        Stroke(tip + Vec2(-arrow, arrow), tip, 3.5f * s, ink);
        Stroke(tip, tip + Vec2(arrow, arrow), 3.5f * s, ink);
        // The caption read in place: captionText() would copy it every frame.
        const std::vector<std::string>& options = dropdown->options();
        // The view points into the drop-down's own string. With options present, value() has to be
        // a valid index, since the lookup is unchecked; with none, the caption is empty and no
        // lookup happens.
        const std::string_view caption =
            options.empty()
                ? std::string_view()
                : std::string_view(options[static_cast<std::size_t>(dropdown->value())]);
        // The caption's box ends 8 * s before the chevron's left arm, which keeps the two apart.
        Label(caption, {{r.min.x + 24.0f * s, r.min.y}, {tip.x - arrow - 8.0f * s, r.max.y}},
              r.height() * 0.42f, ink, TextAlignment::MiddleLeft, false, false);
    } else if (image && !tab) {
        // Both steps may come back null, for no sprite or for no texture, and either way the image
        // falls back to a plain rectangle in its colour.
        const Sprite* sprite = sprites_.Resolve(*image);
        if (const SpriteTextures::Texture* texture =
                sprite ? sprites_.Get(sprite->textureName()) : nullptr) {
            SpriteQuad(r, *sprite, *texture, imageColor);
        } else {
            // Full-screen backdrops stay square; panels (and icons whose sheet is missing) get
            // soft corners.
            const bool backdrop = r.width() >= screen_.x - 1.0f && r.height() >= screen_.y - 1.0f;
            RoundRect(r, backdrop ? 0.0f : 14.0f * s, imageColor);
        }
    }

    if (const Slider* slider = Live<Slider>(o)) {
        const float h = r.height();
        // The minimum keeps the track visible on thin sliders. At s = 1 a height of 40 gives a
        // half height of 6.4, while a height of 10 gives 3 instead of 1.6.
        const float trackHalf = std::max(h * 0.16f, 3.0f * s);
        const float cy = r.center().y;
        // A loading bar moved in steps shows its smoothed fill (SmoothSliderFill).
        const SmoothSliderFill* smooth = Live<SmoothSliderFill>(o);
        const float t = smooth ? smooth->displayedNormalized() : slider->normalizedValue();
        // The fill ends at the knob's centre: with the left edge at 100, a width of 200 and t =
        // 0.25, x is 150. At either end of the range half the knob therefore reaches beyond the
        // rectangle.
        const float x = r.min.x + t * r.width();
        const Color fill = slider->interactable() ? ACCENT : Greyed(ACCENT);
        RoundRect({{r.min.x, cy - trackHalf}, {r.max.x, cy + trackHalf}}, trackHalf, TRACK);
        if (t > 0.0f) RoundRect({{r.min.x, cy - trackHalf}, {x, cy + trackHalf}}, trackHalf, fill);
        // The knob's radius is at least 1.6 track half heights, so it covers the rounded end of
        // the fill even on a thin slider.
        const float knob = std::max(h * 0.45f, trackHalf * 1.6f);
        Shadow({{x - knob, cy - knob - 3.0f * s}, {x + knob, cy + knob - 3.0f * s}}, knob, 8.0f * s,
               SHADOW);
        Circle({x, cy}, knob, PANEL);
        Circle({x, cy}, knob * 0.42f, fill);
    }

    if (tab) {
        DrawTab(r, image ? imageColor : BUTTON_FACE, toggle->isOn(), s);
    } else if (toggle) {
        // The check box is a square on the rectangle's shorter side, at its left edge and
        // vertically centred: a 200 x 40 toggle gets a 40 x 40 box.
        const float side = std::min(r.width(), r.height());
        const Rect box{{r.min.x, r.center().y - side * 0.5f},
                       {r.min.x + side, r.center().y + side * 0.5f}};
        const float radius = side * 0.24f;
        const Color on = toggle->interactable() ? ACCENT : Greyed(ACCENT);
        Shadow(Offset(box, {0.0f, -3.0f * s}), radius, 8.0f * s, SHADOW);
        if (toggle->isOn()) {
            RoundRect(box, radius, on);
            // Maps fractions of the box, counted from its bottom left corner, to screen positions,
            // so the tick scales with it. The two strokes share the point (0.43, 0.34), and their
            // round ends close the joint.
            const auto at = [&](float fx, float fy) { return box.min + Vec2(fx, fy) * side; };
            const float w = side * 0.11f;
            Stroke(at(0.27f, 0.52f), at(0.43f, 0.34f), w, PANEL);
            Stroke(at(0.43f, 0.34f), at(0.74f, 0.68f), w, PANEL);
        } else {
            RoundRect(box, radius, PANEL);
            RoundRect(box, radius, PANEL_EDGE, 0.75f, std::max(2.0f, side * 0.06f));
        }
    }

    if (const Joystick* stick = Live<Joystick>(o)) {
        const Vec2 c = r.center();
        const float radius = std::min(r.width(), r.height()) * 0.5f;
        Circle(c, radius, {0.05f, 0.05f, 0.2f, 0.22f}, 1.5f);
        Circle(c, radius, {1.0f, 1.0f, 1.0f, 0.65f}, 0.75f, std::max(2.0f, radius * 0.05f));
        const float knob = radius * (stick->isHeld() ? 0.46f : 0.42f);
        // A direction of length 1 puts the knob's centre on the ring, so the knob itself overhangs
        // it. With a radius of 100, (0.6, 0.8) moves the centre by (60, 80).
        const Vec2 at = c + stick->Direction() * radius;
        // The uneven corner offsets keep the square's size and only move it down by 4 * s.
        Shadow({at - Vec2(knob, knob + 4.0f * s), at + Vec2(knob, knob - 4.0f * s)}, knob,
               10.0f * s, SHADOW);
        Circle(at, knob, stick->isHeld() ? PANEL : Color{0.95f, 0.96f, 1.0f, 0.92f});
        Circle(at, knob * 0.55f, {0.85f, 0.88f, 0.98f, 1.0f}, 1.5f);
    }

    // Drawn last, so a text shows above any other widget on the same object. Unlike the captions
    // elsewhere here it wraps, and light colours get a shadow.
    if (const Text* text = Live<Text>(o)) {
        const Color c = text->color();
        Label(text->text(), r, static_cast<float>(text->fontSize()) * s, c, text->alignment(), true,
              IsLight(c));
    }
}

// --- the full-screen ad --------------------------------------------------------------------

// Everything under the backdrop is dimmed out; the card says what is on screen and how long it
// stays; the corner shows the seconds left, then the close button.
void UiRenderer::DrawAdOverlay(const AdOverlay& ad) {
    const AdOverlay::Layout& l = ad.layout();
    const float s = l.scale;
    // This goes first because it covers the whole screen; the card and everything on it are
    // layered above.
    RoundRect(l.screen, 0.0f, BACKDROP);
    const float radius = 28.0f * s;
    Shadow(Offset(l.card, {0.0f, -10.0f * s}), radius, 30.0f * s, {0.0f, 0.0f, 0.0f, 0.45f});
    RoundRect(l.card, radius, PANEL);

    const Rect badge{{l.card.min.x + 28.0f * s, l.card.max.y - 62.0f * s},
                     {l.card.min.x + 96.0f * s, l.card.max.y - 24.0f * s}};
    RoundRect(badge, 10.0f * s, AD_BADGE);
    Label("AD", badge, 24.0f * s, INK, TextAlignment::MiddleCenter, false, false);
    Label(AdOverlay::TITLE, l.title, 46.0f * s, INK, TextAlignment::MiddleCenter, false, false);
    Label(ad.kindLabel(), l.kind, 30.0f * s, WithAlpha(INK, 0.7f), TextAlignment::MiddleCenter,
          false, false);
    Label(ad.status(), l.status, 30.0f * s, ad.canClose() ? ACCENT_INK : INK,
          TextAlignment::MiddleCenter, false, false);

    const Rect& bar = l.progress;
    const float barRadius = bar.height() * 0.5f;
    RoundRect(bar, barRadius, TRACK);
    // Skipped at zero, where the fill would have no width. A progress of 0.5 on a bar 400 wide
    // fills 200 from the left.
    if (ad.progress() > 0.0f)
        RoundRect({bar.min, {bar.min.x + bar.width() * ad.progress(), bar.max.y}}, barRadius,
                  ACCENT);

    const Vec2 c = l.closeButton.center();
    const float r = l.closeButton.width() * 0.5f;
    // The cross and the countdown share the close button's rectangle, so the number gives way to
    // the cross in the same spot once closing is allowed.
    if (ad.canClose()) {
        Circle(c, r, INK);
        // The arms run diagonally, so each reaches about 0.54 of the radius from the centre and
        // stays inside the disc.
        const float arm = r * 0.38f;
        Stroke(c + Vec2(-arm, -arm), c + Vec2(arm, arm), 4.5f * s, PANEL);
        Stroke(c + Vec2(-arm, arm), c + Vec2(arm, -arm), 4.5f * s, PANEL);
    } else {
        Circle(c, r, PANEL_EDGE, 0.75f, 3.0f * s);
        char seconds[8];
        const int n = std::snprintf(seconds, sizeof seconds, "%d", ad.secondsShown());
        Label(std::string_view(seconds, n > 0 ? static_cast<std::size_t>(n) : 0), l.closeButton,
              r * 1.1f, INK, TextAlignment::MiddleCenter, false, false);
    }
}

}  // namespace engine
