// Text drawn at once: the glyph's coverage in the colour of the tint, lit.
uniform sampler2D s_Texture;
in vec2 v_TexCoord;
in vec2 v_Screen;
out vec4 o_Colour;

void main() {
  vec4 c = Lit(Premultiply(texture(s_Texture, v_TexCoord)) * pc[0], v_Screen);
  if (FailsAlphaTest(c)) discard;
  o_Colour = c;
}
