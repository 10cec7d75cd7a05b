// UiRenderer's font, shapes, text and frame; what each widget is drawn as is in UiWidgets.cpp.
#include "engine/render/gl/UiRenderer.h"

#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlVertexLayout.h"
#include "engine/render/gl/UiInternal.h"
#include "engine/render/gl/UiShaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>

#include <epoxy/gl.h>

#include "engine/render/gl/Stb.h"

#include "engine/input/Pointer.h"
#include "engine/render/AdOverlay.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

constexpr int ATLAS_SIZE = 1024;
constexpr int FIRST_CHAR = 32;
// Codes 32 to 126. Glyph shows every other code point as '?'.
constexpr int CHAR_COUNT = 95;  // printable ASCII
// Must stay in ascending order, because Pick takes the first height that is big enough and falls
// back on the last. All three bakes share one atlas, so larger or additional heights can make Init
// fail.
constexpr std::array<float, 3> BAKED_HEIGHTS{24.0f, 48.0f, 96.0f};

}  // namespace

// The font baked at several heights into one atlas. MeasureText, Label and Glyphs each choose a
// bake through Pick and multiply its numbers by the returned scale, so measured and drawn widths
// agree.
struct UiRenderer::Font {
    struct Bake {
        float pixelHeight = 0.0f;
        // The baked y0 and y1 of a glyph count from this row, so Glyphs adds it to find the glyph
        // in the shared atlas.
        int row = 0;  // first atlas row
        std::array<stbtt_bakedchar, CHAR_COUNT> chars{};
        FontMetrics metrics;  // at pixelHeight
    };
    std::vector<unsigned char> data;
    std::array<Bake, BAKED_HEIGHTS.size()> bakes;

    // The smallest bake at least as big as asked (so glyphs are only ever scaled down), and
    // the scale from it to the asked height.
    const Bake& Pick(float pixelHeight, float& scale) const {
        // Asked for 30, this takes the 48 bake with scale 0.625. Above 96 no bake is tall enough,
        // so the last one stays picked: 120 gives scale 1.25.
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
        // 'A' (65) gives index 33. A newline, an accented letter or U+FFFD gives 31, the '?', so
        // the index stays inside the array.
        const char32_t index =
            cp >= FIRST_CHAR && cp < FIRST_CHAR + CHAR_COUNT ? cp - FIRST_CHAR : U'?' - FIRST_CHAR;
        return b.chars[index];
    }
};

UiRenderer::UiRenderer() = default;

// Needs the GL context current if Init got as far as creating GL objects. Names still at zero are
// skipped.
UiRenderer::~UiRenderer() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

// Reads and bakes the font in memory first and creates GL objects only once that has worked. On
// false, `error` says why and font_ is not set, which makes Prepare build an empty frame and
// MeasureText return 0. Needs the GL context current.
bool UiRenderer::Init(const std::string& fontPath, std::string& error) {
    auto font = std::make_unique<Font>();
    {
        // Opened at the end so that tellg gives the file's size. A file that cannot be opened
        // counts as -1, so the check below refuses it together with an empty one.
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
        // Each bake gets the rows left under the previous one. The result is the number of rows
        // used, or zero or less when not every character fitted. The extra row added below keeps
        // linear filtering from blending neighbouring bakes.
        const int used = stbtt_BakeFontBitmap(
            font->data.data(), 0, bake.pixelHeight,
            pixels.data() + static_cast<std::size_t>(row) * ATLAS_SIZE, ATLAS_SIZE,
            ATLAS_SIZE - row, FIRST_CHAR, CHAR_COUNT, bake.chars.data());
        if (used <= 0) {
            error = "the UI font does not fit its atlas";
            return false;
        }
        row += used + 1;
        // The scale maps ascent minus descent to the pixel height, so at 48 those two metrics span
        // 48 pixels. It is the scale the glyphs were baked with, which keeps line placement in
        // step with them.
        const float k = stbtt_ScaleForPixelHeight(&info, bake.pixelHeight);
        bake.metrics = {static_cast<float>(ascent) * k, static_cast<float>(descent) * k,
                        static_cast<float>(lineGap) * k};
    }

    const GLuint program =
        gl::LinkProgram(ui_shaders::VERTEX_SHADER, ui_shaders::FRAGMENT_SHADER, "UI", error);
    if (!program) return false;
    program_ = program;
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    atlasLocation_ = glGetUniformLocation(program_, "uAtlas");
    spriteLocation_ = glGetUniformLocation(program_, "uSprite");

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // The pixels are single bytes in tightly packed rows. Unpack alignment is context-wide state,
    // so the caller's value is put back after the upload.
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    // Needed because the default minifying filter expects mipmaps; with only level 0 uploaded the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Each attribute starts at the named field and takes the floats that follow it, so the field
    // order in Vertex and these locations must match the vertex shader. A field put between x and
    // y, for example, would be read as the y position.
    gl::FloatAttribute(0, 2, sizeof(Vertex), offsetof(Vertex, x));
    gl::FloatAttribute(1, 2, sizeof(Vertex), offsetof(Vertex, lx));
    gl::FloatAttribute(2, 2, sizeof(Vertex), offsetof(Vertex, hx));
    gl::FloatAttribute(3, 2, sizeof(Vertex), offsetof(Vertex, u));
    gl::FloatAttribute(4, 4, sizeof(Vertex), offsetof(Vertex, r));
    gl::FloatAttribute(5, 4, sizeof(Vertex), offsetof(Vertex, radius));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Set last, since a font_ that is present tells the other methods that everything above
    // succeeded.
    font_ = std::move(font);
    return true;
}

// --- shapes --------------------------------------------------------------------------------

// Two opposite corners make a quad of two triangles; every other field is interpolated
// between them (bottom-left and top-right), which is what the shapes need.
void UiRenderer::PushQuad(const Vertex& c0, const Vertex& c1) {
    // Corners (10, 20) and (30, 50) give (30, 20) here and (10, 50) below. Only position, local
    // position and uv are mixed; the other fields are copied from c0, so callers must give both
    // corners the same colour, half size, radius and mode.
    Vertex c01 = c0;  // bottom-right
    c01.x = c1.x;
    c01.lx = c1.lx;
    c01.u = c1.u;
    Vertex c10 = c0;  // top-left
    c10.y = c1.y;
    c10.ly = c1.ly;
    c10.v = c1.v;
    // Six vertices per quad, so a triangle starts at every third index. ChangedBox relies on that.
    vertices_.insert(vertices_.end(), {c0, c01, c1, c0, c1, c10});
}

void UiRenderer::RoundRect(const Rect& r, float radius, Color c, float soft, float stroke) {
    // Shapes that cannot be seen add no vertices. The size check also keeps the upper bound of the
    // clamp below from going negative.
    if (c.a <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return;
    const Vec2 centre = r.center();
    const Vec2 half = r.size() * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The quad reaches past the shape to leave room for its soft edge, plus one unit. A 100 x 40
    // box with softness 4 gets a pad of 5: lx runs from -55 to 55 and ly from -25 to 25, while hx
    // and hy stay 50 and 20.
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
    // The mode tells the shader what kind of quad this is: 0 a rounded box, 1 a glyph, 2 a stroke,
    // 3 a sprite.
    v0.mode = 0.0f;
    Vertex v1 = v0;
    v1.x = centre.x + half.x + pad.x;
    v1.y = centre.y + half.y + pad.y;
    v1.lx = half.x + pad.x;
    v1.ly = half.y + pad.y;
    PushQuad(v0, v1);
}

// A square whose corner radius is half its side has no straight edge left, so the box code draws
// the circle.
void UiRenderer::Circle(Vec2 centre, float radius, Color c, float soft, float stroke) {
    RoundRect({centre - Vec2(radius), centre + Vec2(radius)}, radius, c, soft, stroke);
}

// A blur of 10 pulls each side in by 3.5, and the quad then reaches 11 beyond that, 7.5 past the
// original edge. A rectangle too small to survive the inset gets no shadow, because RoundRect
// drops it.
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
    // The extent takes absolute values so the quad has a positive size whichever way the line
    // runs, while hx and hy keep their signs and so the direction. From (0, 0) to (40, 0) at width
    // 6 the extent is (24.75, 4.75).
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
    // One batch draws with one sprite texture. Shapes and glyphs do not need it, so they join
    // whatever batch is open, and a batch without a texture can still adopt one. Only a different
    // texture starts a new batch, which inherits the clip in force.
    if (batches_.back().texture == 0)
        batches_.back().texture = texture.id;  // nothing drawn so far needed a sprite texture
    else if (batches_.back().texture != texture.id)
        batches_.push_back(
            {texture.id, vertices_.size(), batches_.back().clip, batches_.back().clipped});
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
    // The width of the widest line, broken only at '\n' because the maximum width passed is 0.
    // Without a font, or for empty text, the result is 0.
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

// Draws one line from a pen position on the baseline. Needs font_ set, and text already split into
// lines, since a '\n' reaching this loop would be drawn as '?'.
void UiRenderer::Glyphs(std::string_view text, Vec2 pen, float pixelHeight, Color c) {
    float scale = 1.0f;
    const Font::Bake& bake = font_->Pick(pixelHeight, scale);
    const float texel = 1.0f / static_cast<float>(ATLAS_SIZE);
    // Glyph edges on whole pixels keep small text crisp.
    pen.y = std::round(pen.y);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        const stbtt_bakedchar& g = Font::Glyph(bake, cp);
        // A space or a glyph without width adds no quad but still moves the pen.
        if (cp != U' ' && g.x1 > g.x0) {
            // Only the drawn edge is rounded; the pen keeps its fraction, so errors do not add up.
            // With an advance of 7.4 and no offset, glyphs land at 0, 7, 15 and 22.
            const float left = std::round(pen.x + g.xoff * scale);
            // yoff counts downwards from the baseline and the screen counts upwards, hence the
            // minus: a yoff of -20 at scale 0.5 puts the top 10 above the pen.
            const float top = pen.y - g.yoff * scale;
            Vertex v0{};
            v0.x = left;
            v0.y = top - static_cast<float>(g.y1 - g.y0) * scale;
            v0.u = static_cast<float>(g.x0) * texel;
            // y1 is the glyph's lower row in the atlas, so it belongs to the quad's bottom edge
            // and y0 to its top.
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
    // Advances are scaled to the drawn size, so they are in the same units as the rectangle's
    // width. A width of 0 turns wrapping off and leaves only the breaks at '\n'.
    LayoutLines(
        text, [&](char32_t cp) { return Font::Glyph(bake, cp).xadvance * scale; },
        wrap ? rect.width() : 0.0f, lines_);
    // Light text sits on a sky, a wall or a floor of any shade: a thin dark rim all round reads
    // on pale ground where a drop shadow alone is lost, and the drop keeps the raised look.
    const Vec2 drop(0.0f, -std::max(1.0f, pixelHeight * 0.06f));
    // At a height of 40 the rim is 1.2 and the drop 2.4; small text gets at least 1 for both.
    const float rim = std::max(1.0f, pixelHeight * 0.03f);
    const Vec2 rims[4] = {{-rim, rim}, {rim, rim}, {-rim, -rim}, {rim, -rim}};
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view part = text.substr(lines_[i].begin, lines_[i].end - lines_[i].begin);
        const Vec2 pen = LineOrigin(rect, lines_[i].width, i, lines_.size(), m, alignment);
        // Drop and rim go first so the letters cover them, which makes six quads for each visible
        // glyph. Their alpha follows the text's: opaque text gives 0.39 for the drop and 0.54 for
        // each rim copy, and fading text takes them along.
        if (shadow) {
            Glyphs(part, pen + drop, pixelHeight, WithAlpha(SHADOW, c.a * 1.3f));
            for (const Vec2& d : rims)
                Glyphs(part, pen + d, pixelHeight, WithAlpha(SHADOW, c.a * 1.8f));
        }
        Glyphs(part, pen, pixelHeight, c);
    }
}

// --- frame ---------------------------------------------------------------------------------

void UiRenderer::DrawPanel(const std::vector<std::string>& lines) {
    // Sized to the screen's width so it reads the same on any window; left-aligned monospace
    // would be nicer, but the one font keeps the atlas small.
    const float line = std::max(14.0f, screen_.x * 0.03f);
    // On a screen 1000 wide a line is 30 and the pad 15, so two lines need a box 102 high, hung
    // one pad below the top edge.
    const float pad = line * 0.5f;
    float width = 0.0f;
    for (const std::string& l : lines) width = std::max(width, MeasureText(l, line));
    const float height = line * 1.2f * static_cast<float>(lines.size()) + pad * 2.0f;
    const Rect box{{pad, screen_.y - pad - height}, {pad * 3.0f + width, screen_.y - pad}};
    RoundRect(box, pad, Color{0.0f, 0.0f, 0.0f, 0.65f});
    float top = box.max.y - pad;
    for (const std::string& l : lines) {
        const Rect row{{box.min.x + pad, top - line * 1.2f}, {box.max.x - pad, top}};
        Label(l, row, line, Color{1.0f, 1.0f, 1.0f, 1.0f}, TextAlignment::MiddleLeft, false, false);
        top -= line * 1.2f;
    }
}

// Makes later quads use this clip. Needs an open batch, which Prepare provides. For an unclipped
// batch the stored rectangle means nothing, so it is not compared.
void UiRenderer::UseClip(const Rect& clip, bool clipped) {
    Batch& last = batches_.back();
    if (last.clipped == clipped && (!clipped || last.clip == clip)) return;
    if (last.first == vertices_.size()) {
        last.clip = clip;  // nothing drawn in this run yet: it takes the new clip
        last.clipped = clipped;
        return;
    }
    // The texture is carried over, so a change of clip alone does not force another batch at the
    // next sprite.
    batches_.push_back({last.texture, vertices_.size(), clip, clipped});
}

// Builds the frame and draws all of it, changed or not. To redraw only parts, call Prepare, then
// ChangedBox, then Submit with the areas: Submit replaces the copy of the last frame that
// ChangedBox compares with.
void UiRenderer::Draw(World& world, int width, int height, const AdOverlay* overlay, float fade) {
    Prepare(world, width, height, overlay, fade);
    Submit();
}

// Turns the world into vertices_ and batches_ and returns whether the record of them changed. Its
// own code issues no draw call; Submit does that.
bool UiRenderer::Prepare(World& world, int width, int height, const AdOverlay* overlay,
                         float fade) {
    record_.Begin();
    record_.Add(width);
    record_.Add(height);
    vertices_.clear();
    batches_.clear();
    width_ = width;
    height_ = height;
    // The lists were cleared above, so a Submit after this early return finds no vertices and
    // draws nothing.
    if (!font_ || width <= 0 || height <= 0) return record_.Changed();
    const Pointer& pointer = world.Service<Pointer>();
    screen_ = world.Service<Screen>().size();
    // Later steps divide by screen_, so a missing size is replaced by the framebuffer's.
    if (screen_.x <= 0.0f || screen_.y <= 0.0f)
        screen_ = {static_cast<float>(width), static_cast<float>(height)};

    CollectUiDrawOrder(world, items_, canvases_);
    // UseClip and SpriteQuad look at the last batch, so one must exist before anything is drawn.
    // It starts with no texture and no clip.
    batches_.push_back({0, 0, Rect{}, false});

    // The button held down sinks, and everything on it (its label, its icon) with it.
    const GameObject* sunk = nullptr;
    Vec2 sink(0.0f);
    // The button sinks only while the press that began on it is held and the pointer is over it;
    // sliding off lets it rise again.
    if (const Button* held = dynamic_cast<const Button*>(pointer.pressTarget().Get());
        held && pointer.isHeld() && held->IsInteractable() &&
        held->screenRect().Contains(pointer.position())) {
        sunk = &held->gameObject();
    }
    const auto onSunk = [&](const GameObject& o) {
        if (!sunk) return false;
        // Climbs through the parents, so a label or icon at any depth below the button counts, as
        // does the button itself.
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (&t->gameObject() == sunk) return true;
        return false;
    };

    // Open drop-down lists go over everything else on their canvas.
    const auto flushLists = [&] {
        if (!openLists_.empty()) UseClip(Rect{}, false);
        for (const OpenList& l : openLists_)
            DrawDropdownList(l.box, l.scale, l.dropdown->options(), l.dropdown->value());
        openLists_.clear();
    };
    std::size_t layer = 0;
    for (const UiDrawItem& item : items_) {
        // The canvas that just ended gets its open lists before the next one begins, so a canvas
        // drawn later still covers them.
        if (item.layer != layer) {
            flushLists();
            layer = item.layer;
        }
        // A parent comes before its children in items_, so the offset is ready before anything on
        // the button is drawn. At scale 1 a button 100 high moves its contents down 6; one 40
        // high, 3.6.
        if (item.object == sunk)
            sink = {0.0f, -std::min(8.0f * item.scale, item.screenRect.height() * 0.12f) * 0.75f};
        UseClip(item.clip, item.clipped);
        const bool moved = onSunk(*item.object);
        // The sunk button draws its own face lowered; only what lies on it is moved here.
        DrawItem(item, moved && item.object != sunk ? sink : Vec2(0.0f));
        if (const Dropdown* d = Live<Dropdown>(*item.object); d && d->expanded())
            openLists_.push_back({item.screenRect, item.scale, d});
    }
    UseClip(Rect{}, false);  // open lists, the fade and an ad draw over any scroll view
    flushLists();
    // A new scene's fade-in: black over the whole frame, the UI included, under an ad.
    if (fade > 0.0f) RoundRect({{0.0f, 0.0f}, screen_}, 0.0f, Color{0.0f, 0.0f, 0.0f, fade}, 0.0f);
    if (overlay && overlay->active()) DrawAdOverlay(*overlay);
    // Comes last, so the panel lies over the fade and the ad.
    if (panel_ && !panel_->empty()) DrawPanel(*panel_);

    // Everything Submit reads.
    record_.Add(screen_);
    record_.AddAll(std::span<const Vertex>(vertices_));
    for (const Batch& b : batches_) {
        record_.Add(b.texture);
        record_.Add(static_cast<std::uint64_t>(b.first));
        record_.Add(b.clipped ? 1 : 0);
        // An unclipped batch never uses its rectangle, so recording it could report a change that
        // has no effect.
        if (b.clipped) record_.Add(b.clip);
    }
    return record_.Changed();
}

// Adds boxes around the triangles that differ from the last submitted frame. False means boxes
// cannot describe the difference and the whole frame must be drawn; true with no box added means
// no triangle differs. Triangles are compared by index, so a different vertex count gives false.
bool UiRenderer::ChangedBox(PixelBoxes& boxes) const {
    if (!hasDrawn_ || width_ != drawnWidth_ || height_ != drawnHeight_ || screen_ != drawnScreen_ ||
        vertices_.size() != drawnVertices_.size() || batches_.size() != drawnBatches_.size())
        return false;
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        const Batch& a = batches_[i];
        const Batch& b = drawnBatches_[i];
        if (a.texture != b.texture || a.first != b.first || a.clipped != b.clipped ||
            (a.clipped && !(a.clip.min == b.clip.min && a.clip.max == b.clip.max)))
            return false;
    }
    // Layout units to framebuffer pixels, both with y up.
    const float kx = static_cast<float>(width_) / screen_.x;
    const float ky = static_cast<float>(height_) / screen_.y;
    for (std::size_t t = 0; t + 3 <= vertices_.size(); t += 3) {
        if (std::memcmp(&vertices_[t], &drawnVertices_[t], 3 * sizeof(Vertex)) == 0) continue;
        // Both places are needed: the old one to be cleared of what was there, the new one to show
        // it now.
        PixelBox is, was;
        for (std::size_t k = t; k < t + 3; ++k) {
            is.Add(vertices_[k].x * kx, vertices_[k].y * ky);
            was.Add(drawnVertices_[k].x * kx, drawnVertices_[k].y * ky);
        }
        boxes.Add(is);
        boxes.Add(was);
    }
    return true;
}

// Draws the prepared frame, whole when `areas` is empty, otherwise only inside those boxes. It
// clears nothing, so the picture under the UI must already be there, and the boxes must not
// overlap, or translucent quads would blend twice.
void UiRenderer::Submit(std::span<const PixelRect> areas) {
    // Done before the early return, so an empty frame also becomes the one the next is compared
    // with.
    record_.Keep();
    // Copies into kept storage: a steady frame allocates nothing.
    CopyKept(drawnVertices_, vertices_);
    CopyKept(drawnBatches_, batches_);
    drawnScreen_ = screen_;
    drawnWidth_ = width_;
    drawnHeight_ = height_;
    hasDrawn_ = true;
    lastDrawCalls_ = 0;
    if (vertices_.empty()) return;
    const int width = width_, height = height_;

    // These four switches are restored at the end. The blend function and viewport stay as set
    // here, and the bindings used are left at zero with unit 0 active.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: drawing 0.5 over 1 gives 0.5 +
    // 0.5 = 1, where the colour factors would give 0.75.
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
    // Unit 1 stays active through the loop, so binding a batch's sprite texture leaves the font
    // atlas on unit 0.
    glActiveTexture(GL_TEXTURE1);
    // The whole frame is one pass with no box; a frame drawn in boxes, a pass for each, where a
    // batch that has nothing in the box is not drawn at all.
    const PixelRect whole{0, 0, width, height};
    const std::span<const PixelRect> passes = areas.empty() ? std::span(&whole, 1) : areas;
    for (const PixelRect& area : passes) {
        for (std::size_t i = 0; i < batches_.size(); ++i) {
            // A batch runs to where the next begins: starts of 0, 60 and 96 with 120 vertices give
            // runs of 60, 36 and 24.
            const std::size_t end =
                i + 1 < batches_.size() ? batches_[i + 1].first : vertices_.size();
            int x0 = 0, y0 = 0, x1 = width, y1 = height;
            if (batches_[i].clipped) {
                // Screen units to framebuffer pixels, both with y up.
                const Vec2 k{static_cast<float>(width) / screen_.x,
                             static_cast<float>(height) / screen_.y};
                const Rect& c = batches_[i].clip;
                // Rounded outwards so partly covered pixels stay visible: 10.4 to 20.2 becomes 10
                // to 21.
                x0 = static_cast<int>(std::floor(c.min.x * k.x));
                y0 = static_cast<int>(std::floor(c.min.y * k.y));
                x1 = static_cast<int>(std::ceil(c.max.x * k.x));
                y1 = static_cast<int>(std::ceil(c.max.y * k.y));
            }
            x0 = std::max(x0, area.x), y0 = std::max(y0, area.y);
            x1 = std::min(x1, area.x + area.w), y1 = std::min(y1, area.y + area.h);
            if (!areas.empty() && (x1 <= x0 || y1 <= y0)) continue;
            // With boxes, even an unclipped batch needs the scissor, or it would paint outside the
            // area.
            if (batches_[i].clipped || !areas.empty()) {
                glEnable(GL_SCISSOR_TEST);
                // Nested scroll views that do not meet give a clip with min past max. glScissor
                // rejects a negative size and would keep the previous box, so the size stops at 0
                // and nothing shows.
                glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, batches_[i].texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches_[i].first),
                         static_cast<GLsizei>(end - batches_[i].first));
            ++lastDrawCalls_;
        }
    }
    glDisable(GL_SCISSOR_TEST);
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
