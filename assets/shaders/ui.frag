// Quads and texts, tinted; NO_TEXTURE for plain quads (a software renderer would sample the
// white texture at every pixel of them).
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#ifdef NO_TEXTURE
  fragColor = vColor;
#else
  fragColor = vColor * texture(uTex, vUv);
#endif
}
