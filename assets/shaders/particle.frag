in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  if (uFogOn == 1) {
    float f = clamp((length(uCamPos - vWorldPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
  }
  fragColor = c;
}
