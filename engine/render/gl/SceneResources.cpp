// SceneRenderer's GL objects, made in Init and released with it: the three programs, the
// primitive meshes and the mesh assets on the GPU, the white pixel untextured draws sample,
// and the vertex arrays of the sky and the unlit geometry.
#include "engine/render/gl/SceneRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlVertexLayout.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine {

using scene_shaders::FLAT_FLOATS;

namespace {

// A name the linked program does not use gives -1, which the glUniform calls silently ignore.
GLint U(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

// Init sets ready_ as its last step, so a renderer that never got that far makes no GL call here.
// Otherwise the GL context must still be current. Zero entries in textures_ stand for failed loads
// and own nothing.
SceneRenderer::~SceneRenderer() {
    if (!ready_) return;
    const auto release = [](GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    };
    for (GpuMesh& m : meshes_) release(m);
    for (auto& [mesh, uploaded] : assetMeshes_) release(uploaded.gpu);
    for (auto& [name, texture] : textures_)
        if (texture != 0) glDeleteTextures(1, &texture);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(flatProgram_);
}

// Makes new GL names on each call without deleting old ones, so pass a GpuMesh that has not been
// uploaded before. It leaves `closed` alone: asset meshes keep the default of true, and Init sets
// it for the primitives.
void SceneRenderer::Upload(GpuMesh& gpu, const Mesh& mesh) {
    const std::vector<Mesh::Vertex>& vertices = mesh.vertices();
    const std::vector<std::uint32_t>& indices = mesh.indices();
    gpu.indexCount = static_cast<int>(indices.size());
    // The local bounds about the pivot, for the contact shadow.
    gpu.boundsCenter = 0.5f * (mesh.boundsMin() + mesh.boundsMax());
    // Bounds from y = 0 to y = 2 give a centre of 1 and a half size of 1.
    gpu.boundsHalf = 0.5f * (mesh.boundsMax() - mesh.boundsMin());
    GpuMesh& m = gpu;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Mesh::Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is part of the vertex array's state, so this must happen while
    // m.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Each attribute remembers the buffer bound to GL_ARRAY_BUFFER at this moment. Locations 0, 1
    // and 2 must match aPos, aNormal and aUv in LIT_VS.
    gl::FloatAttribute(0, 3, sizeof(Mesh::Vertex), offsetof(Mesh::Vertex, position));
    gl::FloatAttribute(1, 3, sizeof(Mesh::Vertex), offsetof(Mesh::Vertex, normal));
    gl::FloatAttribute(2, 2, sizeof(Mesh::Vertex), offsetof(Mesh::Vertex, uv));
    // Unbound so that a later element buffer bind cannot replace this mesh's indices.
    glBindVertexArray(0);
}

// Uploads on first use and finds the result by address afterwards, so `mesh` must not be null. The
// returned pointer survives later insertions, because an unordered_map does not move its elements
// when it grows.
const SceneRenderer::GpuMesh* SceneRenderer::AssetMesh(const std::shared_ptr<const Mesh>& mesh) {
    if (auto hit = assetMeshes_.find(mesh.get()); hit != assetMeshes_.end())
        return &hit->second.gpu;
    // Held here, so the address stays this mesh's for as long as it is cached.
    UploadedMesh& uploaded = assetMeshes_[mesh.get()];
    uploaded.mesh = mesh;
    Upload(uploaded.gpu, *mesh);
    return &uploaded.gpu;
}

bool SceneRenderer::Init(std::string& error) {
    if (ready_) return true;
    litProgram_ = gl::LinkProgram(scene_shaders::LIT_VS, scene_shaders::LIT_FS, "scene", error);
    if (!litProgram_) return false;
    skyProgram_ = gl::LinkProgram(scene_shaders::SKY_VS, scene_shaders::SKY_FS, "scene", error);
    if (!skyProgram_) return false;
    flatProgram_ = gl::LinkProgram(scene_shaders::FLAT_VS, scene_shaders::FLAT_FS, "scene", error);
    if (!flatProgram_) return false;
    const GLuint l = litProgram_, k = skyProgram_, f = flatProgram_;
    // These lists are positional: their order must follow the fields of LitUniforms, SkyUniforms
    // and FlatUniforms.
    lit_ = {U(l, "uViewProj"), U(l, "uModel"),      U(l, "uNormalMat"),  U(l, "uColor"),
            U(l, "uToLight"),  U(l, "uLightColor"), U(l, "uSkyAmbient"), U(l, "uGroundAmbient"),
            U(l, "uEye"),      U(l, "uUvOffset"),   U(l, "uTexture")};
    sky_ = {U(k, "uRight"),  U(k, "uUp"),      U(k, "uForward"), U(k, "uTanHalf"),
            U(k, "uZenith"), U(k, "uHorizon"), U(k, "uBelow")};
    flat_ = {U(f, "uViewProj"), U(f, "uColor"), U(f, "uColorEnd"), U(f, "uMode")};

    // Sized from Quad, which must therefore stay the highest PrimitiveMesh value.
    meshes_.resize(static_cast<std::size_t>(PrimitiveMesh::Quad) + 1);
    const auto make = [this](PrimitiveMesh kind, const Mesh& mesh) {
        GpuMesh& gpu = meshes_[static_cast<std::size_t>(kind)];
        Upload(gpu, mesh);
        // The flat shapes can be seen from both sides, so their back faces must not be culled.
        gpu.closed = kind != PrimitiveMesh::Plane && kind != PrimitiveMesh::Quad;
    };
    make(PrimitiveMesh::Box, primitives::Box());
    make(PrimitiveMesh::Sphere, primitives::RoundBody(0.0f));
    make(PrimitiveMesh::Capsule, primitives::RoundBody(0.5f));
    make(PrimitiveMesh::Cylinder, primitives::Cylinder());
    make(PrimitiveMesh::Plane, primitives::Flat(10.0f, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}));
    make(PrimitiveMesh::Quad, primitives::Flat(1.0f, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}));

    // What untextured draws sample: one white pixel.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With only level 0 present, the texture would
    // be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUseProgram(litProgram_);
    // A sampler uniform belongs to its program, so pointing it at texture unit 0 once is enough.
    // glUniform acts on the program in use, hence the bind around it.
    glUniform1i(lit_.texture, 0);
    glUseProgram(0);

    // The core profile refuses to draw without a vertex array, even for the sky, whose corners
    // come from gl_VertexID alone.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    // Six floats per vertex make a stride of 24 bytes, with aux starting at byte 12. The vertex
    // array keeps the buffer's name, so refilling dynamicVbo_ needs no new attribute setup.
    gl::FloatAttribute(0, 3, FLAT_FLOATS * sizeof(float), 0);
    gl::FloatAttribute(1, 3, FLAT_FLOATS * sizeof(float), 3 * sizeof(float));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

}  // namespace engine
