#version 300 es
// Built once per shading mode, like mesh.vert ("#define MODE n" after the version line).
#ifndef MODE
#error MODE (the shading mode) must be defined
#endif
precision mediump float;
out vec4 fragColor;

#if MODE == 5
flat in vec4 vFlatColor;
in float vDepthShade;
void main() {
  fragColor = vec4(vFlatColor.rgb * vDepthShade, vFlatColor.a);
}

#elif MODE == 3
in float vWorldY;
in vec4 vColor;
in float vAcross;
void main() {
  // Ribbon: soft edges across its width.
  float edge = 1.0 - abs(vAcross * 2.0 - 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.0, 0.35, edge));
}

#elif MODE == 4
in float vWorldY;
in vec4 vColor;
in vec2 vLocalXZ;
void main() {
  // Blob shadow on a unit quad: dark in the middle, fading to nothing at the rim.
  float r = length(vLocalXZ) * 2.0;
  float a = 1.0 - smoothstep(0.45, 1.0, r);
  fragColor = vec4(0.0, 0.0, 0.0, vColor.a * a);
}

#else
in float vWorldY;
in vec4 vColor;
uniform float uGroundY;
#if MODE == 0 || MODE == 2
in vec3 vNormal;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
vec3 Lit(vec3 albedo, vec3 n) {
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = mix(uGroundColor, uSkyColor, hemi);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  return albedo * (ambient + uLightColor * diffuse * 0.7);
}
#endif
#if MODE == 2
in float vLocalY;
flat in vec3 vEmission;
flat in float vFill;
uniform vec3 uLocalMin;  // the mesh's bounds, for the gauge's fill height
uniform vec3 uLocalMax;
#endif
void main() {
  vec3 color = vColor.rgb;
#if MODE == 0 || MODE == 2
  color = Lit(color, normalize(vNormal));
#endif
#if MODE == 2
  float height = (vLocalY - uLocalMin.y) / max(uLocalMax.y - uLocalMin.y, 1e-4);
  if (height <= vFill) {
    color = mix(color, vEmission, 0.85);
  }
#endif
  // Things sinking into a hole darken with depth.
  float below = clamp((uGroundY - vWorldY) / 2.5, 0.0, 1.0);
  color *= mix(1.0, 0.2, below);
  fragColor = vec4(color, vColor.a);
}
#endif
