#version 300 es
// Every 3D pass draws instances: one per object, its placement and tint in per-instance
// attributes, so that all the objects sharing a mesh go out in one draw.
// Built once per shading mode: the back end puts "#define MODE n" (MeshMode in shaders.h) after
// the version line, so that each program holds only its own mode's work.
#ifndef MODE
#error MODE (the shading mode) must be defined
#endif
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
#if MODE == 5
// Faces with one normal and one colour on their three corners: lit here, once a corner, which
// gives every pixel of the face the colour the per-pixel path would.
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uGroundY;
flat out vec4 vFlatColor;
out float vDepthShade;  // the darkening below ground level, interpolated
#else
out float vWorldY;
out vec4 vColor;
#endif
#if MODE == 0 || MODE == 2
out vec3 vNormal;
#endif
#if MODE == 3
out float vAcross;  // 0 to 1 across the ribbon
#endif
#if MODE == 2
out float vLocalY;
flat out vec3 vEmission;
flat out float vFill;
#endif
#if MODE == 4
out vec2 vLocalXZ;
#endif

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec4 color = aTint * aColor;
#if MODE == 5
  vec3 n = normalize(aNormalMatrix * aNormal);
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = mix(uGroundColor, uSkyColor, hemi);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vFlatColor = vec4(color.rgb * (ambient + uLightColor * diffuse * 0.7), color.a);
  vDepthShade = mix(1.0, 0.2, clamp((uGroundY - world.y) / 2.5, 0.0, 1.0));
#else
  vWorldY = world.y;
  vColor = color;
#endif
#if MODE == 0 || MODE == 2
  vNormal = aNormalMatrix * aNormal;
#endif
#if MODE == 3
  vAcross = aUv.y;
#endif
#if MODE == 2
  vLocalY = aPosition.y;
  vEmission = aEmission.rgb;
  vFill = aFill;
#endif
#if MODE == 4
  vLocalXZ = aPosition.xz;
#endif
  gl_Position = uViewProjection * world;
}
