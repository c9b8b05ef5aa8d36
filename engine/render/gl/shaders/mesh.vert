#version 300 es
// Every 3D pass draws instances: one per object, its placement and tint in per-instance
// attributes, so that all the objects sharing a mesh go out in one draw.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;         // locations 4-7
layout(location = 8) in mat3 aNormalMatrix;  // locations 8-10
layout(location = 11) in vec4 aTint;
layout(location = 12) in vec4 aEmission;
layout(location = 13) in float aFill;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vLocal;
flat out vec3 vEmission;
flat out float vFill;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = aNormalMatrix * aNormal;
  vColor = aTint * aColor;
  vUv = aUv;
  vLocal = aPosition;
  vEmission = aEmission.rgb;
  vFill = aFill;
  gl_Position = uViewProjection * world;
}
