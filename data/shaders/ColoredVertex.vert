// Coloured triangles (the letterbox, gradients): placed by the world matrix, at the depth of the draw.
uniform vec4 vc[9];
uniform float u_TargetFlip;
in vec3 a_Position;
in vec4 a_Colour;
out vec4 v_Colour;
out vec2 v_Screen;

void main() {
  vec4 world = mat4(vc[4], vc[5], vc[6], vc[7]) * vec4(a_Position, 1.0);
  world.z = vc[8].x;
  vec4 clip = mat4(vc[0], vc[1], vc[2], vc[3]) * world;
  v_Colour = a_Colour;
  v_Screen = clip.xy / clip.w;
  gl_Position = vec4(clip.x, clip.y * u_TargetFlip, clip.z * 2.0 - clip.w, clip.w);
}
