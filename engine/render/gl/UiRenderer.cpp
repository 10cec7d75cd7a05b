#include "engine/render/gl/UiRenderer.h"

#include "engine/render/gl/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>

#include <epoxy/gl.h>

#include "engine/render/gl/Stb.h"

#include "engine/input/Pointer.h"
#include "engine/render/AdOverlay.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// --- palette -------------------------------------------------------------------------------
constexpr Color BUTTON_FACE{1.00f, 0.58f, 0.16f, 1.0f};  // warm orange
constexpr Color ACCENT{0.22f, 0.82f, 0.46f, 1.0f};       // fresh green: fills, checks
constexpr Color TRACK{0.10f, 0.12f, 0.25f, 0.35f};       // sunk tracks
constexpr Color PANEL{1.0f, 1.0f, 1.0f, 1.0f};           // boxes and lists
constexpr Color PANEL_EDGE{0.80f, 0.84f, 0.93f, 1.0f};
constexpr Color INK{0.20f, 0.22f, 0.36f, 1.0f};  // text on light panels
constexpr Color HIGHLIGHT_ROW{0.80f, 0.91f, 1.00f, 1.0f};
constexpr Color SHADOW{0.05f, 0.05f, 0.18f, 0.30f};
constexpr Color BACKDROP{0.02f, 0.02f, 0.06f, 0.78f};  // behind a full-screen ad
constexpr Color AD_BADGE{1.00f, 0.80f, 0.20f, 1.0f};
constexpr Color ACCENT_INK{0.10f, 0.55f, 0.28f, 1.0f};  // green text on light panels

constexpr int ATLAS_SIZE = 1024;
constexpr int FIRST_CHAR = 32;
constexpr int CHAR_COUNT = 95;  // printable ASCII
constexpr std::array<float, 3> BAKED_HEIGHTS{24.0f, 48.0f, 96.0f};

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
Color Greyed(Color c) {
    // A light, slightly cool grey that keeps a hint of the colour: clearly "not now".
    const float grey = 0.55f + 0.3f * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    return Lerp(c, Color{grey, grey, grey * 1.04f, c.a}, 0.8f);
}
bool IsLight(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f;
}

Rect Offset(const Rect& r, Vec2 d) {
    return {r.min + d, r.max + d};
}
Rect Inset(const Rect& r, float x, float y) {
    return {r.min + Vec2(x, y), r.max - Vec2(x, y)};
}

template <class T>
T* Live(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vLocal = aLocal;
    vHalf = aHalf;
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
}
)";

// params: x radius, y edge softness, z stroke width (0: filled), w mode
// (0 rounded box, 1 text, 2 stroke between -half and +half, 3 sprite).
// Sprite textures are premultiplied (clean filtering at their edges); the blending is not, so
// the colour is divided back out.
const char* FRAGMENT_SHADER = R"(#version 330 core
in vec2 vLocal;
in vec2 vHalf;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
out vec4 fragColor;
float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h);
}
void main() {
    if (vParams.w > 2.5) {
        vec4 texel = texture(uSprite, vUv);
        fragColor = vec4(texel.rgb / max(texel.a, 1e-4) * vColor.rgb, texel.a * vColor.a);
        if (fragColor.a <= 0.002) discard;
        return;
    }
    float alpha;
    if (vParams.w > 1.5) {
        float d = segment(vLocal, -vHalf, vHalf) - vParams.x;
        alpha = 1.0 - smoothstep(-vParams.y, vParams.y, d);
    } else if (vParams.w > 0.5) {
        alpha = texture(uAtlas, vUv).r;
    } else {
        float d = roundBox(vLocal, vHalf, vParams.x);
        if (vParams.z > 0.0) d = abs(d + vParams.z * 0.5) - vParams.z * 0.5;
        alpha = 1.0 - smoothstep(-vParams.y, vParams.y, d);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace

struct UiRenderer::Font {
    struct Bake {
        float pixelHeight = 0.0f;
        int row = 0;  // first atlas row
        std::array<stbtt_bakedchar, CHAR_COUNT> chars{};
        FontMetrics metrics;  // at pixelHeight
    };
    std::vector<unsigned char> data;
    std::array<Bake, BAKED_HEIGHTS.size()> bakes;

    // The smallest bake at least as big as asked (so glyphs are only ever scaled down), and
    // the scale from it to the asked height.
    const Bake& Pick(float pixelHeight, float& scale) const {
        const Bake* pick = &bakes.back();
        for (const Bake& b : bakes) {
            if (b.pixelHeight >= pixelHeight) {
                pick = &b;
                break;
            }
        }
        scale = pixelHeight / pick->pixelHeight;
        return *pick;
    }
    static const stbtt_bakedchar& Glyph(const Bake& b, char32_t cp) {
        const char32_t index =
            cp >= FIRST_CHAR && cp < FIRST_CHAR + CHAR_COUNT ? cp - FIRST_CHAR : U'?' - FIRST_CHAR;
        return b.chars[index];
    }
};

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

bool UiRenderer::Init(const std::string& fontPath, std::string& error) {
    auto font = std::make_unique<Font>();
    {
        std::ifstream in(fontPath, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size <= 0) {
            error = "cannot open the UI font '" + fontPath + "'";
            return false;
        }
        font->data.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(font->data.data()), size)) {
            error = "cannot read the UI font '" + fontPath + "'";
            return false;
        }
    }
    stbtt_fontinfo info;
    if (font->data.empty() || !stbtt_InitFont(&info, font->data.data(),
                                              stbtt_GetFontOffsetForIndex(font->data.data(), 0))) {
        error = "'" + fontPath + "' is not a TrueType font";
        return false;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);

    std::vector<unsigned char> pixels(static_cast<std::size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
    int row = 0;
    for (std::size_t i = 0; i < BAKED_HEIGHTS.size(); ++i) {
        Font::Bake& bake = font->bakes[i];
        bake.pixelHeight = BAKED_HEIGHTS[i];
        bake.row = row;
        const int used = stbtt_BakeFontBitmap(
            font->data.data(), 0, bake.pixelHeight,
            pixels.data() + static_cast<std::size_t>(row) * ATLAS_SIZE, ATLAS_SIZE,
            ATLAS_SIZE - row, FIRST_CHAR, CHAR_COUNT, bake.chars.data());
        if (used <= 0) {
            error = "the UI font does not fit its atlas";
            return false;
        }
        row += used + 1;
        const float k = stbtt_ScaleForPixelHeight(&info, bake.pixelHeight);
        bake.metrics = {static_cast<float>(ascent) * k, static_cast<float>(descent) * k,
                        static_cast<float>(lineGap) * k};
    }

    const GLuint program = gl::LinkProgram(VERTEX_SHADER, FRAGMENT_SHADER, "UI", error);
    if (!program) return false;
    program_ = program;
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    atlasLocation_ = glGetUniformLocation(program_, "uAtlas");
    spriteLocation_ = glGetUniformLocation(program_, "uSprite");

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, lx));
    attribute(2, 2, offsetof(Vertex, hx));
    attribute(3, 2, offsetof(Vertex, u));
    attribute(4, 4, offsetof(Vertex, r));
    attribute(5, 4, offsetof(Vertex, radius));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    font_ = std::move(font);
    return true;
}

// --- shapes --------------------------------------------------------------------------------

// Two opposite corners make a quad of two triangles; every other field is interpolated
// between them (bottom-left and top-right), which is what the shapes need.
void UiRenderer::PushQuad(const Vertex& c0, const Vertex& c1) {
    Vertex c01 = c0;  // bottom-right
    c01.x = c1.x;
    c01.lx = c1.lx;
    c01.u = c1.u;
    Vertex c10 = c0;  // top-left
    c10.y = c1.y;
    c10.ly = c1.ly;
    c10.v = c1.v;
    vertices_.insert(vertices_.end(), {c0, c01, c1, c0, c1, c10});
}

void UiRenderer::RoundRect(const Rect& r, float radius, Color c, float soft, float stroke) {
    if (c.a <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return;
    const Vec2 centre = r.center();
    const Vec2 half = r.size() * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vec2 pad(soft + 1.0f);
    Vertex v0{};
    v0.x = centre.x - half.x - pad.x;
    v0.y = centre.y - half.y - pad.y;
    v0.lx = -half.x - pad.x;
    v0.ly = -half.y - pad.y;
    v0.hx = half.x;
    v0.hy = half.y;
    v0.r = c.r;
    v0.g = c.g;
    v0.b = c.b;
    v0.a = c.a;
    v0.radius = radius;
    v0.soft = soft;
    v0.stroke = stroke;
    v0.mode = 0.0f;
    Vertex v1 = v0;
    v1.x = centre.x + half.x + pad.x;
    v1.y = centre.y + half.y + pad.y;
    v1.lx = half.x + pad.x;
    v1.ly = half.y + pad.y;
    PushQuad(v0, v1);
}

void UiRenderer::Circle(Vec2 centre, float radius, Color c, float soft, float stroke) {
    RoundRect({centre - Vec2(radius), centre + Vec2(radius)}, radius, c, soft, stroke);
}

void UiRenderer::Shadow(const Rect& r, float radius, float blur, Color c) {
    // The blur straddles the edge: shrink by half of it so the shadow's weight sits under the
    // shape.
    RoundRect(Inset(r, blur * 0.35f, blur * 0.35f), radius, c, blur);
}

void UiRenderer::Stroke(Vec2 from, Vec2 to, float width, Color c) {
    if (c.a <= 0.0f) return;
    const Vec2 centre = (from + to) * 0.5f;
    const Vec2 half = (to - from) * 0.5f;
    const float soft = 0.75f;
    const Vec2 extent = Vec2(std::abs(half.x), std::abs(half.y)) + Vec2(width * 0.5f + soft + 1.0f);
    Vertex v0{};
    v0.x = centre.x - extent.x;
    v0.y = centre.y - extent.y;
    v0.lx = -extent.x;
    v0.ly = -extent.y;
    v0.hx = half.x;
    v0.hy = half.y;
    v0.r = c.r;
    v0.g = c.g;
    v0.b = c.b;
    v0.a = c.a;
    v0.radius = width * 0.5f;
    v0.soft = soft;
    v0.mode = 2.0f;
    Vertex v1 = v0;
    v1.x = centre.x + extent.x;
    v1.y = centre.y + extent.y;
    v1.lx = extent.x;
    v1.ly = extent.y;
    PushQuad(v0, v1);
}

void UiRenderer::SpriteQuad(const Rect& r, const Sprite& sprite,
                            const SpriteTextures::Texture& texture, Color c) {
    if (c.a <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return;
    if (batches_.back().texture == 0)
        batches_.back().texture = texture.id;  // nothing drawn so far needed a sprite texture
    else if (batches_.back().texture != texture.id)
        batches_.push_back({texture.id, vertices_.size()});
    const SpriteUv uv = SpriteUvOf(sprite.rect(), texture.size);
    Vertex v0{};
    v0.x = r.min.x;
    v0.y = r.min.y;
    v0.u = uv.bottomLeft.x;
    v0.v = uv.bottomLeft.y;
    v0.r = c.r;
    v0.g = c.g;
    v0.b = c.b;
    v0.a = c.a;
    v0.mode = 3.0f;
    Vertex v1 = v0;
    v1.x = r.max.x;
    v1.y = r.max.y;
    v1.u = uv.topRight.x;
    v1.v = uv.topRight.y;
    PushQuad(v0, v1);
}

// --- text ----------------------------------------------------------------------------------

float UiRenderer::MeasureText(std::string_view text, float pixelHeight) const {
    if (!font_) return 0.0f;
    float scale = 1.0f;
    const Font::Bake& bake = font_->Pick(pixelHeight, scale);
    float widest = 0.0f;
    std::vector<TextLine> lines;
    LayoutLines(
        text, [&](char32_t cp) { return Font::Glyph(bake, cp).xadvance * scale; }, 0.0f, lines);
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    return widest;
}

void UiRenderer::Glyphs(std::string_view text, Vec2 pen, float pixelHeight, Color c) {
    float scale = 1.0f;
    const Font::Bake& bake = font_->Pick(pixelHeight, scale);
    const float texel = 1.0f / static_cast<float>(ATLAS_SIZE);
    // Glyph edges on whole pixels keep small text crisp.
    pen.y = std::round(pen.y);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        const stbtt_bakedchar& g = Font::Glyph(bake, cp);
        if (cp != U' ' && g.x1 > g.x0) {
            const float left = std::round(pen.x + g.xoff * scale);
            const float top = pen.y - g.yoff * scale;
            Vertex v0{};
            v0.x = left;
            v0.y = top - static_cast<float>(g.y1 - g.y0) * scale;
            v0.u = static_cast<float>(g.x0) * texel;
            v0.v = static_cast<float>(g.y1 + bake.row) * texel;
            v0.r = c.r;
            v0.g = c.g;
            v0.b = c.b;
            v0.a = c.a;
            v0.mode = 1.0f;
            Vertex v1 = v0;
            v1.x = left + static_cast<float>(g.x1 - g.x0) * scale;
            v1.y = top;
            v1.u = static_cast<float>(g.x1) * texel;
            v1.v = static_cast<float>(g.y0 + bake.row) * texel;
            PushQuad(v0, v1);
        }
        pen.x += g.xadvance * scale;
    }
}

void UiRenderer::Label(std::string_view text, const Rect& rect, float pixelHeight, Color c,
                       TextAlignment alignment, bool wrap, bool shadow) {
    if (text.empty() || c.a <= 0.0f || pixelHeight < 1.0f) return;
    float scale = 1.0f;
    const Font::Bake& bake = font_->Pick(pixelHeight, scale);
    const FontMetrics m{bake.metrics.ascent * scale, bake.metrics.descent * scale,
                        bake.metrics.lineGap * scale};
    LayoutLines(
        text, [&](char32_t cp) { return Font::Glyph(bake, cp).xadvance * scale; },
        wrap ? rect.width() : 0.0f, lines_);
    const Vec2 drop(0.0f, -std::max(1.0f, pixelHeight * 0.06f));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view part = text.substr(lines_[i].begin, lines_[i].end - lines_[i].begin);
        const Vec2 pen = LineOrigin(rect, lines_[i].width, i, lines_.size(), m, alignment);
        if (shadow) Glyphs(part, pen + drop, pixelHeight, WithAlpha(SHADOW, c.a * 1.3f));
        Glyphs(part, pen, pixelHeight, c);
    }
}

// --- widgets -------------------------------------------------------------------------------

// A chunky candy button: a soft shadow, a darker lip below the face and a sheen on its top
// half. Pressed, the face sinks onto the lip (the caller moves the labels with it).
void UiRenderer::DrawButton(const Rect& r, Color face, bool pressed, bool interactable, float s) {
    if (!interactable) face = Greyed(face);
    const float radius = std::min(std::min(r.width(), r.height()) * 0.5f, 26.0f * s);
    const float lip = std::min(8.0f * s, r.height() * 0.12f);
    const float sink = pressed ? lip * 0.75f : 0.0f;
    const float a = face.a;
    Shadow(Offset(r, {0.0f, -lip - (pressed ? 2.0f : 6.0f) * s}), radius,
           (pressed ? 8.0f : 14.0f) * s, WithAlpha(SHADOW, a));
    RoundRect(Offset(r, {0.0f, -lip}), radius, Scaled(face, 0.68f));
    const Rect top = Offset(r, {0.0f, -sink});
    RoundRect(top, radius, pressed ? Scaled(face, 0.84f) : face);
    const Rect sheen{{top.min.x + radius * 0.45f, top.center().y + top.height() * 0.06f},
                     {top.max.x - radius * 0.45f, top.max.y - top.height() * 0.1f}};
    RoundRect(sheen, radius * 0.6f, {1.0f, 1.0f, 1.0f, 0.20f * a}, 2.0f * s);
}

void UiRenderer::DrawDropdownList(const Rect& box, float s, const std::vector<std::string>& options,
                                  int chosen) {
    if (options.empty()) return;
    const std::size_t n = options.size();
    const Rect first = DropdownRowRect(box, 0, n);
    const Rect last = DropdownRowRect(box, n - 1, n);
    const Rect panel{last.min, first.max};
    const float radius = std::min(18.0f * s, box.height() * 0.4f);
    Shadow(Offset(panel, {0.0f, -6.0f * s}), radius, 16.0f * s, SHADOW);
    RoundRect(panel, radius, PANEL);
    for (std::size_t i = 0; i < n; ++i) {
        const Rect row = DropdownRowRect(box, i, n);
        if (static_cast<int>(i) == chosen)
            RoundRect(Inset(row, 6.0f * s, 4.0f * s), radius * 0.7f, HIGHLIGHT_ROW);
        if (i > 0)
            RoundRect(
                {{row.min.x + 14.0f * s, row.max.y - 1.0f * s}, {row.max.x - 14.0f * s, row.max.y}},
                0.0f, PANEL_EDGE, 0.5f);
        Label(options[i], Inset(row, 24.0f * s, 0.0f), box.height() * 0.42f, INK,
              TextAlignment::MiddleLeft, false, false);
    }
    RoundRect(panel, radius, PANEL_EDGE, 0.75f, 2.0f * s);
}

void UiRenderer::DrawItem(const UiDrawItem& item, Vec2 offset) {
    const GameObject& o = *item.object;
    const float s = item.scale;
    const Rect r = Offset(item.screenRect, offset);
    const Image* image = Live<Image>(o);
    const Color imageColor = image ? image->color() : Color{};

    if (const Button* button = Live<Button>(o)) {
        const Pointer& pointer = item.object->world().Service<Pointer>();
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
        const Vec2 tip{r.max.x - r.height() * 0.45f, r.center().y - arrow * 0.5f};
        Stroke(tip + Vec2(-arrow, arrow), tip, 3.5f * s, ink);
        Stroke(tip, tip + Vec2(arrow, arrow), 3.5f * s, ink);
        // The caption read in place: captionText() would copy it every frame.
        const std::vector<std::string>& options = dropdown->options();
        const std::string_view caption =
            options.empty()
                ? std::string_view()
                : std::string_view(options[static_cast<std::size_t>(dropdown->value())]);
        Label(caption, {{r.min.x + 24.0f * s, r.min.y}, {tip.x - arrow - 8.0f * s, r.max.y}},
              r.height() * 0.42f, ink, TextAlignment::MiddleLeft, false, false);
    } else if (image) {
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
        const float trackHalf = std::max(h * 0.16f, 3.0f * s);
        const float cy = r.center().y;
        const float t = slider->normalizedValue();
        const float x = r.min.x + t * r.width();
        const Color fill = slider->interactable() ? ACCENT : Greyed(ACCENT);
        RoundRect({{r.min.x, cy - trackHalf}, {r.max.x, cy + trackHalf}}, trackHalf, TRACK);
        if (t > 0.0f) RoundRect({{r.min.x, cy - trackHalf}, {x, cy + trackHalf}}, trackHalf, fill);
        const float knob = std::max(h * 0.45f, trackHalf * 1.6f);
        Shadow({{x - knob, cy - knob - 3.0f * s}, {x + knob, cy + knob - 3.0f * s}}, knob, 8.0f * s,
               SHADOW);
        Circle({x, cy}, knob, PANEL);
        Circle({x, cy}, knob * 0.42f, fill);
    }

    if (const Toggle* toggle = Live<Toggle>(o)) {
        const float side = std::min(r.width(), r.height());
        const Rect box{{r.min.x, r.center().y - side * 0.5f},
                       {r.min.x + side, r.center().y + side * 0.5f}};
        const float radius = side * 0.24f;
        const Color on = toggle->interactable() ? ACCENT : Greyed(ACCENT);
        Shadow(Offset(box, {0.0f, -3.0f * s}), radius, 8.0f * s, SHADOW);
        if (toggle->isOn()) {
            RoundRect(box, radius, on);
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
        const Vec2 at = c + stick->Direction() * radius;
        Shadow({at - Vec2(knob, knob + 4.0f * s), at + Vec2(knob, knob - 4.0f * s)}, knob,
               10.0f * s, SHADOW);
        Circle(at, knob, stick->isHeld() ? PANEL : Color{0.95f, 0.96f, 1.0f, 0.92f});
        Circle(at, knob * 0.55f, {0.85f, 0.88f, 0.98f, 1.0f}, 1.5f);
    }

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
    if (ad.progress() > 0.0f)
        RoundRect({bar.min, {bar.min.x + bar.width() * ad.progress(), bar.max.y}}, barRadius,
                  ACCENT);

    const Vec2 c = l.closeButton.center();
    const float r = l.closeButton.width() * 0.5f;
    if (ad.canClose()) {
        Circle(c, r, INK);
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

// --- frame ---------------------------------------------------------------------------------

void UiRenderer::Draw(World& world, int width, int height, const AdOverlay* overlay) {
    lastDrawCalls_ = 0;
    if (!font_ || width <= 0 || height <= 0) return;
    const Pointer& pointer = world.Service<Pointer>();
    screen_ = world.Service<Screen>().size();
    if (screen_.x <= 0.0f || screen_.y <= 0.0f)
        screen_ = {static_cast<float>(width), static_cast<float>(height)};

    CollectUiDrawOrder(world, items_, canvases_);
    vertices_.clear();
    batches_.clear();
    batches_.push_back({0, 0});

    // The button held down sinks, and everything on it (its label, its icon) with it.
    const GameObject* sunk = nullptr;
    Vec2 sink(0.0f);
    if (const Button* held = dynamic_cast<const Button*>(pointer.pressTarget().Get());
        held && pointer.isHeld() && held->IsInteractable() &&
        held->screenRect().Contains(pointer.position())) {
        sunk = &held->gameObject();
    }
    const auto onSunk = [&](const GameObject& o) {
        if (!sunk) return false;
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (&t->gameObject() == sunk) return true;
        return false;
    };

    // Open drop-down lists go over everything else on their canvas.
    const auto flushLists = [&] {
        for (const OpenList& l : openLists_)
            DrawDropdownList(l.box, l.scale, l.dropdown->options(), l.dropdown->value());
        openLists_.clear();
    };
    std::size_t layer = 0;
    for (const UiDrawItem& item : items_) {
        if (item.layer != layer) {
            flushLists();
            layer = item.layer;
        }
        if (item.object == sunk)
            sink = {0.0f, -std::min(8.0f * item.scale, item.screenRect.height() * 0.12f) * 0.75f};
        const bool moved = onSunk(*item.object);
        // The sunk button draws its own face lowered; only what lies on it is moved here.
        DrawItem(item, moved && item.object != sunk ? sink : Vec2(0.0f));
        if (const Dropdown* d = Live<Dropdown>(*item.object); d && d->expanded())
            openLists_.push_back({item.screenRect, item.scale, d});
    }
    flushLists();
    if (overlay && overlay->active()) DrawAdOverlay(*overlay);
    if (vertices_.empty()) return;

    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    glUseProgram(program_);
    glUniform2f(screenLocation_, screen_.x, screen_.y);
    glUniform1i(atlasLocation_, 0);
    glUniform1i(spriteLocation_, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE1);
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        const std::size_t end = i + 1 < batches_.size() ? batches_[i + 1].first : vertices_.size();
        glBindTexture(GL_TEXTURE_2D, batches_[i].texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches_[i].first),
                     static_cast<GLsizei>(end - batches_[i].first));
        ++lastDrawCalls_;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace engine
