// Vector-font glyphs and the logo: textured, coloured triangles placed by one whole transform (vertex z
// is the depth).
uniform vec4 vc[4];
uniform float u_TargetFlip;
in vec3 a_Position;
in vec2 a_TexCoord;
in vec4 a_Colour;
out vec2 v_TexCoord;
out vec4 v_Colour;

void main() {
  vec4 clip = mat4(vc[0], vc[1], vc[2], vc[3]) * vec4(a_Position, 1.0);
  v_TexCoord = a_TexCoord;
  v_Colour = a_Colour;
  gl_Position = vec4(clip.x, clip.y * u_TargetFlip, clip.z * 2.0 - clip.w, clip.w);
}
