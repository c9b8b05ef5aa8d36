#pragma once

namespace engine::gl {

// The mesh program draws every 3D pass; uMode picks the shading:
enum MeshMode {
  kModeLit = 0,
  kModeUnlit = 1,
  kModeGauge = 2,
  kModeLine = 3,
  kModeShadow = 4,
};

// GLSL ES 3.00 sources, compiled in from the files in shaders/.
extern const char* const kShader_mesh_vert;
extern const char* const kShader_mesh_frag;
extern const char* const kShader_sprite_vert;
extern const char* const kShader_sprite_frag;

}  // namespace engine::gl
