// Sun with soft shadow, hemisphere ambient, a small highlight, emission and fog; waves, sky
// reflection and the shine of water where WATER is defined (water's own program); no shadow
// lookups where NO_SUN_SHADOW is (for what no shadow reaches), one where SHADOW_ONE_TAP is;
// no texture lookup where NO_TEXTURE is (for untextured materials: a software renderer samples
// the texture of every pixel whatever uHasTex says, and that lookup is a fifth of a pixel's cost).
in vec4 vWorldPosU;  // world position, texture u
in vec4 vNormalV;    // normal, texture v
in vec4 vLightPos;
in vec4 vColor;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uShading;          // 0 lit, 1 unlit, 2 water, 3 transparent
uniform float uSpecular;
uniform int uDoubleSided;

uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;

uniform vec3 uCamPos;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uTime;

out vec4 fragColor;

float sunShadow(vec3 n) {
#ifdef NO_SUN_SHADOW
  return 1.0;
#else
  if (uShadows == 0) return 1.0;
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, uToSun), 0.0, 1.0);
  p.z -= 0.0008 + 0.0025 * slope;
#ifdef SHADOW_ONE_TAP
  // One filtered tap: four texels compared, the edge softened over two.
  float lit = texture(uShadowMap, p);
#else
  // Four filtered taps half a texel off the centre: each compares four texels, so together
  // they soften over the same 3x3 texels as nine taps would at less than half the cost.
  float h = 0.5 * uShadowTexel;
  float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-h, -h), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(h, -h), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-h, h), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(h, h), p.z)));
#endif
  return mix(1.0 - uShadowStrength, 1.0, lit);
#endif
}

vec3 skyColour(vec3 dir) {
  float up = clamp(dir.y, 0.0, 1.0);
  return mix(uSkyHorizon, uSkyTop, sqrt(up));
}

void main() {
  vec3 vWorldPos = vWorldPosU.xyz;
  vec3 vNormal = vNormalV.xyz;
  vec2 vUv = vec2(vWorldPosU.w, vNormalV.w);
  vec4 base = uColor * vColor;
#ifndef NO_TEXTURE
  if (uHasTex == 1) base *= texture(uTex, vUv);
#endif
  vec3 n = normalize(vNormal);
  if (uDoubleSided == 1 && !gl_FrontFacing) n = -n;
  vec3 toCam = uCamPos - vWorldPos;
  float dist = length(toCam);
  vec3 v = toCam / max(dist, 1e-4);
  vec3 colour;
  float alpha = base.a;

  if (uShading == 1) {
    colour = base.rgb;
  } else {
#ifdef WATER
    // Ripples from four directions at odd angles and unrelated lengths: waves along the two
    // axes alone sum to a lattice, and the sun's glints then sit on a regular grid.
    vec2 q = vWorldPos.xz;
    const vec2 d1 = vec2(0.93, 0.37), d2 = vec2(-0.45, 0.89), d3 = vec2(0.21, -0.98), d4 = vec2(-0.80, -0.60);
    float s1 = cos(dot(q, d1) * 1.9 + uTime * 2.1), s2 = cos(dot(q, d2) * 2.7 - uTime * 1.7);
    float s3 = cos(dot(q, d3) * 1.3 + uTime * 1.3), s4 = cos(dot(q, d4) * 3.3 - uTime * 2.5);
    vec2 slope = d1 * s1 + d2 * s2 + d3 * s3 + d4 * (0.7 * s4);
    n = normalize(n + 0.09 * vec3(slope.x, 0.0, slope.y));
#endif
    float ndl = dot(n, uToSun);
    float diffuse = clamp(ndl, 0.0, 1.0);
    float shadow = sunShadow(n);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToSun + v);
#ifdef WATER
    float specular = pow(clamp(dot(n, h), 0.0, 1.0), 90.0) * uSpecular * step(0.0, ndl);
#else
    // The 24th power by squaring: five products instead of a logarithm and an exponential.
    float nh2 = clamp(dot(n, h), 0.0, 1.0);
    nh2 *= nh2;
    float nh8 = nh2 * nh2;
    nh8 *= nh8;
    float specular = nh8 * nh8 * nh8 * uSpecular * step(0.0, ndl);
#endif
    colour = base.rgb * (ambient + uSunColor * diffuse * shadow) + uSunColor * specular * shadow;
#ifdef WATER
    float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
    vec3 sky = skyColour(reflect(-v, n));
    colour = mix(colour, sky, 0.25 + 0.55 * fresnel);
    alpha = mix(base.a, 1.0, fresnel);
#endif
  }
  colour += uEmission;
  if (uFogOn == 1) {
    float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    colour = mix(colour, uFogColor, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(colour, alpha);
}
