/*
 * Draws movie pictures as textured quads in OpenGL, from decoded planes to blended pixels.
 * CreateShaders builds the programs and the vertex buffer that all movies share, CreateTextures
 * gives one movie its textures, Upload fills them from the newest planes, and Draw puts them on
 * screen. A movie without alpha is converted to RGBA on the processor and needs one texture; a
 * movie with alpha keeps four planes and is converted in the pixel shader. Upload and Draw put
 * back the bindings they change, so they can sit between the renderer's own calls. The OpenGL
 * calls need a current context.
 */
#include "Core/Platform/VideoTextures.h"

#include <epoxy/gl.h>
extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/Platform/VideoDecoder.h"

namespace {

// Vertices come in back-buffer pixels from the top left (no transform of the renderer applies), with
// one texture coordinate for the luma and alpha planes and one for the chroma planes.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 a_Position;
layout(location = 1) in vec2 a_Luma;
layout(location = 2) in vec2 a_Chroma;
uniform vec2 u_Viewport;
out vec2 v_Luma;
out vec2 v_Chroma;
void main() {
  gl_Position = vec4(a_Position.x / u_Viewport.x * 2.0 - 1.0, 1.0 - a_Position.y / u_Viewport.y * 2.0, 0.0, 1.0);
  v_Luma = a_Luma;
  v_Chroma = a_Chroma;
}
)";

// colour = y * yscale + cr * crc + cb * cbc + adj, then (colour.rgb, alpha) * consta.
const char* const kPixelSourceOpaque = R"(#version 330 core
uniform sampler2D s0;
uniform sampler2D s1;
uniform sampler2D s2;
uniform vec4 consta;
uniform vec4 crc;
uniform vec4 cbc;
uniform vec4 adj;
uniform vec4 yscale;
in vec2 v_Luma;
in vec2 v_Chroma;
out vec4 o_Colour;
void main() {
  float y = texture(s0, v_Luma).r;
  float cr = texture(s1, v_Chroma).r;
  float cb = texture(s2, v_Chroma).r;
  vec4 c = y * yscale + cr * crc + cb * cbc + adj;
  o_Colour = vec4(c.rgb, 1.0) * consta;
}
)";

// An opaque movie's picture, already R, G, B: one fetch.
const char* const kPixelSourceRgb = R"(#version 330 core
uniform sampler2D s0;
uniform vec4 consta;
in vec2 v_Luma;
in vec2 v_Chroma;
out vec4 o_Colour;
void main() {
  o_Colour = vec4(texture(s0, v_Luma).rgb, 1.0) * consta;
}
)";

// The alpha plane has the size of the luma plane and shares its coordinate. Its value is used as
// stored, with no range expansion, even when Y is limited range.
const char* const kPixelSourceAlpha = R"(#version 330 core
uniform sampler2D s0;
uniform sampler2D s1;
uniform sampler2D s2;
uniform sampler2D s3;
uniform vec4 consta;
uniform vec4 crc;
uniform vec4 cbc;
uniform vec4 adj;
uniform vec4 yscale;
in vec2 v_Luma;
in vec2 v_Chroma;
out vec4 o_Colour;
void main() {
  float y = texture(s0, v_Luma).r;
  float a = texture(s3, v_Luma).r;
  float cr = texture(s1, v_Chroma).r;
  float cb = texture(s2, v_Chroma).r;
  vec4 c = y * yscale + cr * crc + cb * cbc + adj;
  o_Colour = vec4(c.rgb, a) * consta;
}
)";

// The conversion constants crc, cbc, adj, yscale: BT.601 limited range (Y 16-235, C 16-240), and
// BT.601 full range (JFIF). adj removes the black level and the chroma bias of 128/255.
const f32 kLimitedRange[4][4] = {{1.595795f, -0.8134766f, 0, 0},
                                 {0, -0.391449f, 2.017822f, 0},
                                 {-0.8740694f, 0.5317823f, -1.085911f, 0},
                                 {1.164124f, 1.164124f, 1.164124f, 1}};
// adj follows from the other rows. For red in full range it is -1.402 * 128/255 = -0.703749; in
// limited range the black level goes too, -1.595795 * 128/255 - 1.164124 * 16/255 = -0.87407.
const f32 kFullRange[4][4] = {{1.402f, -0.71414f, 0, 0},
                              {0, -0.34414f, 1.772f, 0},
                              {-0.703749f, 0.5312151f, -0.8894745f, 0},
                              {1, 1, 1, 1}};

// A location stays -1 where the linked program has no such uniform, and OpenGL ignores a write to
// -1. Draw relies on this to set the same uniforms for the three programs, though the RGB one has
// no conversion constants.
struct Program {
  GLuint object = 0;
  GLint viewport = -1, consta = -1, crc = -1, cbc = -1, adj = -1, yscale = -1;
};

// One set of objects for all movies. A zero name means nothing to delete, which lets FreeShaders
// clean up after a half-finished CreateShaders.
struct Shared {
  bool made = false;
  Program opaque;
  Program alpha;
  Program rgb;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
};
Shared g_Shared;
bool g_FailShadersForTests = false;

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    LogDebug("Movie shader: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool Link(Program* p, const char* pixelSource) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
  GLuint pixel = Compile(GL_FRAGMENT_SHADER, g_FailShadersForTests ? "not a program" : pixelSource);
  if (!vertex || !pixel) {
    if (vertex) glDeleteShader(vertex);
    if (pixel) glDeleteShader(pixel);
    return false;
  }
  GLuint object = glCreateProgram();
  glAttachShader(object, vertex);
  glAttachShader(object, pixel);
  glLinkProgram(object);
  glDeleteShader(vertex);
  glDeleteShader(pixel);
  GLint ok = GL_FALSE;
  glGetProgramiv(object, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(object);
    return false;
  }
  p->object = object;
  p->viewport = glGetUniformLocation(object, "u_Viewport");
  p->consta = glGetUniformLocation(object, "consta");
  p->crc = glGetUniformLocation(object, "crc");
  p->cbc = glGetUniformLocation(object, "cbc");
  p->adj = glGetUniformLocation(object, "adj");
  p->yscale = glGetUniformLocation(object, "yscale");
  // The samplers read texture units 0 to 3 (Y, Cr, Cb, A); set once.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(object);
  const char* samplers[4] = {"s0", "s1", "s2", "s3"};
  for (int i = 0; i < 4; ++i) {
    GLint at = glGetUniformLocation(object, samplers[i]);
    if (at >= 0) glUniform1i(at, i);
  }
  glUseProgram(GLuint(previous));
  return true;
}

// Every OpenGL state the draw changes, as it was before.
struct SavedState {
  GLint program, vertexArray, arrayBuffer, activeTexture, textures[4], samplers[4];
  GLboolean blend, depthTest, depthMask, cull;
  GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;

  void Save() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // The active unit is read before the loop changes it. Texture and sampler bindings belong to a
    // unit, so each unit is selected in turn.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    for (int i = 0; i < 4; ++i) {
      glActiveTexture(GLenum(GL_TEXTURE0 + i));
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures[i]);
      glGetIntegerv(GL_SAMPLER_BINDING, &samplers[i]);
    }
    blend = glIsEnabled(GL_BLEND);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    cull = glIsEnabled(GL_CULL_FACE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
  }
  void Restore() const {
    for (int i = 0; i < 4; ++i) {
      glActiveTexture(GLenum(GL_TEXTURE0 + i));
      glBindTexture(GL_TEXTURE_2D, GLuint(textures[i]));
      glBindSampler(GLuint(i), GLuint(samplers[i]));
    }
    glActiveTexture(GLenum(activeTexture));
    glUseProgram(GLuint(program));
    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    glDepthMask(depthMask);
    // Colour and alpha factors are restored separately because Draw's glBlendFunc overwrites both
    // pairs.
    glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
  }
};

}  // namespace

void VideoTextures::SetShaderFailureForTests(bool fail) { g_FailShadersForTests = fail; }

// Does nothing once the objects exist. On failure everything made so far is freed and made stays
// false, so a later call starts afresh.
bool VideoTextures::CreateShaders() {
  if (g_Shared.made) return true;
  if (!Link(&g_Shared.opaque, kPixelSourceOpaque) || !Link(&g_Shared.alpha, kPixelSourceAlpha) ||
      !Link(&g_Shared.rgb, kPixelSourceRgb)) {
    FreeShaders();
    return false;
  }
  GLint previousArray = 0, previousBuffer = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
  glGenVertexArrays(1, &g_Shared.vertexArray);
  glGenBuffers(1, &g_Shared.vertexBuffer);
  glBindVertexArray(g_Shared.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, g_Shared.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, 4 * 32, nullptr, GL_DYNAMIC_DRAW);
  // The movie vertex: position x, y, z, rhw at 0, luma coordinate at 16, chroma coordinate at 24.
  glEnableVertexAttribArray(0);
  // Each pointer call records the buffer bound at that moment in the vertex array, so both must be
  // bound first.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  glBindVertexArray(GLuint(previousArray));
  glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));
  g_Shared.made = glGetError() == GL_NO_ERROR;
  if (!g_Shared.made) FreeShaders();
  return g_Shared.made;
}

void VideoTextures::FreeShaders() {
  if (g_Shared.opaque.object) glDeleteProgram(g_Shared.opaque.object);
  if (g_Shared.alpha.object) glDeleteProgram(g_Shared.alpha.object);
  if (g_Shared.rgb.object) glDeleteProgram(g_Shared.rgb.object);
  if (g_Shared.vertexArray) glDeleteVertexArrays(1, &g_Shared.vertexArray);
  if (g_Shared.vertexBuffer) glDeleteBuffers(1, &g_Shared.vertexBuffer);
  g_Shared = Shared();
}

// Replaces whatever the set held. An opaque movie gets one RGBA8 texture, a movie with alpha four
// planes of one byte per texel. On failure the set ends up without textures but keeps the movie's
// size.
bool VideoTextures::CreateTextures(VideoTextureSet* set, u32 width, u32 height, bool alpha) {
  FreeTextures(set);
  set->movieWidth = width;
  set->movieHeight = height;
  // Chroma is half size rounded up, so an odd edge keeps its samples: 321 x 181 gives 161 x 91.
  const u32 cw = (width + 1) / 2, ch = (height + 1) / 2;
  const u32 sizes[4][2] = {{width, height}, {cw, ch}, {cw, ch}, {width, height}};
  set->rgb = !alpha;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  // Discards an error left by earlier calls, which the check in the loop would otherwise take for
  // its own.
  glGetError();
  bool ok = true;
  for (int p = 0; p < (alpha ? 4 : 1) && ok; ++p) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (set->rgb)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GLsizei(sizes[p][0]), GLsizei(sizes[p][1]), 0, GL_RED, GL_UNSIGNED_BYTE,
                   nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Stored before the check, so that FreeTextures also finds the texture that failed.
    set->texture[p] = name;
    set->width[p] = sizes[p][0];
    set->height[p] = sizes[p][1];
    set->size[p] = sizes[p][0] * sizes[p][1];
    ok = name != 0 && glGetError() == GL_NO_ERROR;
  }
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  if (!ok) FreeTextures(set);
  return ok;
}

// Also frees the conversion context, which belongs to the set. The reset zeroes the names, so a
// second call finds nothing to delete; only the movie's size survives.
void VideoTextures::FreeTextures(VideoTextureSet* set) {
  for (int p = 0; p < 4; ++p)
    if (set->texture[p]) glDeleteTextures(1, &set->texture[p]);
  sws_freeContext(set->convert);
  u32 w = set->movieWidth, h = set->movieHeight;
  *set = VideoTextureSet();
  set->movieWidth = w;
  set->movieHeight = h;
}

namespace {
// The picture as R, G, B, A rows (the width's worth each), BT.601 from the movie's range.
bool ConvertToRgb(VideoTextureSet* set, const MoviePlanes& planes, u32 flags, std::vector<u8>* rgba) {
  const u32 w = set->movieWidth, h = set->movieHeight;
  if (!planes.data[0] || !planes.data[1] || !planes.data[2] || planes.width[0] < w || planes.height[0] < h) return false;
  // The context is set up once and reused; only a change of flags, which may change the range,
  // sets it up again.
  if (!set->convert || set->convertFlags != flags) {
    // Accurate rounding takes the filtered path, whose chroma is interpolated between rows as a
    // texture's filtering would (about 2.5 ms a 1280 x 720 picture; the fast path repeats it).
    set->convert = sws_getCachedContext(set->convert, int(w), int(h), AV_PIX_FMT_YUV420P, int(w), int(h),
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!set->convert) return false;
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    const int full = (flags & MovieDecoder::kFullRangeFlag) ? 1 : 0;
    // The source range follows the movie's flag; the RGBA output is full range in both cases.
    sws_setColorspaceDetails(set->convert, coefficients, full, coefficients, 1, 0, 1 << 16, 1 << 16);
    set->convertFlags = flags;
  }
  rgba->resize(size_t(w) * h * 4);
  // Plane 1 is Cr (V) and plane 2 Cb (U); the conversion takes Y, U, V.
  const u8* const source[4] = {planes.data[0], planes.data[2], planes.data[1], nullptr};
  const int sourcePitch[4] = {int(planes.pitch[0]), int(planes.pitch[2]), int(planes.pitch[1]), 0};
  u8* const target[4] = {rgba->data(), nullptr, nullptr, nullptr};
  const int targetPitch[4] = {int(w * 4), 0, 0, 0};
  // The scaler returns the number of rows written; anything but h counts as failure, and Upload
  // then leaves the texture as it was.
  return sws_scale(set->convert, source, sourcePitch, 0, int(h), target, targetPitch) == int(h);
}
}  // namespace

void VideoTextures::Upload(VideoTextureSet* set, const MoviePlanes& planes, u32 flags) {
  GLint previous = 0, alignment = 4, rowLength = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  // The default of 4 would make OpenGL round each row up to four bytes, which skews planes whose
  // pitch is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (set->rgb) {
    // One buffer per thread serves all movies and keeps its capacity, so a picture need not
    // allocate each time.
    static thread_local std::vector<u8> rgba;
    if (set->texture[0] && ConvertToRgb(set, planes, flags, &rgba)) {
      glBindTexture(GL_TEXTURE_2D, set->texture[0]);
      // Zero means rows follow one another without gaps, as ConvertToRgb writes them; a length set
      // by other code would misread them.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(set->movieWidth), GLsizei(set->movieHeight), GL_RGBA,
                      GL_UNSIGNED_BYTE, rgba.data());
    }
  }
  for (int p = 0; p < 4 && !set->rgb; ++p) {
    if (!set->texture[p] || !planes.data[p]) continue;
    u32 w = planes.width[p] < set->width[p] ? planes.width[p] : set->width[p];
    u32 h = planes.height[p] < set->height[p] ? planes.height[p] : set->height[p];
    glBindTexture(GL_TEXTURE_2D, set->texture[p]);
    // The row length counts pixels. A pixel here is one byte, so the pitch fits directly: a 320
    // wide plane with pitch 384 skips 64 bytes after each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(planes.pitch[p]));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), GL_RED, GL_UNSIGNED_BYTE, planes.data[p]);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

// Draws at x, y in pixels from the top left. width and height give the source area and, times the
// scales, the size on screen. Returns without drawing when shaders or textures are missing.
void VideoTextures::Draw(const VideoTextureSet& set, u32 width, u32 height, f32 x, f32 y, f32 scaleX, f32 scaleY,
                         f32 alpha, bool premultiplied, u32 flags) {
  if (!g_Shared.made || !HasTextures(set) || set.width[0] == 0 || (!set.rgb && set.width[1] == 0)) return;
  // Premultiplied blending takes the source colour as it is, so the fade must already be in it;
  // otherwise the blend multiplies by alpha itself. At alpha 0.5 both ways add half the colour of
  // an opaque picture.
  const f32 k = premultiplied ? alpha : 1.0f;
  const f32 consta[4] = {k, k, k, alpha};
  // The texture ranges: the chroma range takes half the size rounded down, as the planes hold it.
  const f32 uY = f32(width) / set.width[0], vY = f32(height) / set.height[0];
  // For a width of 321 the chroma texture is 161 wide and uC is 160/161. The RGB texture has no
  // chroma, so it repeats the luma range.
  const f32 uC = set.rgb ? uY : f32(width / 2) / set.width[1], vC = set.rgb ? vY : f32(height / 2) / set.height[1];
  const f32 right = x + width * scaleX, bottom = y + height * scaleY;
  // OpenGL samples texel centres at pixel centres already: no half-pixel shift is needed.
  const f32 vertices[4][8] = {{x, y, 0, 1, 0, 0, 0, 0},
                              {right, y, 0, 1, uY, 0, uC, 0},
                              {x, bottom, 0, 1, 0, vY, 0, vC},
                              {right, bottom, 0, 1, uY, vY, uC, vC}};
  const bool withAlpha = set.texture[3] != 0;
  const Program& program = set.rgb ? g_Shared.rgb : withAlpha ? g_Shared.alpha : g_Shared.opaque;
  // A picture drawn texel for pixel is sampled at the texel centres: nearest gives the same.
  const bool oneToOne = scaleX == 1.0f && scaleY == 1.0f && x == std::floor(x) && y == std::floor(y);
  const f32 (*conversion)[4] = (flags & MovieDecoder::kFullRangeFlag) ? kFullRange : kLimitedRange;

  SavedState saved;
  saved.Save();
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);

  glUseProgram(program.object);
  // The vertex shader divides by these, hence at least 1. With a 1280 x 720 viewport, the pixel
  // 320, 180 lands at -0.5, 0.5 in clip space.
  glUniform2f(program.viewport, f32(viewport[2] > 0 ? viewport[2] : 1), f32(viewport[3] > 0 ? viewport[3] : 1));
  glUniform4fv(program.consta, 1, consta);
  glUniform4fv(program.crc, 1, conversion[0]);
  glUniform4fv(program.cbc, 1, conversion[1]);
  glUniform4fv(program.adj, 1, conversion[2]);
  glUniform4fv(program.yscale, 1, conversion[3]);
  for (int p = 0; p < 4; ++p) {
    glActiveTexture(GLenum(GL_TEXTURE0 + p));
    // A bound sampler object would override the texture's own filter and wrap settings.
    glBindSampler(GLuint(p), 0);
    glBindTexture(GL_TEXTURE_2D, set.texture[p]);
  }
  // Filters are stored in the texture, not in SavedState, so they are set at each draw to suit the
  // present scale. The loop above left unit 3 active.
  if (set.rgb) {
    const GLint filter = oneToOne ? GL_NEAREST : GL_LINEAR;
    glActiveTexture(GL_TEXTURE0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // Only an opaque picture at practically full alpha can skip blending and simply overwrite the
  // target.
  if (withAlpha || alpha < 0.999f) {
    glEnable(GL_BLEND);
    glBlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glBindVertexArray(g_Shared.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, g_Shared.vertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  saved.Restore();
}
