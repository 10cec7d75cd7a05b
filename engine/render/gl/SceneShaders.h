#pragma once
// The GLSL sources of SceneRenderer's three programs (GLSL 3.30 core): the lit meshes, the sky
// and the unlit geometry (contact shadows and ribbons).
#include <cstddef>

namespace engine::scene_shaders {

// Meshes lit by one directional light: position, normal and uv in, textured and tinted.
extern const char* const LIT_VS;
extern const char* const LIT_FS;
// The sky: one full-screen triangle, no vertex data.
extern const char* const SKY_VS;
extern const char* const SKY_FS;
// Unlit geometry: position and aux per vertex (see FLAT_FLOATS).
extern const char* const FLAT_VS;
extern const char* const FLAT_FS;

constexpr std::size_t FLAT_FLOATS = 6;  // position and aux, per vertex of the flat program

}  // namespace engine::scene_shaders
