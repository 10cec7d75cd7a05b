/*
 * Compiles a vertex and a fragment shader, each behind the header for the current context, and
 * links them into a program. The first step that fails puts the driver's log in the error string,
 * deletes what was made so far and gives 0. A GL context must be current throughout.
 */
#include "engine/render/gl/GlProgram.h"

namespace engine::gl {

namespace {
GLuint Compile(GLenum kind, const char* source, const std::string& what, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    // GL joins the two strings; null lengths mean that each ends at its zero byte. The version
    // line must come first, hence this order.
    const char* parts[] = {ShaderHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = what + " shader does not compile: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

const char* ShaderHeader() {
    // highp in both stages: positions and the UI's pixel maths need it, and every ES 3.0
    // device has it in fragment shaders too.
    return epoxy_is_desktop_gl()
               ? "#version 330 core\n"
               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const std::string& what,
                   std::string& error) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, what, error);
    if (!v) return 0;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, what, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Shaders still attached are only marked here; they go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = what + " shader program does not link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::gl
