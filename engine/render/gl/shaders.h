#pragma once

namespace engine::gl {

// The shading modes of the mesh program. mesh.vert and mesh.frag are built into one program per
// mode, each with "#define MODE n" after its version line:
enum MeshMode {
  kModeLit = 0,
  kModeUnlit = 1,
  kModeGauge = 2,
  kModeLine = 3,
  kModeShadow = 4,
  // Lit, for meshes whose every triangle has one normal and one colour on its three corners
  // (boxes): the light is worked out once a corner instead of once a pixel, same colours.
  kModeLitFlat = 5,
};
constexpr int kMeshModeCount = 6;

// GLSL ES 3.00 sources, compiled in from the files in shaders/.
extern const char* const kShader_mesh_vert;
extern const char* const kShader_mesh_frag;
extern const char* const kShader_sprite_vert;
extern const char* const kShader_sprite_frag;

}  // namespace engine::gl
