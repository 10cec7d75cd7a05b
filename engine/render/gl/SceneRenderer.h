#pragma once
// SceneRenderer: draws the 3D part of a world with OpenGL 3.3 core (through libepoxy): the
// sky, every active MeshRenderer lit by the first directional light, soft contact shadows
// on the ground, and line renderers as ribbons that face the camera. Needs a current GL
// context for Init, Draw and the destructor.
//
// Mesh renderers draw a primitive or a mesh asset (uploaded once, kept while the renderer
// lives), with their colour times their texture (a PNG under the assets folder, read once,
// mipmapped and repeating) shifted by the texture offset. A mesh or texture that cannot be
// loaded is logged once: the draw falls back to a box, or to the plain colour.
//
// The world is left-handed (+X right, +Y up, +Z forward); the view is built from the main
// camera's position and axes, so nothing is mirrored on the way to the screen.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/gl/PixelBox.h"

namespace engine {

class World;
class Camera;
class LineRenderer;
class DirectionalLight;
class Mesh;
class MeshRenderer;
class ParticleEmitter;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and builds the primitive meshes. False with `error` on failure.
    bool Init(std::string& error);
    // Draws the world into the current framebuffer of `width` x `height` pixels: Prepare, then
    // Submit.
    void Draw(const World& world, int width, int height);
    // Builds the frame from the world (what is drawn and from where) without touching the
    // framebuffer. True when it differs from the frame last submitted (FrameRecord), or when
    // none has been since the renderer was made or told to Forget.
    bool Prepare(const World& world, int width, int height);
    // Draws the frame Prepare built into the current framebuffer; it becomes the one the next
    // Prepare compares with. Given `areas` (apart from each other), it draws only in those
    // boxes, each with what reaches into it, and leaves every other pixel as it was; the
    // scissor test is off after. Without, it draws the whole frame and leaves the scissor alone.
    void Submit(std::span<const PixelRect> areas = {});
    // What was drawn is gone from the screen: the next Prepare reads as changed.
    void Forget() {
        record_.Forget();
        hasDrawn_ = false;
    }
    // Where the frame Prepare built differs from the one last submitted, in framebuffer pixels:
    // every pixel outside `boxes` would come out as it is. False when the whole frame must be
    // drawn (nothing submitted yet, the view or the light changed, something came or went, or
    // a changed thing reaches behind the eye).
    bool ChangedBox(PixelBoxes& boxes) const;

    // What the last Draw put on screen (for logs, tests and the frame benchmark).
    int lastMeshDraws() const { return lastMeshDraws_; }
    int lastLineDraws() const { return lastLineDraws_; }
    int lastParticleDraws() const { return lastParticleDraws_; }
    // Every GL draw call of the last Draw: sky, meshes, the shadow batch, the lines and one
    // per emitter with live particles.
    int lastDrawCalls() const { return lastDrawCalls_; }
    // The camera's view and projection of the last Draw (what debug drawing lines up with).
    const Mat4& lastViewProjection() const { return lastViewProj_; }

    // Camera-facing ribbon through `points` (world space) seen from `eye`: two vertices per
    // point, offset across the line by half the width there (the width goes from `startWidth`
    // to `endWidth` along the line's length). Repeated points are skipped; fewer than two
    // distinct points give nothing. The ribbon replaces what `out` held (its storage is reused).
    static void BuildRibbon(std::span<const Vec3> points, Vec3 eye, float startWidth,
                            float endWidth, std::vector<Vec3>& out);

private:
    struct GpuMesh {
        std::uint32_t vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        Vec3 boundsCenter{0.0f};  // local bounds, for the contact shadow
        Vec3 boundsHalf{0.5f};
        bool closed = true;  // has an inside that is never seen: its back faces are culled
    };

    // One mesh to draw this frame.
    struct Item {
        const GpuMesh* mesh;
        Mat4 model;
        Color color;
        std::uint32_t texture;  // the white pixel when untextured
        Vec2 uvOffset;
        Vec3 position;
        std::uint32_t order;  // found order: keeps the sort stable without a scratch buffer
    };
    // Uniform locations, looked up once.
    struct LitUniforms {
        int viewProj, model, normalMat, color, toLight, lightColor, skyAmbient, groundAmbient, eye,
            uvOffset, texture;
    };
    struct SkyUniforms {
        int right, up, forward, tanHalf, zenith, horizon, below;
    };
    struct FlatUniforms {
        int viewProj, color, colorEnd, mode;
    };

    void Upload(GpuMesh& gpu, const Mesh& mesh);
    const GpuMesh* MeshOf(const MeshRenderer& r);
    const GpuMesh* AssetMesh(const std::shared_ptr<const Mesh>& mesh);
    const GpuMesh* NamedMesh(const std::string& path);  // nullptr when it does not load
    std::uint32_t TextureNamed(const std::string& path);
    void DrawSky();
    void Collect(const World& world);
    void BuildUnlit(Vec3 eye, Vec3 right, Vec3 up);
    // Draws the frame, or (given `area`) only what reaches into that box of it.
    void DrawPass(const PixelRect* area);
    void DrawShadows(const PixelRect* area);
    void DrawLines(const PixelRect* area);
    void DrawParticles(const PixelRect* area);
    void FindReaches();

    bool ready_ = false;
    // The frame Prepare built: where it is seen from and how it is lit.
    struct View {
        int width = 0, height = 0;
        float aspect = 1.0f, tanHalf = 1.0f;
        Vec3 eye{0.0f}, right{0.0f}, up{0.0f}, forward{0.0f};
        Vec3 sky{0.0f};  // the camera's clear colour: the sky's zenith and the ambient light
        Mat4 viewProj{1.0f};
        Vec3 toLight{0.0f}, lightColor{0.0f};
    };
    View view_;
    bool prepared_ = false;  // Prepare found something to draw on
    FrameRecord record_;
    // The frame last submitted, to find what changed since (ChangedBox).
    View drawnView_;
    std::vector<Item> drawnItems_;
    std::vector<float> drawnBuffer_;
    int drawnShadowVertices_ = 0;
    bool hasDrawn_ = false;
    // Adds where the world point lands on the framebuffer; false when it is behind the eye.
    bool AddPoint(Vec3 p, PixelBox& box) const;
    bool AddItem(const Item& item, PixelBox& box) const;
    // Adds the unlit vertices [first, first + count) of `buffer`.
    bool AddVertices(const std::vector<float>& buffer, int first, int count, PixelBox& box) const;
    std::uint32_t litProgram_ = 0, skyProgram_ = 0, flatProgram_ = 0;
    LitUniforms lit_{};
    SkyUniforms sky_{};
    FlatUniforms flat_{};
    std::uint32_t emptyVao_ = 0;
    std::uint32_t dynamicVao_ = 0, dynamicVbo_ = 0;
    std::vector<GpuMesh> meshes_;  // indexed by PrimitiveMesh
    struct UploadedMesh {
        std::shared_ptr<const Mesh> mesh;  // kept alive, so its address is not reused
        GpuMesh gpu;
    };
    std::unordered_map<const Mesh*, UploadedMesh> assetMeshes_;
    std::unordered_map<std::string, const GpuMesh*> namedMeshes_;  // by path; nullptr: failed
    std::unordered_map<std::string, std::uint32_t> textures_;      // by path; 0: failed
    std::uint32_t whiteTexture_ = 0;
    int lastMeshDraws_ = 0;
    int lastLineDraws_ = 0;
    int lastParticleDraws_ = 0;
    int lastDrawCalls_ = 0;
    Mat4 lastViewProj_{1.0f};

    // Frame scratch, kept so a steady frame allocates nothing.
    std::vector<Item> items_;
    std::vector<const LineRenderer*> lines_;
    std::vector<const ParticleEmitter*> emitters_;
    std::vector<contact_shadow::Footprint> footprints_;
    const DirectionalLight* light_ = nullptr;
    float groundY_ = 0.0f;
    // A line's ribbon in buffer_: its first vertex, how many, its colour.
    struct Ribbon {
        int first, count;
        Color color;
    };
    std::vector<float> buffer_;  // this frame's unlit vertices: shadow discs, then ribbons
    int shadowVertices_ = 0;
    std::vector<Ribbon> ribbons_;
    // An emitter's quads in buffer_: its first vertex, how many, its colours over life.
    struct Sprites {
        int first, count;
        Color start, end;
    };
    std::vector<Sprites> sprites_;
    std::vector<Ribbon> drawnRibbons_;
    std::vector<Sprites> drawnSprites_;
    std::vector<Vec3> points_;
    std::vector<Vec3> ribbon_;
    // Where each item, shadow disc, ribbon and particle run lands on screen, for a frame drawn
    // in boxes; not known when it reaches behind the eye (then it is always drawn).
    struct Reach {
        PixelBox box;
        bool known = false;
        bool Meets(const PixelRect* area) const;
    };
    std::vector<Reach> itemReach_, discReach_, ribbonReach_, spriteReach_;
};

}  // namespace engine
