#pragma once
// The GLSL sources of UiRenderer's one program (GLSL 3.30 core): every shape, glyph and sprite
// is a quad whose fragments cut its shape by a signed distance, or sample the font atlas or a
// sprite texture.
namespace engine::ui_shaders {

extern const char* const VERTEX_SHADER;
extern const char* const FRAGMENT_SHADER;

}  // namespace engine::ui_shaders
