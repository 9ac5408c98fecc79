// Sky gradient from the horizon up, ground colour below, and a soft sun.
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uCamPos;
out vec4 fragColor;

void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamPos);
  vec3 colour;
  if (dir.y >= 0.0) {
    colour = mix(uSkyHorizon, uSkyTop, sqrt(dir.y));
  } else {
    colour = mix(uSkyHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  }
  float s = max(dot(dir, uToSun), 0.0);
  float s4 = s * s;
  s4 *= s4;
  colour += uSunColor * (pow(s, 900.0) * 1.5 + s4 * s4 * s4 * 0.12);  // the glow: the 12th power by squaring
  fragColor = vec4(colour, 1.0);
}
