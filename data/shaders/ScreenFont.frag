// Batched text: the glyph's coverage in the vertex colour.
uniform sampler2D s_Texture;
in vec2 v_TexCoord;
in vec4 v_Colour;
out vec4 o_Colour;

void main() {
  vec4 c = Premultiply(texture(s_Texture, v_TexCoord)) * Premultiply(v_Colour);
  if (FailsAlphaTest(c)) discard;
  o_Colour = c;
}
