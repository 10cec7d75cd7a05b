#pragma once
// Builds a GL shader program from vertex and fragment source; both renderers use it.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// The linked program, or 0 with `error` holding the driver's log (prefixed by `what`).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const std::string& what,
                   std::string& error);

}  // namespace engine::gl
