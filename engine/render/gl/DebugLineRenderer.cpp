/*
 * Draws a batch of coloured world-space segments in one call, on top of what the frame already
 * holds. Init builds the program and records the vertex layout in a vertex array; Draw then
 * flattens the segments into vertices_, uploads them and draws. A failed link leaves program_ at
 * zero, which turns later Draw calls into no-ops.
 */
#include "engine/render/gl/DebugLineRenderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/GlProgram.h"

namespace engine {

namespace {

const char* const LINE_VS = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProj;
out vec4 vColor;
void main() {
    vColor = color;
    gl_Position = viewProj * vec4(position, 1.0);
}
)";

const char* const LINE_FS = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

// Zero means the object was never made, so destroying an instance whose Init failed or never ran
// makes no GL calls.
DebugLineRenderer::~DebugLineRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool DebugLineRenderer::Init(std::string& error) {
    program_ = gl::LinkProgram(LINE_VS, LINE_FS, "debug lines", error);
    if (!program_) return false;
    viewProjLocation_ = glGetUniformLocation(program_, "viewProj");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Colour follows the three position floats, so it starts at byte 12 of a 28-byte Vertex; this
    // layout must change together with the struct and the shader's locations.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void DebugLineRenderer::Draw(const std::vector<DebugLine>& lines, const Mat4& viewProjection,
                             int width, int height) {
    if (!program_ || lines.empty() || width <= 0 || height <= 0) return;
    // Clearing keeps the capacity, so later frames reuse the storage.
    vertices_.clear();
    for (const DebugLine& l : lines) {
        vertices_.push_back(
            {l.from.x, l.from.y, l.from.z, l.color.r, l.color.g, l.color.b, l.color.a});
        // Both ends carry the segment's colour, and GL_LINES pairs the vertices up: 10 segments
        // make 20 vertices.
        vertices_.push_back({l.to.x, l.to.y, l.to.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
    // The caller's depth-test state is remembered here and put back at the end; the viewport is
    // left changed.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    if (depth) glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
