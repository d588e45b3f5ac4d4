// Shared by every pixel program: the registers, the alpha test and the point lights.
uniform vec4 pc[13];

// The alpha test: a pixel whose alpha is 6 of 255 or less is not drawn.
bool FailsAlphaTest(vec4 c) { return c.a * 255.0 < 6.5; }

vec4 Premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }

// The light reaching a point of the screen (x and y from -1 to 1): each light falls off linearly from
// its parameter at its centre to nothing at its radius, measured after its scale; lights add up, to at
// most full brightness.
float Lighting(vec2 screen) {
  float light = 0.0;
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec4 reciprocalRadius = pc[1 + 4 * i];
    vec4 parameter = pc[2 + 4 * i];
    vec4 position = pc[3 + 4 * i];
    vec4 scale = pc[4 + 4 * i];
    vec2 d = (screen - position.xy) * scale.xy;
    light += clamp(1.0 - length(d) * reciprocalRadius.x, 0.0, 1.0) * parameter.x;
  }
  return min(light, 1.0);
}

vec4 Lit(vec4 c, vec2 screen) {
#if LIGHT_COUNT > 0
  c.rgb *= Lighting(screen);
#endif
  return c;
}
