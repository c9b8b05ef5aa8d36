/*
 * Holds GLSL ES 3.00 sources as strings, in two vertex and fragment pairs: one shades 3D meshes by
 * uMode, the other draws tinted 2D sprites. Values pass between the stages by name, so an `out`
 * and its matching `in` must change together. The #version line has to open each string, with no
 * newline before it.
 */
#include "engine/render/gl/shaders.h"

namespace engine::gl {

// vLocal is the untransformed position: the gauge height and the blob radius are measured in the
// mesh's own space.
const char* const kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vLocal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  vUv = aUv;
  vLocal = aPosition;
  gl_Position = uViewProjection * world;
}
)";

// Modes 3 and 4 return early and skip the lighting and the darkening. In mode 2, a mesh from y = 0
// to 2 with uFill 0.5 glows up to y = 1; the 1e-4 floor avoids dividing by zero on a flat mesh. A
// point 1.25 below uGroundY has below = 0.5 and keeps 0.6 of its colour.
const char* const kMeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vLocal;
uniform int uMode;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform float uFill;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uGroundY;
uniform vec3 uLocalMin;
uniform vec3 uLocalMax;
out vec4 fragColor;

vec3 Lit(vec3 albedo, vec3 n) {
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = mix(uGroundColor, uSkyColor, hemi);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  return albedo * (ambient + uLightColor * diffuse * 0.7);
}

void main() {
  vec4 base = uColor * vColor;
  if (uMode == 3) {
    // Ribbon: soft edges across its width.
    float edge = 1.0 - abs(vUv.y * 2.0 - 1.0);
    fragColor = vec4(base.rgb, base.a * smoothstep(0.0, 0.35, edge));
    return;
  }
  if (uMode == 4) {
    // Blob shadow on a unit quad: dark in the middle, fading to nothing at the rim.
    float r = length(vLocal.xz) * 2.0;
    float a = 1.0 - smoothstep(0.45, 1.0, r);
    fragColor = vec4(0.0, 0.0, 0.0, base.a * a);
    return;
  }
  vec3 color = base.rgb;
  if (uMode == 0 || uMode == 2) {
    vec3 n = normalize(vNormal);
    color = Lit(base.rgb, n);
    if (uMode == 2) {
      float height = (vLocal.y - uLocalMin.y) / max(uLocalMax.y - uLocalMin.y, 1e-4);
      if (height <= uFill) {
        color = mix(color, uEmission.rgb, 0.85);
      }
    }
  }
  // Things sinking into a hole darken with depth.
  float below = clamp((uGroundY - vWorld.y) / 2.5, 0.0, 1.0);
  color *= mix(1.0, 0.2, below);
  fragColor = vec4(color, base.a);
}
)";

// Maps 0..uScreenSize to clip space -1..1: x = 200 on a width of 800 gives -0.5. There is no flip,
// so y = 0 is the bottom edge.
const char* const kSpriteVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is multiplied too, so the vertex colour can fade a sprite.
const char* const kSpriteFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace engine::gl
