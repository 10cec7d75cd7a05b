#pragma once
// SceneRenderer: draws the 3D part of a world with OpenGL 3.3 core (through libepoxy): the
// sky, every active MeshRenderer lit by the first directional light, soft contact shadows
// on the ground, and line renderers as ribbons that face the camera. Needs a current GL
// context for Init, Draw and the destructor.
//
// The world is left-handed (+X right, +Y up, +Z forward); the view is built from the main
// camera's position and axes, so nothing is mirrored on the way to the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class World;
class Camera;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and builds the primitive meshes. False with `error` on failure.
    bool Init(std::string& error);
    // Draws the world into the current framebuffer of `width` x `height` pixels.
    void Draw(const World& world, int width, int height);

    // What the last Draw put on screen (for logs and tests).
    int lastMeshDraws() const { return lastMeshDraws_; }
    int lastLineDraws() const { return lastLineDraws_; }

    // Camera-facing ribbon through `points` (world space) seen from `eye`: two vertices per
    // point, offset across the line by half the width there (the width goes from `startWidth`
    // to `endWidth` along the line's length). Fewer than two usable points give nothing.
    static std::vector<Vec3> BuildRibbon(const std::vector<Vec3>& points, Vec3 eye, float startWidth,
                                         float endWidth);

private:
    struct Mesh {
        std::uint32_t vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        Vec3 halfExtents{0.5f};  // local bounds, for the contact shadow
    };

    void Upload(Mesh& mesh, const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);
    void DrawSky(const Camera* camera, Vec3 right, Vec3 up, Vec3 forward, float aspect);

    bool ready_ = false;
    std::uint32_t litProgram_ = 0, skyProgram_ = 0, flatProgram_ = 0;
    std::uint32_t emptyVao_ = 0;
    std::uint32_t dynamicVao_ = 0, dynamicVbo_ = 0;
    std::vector<Mesh> meshes_;  // indexed by PrimitiveMesh
    int lastMeshDraws_ = 0;
    int lastLineDraws_ = 0;
};

}  // namespace engine
