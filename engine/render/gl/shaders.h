#pragma once

namespace engine::gl {

// GLSL ES 3.00 sources. The mesh program draws every 3D pass; uMode picks the shading:
enum MeshMode {
  kModeLit = 0,
  kModeUnlit = 1,
  kModeGauge = 2,
  kModeLine = 3,
  kModeShadow = 4,
};

extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;

}  // namespace engine::gl
