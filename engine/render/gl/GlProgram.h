#pragma once
// Builds a GL shader program from vertex and fragment source; every renderer uses it. Shaders
// are written once, in the common ground of GLSL 3.30 core and GLSL ES 3.00, without a
// #version line: the one for the current context (desktop OpenGL 3.3 or OpenGL ES 3.0) is put
// in front here, with ES's default precisions.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// The header the current context's shaders get.
const char* ShaderHeader();

// The linked program, or 0 with `error` holding the driver's log (prefixed by `what`).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const std::string& what,
                   std::string& error);

}  // namespace engine::gl
