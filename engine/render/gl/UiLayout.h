#pragma once
// The GL-free half of the UI renderer: which objects to draw and in what order, and where
// each line of a label goes. Kept apart from the drawing so it can be tested without a GL
// context; everything here is inline so the engine tests can use it without linking the
// renderer.
//
// Draw order is the reverse of the hit-test order (see UiRaycaster): root canvases from the
// lowest sortingOrder up (equal orders: the one made first first), then within a canvas a
// parent before its children and earlier siblings before later ones. Inactive or dying
// objects and disabled canvases are skipped with their whole subtree. A canvas nested in
// another one draws as part of it, with its own scale factor.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine {

struct UiDrawItem {
    GameObject* object = nullptr;
    Rect screenRect;        // pixels, origin bottom-left
    float scale = 1.0f;     // the canvas scale factor in force
    std::size_t layer = 0;  // index of the root canvas, in drawing order
    // What a scroll view above lets show, in pixels; `clipped` false: the whole screen.
    Rect clip;
    bool clipped = false;
};

// The part of `a` inside `b` (empty, min past max, when they do not meet).
inline Rect Intersect(const Rect& a, const Rect& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}
inline bool Overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

namespace ui_layout_detail {

inline void Walk(GameObject& o, const Rect& parentRect, float scale, std::size_t layer,
                 std::vector<UiDrawItem>& out, const Rect& clip = Rect{}, bool clipped = false) {
    if (!o.activeInHierarchy() || o.isDestroying()) return;
    Rect rect = parentRect;
    if (const Canvas* canvas = o.GetComponent<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) return;
        rect = canvas->rect();
        scale = canvas->scaleFactor();
    } else if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        rect = rt->RectIn(parentRect);
    }
    const Rect screenRect = rect.Scaled(scale);
    // Whatever lies wholly outside a scroll view's window is not drawn (its children may
    // still reach in, so they are walked).
    if (!clipped || Overlaps(screenRect, clip))
        out.push_back({&o, screenRect, scale, layer, clip, clipped});
    Rect childClip = clip;
    bool childClipped = clipped;
    if (Widget::ClipperOn(o)) {
        childClip = clipped ? Intersect(clip, screenRect) : screenRect;
        childClipped = true;
    }
    const Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        Walk(t.GetChild(i)->gameObject(), rect, scale, layer, out, childClip, childClipped);
}

}  // namespace ui_layout_detail

// Every object under an active canvas, in drawing order (back to front). `canvases` is
// scratch the caller keeps from frame to frame, so a frame allocates nothing once both lists
// have grown to size.
inline void CollectUiDrawOrder(World& world, std::vector<UiDrawItem>& out,
                               std::vector<Canvas*>& canvases) {
    out.clear();
    canvases.clear();
    world.FindObjectsOfType<Canvas>(canvases);  // creation order
    std::erase_if(canvases, [](const Canvas* c) {
        return !c->isActiveAndEnabled() || &c->rootCanvas() != c;
    });
    // Lowest sortingOrder first, creation order among equals. An insertion sort: stable like
    // the raycaster's order, without the buffer std::stable_sort takes, and canvases are few.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t k = i;
             k > 0 && canvases[k - 1]->sortingOrder() > canvases[k]->sortingOrder(); --k)
            std::swap(canvases[k - 1], canvases[k]);
    for (std::size_t i = 0; i < canvases.size(); ++i)
        ui_layout_detail::Walk(canvases[i]->gameObject(), Rect{}, 1.0f, i, out);
}

inline void CollectUiDrawOrder(World& world, std::vector<UiDrawItem>& out) {
    std::vector<Canvas*> canvases;
    CollectUiDrawOrder(world, out, canvases);
}

// Row `index` of an open drop-down's list of `count` options, in screen pixels: rows as tall
// as the closed box, first option on top, hanging below the box, or standing above it when
// the list would run off the bottom of the screen. The window hit-tests the open list with
// the same rects.
inline Rect DropdownRowRect(const Rect& box, std::size_t index, std::size_t count) {
    const float h = box.height();
    const float listHeight = h * static_cast<float>(count);
    const float top = box.min.y - listHeight >= 0.0f ? box.min.y : box.max.y + listHeight;
    const float rowTop = top - h * static_cast<float>(index);
    return {{box.min.x, rowTop - h}, {box.max.x, rowTop}};
}

// --- sprites -------------------------------------------------------------------------------

// Where a UI quad samples a sprite: texture coordinates of its bottom-left and top-right
// corners.
struct SpriteUv {
    Vec2 bottomLeft;
    Vec2 topRight;
    friend bool operator==(const SpriteUv&, const SpriteUv&) = default;
};

// The texture coordinates of a sprite's rect (texture pixels, y counted from the image's top
// row) in a texture of `textureSize` pixels uploaded top row first, so v = 0 is the image's
// top. UI space runs bottom-up: the quad's bottom edge takes the rect's lower row, y + height.
// A rect reaching past the texture is cut to it.
inline SpriteUv SpriteUvOf(const Rect& rect, Vec2 textureSize) {
    if (textureSize.x <= 0.0f || textureSize.y <= 0.0f) return {};
    const auto u = [&](float x) { return std::clamp(x / textureSize.x, 0.0f, 1.0f); };
    const auto v = [&](float y) { return std::clamp(y / textureSize.y, 0.0f, 1.0f); };
    return {{u(rect.min.x), v(rect.max.y)}, {u(rect.max.x), v(rect.min.y)}};
}

// --- text ----------------------------------------------------------------------------------

// Next code point of UTF-8 text from `i` (advanced past it); U+FFFD for a broken sequence.
inline char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07u;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

// One laid-out line: bytes [begin, end) of the text and its width.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

// Splits text into lines at '\n' and, when maxWidth > 0, also before a word that would run
// past maxWidth (a single word wider than that keeps its own line). `advance(char32_t)` gives a
// code point's advance in the same units as maxWidth. Spaces a line was broken at are dropped.
// The lines replace what `lines` held (its storage is reused).
template <class Advance>
void LayoutLines(std::string_view text, const Advance& advance, float maxWidth,
                 std::vector<TextLine>& lines) {
    lines.clear();
    TextLine line;
    std::size_t i = 0;
    // The last space on the current line: where to break, and the width up to it.
    std::size_t breakAt = std::string_view::npos;
    float widthAtBreak = 0.0f;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        if (cp == U'\n') {
            line.end = start;
            lines.push_back(line);
            line = {i, i, 0.0f};
            breakAt = std::string_view::npos;
            continue;
        }
        const float w = advance(cp);
        if (maxWidth > 0.0f && cp != U' ' && line.width + w > maxWidth &&
            breakAt != std::string_view::npos) {
            // Break at the last space: the word so far moves to the next line.
            lines.push_back({line.begin, breakAt, widthAtBreak});
            std::size_t wordBegin = breakAt;
            while (wordBegin < start && text[wordBegin] == ' ') ++wordBegin;
            float carried = 0.0f;
            for (std::size_t k = wordBegin; k < start;) carried += advance(NextCodePoint(text, k));
            line = {wordBegin, start, carried};
            breakAt = std::string_view::npos;
        }
        if (cp == U' ') {
            breakAt = start;
            widthAtBreak = line.width;
        }
        line.width += w;
        line.end = i;
    }
    line.end = text.size();
    lines.push_back(line);
}

template <class Advance>
std::vector<TextLine> LayoutLines(std::string_view text, const Advance& advance,
                                  float maxWidth = 0.0f) {
    std::vector<TextLine> lines;
    LayoutLines(text, advance, maxWidth, lines);
    return lines;
}

// Vertical font metrics in pixels at the size drawn (descent is negative, as fonts give it).
struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    float lineHeight() const { return ascent - descent + lineGap; }
};

// Where line `index` of `count` (of width `width`) starts: the pen position on its baseline,
// in screen pixels with y up. Lines run downwards; the block of lines is placed in `rect`
// by the alignment, vertically by its ink extent (first ascent to last descent).
inline Vec2 LineOrigin(const Rect& rect, float width, std::size_t index, std::size_t count,
                       const FontMetrics& m, TextAlignment alignment) {
    const int a = static_cast<int>(alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    const float blockHeight =
        static_cast<float>(count > 0 ? count - 1 : 0) * m.lineHeight() + (m.ascent - m.descent);
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.min.y + blockHeight;
    float x = rect.min.x;
    if (column == 1) x = rect.center().x - width * 0.5f;
    if (column == 2) x = rect.max.x - width;
    return {x, top - m.ascent - static_cast<float>(index) * m.lineHeight()};
}

}  // namespace engine
