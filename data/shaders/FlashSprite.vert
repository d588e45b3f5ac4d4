// Animation images: textured quads placed by the world matrix, at the depth of the draw.
uniform vec4 vc[9];
uniform float u_TargetFlip;
in vec3 a_Position;
in vec2 a_TexCoord;
out vec2 v_TexCoord;
out vec2 v_Screen;

void main() {
  // The depth is the quad's z before the world matrix: a mirrored draw negates its depths and flips z
  // in its matrix, so its quads keep their order in front of one another. Quads the renderer gathers
  // into one draw arrive placed already, their depth in z (the draw's own depth is then 0).
  vec4 world = mat4(vc[4], vc[5], vc[6], vc[7]) * vec4(a_Position.xy, a_Position.z + vc[8].x, 1.0);
  vec4 clip = mat4(vc[0], vc[1], vc[2], vc[3]) * world;
  v_TexCoord = a_TexCoord;
  v_Screen = clip.xy / clip.w;
  // Depth 0..1 of the projection to OpenGL's -1..1; render targets are drawn upside down.
  gl_Position = vec4(clip.x, clip.y * u_TargetFlip, clip.z * 2.0 - clip.w, clip.w);
}
