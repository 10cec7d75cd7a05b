#pragma once
// Vertex layout for the bound vertex array and array buffer; both renderers describe their
// vertices with it.
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace engine::gl {

// Attribute `index` reads `size` floats at byte `offset` of each vertex, vertices `stride`
// bytes apart.
inline void FloatAttribute(GLuint index, GLint size, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
}

}  // namespace engine::gl
