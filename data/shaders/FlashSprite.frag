// Animation images: the premultiplied texel times the tint, lit.
uniform sampler2D s_Texture;
in vec2 v_TexCoord;
in vec2 v_Screen;
out vec4 o_Colour;

void main() {
  vec4 c = Lit(texture(s_Texture, v_TexCoord) * pc[0], v_Screen);
  if (FailsAlphaTest(c)) discard;
  o_Colour = c;
}
