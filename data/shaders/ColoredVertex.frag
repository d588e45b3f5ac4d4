// Coloured triangles: the vertex colour, lit.
in vec4 v_Colour;
in vec2 v_Screen;
out vec4 o_Colour;

void main() {
  vec4 c = Lit(Premultiply(v_Colour), v_Screen);
  if (FailsAlphaTest(c)) discard;
  o_Colour = c;
}
