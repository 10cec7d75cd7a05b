#pragma once
// Draws debug line segments (the physics debug view's) over the frame with their own small
// program: one vertex buffer, one draw call, no depth test, so shapes behind others still show.
// Made only when the debug view is first turned on. Init, Draw and destruction need the
// window's GL context current.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/PhysicsDebug.h"

namespace engine {

class DebugLineRenderer {
public:
    DebugLineRenderer() = default;
    ~DebugLineRenderer();
    DebugLineRenderer(const DebugLineRenderer&) = delete;
    DebugLineRenderer& operator=(const DebugLineRenderer&) = delete;

    bool Init(std::string& error);
    // The lines in world space, seen through `viewProjection`, into a width x height frame.
    void Draw(const std::vector<DebugLine>& lines, const Mat4& viewProjection, int width,
              int height);

private:
    struct Vertex {
        float x, y, z;
        float r, g, b, a;
    };
    std::uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
    int viewProjLocation_ = -1;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
