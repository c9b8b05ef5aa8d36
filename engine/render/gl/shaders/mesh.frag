#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vLocal;
flat in vec3 vEmission;
flat in float vFill;
uniform int uMode;  // see MeshMode in shaders.h
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uGroundY;
uniform vec3 uLocalMin;  // the mesh's bounds, for the gauge's fill height
uniform vec3 uLocalMax;
out vec4 fragColor;

vec3 Lit(vec3 albedo, vec3 n) {
  float hemi = n.y * 0.5 + 0.5;
  vec3 ambient = mix(uGroundColor, uSkyColor, hemi);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  return albedo * (ambient + uLightColor * diffuse * 0.7);
}

void main() {
  vec4 base = vColor;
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
      if (height <= vFill) {
        color = mix(color, vEmission, 0.85);
      }
    }
  }
  // Things sinking into a hole darken with depth.
  float below = clamp((uGroundY - vWorld.y) / 2.5, 0.0, 1.0);
  color *= mix(1.0, 0.2, below);
  fragColor = vec4(color, base.a);
}
