// Lit surfaces, and water when WATER is defined (a program of its own). Per-instance model
// matrices let one draw call cover every object that shares a mesh and a material.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;   // per-vertex paint of model parts; white elsewhere

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTiling;
uniform float uTime;
uniform int uShading;

// Packed four to a slot: a software renderer sets up and interpolates each slot per triangle.
out vec4 vWorldPosU;  // world position, texture u
out vec4 vNormalV;    // normal, texture v
out vec4 vLightPos;
out vec4 vColor;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 wp = model * vec4(aPos, 1.0);
#ifdef WATER
  // Gentle swell; the fragment shader adds the ripples.
  wp.y += 0.06 * sin(wp.x * 0.35 + uTime * 1.3) + 0.05 * sin(wp.z * 0.45 + uTime * 0.9);
#endif
  vec2 uv = aUv * uTiling;
  vWorldPosU = vec4(wp.xyz, uv.x);
  vNormalV = vec4(mat3(model) * aNormal, uv.y);
  vColor = aColor;
  vLightPos = uLightViewProj * wp;
  gl_Position = uViewProj * wp;
}
