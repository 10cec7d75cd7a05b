#pragma once
// Draws the screen-space UI over the 3D frame with OpenGL 3.3 core: every active canvas's
// widgets, back to front in the order hits are tested the other way round (see UiLayout.h).
// Shapes are rounded rectangles, rings and strokes cut by a signed distance in the fragment
// shader, so edges stay smooth at any size; text comes from a font atlas baked with
// stb_truetype at a few sizes; sprites come from their atlas textures (SpriteTextures).
// Everything of a frame goes into one vertex buffer, drawn in order with one draw call per run
// of one sprite texture: shapes and text never break a run (the font has a texture unit of
// its own), so a frame whose icons share a sheet is one draw call. A full-screen ad's overlay
// (AdOverlay) goes on top of it in the same buffer.
//
// Init and Draw need the window's GL context current; so does destruction.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/gl/PixelBox.h"
#include "engine/render/gl/SpriteTextures.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Rect.h"

namespace engine {

class World;
class AdOverlay;
class Canvas;
class Dropdown;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Loads the font (a TrueType file) and makes the GL objects. False with `error` on failure.
    bool Init(const std::string& fontPath, std::string& error);
    // Draws the UI of `world` into the current framebuffer of width x height pixels, and over
    // it a scene fade's black (`fade`: its opacity, 0 for none) and then the ad overlay when
    // one is given and active. Layout is in the Screen's units (what hit testing uses),
    // stretched over the framebuffer.
    void Draw(World& world, int width, int height, const AdOverlay* overlay = nullptr,
              float fade = 0.0f);
    // Draw in two halves: Prepare builds the frame's vertices from the world without touching
    // the framebuffer, and says whether they differ from the frame last submitted (FrameRecord;
    // always before the first and after Forget); Submit draws what Prepare built.
    bool Prepare(World& world, int width, int height, const AdOverlay* overlay = nullptr,
                 float fade = 0.0f);
    // `areas`, when given, are boxes (framebuffer pixels, apart from each other) that nothing
    // drawn leaves: only those parts of the frame are drawn again.
    void Submit(std::span<const PixelRect> areas = {});
    // What was drawn is gone from the screen: the next Prepare reads as changed.
    void Forget() {
        record_.Forget();
        hasDrawn_ = false;
    }
    // Where the frame Prepare built differs from the one last submitted, in framebuffer pixels.
    // False when the whole frame must be drawn (nothing submitted yet, a new size, a different
    // run of textures or clips, a different number of vertices).
    bool ChangedBox(PixelBoxes& boxes) const;

    // GL draw calls of the last Draw: 0 when there was nothing to draw, else 1 and one more
    // each time a sprite's texture differs from the previous sprite's, and each time the
    // drawing goes into or out of a scroll view's clip.
    int lastDrawCalls() const { return lastDrawCalls_; }

    // Lines of developer text (the debug view's figures, the developer menu) drawn in a dark
    // panel at the top left, over everything else, on every Draw while set; null for none.
    // The caller keeps the lines alive.
    void SetPanel(const std::vector<std::string>* lines) { panel_ = lines; }

    // Width of a line of text at a pixel height (for code that lays out around labels).
    float MeasureText(std::string_view text, float pixelHeight) const;

private:
    struct Vertex {
        float x, y;    // screen position
        float lx, ly;  // position relative to the shape's centre
        float hx, hy;  // shape half size (a stroke's half vector)
        float u, v;    // texture coordinates (text, sprites)
        float r, g, b, a;
        float radius, soft, stroke, mode;
    };
    struct Font;

    // Shapes, in screen pixels.
    void RoundRect(const Rect& r, float radius, Color c, float soft = 0.75f, float stroke = 0.0f);
    void Circle(Vec2 centre, float radius, Color c, float soft = 0.75f, float stroke = 0.0f);
    void Stroke(Vec2 from, Vec2 to, float width, Color c);
    void Shadow(const Rect& r, float radius, float blur, Color c);
    void Label(std::string_view text, const Rect& rect, float pixelHeight, Color c,
               TextAlignment alignment, bool wrap, bool shadow);
    void Glyphs(std::string_view text, Vec2 pen, float pixelHeight, Color c);
    void PushQuad(const Vertex& corner0, const Vertex& corner1);
    // The sprite's region of its texture stretched over `r`, tinted by `c`.
    void SpriteQuad(const Rect& r, const Sprite& sprite, const SpriteTextures::Texture& texture,
                    Color c);

    void DrawItem(const UiDrawItem& item, Vec2 offset);
    void DrawButton(const Rect& r, Color face, bool pressed, bool interactable, float s);
    void DrawTab(const Rect& r, Color face, bool on, float s);
    void DrawDropdownList(const Rect& box, float s, const std::vector<std::string>& options,
                          int chosen);
    void DrawAdOverlay(const AdOverlay& overlay);
    void DrawPanel(const std::vector<std::string>& lines);

    std::unique_ptr<Font> font_;
    SpriteTextures sprites_;
    std::vector<Vertex> vertices_;
    // Runs of vertices by sprite texture (0: none needed yet), in drawing order.
    struct Batch {
        unsigned texture;
        std::size_t first;
        Rect clip;  // scissor in screen units, when clipped
        bool clipped = false;
    };
    // Starts a new run where the clip of the next item differs from the current run's.
    void UseClip(const Rect& clip, bool clipped);
    std::vector<Batch> batches_;
    // Frame scratch, kept so a steady frame allocates nothing.
    std::vector<UiDrawItem> items_;
    std::vector<Canvas*> canvases_;
    std::vector<TextLine> lines_;
    struct OpenList {
        Rect box;
        float scale;
        const Dropdown* dropdown;
    };
    std::vector<OpenList> openLists_;
    int lastDrawCalls_ = 0;
    int width_ = 0, height_ = 0;  // the framebuffer Prepare built for
    FrameRecord record_;
    // The frame last submitted, to find what changed since (ChangedBox).
    std::vector<Vertex> drawnVertices_;
    std::vector<Batch> drawnBatches_;
    Vec2 drawnScreen_{0.0f};
    int drawnWidth_ = 0, drawnHeight_ = 0;
    bool hasDrawn_ = false;
    const std::vector<std::string>* panel_ = nullptr;
    Vec2 screen_{1.0f};
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned atlas_ = 0;
    int screenLocation_ = -1;
    int atlasLocation_ = -1;
    int spriteLocation_ = -1;
};

}  // namespace engine
