#include "Core/Platform/GLRenderDevice.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/ImageCodec.h"

namespace {
// How a vertex program places a vertex, for a retained frame's rectangle of a draw: unknown (the
// whole screen), the projection alone, the world matrix then the projection with the draw's depth
// for z, or the world matrix with the draw's depth added to z (the animation sprites).
constexpr u8 kPlaceUnknown = 0, kPlaceProjected = 1, kPlaceWorldFlat = 2, kPlaceSprite = 3;

u8 PlacementOf(const std::string& name) {
  if (name.find("FlashSprite") != std::string::npos) return kPlaceSprite;
  if (name.find("ColoredVertex") != std::string::npos || name.find("ScreenFontImmed") != std::string::npos)
    return kPlaceWorldFlat;
  if (name.find("DiffuseTexture") != std::string::npos || name.find("ScreenFont") != std::string::npos)
    return kPlaceProjected;
  return kPlaceUnknown;
}

// What a pixel program's alpha is made of, for the culling of a retained frame: not known, the
// texture's times the tint's (the animation sprites), or the vertex colour's.
constexpr u8 kAlphaUnknown = 0, kAlphaTextureTint = 1, kAlphaVertex = 2;

u8 AlphaOf(const std::string& name) {
  if (name.find("FlashSprite") != std::string::npos) return kAlphaTextureTint;
  if (name.find("ColoredVertex") != std::string::npos) return kAlphaVertex;
  return kAlphaUnknown;
}

// A fast hash of bytes (eight at a time), for telling a frame's drawing from the last one's.
inline u64 Mix(u64 h, u64 v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}
u64 HashBytes(const void* data, size_t size, u64 h) {
  const u8* p = static_cast<const u8*>(data);
  while (size >= 8) {
    u64 v;
    std::memcpy(&v, p, 8);
    h = Mix(h, v);
    p += 8;
    size -= 8;
  }
  u64 tail = 0;
  std::memcpy(&tail, p, size);
  return Mix(h, tail ^ (u64(size) << 56));
}

constexpr GLuint kPositionLocation = 0;
constexpr GLuint kTexCoordLocation = 1;
constexpr GLuint kColourLocation = 2;

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string text(size_t(std::max(length, 1)), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}
}  // namespace

struct GLRenderDevice::Shader : DeviceShader {
  GLuint object = 0;
  u32 index = 0;
  u8 transform = 0;  // a vertex program's placing of a vertex (kPlace...)
  u8 alpha = 0;      // a pixel program's alpha (kAlpha...)
};

struct GLRenderDevice::Declaration : DeviceDeclaration {};

struct GLRenderDevice::Program {
  GLuint object = 0;
  GLint vertexRegisters = -1, vertexCount = 0;
  GLint pixelRegisters = -1, pixelCount = 0;
  GLint targetFlip = -1;
  bool usesTexCoord = false, usesColour = false;
  u8 alpha = 0;  // its pixel program's (kAlpha...)
  u64 vertexGeneration = 0, pixelGeneration = 0, targetGeneration = 0;
};

// One gathered call of a retained frame.
struct GLRenderDevice::FrameOp {
  enum Kind : u8 { kShaders, kVertexConstants, kPixelConstants, kTexture, kDraw, kBlend, kDepth, kCull, kDefaultStates,
                   kClear, kExternal };
  Kind kind = kShaders;
  bool flag = false;
  u32 first = 0, count = 0;  // registers; triangles
  u32 data = 0;              // where the registers' values start in m_OpFloats; the external draw's index
  u32 name = 0;              // texture name; the buffer a draw reads
  u32 size = 0, stride = 0;  // that buffer's size and the draw's stride
  u32 colour = 0;
  f32 depth = 0;
  DeviceShader* vertex = nullptr;
  DeviceShader* pixel = nullptr;
  DeviceDeclaration* declaration = nullptr;
  i32 tiles[4] = {0, 0, -1, -1};  // first and last tile column and row a draw touches (none: last < first)
  u32 cull = ~0u;                 // a draw's index in the frame's culling
};

// The bytes last uploaded into a vertex buffer, for the rectangles and hashes of the draws from it,
// and the frame in which a gathered draw last read its device copy.
struct GLRenderDevice::BufferShadow {
  std::vector<u8> bytes;
  u64 usedInFrame = 0;
  u32 deviceBytes = 0;  // the storage of the buffer's current device copy
};

std::unique_ptr<GLRenderDevice> GLRenderDevice::Create(SDL_Window* window, std::string* error) {
  if (!window) {
    *error = "no window";
    return nullptr;
  }
  std::unique_ptr<GLRenderDevice> device(new GLRenderDevice());
  device->m_Window = window;
  device->m_Context = SDL_GL_CreateContext(window);
  if (!device->m_Context) {
    *error = std::string("no OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, device->m_Context) != 0) {
    *error = std::string("the OpenGL context cannot be made current: ") + SDL_GetError();
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 is not available";
    return nullptr;
  }
  // Presents wait for the vertical blank where the display has one.
  SDL_GL_SetSwapInterval(1);
  device->m_HasEgl = epoxy_has_egl();

  glGenVertexArrays(1, &device->m_VertexArray);
  glBindVertexArray(device->m_VertexArray);
  glGenSamplers(1, &device->m_Sampler);
  glBindSampler(0, device->m_Sampler);
  glActiveTexture(GL_TEXTURE0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  GLboolean doubleBuffered = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  device->m_DoubleBuffered = doubleBuffered == GL_TRUE;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device->m_MaxTextureSize);
  device->m_BackBufferKept = device->ProbeBackBufferKept();
  LogDebug("OpenGL %s on %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return device;
}


GLRenderDevice::~GLRenderDevice() {
  if (!m_Context) return;
  KeepGraphicsLibrariesLoaded();
  SDL_GL_MakeCurrent(m_Window, m_Context);
  for (auto& [texture, target] : m_Targets) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteRenderbuffers(1, &target.depth);
  }
  ReleaseDeferred();
  if (m_FrameFramebuffer) glDeleteFramebuffers(1, &m_FrameFramebuffer);
  if (m_FrameColour) glDeleteTextures(1, &m_FrameColour);
  if (m_FrameDepth) glDeleteRenderbuffers(1, &m_FrameDepth);
  for (int k = 0; k < 2; ++k) {
    if (m_CheckFramebuffer[k]) glDeleteFramebuffers(1, &m_CheckFramebuffer[k]);
    if (m_CheckBuffers[k][0]) glDeleteRenderbuffers(2, m_CheckBuffers[k]);
  }
  for (auto& [key, program] : m_Programs) glDeleteProgram(program->object);
  for (auto& shader : m_ShaderObjects) glDeleteShader(shader->object);
  if (m_FrameFence) glDeleteSync(static_cast<GLsync>(m_FrameFence));
  if (m_Sampler) glDeleteSamplers(1, &m_Sampler);
  if (m_VertexArray) glDeleteVertexArrays(1, &m_VertexArray);
  SDL_GL_MakeCurrent(m_Window, nullptr);
  SDL_GL_DeleteContext(m_Context);
}

// ---- display and window ----

bool GLRenderDevice::GetDesktopMode(DisplayModeInfo* mode) {
  SDL_DisplayMode m;
  int display = std::max(SDL_GetWindowDisplayIndex(m_Window), 0);
  if (SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
  *mode = {u32(std::max(m.w, 0)), u32(std::max(m.h, 0)), m.format, u32(std::max(m.refresh_rate, 0))};
  return true;
}

u32 GLRenderDevice::GetModeCount() {
  int n = SDL_GetNumDisplayModes(std::max(SDL_GetWindowDisplayIndex(m_Window), 0));
  return n > 0 ? u32(n) : 0;
}

bool GLRenderDevice::GetMode(u32 index, DisplayModeInfo* mode) {
  SDL_DisplayMode m;
  if (SDL_GetDisplayMode(std::max(SDL_GetWindowDisplayIndex(m_Window), 0), int(index), &m) != 0) return false;
  *mode = {u32(std::max(m.w, 0)), u32(std::max(m.h, 0)), m.format, u32(std::max(m.refresh_rate, 0))};
  return true;
}

bool GLRenderDevice::GetCurrentMode(DisplayModeInfo* mode) {
  SDL_DisplayMode m;
  if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(m_Window), 0), &m) != 0) return false;
  *mode = {u32(std::max(m.w, 0)), u32(std::max(m.h, 0)), m.format, u32(std::max(m.refresh_rate, 0))};
  return true;
}

void GLRenderDevice::GetWindowRect(i32 rect[4]) {
  SDL_GetWindowPosition(m_Window, &rect[0], &rect[1]);
  SDL_GetWindowSize(m_Window, &rect[2], &rect[3]);
}

void GLRenderDevice::SetWindowRect(const i32 rect[4]) {
  if (rect[2] > 0 && rect[3] > 0) SDL_SetWindowSize(m_Window, rect[2], rect[3]);
  SDL_SetWindowPosition(m_Window, rect[0], rect[1]);
  SDL_ShowWindow(m_Window);
}

void GLRenderDevice::GetClientSize(i32* width, i32* height) { SDL_GetWindowSize(m_Window, width, height); }

bool GLRenderDevice::GetDrawableSize(i32* width, i32* height) {
  // SDL answers with the size it asked the window system for. A context drawing through EGL is
  // asked for its surface itself: the offscreen driver's surface, for one, keeps the size it was
  // made with whatever size the window is given later.
  if (m_HasEgl) {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint w = 0, h = 0;
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &w) &&
        eglQuerySurface(display, surface, EGL_HEIGHT, &h) && w > 0 && h > 0) {
      *width = w;
      *height = h;
      return true;
    }
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_Window, &w, &h);
  *width = w;
  *height = h;
  return w > 0 && h > 0;
}

bool GLRenderDevice::IsMinimized() { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_MINIMIZED) != 0; }

// GLSL 3.30 serves both program kinds in full.
u32 GLRenderDevice::PixelShaderVersion() { return 0x330; }
u32 GLRenderDevice::VertexShaderVersion() { return 0x330; }

// ---- frames ----

DeviceStatus GLRenderDevice::TestCooperativeLevel() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_Window, &w, &h);
  bool drawable = m_Context && !faults.noDrawable && !IsMinimized() && w > 0 && h > 0;
  if (!drawable) {
    m_ReportedLost = true;
    return DeviceStatus::Lost;
  }
  return m_ReportedLost ? DeviceStatus::NotReset : DeviceStatus::Ok;
}

bool GLRenderDevice::Reset(bool fullScreen) {
  if (faults.resetFails) return false;
  bool isFull = (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (isFull != fullScreen && SDL_SetWindowFullscreen(m_Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogError("The window cannot change to %s: %s\n", fullScreen ? "full screen" : "a window", SDL_GetError());
    return false;
  }
  m_ReportedLost = false;
  // A new mode may present another way: the next frame is drawn whole.
  m_BackBufferKept = ProbeBackBufferKept();
  m_PreviousValid = false;
  ApplyViewport();
  return true;
}

void GLRenderDevice::ApplyViewport() {
  if (m_Target) {
    glViewport(0, 0, GLsizei(m_Target->width), GLsizei(m_Target->height));
    return;
  }
  i32 w = 0, h = 0;
  GetDrawableSize(&w, &h);
  glViewport(0, 0, std::max(w, 1), std::max(h, 1));
}

void GLRenderDevice::Clear(u32 colour, f32 depth) {
  if (!m_Retained && !m_Target) m_WindowBehind = true;
  if (m_Retained && !m_Target && !m_Replaying) {
    if (!InRetainedFrame()) {
      // The clear that begins a frame: done per tile, by the tiles drawn again.
      m_PendingClear = colour;
      m_PendingDepth = depth;
      return;
    }
    // A clear part way through a frame touches every tile.
    const f32 all[4] = {0, 0, f32(m_FrameWidth), f32(m_FrameHeight)};
    NoteTiles(Mix(Mix(0xC1EA2ull, colour), u64(std::bit_cast<u32>(depth))), all);
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kClear;
      m_CullFrame = false;
      op.colour = colour;
      op.depth = depth;
      op.tiles[0] = op.tiles[1] = 0;
      op.tiles[2] = i32(m_TilesX) - 1;
      op.tiles[3] = i32(m_TilesY) - 1;
      m_Ops.push_back(op);
      return;
    }
  }
  glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
               (colour >> 24) / 255.0f);
  glClearDepth(depth);
  // A clear fills every channel and the depth whatever the write masks are.
  GLboolean colourMask[4], depthMask;
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  glDepthMask(depthMask);
}

bool GLRenderDevice::BeginScene() {
  if (m_Retained && !m_Target && !InRetainedFrame()) StartRetainedFrame();
  ApplyViewport();
  return true;
}

bool GLRenderDevice::EndScene() {
  if (!m_Target && InRetainedFrame()) EndRetainedFrame();
  return glGetError() != GL_OUT_OF_MEMORY;
}

bool GLRenderDevice::Present() {
  if (faults.presentFails) return false;
  // A retained frame that changed nothing leaves the window's picture as it is.
  if (!m_Present) {
    m_Present = true;
    return true;
  }
  // At most one finished frame waits for the device behind the one being presented. A present that
  // does not wait for the drawing (an offscreen surface, a display without vertical blank) would
  // otherwise let frames queue up without end, and a software rasteriser keeps the memory of every
  // frame it ever had queued at once.
  if (m_FrameFence) {
    glClientWaitSync(static_cast<GLsync>(m_FrameFence), GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
    glDeleteSync(static_cast<GLsync>(m_FrameFence));
    m_FrameFence = nullptr;
  }
  SDL_GL_SwapWindow(m_Window);
  m_FrameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  return true;
}

// ---- states ----

void GLRenderDevice::SetDefaultStates() {
  if (InRetainedFrame() && !m_Replaying) {
    m_Gathered.sourceAlpha = false;
    m_Gathered.depthOn = true;
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kDefaultStates;
      m_Ops.push_back(op);
      return;
    }
  }
  m_SourceAlpha = false;
  m_DepthOn = true;
  // Alpha is never written; the alpha test (reference 6, GREATER) is a discard in every program.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  // A retained frame drawing its tiles again keeps to them.
  if (m_Replaying) glEnable(GL_SCISSOR_TEST);
  else glDisable(GL_SCISSOR_TEST);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindVertexArray(m_VertexArray);
  glBindSampler(0, m_Sampler);
}

void GLRenderDevice::SetCullNone() {
  if (Gathering()) {
    FrameOp op;
    op.kind = FrameOp::kCull;
    m_Ops.push_back(op);
    return;
  }
  glDisable(GL_CULL_FACE);
}

void GLRenderDevice::SetBlendSourceAlpha(bool sourceAlpha) {
  if (InRetainedFrame() && !m_Replaying) {
    m_Gathered.sourceAlpha = sourceAlpha;
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kBlend;
      op.flag = sourceAlpha;
      m_Ops.push_back(op);
      return;
    }
  }
  m_SourceAlpha = sourceAlpha;
  glBlendFunc(sourceAlpha ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderDevice::SetDepthEnabled(bool on) {
  if (InRetainedFrame() && !m_Replaying) {
    m_Gathered.depthOn = on;
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kDepth;
      op.flag = on;
      m_Ops.push_back(op);
      return;
    }
  }
  m_DepthOn = on;
  if (on) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// ---- programs ----

DeviceShader* GLRenderDevice::CreateShader(bool vertex, const std::string& name, const std::string& source,
                                           std::string* error) {
  if (source.empty()) {
    *error = name + ": empty program";
    return nullptr;
  }
  GLuint object = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* text = source.c_str();
  GLint length = GLint(source.size());
  glShaderSource(object, 1, &text, &length);
  glCompileShader(object);
  GLint ok = GL_FALSE;
  glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = name + ": " + InfoLog(object, false);
    glDeleteShader(object);
    return nullptr;
  }
  auto shader = std::make_unique<Shader>();
  shader->name = name;
  shader->vertex = vertex;
  shader->object = object;
  shader->index = u32(m_ShaderObjects.size());
  shader->transform = vertex ? PlacementOf(name) : kPlaceUnknown;
  shader->alpha = vertex ? kAlphaUnknown : AlphaOf(name);
  m_ShaderObjects.push_back(std::move(shader));
  return m_ShaderObjects.back().get();
}

GLRenderDevice::Program* GLRenderDevice::FindProgram(DeviceShader* vertex, DeviceShader* pixel) {
  if (!vertex || !pixel) return nullptr;
  u64 key = (u64(static_cast<Shader*>(vertex)->index) << 32) | static_cast<Shader*>(pixel)->index;
  auto it = m_Programs.find(key);
  return it == m_Programs.end() ? nullptr : it->second.get();
}

bool GLRenderDevice::PreparePair(DeviceShader* vertex, DeviceShader* pixel, std::string* error) {
  if (!vertex || !pixel || !vertex->vertex || pixel->vertex) {
    *error = "not a vertex and a pixel program";
    return false;
  }
  if (FindProgram(vertex, pixel)) return true;
  GLuint object = glCreateProgram();
  glAttachShader(object, static_cast<Shader*>(vertex)->object);
  glAttachShader(object, static_cast<Shader*>(pixel)->object);
  glBindAttribLocation(object, kPositionLocation, "a_Position");
  glBindAttribLocation(object, kTexCoordLocation, "a_TexCoord");
  glBindAttribLocation(object, kColourLocation, "a_Colour");
  glBindFragDataLocation(object, 0, "o_Colour");
  glLinkProgram(object);
  GLint ok = GL_FALSE;
  glGetProgramiv(object, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = vertex->name + " with " + pixel->name + ": " + InfoLog(object, true);
    glDeleteProgram(object);
    return false;
  }
  auto program = std::make_unique<Program>();
  program->object = object;
  // Arrays may be shorter than declared when a program reads fewer registers.
  GLint uniforms = 0;
  glGetProgramiv(object, GL_ACTIVE_UNIFORMS, &uniforms);
  for (GLint i = 0; i < uniforms; ++i) {
    char name[64];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(object, GLuint(i), sizeof(name), nullptr, &size, &type, name);
    std::string n = name;
    if (n == "vc" || n == "vc[0]") program->vertexCount = std::min<GLint>(size, kRegisters);
    if (n == "pc" || n == "pc[0]") program->pixelCount = std::min<GLint>(size, kRegisters);
  }
  program->vertexRegisters = glGetUniformLocation(object, "vc");
  program->pixelRegisters = glGetUniformLocation(object, "pc");
  program->targetFlip = glGetUniformLocation(object, "u_TargetFlip");
  program->usesTexCoord = glGetAttribLocation(object, "a_TexCoord") >= 0;
  program->usesColour = glGetAttribLocation(object, "a_Colour") >= 0;
  program->alpha = static_cast<Shader*>(pixel)->alpha;
  glUseProgram(object);
  GLint sampler = glGetUniformLocation(object, "s_Texture");
  if (sampler >= 0) glUniform1i(sampler, 0);
  glUseProgram(m_Program ? m_Program->object : 0);
  u64 key = (u64(static_cast<Shader*>(vertex)->index) << 32) | static_cast<Shader*>(pixel)->index;
  m_Programs[key] = std::move(program);
  return true;
}

void GLRenderDevice::ReleasePair(DeviceShader* vertex, DeviceShader* pixel) {
  if (!vertex || !pixel || InRetainedFrame()) return;
  const u64 key = (u64(static_cast<Shader*>(vertex)->index) << 32) | static_cast<Shader*>(pixel)->index;
  m_TriedPairs.erase(key);
  auto it = m_Programs.find(key);
  if (it == m_Programs.end()) return;
  Program* program = it->second.get();
  if (m_Program == program) {
    m_Program = nullptr;
    glUseProgram(0);
    m_StreamDirty = true;
  }
  if (m_Gathered.program == program) m_Gathered.program = nullptr;
  if (m_FrameStart.program == program) m_FrameStart.program = nullptr;
  glDeleteProgram(program->object);
  program->object = 0;
  m_ReleasedPrograms.push_back(std::move(it->second));
  m_Programs.erase(it);
}

DeviceDeclaration* GLRenderDevice::CreateDeclaration(VertexLayout layout) {
  auto declaration = std::make_unique<Declaration>();
  declaration->layout = layout;
  m_Declarations.push_back(std::move(declaration));
  return m_Declarations.back().get();
}

void GLRenderDevice::BindShaders(DeviceShader* vertex, DeviceShader* pixel, DeviceDeclaration* declaration) {
  Program* program = FindProgram(vertex, pixel);
  if (!program && vertex && pixel) {
    // A pair linked at its first bind (the lit programs) is tried, and its failure logged, once.
    const u64 key = (u64(static_cast<Shader*>(vertex)->index) << 32) | static_cast<Shader*>(pixel)->index;
    std::string error;
    if (m_TriedPairs.insert(key).second && !PreparePair(vertex, pixel, &error)) LogError("%s\n", error.c_str());
    program = FindProgram(vertex, pixel);
  }
  if (InRetainedFrame() && !m_Replaying) {
    m_Gathered.program = program;
    m_Gathered.declaration = static_cast<Declaration*>(declaration);
    m_Gathered.transform = vertex ? static_cast<Shader*>(vertex)->transform : kPlaceUnknown;
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kShaders;
      op.vertex = vertex;
      op.pixel = pixel;
      op.declaration = declaration;
      m_Ops.push_back(op);
      return;
    }
  }
  m_BoundTransform = vertex ? static_cast<Shader*>(vertex)->transform : kPlaceUnknown;
  if (program != m_Program) {
    m_Program = program;
    glUseProgram(program ? program->object : 0);
    m_StreamDirty = true;
  }
  auto* d = static_cast<Declaration*>(declaration);
  if (d != m_Declaration) {
    m_Declaration = d;
    m_StreamDirty = true;
  }
}

void GLRenderDevice::SetVertexConstants(u32 first, const f32* values, u32 count) {
  if (first >= kRegisters) return;
  count = std::min(count, kRegisters - first);
  if (InRetainedFrame() && !m_Replaying) {
    std::memcpy(&m_Gathered.vertex[first * 4], values, count * 16);
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kVertexConstants;
      op.first = first;
      op.count = count;
      op.data = u32(m_OpFloats.size());
      m_OpFloats.insert(m_OpFloats.end(), values, values + count * 4);
      m_Ops.push_back(op);
      return;
    }
  }
  // Registers that keep their values need not be sent again.
  if (std::memcmp(&m_VertexRegisters[first * 4], values, count * 16) == 0) return;
  std::memcpy(&m_VertexRegisters[first * 4], values, count * 16);
  ++m_VertexGeneration;
}

void GLRenderDevice::SetPixelConstants(u32 first, const f32* values, u32 count) {
  if (first >= kRegisters) return;
  count = std::min(count, kRegisters - first);
  if (InRetainedFrame() && !m_Replaying) {
    std::memcpy(&m_Gathered.pixel[first * 4], values, count * 16);
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kPixelConstants;
      op.first = first;
      op.count = count;
      op.data = u32(m_OpFloats.size());
      m_OpFloats.insert(m_OpFloats.end(), values, values + count * 4);
      m_Ops.push_back(op);
      return;
    }
  }
  if (std::memcmp(&m_PixelRegisters[first * 4], values, count * 16) == 0) return;
  std::memcpy(&m_PixelRegisters[first * 4], values, count * 16);
  ++m_PixelGeneration;
}

void GLRenderDevice::UploadConstants(Program* program) {
  if (program->vertexGeneration != m_VertexGeneration) {
    if (program->vertexRegisters >= 0)
      glUniform4fv(program->vertexRegisters, program->vertexCount, m_VertexRegisters);
    program->vertexGeneration = m_VertexGeneration;
  }
  if (program->pixelGeneration != m_PixelGeneration) {
    if (program->pixelRegisters >= 0) glUniform4fv(program->pixelRegisters, program->pixelCount, m_PixelRegisters);
    program->pixelGeneration = m_PixelGeneration;
  }
  if (program->targetGeneration != m_TargetGeneration) {
    // The retained picture is drawn as the screen is.
    if (program->targetFlip >= 0) glUniform1f(program->targetFlip, m_Target ? -1.0f : 1.0f);
    program->targetGeneration = m_TargetGeneration;
  }
}

// ---- resources ----

bool GLRenderDevice::CreateTexture(DeviceTexture* texture, const void* pixels) {
  if (texture->width == 0 || texture->height == 0 || GLint(texture->width) > m_MaxTextureSize ||
      GLint(texture->height) > m_MaxTextureSize)
    return false;
  std::vector<u8> zeros;
  if (!pixels) {
    zeros.assign(size_t(texture->width) * texture->height * 4, 0);
    pixels = zeros.data();
  }
  // An image all white but for its alpha (a font's sheet) or all premultiplied white needs only
  // its alpha: kept in one byte a texel, the colour made by the texture's swizzle when it is sampled.
  const size_t texels = size_t(texture->width) * texture->height;
  texture->alphaOnly = zeros.empty() ? AlphaOnlyKind(static_cast<const u8*>(pixels), texels) : 0;
  std::vector<u8> alpha;
  if (texture->alphaOnly) {
    alpha.resize(texels);
    const u8* p = static_cast<const u8*>(pixels);
    for (size_t i = 0; i < texels; ++i) alpha[i] = p[i * 4 + 3];
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Drawing samples through the device's sampler object, so the texture's own filters are never
  // used; but a driver sizes a new texture's storage by them: under the default minifying filter
  // (a mipmapped one) it reserves the whole chain of smaller levels, a third more than the image.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Memory order blue, green, red, alpha is OpenGL's BGRA of bytes.
  if (texture->alphaOnly) {
    static const GLint kWhite[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    static const GLint kGrey[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, texture->alphaOnly == 1 ? kWhite : kGrey);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GLsizei(texture->width), GLsizei(texture->height), 0, GL_RED,
                 GL_UNSIGNED_BYTE, alpha.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(texture->width), GLsizei(texture->height), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels);
  }
  bool ok = glGetError() == GL_NO_ERROR;
  // The renderer's texture cache still holds what it bound before.
  glBindTexture(GL_TEXTURE_2D, m_BoundTexture);
  if (!ok) {
    glDeleteTextures(1, &name);
    return false;
  }
  texture->name = name;
  m_TextureSerials[name] = m_NextTextureSerial++;
  if (zeros.empty()) m_TextureCover[name] = TexelCover::FromPixels(static_cast<const u8*>(pixels), texture->width, texture->height);
  else m_TextureCover.erase(name);
  return true;
}

// 1 when every texel is white (blue, green and red 255), 2 when each texel's channels all equal its
// alpha, else 0.
u8 GLRenderDevice::AlphaOnlyKind(const u8* pixels, size_t texels) {
  bool white = true, grey = true;
  for (size_t i = 0; i < texels && (white || grey); ++i) {
    const u8* p = pixels + i * 4;
    white = white && p[0] == 255 && p[1] == 255 && p[2] == 255;
    grey = grey && p[0] == p[3] && p[1] == p[3] && p[2] == p[3];
  }
  return white ? 1 : grey ? 2 : 0;
}

bool GLRenderDevice::CreateRenderTarget(DeviceTexture* texture) {
  if (!CreateTexture(texture, nullptr)) return false;
  Target target;
  glGenFramebuffers(1, &target.framebuffer);
  glGenRenderbuffers(1, &target.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(texture->width), GLsizei(texture->height));
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, m_Target ? m_Targets[m_Target].framebuffer : ScreenFramebuffer());
  if (!complete) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteRenderbuffers(1, &target.depth);
    GLuint name = texture->name;
    glDeleteTextures(1, &name);
    texture->name = 0;
    return false;
  }
  m_Targets[texture] = target;
  return true;
}

void GLRenderDevice::DestroyTexture(DeviceTexture* texture) {
  // While a frame is gathered its draws may still read the texture: it goes once they are done.
  const bool defer = Gathering();
  auto it = m_Targets.find(texture);
  if (it != m_Targets.end()) {
    if (m_Target == texture) SetRenderTarget(nullptr);
    if (defer) {
      m_DeferredFramebuffers.push_back(it->second.framebuffer);
      m_DeferredRenderbuffers.push_back(it->second.depth);
    } else {
      glDeleteFramebuffers(1, &it->second.framebuffer);
      glDeleteRenderbuffers(1, &it->second.depth);
    }
    m_Targets.erase(it);
  }
  GLuint name = texture->name;
  if (name) m_TextureSerials.erase(name);
  if (name) m_TextureCover.erase(name);
  if (name && defer) m_DeferredTextures.push_back(name);
  else if (name) glDeleteTextures(1, &name);
  // Deleting the bound texture leaves the unit with none.
  if (name && name == m_BoundTexture) m_BoundTexture = 0;
  texture->name = 0;
}

bool GLRenderDevice::UploadBuffer(PlatformVertexBuffer* buffer, const void* data, u32 size) {
  size = std::min(size, buffer->size);
  {
    // Kept whether or not frames are retained now, so that a buffer made before they are turned on
    // still tells where its draws go.
    BufferShadow& shadow = m_Shadows[buffer];
    shadow.bytes.resize(buffer->size);
    std::memcpy(shadow.bytes.data(), data, size);
    // A draw gathered in this frame still reads the old bytes: the buffer takes a new device copy.
    if (buffer->name && shadow.usedInFrame == m_FrameSerial && Gathering()) {
      m_DeferredBuffers.push_back(buffer->name);
      buffer->name = 0;
    }
  }
  // A device copy holds what was uploaded into it: a sprite batch of one quad in a buffer made for
  // hundreds takes a store of its own size (a retained frame makes a new copy each time a batch
  // buffer is used again in it), and a bigger upload later grows the store.
  BufferShadow& shadow = m_Shadows[buffer];
  const bool fresh = buffer->name == 0;
  if (fresh) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    buffer->name = name;
    shadow.deviceBytes = 0;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
  // The vertex array keeps the buffer each attribute reads from, so this binding changes no draw.
  if (size > shadow.deviceBytes) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), data, GL_DYNAMIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
      if (fresh) {
        GLuint name = buffer->name;
        glDeleteBuffers(1, &name);
        buffer->name = 0;
      }
      return false;
    }
    shadow.deviceBytes = size;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), data);
  }
  return true;
}

void GLRenderDevice::DestroyBuffer(PlatformVertexBuffer* buffer) {
  if (buffer == m_Stream) {
    m_Stream = nullptr;
    m_StreamDirty = true;
  }
  if (buffer == m_Gathered.stream) m_Gathered.stream = nullptr;
  GLuint name = buffer->name;
  auto shadow = m_Shadows.find(buffer);
  const bool used = shadow != m_Shadows.end() && shadow->second.usedInFrame == m_FrameSerial && Gathering();
  if (shadow != m_Shadows.end()) m_Shadows.erase(shadow);
  if (name && used) m_DeferredBuffers.push_back(name);
  else if (name) glDeleteBuffers(1, &name);
  if (name == m_AppliedStreamName) m_AppliedStreamName = 0;
  buffer->name = 0;
}

// ---- binding and drawing ----

void GLRenderDevice::BindTexture(DeviceTexture* texture) {
  const u32 name = texture ? texture->name : 0;
  if (InRetainedFrame() && !m_Replaying) {
    m_Gathered.texture = name;
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kTexture;
      op.name = name;
      m_Ops.push_back(op);
      return;
    }
  }
  BindTextureName(name);
}

void GLRenderDevice::BindTextureName(u32 name) {
  m_BoundTexture = name;
  glBindTexture(GL_TEXTURE_2D, m_BoundTexture);
}

void GLRenderDevice::BindStream(PlatformVertexBuffer* buffer, u32 stride) {
  if (InRetainedFrame() && !m_Replaying) {
    m_Gathered.stream = buffer;
    m_Gathered.stride = stride;
    // A gathered draw names its buffer itself.
    if (Gathering()) return;
  }
  m_Stream = buffer;
  m_StreamStride = stride;
  m_StreamDirty = true;
}

bool GLRenderDevice::ApplyStream() {
  if (!m_Stream || !m_Stream->name) return false;
  return ApplyStreamName(m_Stream->name, m_StreamStride);
}

bool GLRenderDevice::ApplyStreamName(u32 name, u32 streamStride) {
  if (!name || !m_Declaration || !m_Program) return false;
  if (!m_StreamDirty && name == m_AppliedStreamName && streamStride == m_StreamStride) return true;
  m_StreamStride = streamStride;
  m_AppliedStreamName = name;
  const GLsizei stride = GLsizei(m_StreamStride);
  glBindBuffer(GL_ARRAY_BUFFER, name);
  glEnableVertexAttribArray(kPositionLocation);
  glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  const VertexLayout layout = m_Declaration->layout;
  // Only what both the declaration and the program have is read: ScreenFontImmed declares a colour
  // beyond its 20-byte vertices.
  bool texCoord = layout != VertexLayout::Coloured && m_Program->usesTexCoord;
  bool colour = layout != VertexLayout::Textured && m_Program->usesColour;
  if (texCoord) {
    glEnableVertexAttribArray(kTexCoordLocation);
    glVertexAttribPointer(kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  } else {
    glDisableVertexAttribArray(kTexCoordLocation);
  }
  if (colour) {
    const uintptr_t offset = layout == VertexLayout::Coloured ? 12 : 20;
    glEnableVertexAttribArray(kColourLocation);
    // Device colours are bytes blue, green, red, alpha in memory.
    glVertexAttribPointer(kColourLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offset));
  } else {
    glDisableVertexAttribArray(kColourLocation);
  }
  m_VertexBytes = colour ? (layout == VertexLayout::Coloured ? 16 : 24) : texCoord ? 20 : 12;
  m_StreamDirty = false;
  return true;
}

bool GLRenderDevice::DrawTriangleList(u32 triangles) {
  if (triangles == 0) return true;
  if (!m_Target && !InRetainedFrame()) m_WindowBehind = true;  // drawn straight into the window
  if (InRetainedFrame() && !m_Replaying) {
    // Checked as a draw is, from the state the frame's calls have set.
    const DrawState& g = m_Gathered;
    if (!g.stream || !g.stream->name || !g.declaration || !g.program) return false;
    const u64 vertices = u64(triangles) * 3;
    // The bytes of a vertex the draw reads, as ApplyStream works them out.
    const VertexLayout layout = g.declaration->layout;
    const bool texCoord = layout != VertexLayout::Coloured && g.program->usesTexCoord;
    const bool colour = layout != VertexLayout::Textured && g.program->usesColour;
    const u32 vertexBytes = colour ? (layout == VertexLayout::Coloured ? 16 : 24) : texCoord ? 20 : 12;
    const u64 readBytes = (vertices - 1) * g.stride + vertexBytes;
    if (g.stride == 0 || readBytes > g.stream->size) {
      LogError("DrawTriangles: %u triangles do not fit a buffer of %u bytes\n", triangles, g.stream->size);
      return false;
    }
    // The state every pixel of the draw depends on, then each quad (six vertices) on its own: a
    // draw of many sprites gathered together changes only where one of them changed.
    u64 state = Mix(reinterpret_cast<uintptr_t>(g.program), u64(g.declaration->layout));
    state = Mix(state, (g.sourceAlpha ? 1 : 0) | (g.depthOn ? 2 : 0) | (u64(g.stride) << 8));
    auto serial = m_TextureSerials.find(g.texture);
    state = Mix(state, serial == m_TextureSerials.end() ? 0 : serial->second);
    state = HashBytes(g.vertex, sizeof g.vertex, state);
    state = HashBytes(g.pixel, sizeof g.pixel, state);
    f32 box[4] = {f32(m_FrameWidth), f32(m_FrameHeight), 0, 0};
    auto shadow = m_Shadows.find(g.stream);
    bool placed = shadow != m_Shadows.end() && shadow->second.bytes.size() >= readBytes;
    if (placed) {
      shadow->second.usedInFrame = m_FrameSerial;
      const u8* bytes = shadow->second.bytes.data();
      for (u64 first = 0; first < vertices && placed; first += 6) {
        const u32 count = u32(std::min<u64>(6, vertices - first));
        f32 quad[4];
        if (!VertexBox(bytes, first, count, quad)) {
          placed = false;
          break;
        }
        const u64 from = first * g.stride, to = std::min<u64>(readBytes, (first + count) * g.stride);
        NoteTiles(HashBytes(bytes + from, size_t(to - from), state), quad);
        box[0] = std::min(box[0], quad[0]), box[1] = std::min(box[1], quad[1]);
        box[2] = std::max(box[2], quad[2]), box[3] = std::max(box[3], quad[3]);
      }
    }
    if (!placed) {
      // Where the draw goes is not known: it counts as touching every pixel, with all its bytes.
      box[0] = box[1] = 0, box[2] = f32(m_FrameWidth), box[3] = f32(m_FrameHeight);
      u64 h = Mix(state, u64(triangles));
      if (shadow != m_Shadows.end())
        h = HashBytes(shadow->second.bytes.data(), std::min<size_t>(shadow->second.bytes.size(), size_t(readBytes)), h);
      else
        h = Mix(h, g.stream->name);  // no bytes known: the draw is new whenever the buffer is
      NoteTiles(h, box);
    }
    if (Gathering()) {
      FrameOp op;
      op.kind = FrameOp::kDraw;
      op.count = triangles;
      op.name = g.stream->name;
      op.size = g.stream->size;
      op.stride = g.stride;
      const f32 tile = f32(kTileSize);
      op.tiles[0] = std::max(0, i32(box[0] / tile));
      op.tiles[1] = std::max(0, i32(box[1] / tile));
      op.tiles[2] = std::min(i32(m_TilesX) - 1, i32((box[2] - 1) / tile));
      op.tiles[3] = std::min(i32(m_TilesY) - 1, i32((box[3] - 1) / tile));
      if (box[2] <= box[0] || box[3] <= box[1]) op.tiles[2] = op.tiles[0] - 1;
      if (m_CullFrame) op.cull = m_Cull.Add(placed ? DescribeDraw(shadow->second.bytes.data(), vertices) : FrameCull::Draw{});
      m_Ops.push_back(op);
      return true;
    }
  }
  if (!ApplyStream()) return false;
  // Never read past the end of the buffer.
  const u64 vertices = u64(triangles) * 3;
  const u64 lastByte = (vertices - 1) * m_StreamStride + m_VertexBytes;
  if (m_StreamStride == 0 || lastByte > m_Stream->size) {
    LogError("DrawTriangles: %u triangles do not fit a buffer of %u bytes\n", triangles, m_Stream->size);
    return false;
  }
  UploadConstants(m_Program);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices));
  return true;
}

bool GLRenderDevice::SetRenderTarget(DeviceTexture* texture) {
  if (texture) {
    auto it = m_Targets.find(texture);
    if (it == m_Targets.end()) return false;
    // Drawing into a texture part way through a gathered frame: what was gathered reads the texture
    // as it was, so it is drawn now, and the rest of the frame at once.
    if (Gathering()) DrawGathered(true);
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
    // What it holds changes: draws that read it are new draws.
    if (texture->name) m_TextureSerials[texture->name] = m_NextTextureSerial++;
    if (texture->name) m_TextureCover.erase(texture->name);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
  }
  if (texture != m_Target) ++m_TargetGeneration;
  m_Target = texture;
  ApplyViewport();
  return true;
}

void GLRenderDevice::Finish() { glFinish(); }

bool GLRenderDevice::ReadWindowPixels(Image* image) {
  if (InRetainedFrame()) return false;
  const u32 framebuffer = m_FrameFramebuffer;
  m_FrameFramebuffer = 0;  // read as without a retained picture
  const bool ok = ReadPixels(nullptr, image);
  m_FrameFramebuffer = framebuffer;
  return ok;
}

bool GLRenderDevice::ReadPixels(DeviceTexture* texture, Image* image) {
  // The screen's picture of a retained frame is its own target's, drawn now if it was gathered.
  if (!texture && Gathering()) DrawGathered(true);
  const bool retainedScreen = !texture && m_Retained && m_FrameFramebuffer;
  GLuint temporary = 0;
  u32 width = 0, height = 0;
  if (texture) {
    if (!texture->name) return false;
    auto it = m_Targets.find(texture);
    GLuint framebuffer = 0;
    if (it != m_Targets.end()) {
      framebuffer = it->second.framebuffer;
    } else {
      glGenFramebuffers(1, &temporary);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, temporary);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
      framebuffer = temporary;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    width = texture->width;
    height = texture->height;
  } else if (retainedScreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_FrameFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    width = m_FrameWidth;
    height = m_FrameHeight;
  } else {
    i32 w = 0, h = 0;
    if (!GetDrawableSize(&w, &h)) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(m_DoubleBuffered ? GL_BACK : GL_FRONT);
    width = u32(w);
    height = u32(h);
  }
  image->width = width;
  image->height = height;
  image->pixels.assign(size_t(width) * height * 4, 0);
  glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, image->pixels.data());
  bool ok = glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Target ? m_Targets[m_Target].framebuffer : ScreenFramebuffer());
  if (temporary) glDeleteFramebuffers(1, &temporary);
  if (texture && texture->alphaOnly) {
    // Read back as (alpha, 0, 0, 1): the texel the swizzle makes of it.
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
      u8* p = &image->pixels[i];
      const u8 a = p[0];
      p[0] = p[1] = p[2] = texture->alphaOnly == 1 ? 255 : a;
      p[3] = a;
    }
  }
  if (!texture) {
    // The window's rows come bottom first; textures already hold the image's top in row 0.
    const size_t row = size_t(width) * 4;
    std::vector<u8> line(row);
    for (u32 y = 0; y < height / 2; ++y) {
      u8* a = &image->pixels[y * row];
      u8* b = &image->pixels[(height - 1 - y) * row];
      std::memcpy(line.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, line.data(), row);
    }
  }
  return ok;
}

// ---- retained frames ----

void GLRenderDevice::SetRetainedFrames(bool on) {
  if (on == m_Retained || InRetainedFrame()) return;
  m_Retained = on;
  m_PreviousValid = false;
  if (!on) {
    if (m_FrameFramebuffer) glDeleteFramebuffers(1, &m_FrameFramebuffer);
    if (m_FrameColour) glDeleteTextures(1, &m_FrameColour);
    if (m_FrameDepth) glDeleteRenderbuffers(1, &m_FrameDepth);
    m_FrameFramebuffer = m_FrameColour = m_FrameDepth = 0;
    m_FrameWidth = m_FrameHeight = 0;
    m_FrameInWindow = false;
  }
}

u32 GLRenderDevice::ScreenFramebuffer() const { return InRetainedFrame() ? m_FrameFramebuffer : 0; }

// The retained picture's target at the drawable's size (made again, and every tile new, when the
// size changed). False when it cannot be made: the frame is then drawn as without retained frames.
bool GLRenderDevice::EnsureFrameTarget() {
  i32 w = 0, h = 0;
  if (!GetDrawableSize(&w, &h) || w <= 0 || h <= 0) return false;
  const bool sameSize = u32(w) == m_FrameWidth && u32(h) == m_FrameHeight;
  if (m_BackBufferKept ? m_FrameInWindow && sameSize : m_FrameFramebuffer && sameSize) return true;
  if (m_FrameFramebuffer) glDeleteFramebuffers(1, &m_FrameFramebuffer);
  if (m_FrameColour) glDeleteTextures(1, &m_FrameColour);
  if (m_FrameDepth) glDeleteRenderbuffers(1, &m_FrameDepth);
  m_FrameFramebuffer = m_FrameColour = m_FrameDepth = 0;
  m_PreviousValid = false;
  m_FrameInWindow = m_BackBufferKept;
  if (m_FrameInWindow) {
    // The window's back buffer keeps the picture: it is the retained picture, and nothing is copied.
    SetFrameSize(u32(w), u32(h));
    return true;
  }
  GLuint colour = 0, depth = 0, framebuffer = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, m_BoundTexture);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    return false;
  }
  m_FrameFramebuffer = framebuffer;
  m_FrameColour = colour;
  m_FrameDepth = depth;
  SetFrameSize(u32(w), u32(h));
  return true;
}

void GLRenderDevice::SetFrameSize(u32 width, u32 height) {
  m_FrameWidth = width;
  m_FrameHeight = height;
  m_TilesX = (m_FrameWidth + kTileSize - 1) / kTileSize;
  m_TilesY = (m_FrameHeight + kTileSize - 1) / kTileSize;
  m_Tiles.assign(size_t(m_TilesX) * m_TilesY, 0);
  m_PreviousTiles.assign(m_Tiles.size(), 0);
}

void GLRenderDevice::StartRetainedFrame() {
  if (!EnsureFrameTarget()) {
    // Drawn as without retained frames, from the clear put off until now.
    m_PreviousValid = false;
    const bool retained = m_Retained;
    m_Retained = false;
    Clear(m_PendingClear, m_PendingDepth);
    m_Retained = retained;
    return;
  }
  if (m_FrameInWindow) {
    // Something was drawn into the window outside a retained frame, or the picture has been kept
    // for kMostKeptFrames frames: this frame is drawn whole.
    if (m_WindowBehind || ++m_KeptFrames >= kMostKeptFrames) m_PreviousValid = false;
    if (!m_PreviousValid) m_KeptFrames = 0;
    m_WindowBehind = false;
  }
  ++m_FrameSerial;
  m_FrameMode = FrameMode::kGathering;
  m_Ops.clear();
  m_OpFloats.clear();
  m_Externals.clear();
  m_CullFrame = m_CullOn;
  m_Cull.Begin(m_FrameWidth, m_FrameHeight, kTileSize, m_PendingDepth);
  // Every tile starts from the frame's clear and size.
  const u64 start = Mix(Mix(Mix(0xF7A3E5ull, m_PendingClear), u64(std::bit_cast<u32>(m_PendingDepth))),
                        (u64(m_FrameWidth) << 32) | m_FrameHeight);
  std::fill(m_Tiles.begin(), m_Tiles.end(), start);
  m_Gathered = DrawState{};
  m_Gathered.program = m_Program;
  m_Gathered.declaration = m_Declaration;
  std::memcpy(m_Gathered.vertex, m_VertexRegisters, sizeof m_VertexRegisters);
  std::memcpy(m_Gathered.pixel, m_PixelRegisters, sizeof m_PixelRegisters);
  m_Gathered.texture = m_BoundTexture;
  m_Gathered.sourceAlpha = m_SourceAlpha;
  m_Gathered.depthOn = m_DepthOn;
  m_Gathered.stream = m_Stream;
  m_Gathered.stride = m_StreamStride;
  m_Gathered.transform = m_BoundTransform;
  m_FrameStart = m_Gathered;
  glBindFramebuffer(GL_FRAMEBUFFER, m_FrameFramebuffer);
}

bool GLRenderDevice::PlaceVertex(const u8* bytes, u64 index, f64 out[4]) const {
  const DrawState& g = m_Gathered;
  if (g.transform == kPlaceUnknown || g.stride < 12) return false;
  // Registers are columns: M * v = c0 v.x + c1 v.y + c2 v.z + c3 v.w.
  const f32* P = g.vertex;
  const f32* W = g.vertex + 16;
  const f32 depth = g.vertex[32];
  f32 v[3];
  std::memcpy(v, bytes + index * g.stride, sizeof v);
  f64 world[4] = {v[0], v[1], v[2], 1.0};
  if (g.transform != kPlaceProjected) {
    const f64 z = g.transform == kPlaceSprite ? f64(v[2]) + depth : f64(v[2]);
    for (int r = 0; r < 4; ++r) world[r] = W[r] * f64(v[0]) + W[4 + r] * f64(v[1]) + W[8 + r] * z + W[12 + r];
    if (g.transform == kPlaceWorldFlat) world[2] = depth;
  }
  f64 clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] = P[r] * world[0] + P[4 + r] * world[1] + P[8 + r] * world[2] + P[12 + r] * world[3];
  if (!(clip[3] > 1e-9) || !std::isfinite(clip[0]) || !std::isfinite(clip[1]) || !std::isfinite(clip[2])) return false;
  out[0] = (clip[0] / clip[3] * 0.5 + 0.5) * m_FrameWidth;
  out[1] = (clip[1] / clip[3] * 0.5 + 0.5) * m_FrameHeight;
  out[2] = clip[2] / clip[3];
  out[3] = clip[3];
  return true;
}

// The rectangle (x0, y0, x1, y1 in the picture's pixels from the bottom left, x1 and y1 past the
// last) that `count` vertices from `first` of the current stream's bytes may touch, placed as the
// bound vertex program places them; false when that cannot be worked out.
bool GLRenderDevice::VertexBox(const u8* bytes, u64 first, u32 count, f32 box[4]) const {
  f64 minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  for (u64 i = first; i < first + count; ++i) {
    f64 p[4];
    if (!PlaceVertex(bytes, i, p)) return false;
    minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
  }
  // Two pixels to spare for the rasteriser's rounding.
  box[0] = f32(std::clamp(std::floor(minX) - 2, 0.0, f64(m_FrameWidth)));
  box[1] = f32(std::clamp(std::floor(minY) - 2, 0.0, f64(m_FrameHeight)));
  box[2] = f32(std::clamp(std::ceil(maxX) + 2, 0.0, f64(m_FrameWidth)));
  box[3] = f32(std::clamp(std::ceil(maxY) + 2, 0.0, f64(m_FrameHeight)));
  return true;
}

FrameCull::Draw GLRenderDevice::DescribeDraw(const u8* bytes, u64 vertices) const {
  const DrawState& g = m_Gathered;
  FrameCull::Draw draw;
  draw.known = true;
  draw.depthWrites = g.depthOn;
  draw.tintAlpha = g.pixel[3];
  const VertexLayout layout = g.declaration->layout;
  u8 alpha = g.program->alpha;
  const bool texCoord = layout != VertexLayout::Coloured && g.program->usesTexCoord;
  const bool colour = layout == VertexLayout::Coloured && g.program->usesColour;
  if (alpha == kAlphaTextureTint) {
    auto cover = m_TextureCover.find(g.texture);
    if (texCoord && cover != m_TextureCover.end()) draw.texture = cover->second;
    else alpha = kAlphaUnknown;
  }
  if (alpha == kAlphaVertex && !colour) alpha = kAlphaUnknown;
  draw.quads.reserve(size_t(vertices / 6) + 1);
  for (u64 first = 0; first < vertices; first += 6) {
    const u32 count = u32(std::min<u64>(6, vertices - first));
    FrameCull::Quad q;
    if (!VertexBox(bytes, first, count, q.box)) return FrameCull::Draw{};
    f64 p[6][4];
    f64 uv[6][2] = {};
    u8 alphaMin = 255, alphaMax = 0;
    for (u32 i = 0; i < count; ++i) {
      PlaceVertex(bytes, first + i, p[i]);
      const u8* vertex = bytes + (first + i) * g.stride;
      if (texCoord) {
        f32 t[2];
        std::memcpy(t, vertex + 12, sizeof t);
        uv[i][0] = t[0], uv[i][1] = t[1];
      }
      if (colour) alphaMin = std::min(alphaMin, vertex[15]), alphaMax = std::max(alphaMax, vertex[15]);
    }
    q.zMin = 1e30f, q.zMax = -1e30f;
    for (u32 i = 0; i < count; ++i) q.zMin = std::min(q.zMin, f32(p[i][2])), q.zMax = std::max(q.zMax, f32(p[i][2]));
    if (alpha == kAlphaTextureTint) q.alpha = FrameCull::Alpha::kTexture;
    else if (alpha == kAlphaVertex && alphaMax <= 6) q.alpha = FrameCull::Alpha::kEmpty;
    else if (alpha == kAlphaVertex && alphaMin == 255) q.alpha = FrameCull::Alpha::kOpaque;
    if (count == 6 && q.alpha != FrameCull::Alpha::kUnknown) {
      // Two triangles that make an axis-aligned rectangle, each leaving out one of its corners and
      // the two opposite ones, with one clip w (an affine interpolation).
      f64 x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
      for (u32 i = 0; i < 6; ++i)
        x0 = std::min(x0, p[i][0]), x1 = std::max(x1, p[i][0]), y0 = std::min(y0, p[i][1]), y1 = std::max(y1, p[i][1]);
      constexpr f64 kNear = 1e-3;
      bool rect = x1 - x0 > kNear && y1 - y0 > kNear;
      int corner[6];
      for (u32 i = 0; i < 6 && rect; ++i) {
        const bool left = std::abs(p[i][0] - x0) < kNear, right = std::abs(p[i][0] - x1) < kNear;
        const bool bottom = std::abs(p[i][1] - y0) < kNear, top = std::abs(p[i][1] - y1) < kNear;
        rect = (left || right) && (bottom || top) && std::abs(p[i][3] - p[0][3]) <= 1e-9 * std::abs(p[0][3]);
        corner[i] = (right ? 1 : 0) | (top ? 2 : 0);
      }
      int missing[2] = {};
      for (u32 t = 0; t < 2 && rect; ++t) {
        const int a = corner[t * 3], b = corner[t * 3 + 1], c = corner[t * 3 + 2];
        rect = a != b && b != c && a != c;
        missing[t] = 6 - a - b - c;
      }
      rect = rect && (missing[0] ^ missing[1]) == 3;
      // The texture coordinates at each corner, the same wherever a corner comes twice.
      f64 cornerUv[4][2];
      bool seen[4] = {};
      for (u32 i = 0; i < 6 && rect; ++i) {
        const int c = corner[i];
        if (seen[c]) rect = std::abs(cornerUv[c][0] - uv[i][0]) < 1e-7 && std::abs(cornerUv[c][1] - uv[i][1]) < 1e-7;
        cornerUv[c][0] = uv[i][0], cornerUv[c][1] = uv[i][1];
        seen[c] = true;
      }
      if (rect) {
        const f64 w = x1 - x0, h = y1 - y0;
        for (int k = 0; k < 2 && rect; ++k) {
          f64* m = k == 0 ? q.u : q.v;
          m[1] = (cornerUv[1][k] - cornerUv[0][k]) / w;
          m[2] = (cornerUv[2][k] - cornerUv[0][k]) / h;
          m[0] = cornerUv[0][k] - m[1] * x0 - m[2] * y0;
          rect = std::abs(m[0] + m[1] * x1 + m[2] * y1 - cornerUv[3][k]) < 1e-6;
        }
      }
      if (rect) q.rect = true, q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
    }
    draw.quads.push_back(q);
  }
  return draw;
}

void GLRenderDevice::NoteTiles(u64 hash, const f32 box[4]) {
  if (m_Tiles.empty() || box[2] <= box[0] || box[3] <= box[1]) return;
  const i32 x0 = std::max(0, i32(box[0] / kTileSize)), y0 = std::max(0, i32(box[1] / kTileSize));
  const i32 x1 = std::min(i32(m_TilesX) - 1, i32((box[2] - 1) / kTileSize));
  const i32 y1 = std::min(i32(m_TilesY) - 1, i32((box[3] - 1) / kTileSize));
  for (i32 y = y0; y <= y1; ++y)
    for (i32 x = x0; x <= x1; ++x) {
      u64& tile = m_Tiles[size_t(y) * m_TilesX + size_t(x)];
      tile = Mix(tile, hash);
    }
}

void GLRenderDevice::DrawExternal(u64 contentHash, const f32 rect[4], const std::function<void()>& draw,
                                  const PartHash& partHash) {
  if (!m_Target && !InRetainedFrame()) m_WindowBehind = true;
  if (!InRetainedFrame() || m_Replaying || m_Target) {
    draw();
    return;
  }
  // From the window's top-left pixels to the picture's from the bottom left.
  const f32 box[4] = {std::floor(rect[0]) - 2, f32(m_FrameHeight) - std::ceil(rect[1] + rect[3]) - 2,
                      std::ceil(rect[0] + rect[2]) + 2, f32(m_FrameHeight) - std::floor(rect[1]) + 2};
  const f32 clamped[4] = {std::clamp(box[0], 0.0f, f32(m_FrameWidth)), std::clamp(box[1], 0.0f, f32(m_FrameHeight)),
                          std::clamp(box[2], 0.0f, f32(m_FrameWidth)), std::clamp(box[3], 0.0f, f32(m_FrameHeight))};
  const u64 hash = Mix(0xE87E2ull, contentHash);
  if (partHash && clamped[2] > clamped[0] && clamped[3] > clamped[1]) {
    // Tile by tile, each with the hash of what is drawn into it.
    const i32 x0 = i32(clamped[0]) / i32(kTileSize), y0 = i32(clamped[1]) / i32(kTileSize);
    const i32 x1 = std::min(i32(m_TilesX) - 1, (i32(clamped[2]) - 1) / i32(kTileSize));
    const i32 y1 = std::min(i32(m_TilesY) - 1, (i32(clamped[3]) - 1) / i32(kTileSize));
    for (i32 ty = y0; ty <= y1; ++ty)
      for (i32 tx = x0; tx <= x1; ++tx) {
        const f32 left = f32(tx * i32(kTileSize)), bottom = f32(ty * i32(kTileSize));
        const f32 right = std::min(left + f32(kTileSize), f32(m_FrameWidth));
        const f32 top = std::min(bottom + f32(kTileSize), f32(m_FrameHeight));
        const f32 part[4] = {left, f32(m_FrameHeight) - top, right - left, top - bottom};
        const f32 tile[4] = {left, bottom, right, top};
        NoteTiles(Mix(hash, partHash(part)), tile);
      }
  } else {
    NoteTiles(hash, clamped);
  }
  if (!Gathering()) {
    draw();
    return;
  }
  FrameOp op;
  op.kind = FrameOp::kExternal;
  m_CullFrame = false;
  op.data = u32(m_Externals.size());
  m_Externals.push_back(draw);
  op.tiles[0] = std::max(0, i32(clamped[0] / kTileSize));
  op.tiles[1] = std::max(0, i32(clamped[1] / kTileSize));
  op.tiles[2] = std::min(i32(m_TilesX) - 1, i32((clamped[2] - 1) / kTileSize));
  op.tiles[3] = std::min(i32(m_TilesY) - 1, i32((clamped[3] - 1) / kTileSize));
  if (clamped[2] <= clamped[0] || clamped[3] <= clamped[1]) op.tiles[2] = op.tiles[0] - 1;
  m_Ops.push_back(op);
}

// Puts the device back in the state the frame began with: what the gathered calls assume.
void GLRenderDevice::RestoreFrameStart() {
  const DrawState& f = m_FrameStart;
  m_Program = f.program;
  glUseProgram(m_Program ? m_Program->object : 0);
  m_Declaration = f.declaration;
  std::memcpy(m_VertexRegisters, f.vertex, sizeof m_VertexRegisters);
  std::memcpy(m_PixelRegisters, f.pixel, sizeof m_PixelRegisters);
  ++m_VertexGeneration;
  ++m_PixelGeneration;
  BindTextureName(f.texture);
  m_SourceAlpha = f.sourceAlpha;
  glBlendFunc(f.sourceAlpha ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  m_DepthOn = f.depthOn;
  if (f.depthOn) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(f.depthOn ? GL_TRUE : GL_FALSE);
  glDisable(GL_CULL_FACE);
  m_Stream = f.stream;
  m_StreamStride = f.stride;
  m_StreamDirty = true;
}

// The gathered calls, from the frame's start state: those that set state all, and of those that
// draw the ones that touch the tile rectangle (all of them without one), or none.
void GLRenderDevice::ReplayOps(const i32* tileRect, bool statesOnly) {
  m_Replaying = true;
  RestoreFrameStart();
  const auto touches = [&](const FrameOp& op) {
    if (statesOnly || op.tiles[2] < op.tiles[0] || op.tiles[3] < op.tiles[1]) return false;
    return !tileRect || (op.tiles[0] <= tileRect[2] && op.tiles[2] >= tileRect[0] && op.tiles[1] <= tileRect[3] &&
                         op.tiles[3] >= tileRect[1]);
  };
  for (const FrameOp& op : m_Ops) {
    switch (op.kind) {
      case FrameOp::kShaders: BindShaders(op.vertex, op.pixel, op.declaration); break;
      case FrameOp::kVertexConstants: SetVertexConstants(op.first, &m_OpFloats[op.data], op.count); break;
      case FrameOp::kPixelConstants: SetPixelConstants(op.first, &m_OpFloats[op.data], op.count); break;
      case FrameOp::kTexture: BindTextureName(op.name); break;
      case FrameOp::kBlend: SetBlendSourceAlpha(op.flag); break;
      case FrameOp::kDepth: SetDepthEnabled(op.flag); break;
      case FrameOp::kCull: SetCullNone(); break;
      case FrameOp::kDefaultStates: SetDefaultStates(); break;
      case FrameOp::kClear:
        if (touches(op)) Clear(op.colour, op.depth);
        break;
      case FrameOp::kExternal:
        if (touches(op)) m_Externals[op.data]();
        break;
      case FrameOp::kDraw:
        if (touches(op)) DrawCulledOp(op, tileRect);
        break;
    }
  }
  // The stream the renderer bound last is the one it draws from next.
  m_Stream = m_Gathered.stream;
  m_StreamStride = m_Gathered.stride;
  m_StreamDirty = true;
  m_Replaying = false;
}

void GLRenderDevice::ScissorTiles(const i32 r[4]) {
  const i32 x = r[0] * i32(kTileSize), y = r[1] * i32(kTileSize);
  const i32 w = std::min(i32(m_FrameWidth), (r[2] + 1) * i32(kTileSize)) - x;
  const i32 h = std::min(i32(m_FrameHeight), (r[3] + 1) * i32(kTileSize)) - y;
  glScissor(x, y, w, h);
}

// A gathered draw within the tile rectangle being drawn again, kept to the tiles where the culling
// found it may show (rectangles of them under their own scissors); drawn whole when not culled.
void GLRenderDevice::DrawCulledOp(const FrameOp& op, const i32* tileRect) {
  if (!ApplyStreamName(op.name, op.stride)) return;
  UploadConstants(m_Program);
  const GLsizei vertices = GLsizei(u64(op.count) * 3);
  if (!tileRect || op.cull == ~0u || !m_CullFrame) {
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    return;
  }
  const i32 x0 = std::max(op.tiles[0], tileRect[0]), y0 = std::max(op.tiles[1], tileRect[1]);
  const i32 x1 = std::min(op.tiles[2], tileRect[2]), y1 = std::min(op.tiles[3], tileRect[3]);
  // Runs of needed tiles in each row, a run taller while the rows above have the same one.
  std::vector<i32> rects, open, next;
  u32 needed = 0;
  for (i32 y = y0; y <= y1; ++y) {
    next.clear();
    for (i32 x = x0; x <= x1;) {
      if (!m_Cull.Needed(op.cull, x, y)) {
        ++x;
        continue;
      }
      i32 end = x;
      while (end + 1 <= x1 && m_Cull.Needed(op.cull, end + 1, y)) ++end;
      needed += u32(end - x + 1);
      bool grown = false;
      for (size_t r = 0; r < open.size(); r += 4)
        if (open[r] == x && open[r + 2] == end && open[r + 3] == y - 1) {
          open[r + 3] = y;
          next.insert(next.end(), open.begin() + std::ptrdiff_t(r), open.begin() + std::ptrdiff_t(r + 4));
          open[r + 2] = -1;  // taken
          grown = true;
          break;
        }
      if (!grown) next.insert(next.end(), {x, y, end, y});
      x = end + 1;
    }
    for (size_t r = 0; r < open.size(); r += 4)
      if (open[r + 2] >= 0) rects.insert(rects.end(), open.begin() + std::ptrdiff_t(r), open.begin() + std::ptrdiff_t(r + 4));
    open.swap(next);
  }
  rects.insert(rects.end(), open.begin(), open.end());
  if (rects.empty()) return;
  if (needed == u32(x1 - x0 + 1) * u32(y1 - y0 + 1)) {
    glDrawArrays(GL_TRIANGLES, 0, vertices);  // needed in all of it: the rectangle's own scissor
    return;
  }
  // Each draw under a scissor costs the rasteriser its setup again: past a few rectangles, one
  // around the needed tiles of each row band.
  constexpr size_t kMostRects = 24;
  if (rects.size() / 4 > kMostRects) {
    rects.clear();
    for (i32 y = y0; y <= y1; ++y) {
      i32 first = x1 + 1, last = x0 - 1;
      for (i32 x = x0; x <= x1; ++x)
        if (m_Cull.Needed(op.cull, x, y)) first = std::min(first, x), last = x;
      if (first > last) continue;
      const size_t n = rects.size();
      if (n >= 4 && rects[n - 4] == first && rects[n - 2] == last && rects[n - 1] == y - 1) rects[n - 1] = y;
      else rects.insert(rects.end(), {first, y, last, y});
    }
  }
  for (size_t r = 0; r < rects.size(); r += 4) {
    ScissorTiles(&rects[r]);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
  }
  ScissorTiles(tileRect);
}

// Draws the rectangles twice more into pictures of their own, culled and with every draw, and
// compares them (red, green and blue: alpha is never written). Both are of one format, so that
// the window's own format and its rounding take no part.
void GLRenderDevice::CheckCulling(const std::vector<i32>& rects) {
  if (!m_CheckFramebuffer[0] || m_CheckWidth != m_FrameWidth || m_CheckHeight != m_FrameHeight) {
    for (int k = 0; k < 2; ++k) {
      if (m_CheckFramebuffer[k]) glDeleteFramebuffers(1, &m_CheckFramebuffer[k]);
      if (m_CheckBuffers[k][0]) glDeleteRenderbuffers(2, m_CheckBuffers[k]);
      glGenRenderbuffers(2, m_CheckBuffers[k]);
      glBindRenderbuffer(GL_RENDERBUFFER, m_CheckBuffers[k][0]);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(m_FrameWidth), GLsizei(m_FrameHeight));
      glBindRenderbuffer(GL_RENDERBUFFER, m_CheckBuffers[k][1]);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(m_FrameWidth), GLsizei(m_FrameHeight));
      glGenFramebuffers(1, &m_CheckFramebuffer[k]);
      glBindFramebuffer(GL_FRAMEBUFFER, m_CheckFramebuffer[k]);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_CheckBuffers[k][0]);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_CheckBuffers[k][1]);
    }
    m_CheckWidth = m_FrameWidth, m_CheckHeight = m_FrameHeight;
  }
  const size_t bytes = size_t(m_FrameWidth) * m_FrameHeight * 4;
  std::vector<u8> pictures[2];
  for (int k = 0; k < 2; ++k) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_CheckFramebuffer[k]);
    glEnable(GL_SCISSOR_TEST);
    m_CullFrame = k == 0;
    for (size_t r = 0; r < rects.size(); r += 4) {
      ScissorTiles(&rects[r]);
      m_Replaying = true;
      Clear(m_PendingClear, m_PendingDepth);
      m_Replaying = false;
      ReplayOps(&rects[r], false);
    }
    glDisable(GL_SCISSOR_TEST);
    pictures[k].resize(bytes);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_CheckFramebuffer[k]);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, GLsizei(m_FrameWidth), GLsizei(m_FrameHeight), GL_RGBA, GL_UNSIGNED_BYTE, pictures[k].data());
  }
  m_CullFrame = true;
  glBindFramebuffer(GL_FRAMEBUFFER, m_FrameFramebuffer);
  const std::vector<u8>& culled = pictures[0];
  const std::vector<u8>& whole = pictures[1];
  u32 differ = 0;
  for (size_t r = 0; r < rects.size(); r += 4) {
    const u32 x0 = u32(rects[r]) * kTileSize, y0 = u32(rects[r + 1]) * kTileSize;
    const u32 x1 = std::min(m_FrameWidth, u32(rects[r + 2] + 1) * kTileSize);
    const u32 y1 = std::min(m_FrameHeight, u32(rects[r + 3] + 1) * kTileSize);
    for (u32 y = y0; y < y1; ++y)
      for (u32 x = x0; x < x1; ++x) {
        const size_t i = (size_t(y) * m_FrameWidth + x) * 4;
        differ += culled[i] != whole[i] || culled[i + 1] != whole[i + 1] || culled[i + 2] != whole[i + 2];
      }
  }
  ++m_CullCheckFrames;
  if (differ) {
    ++m_CullCheckMismatches;
    LogError("Culling check: %u pixels of frame %llu differ from the frame drawn with every draw\n", differ,
             static_cast<unsigned long long>(m_FrameSerial));
  }
  if (m_CullCheckFrames % 600 == 0)
    LogDebug("Culling check: %u frames compared, %u differed\n", m_CullCheckFrames, m_CullCheckMismatches);
}

// Draws the gathered calls: everywhere (wholeFrame: the frame goes on drawing at once from here), or
// only where the tiles differ from the frame before.
void GLRenderDevice::DrawGathered(bool wholeFrame) {
  glBindFramebuffer(GL_FRAMEBUFFER, m_FrameFramebuffer);
  ApplyViewport();
  std::vector<i32> rects;  // x0, y0, x1, y1 in tiles, inclusive
  if (wholeFrame || !m_PreviousValid) {
    rects = {0, 0, i32(m_TilesX) - 1, i32(m_TilesY) - 1};
    m_LastTilesDrawn = m_TilesX * m_TilesY;
  } else {
    // Runs of changed tiles in each row, a run taller while the rows below have the same one.
    m_LastTilesDrawn = 0;
    std::vector<i32> open;  // the runs of the rows so far that may still grow
    for (u32 y = 0; y < m_TilesY; ++y) {
      std::vector<i32> next;
      for (u32 x = 0; x < m_TilesX;) {
        const size_t t = size_t(y) * m_TilesX + x;
        if (m_Tiles[t] == m_PreviousTiles[t]) {
          ++x;
          continue;
        }
        u32 end = x;
        while (end + 1 < m_TilesX && m_Tiles[t + (end + 1 - x)] != m_PreviousTiles[t + (end + 1 - x)]) ++end;
        m_LastTilesDrawn += end - x + 1;
        bool grown = false;
        for (size_t r = 0; r < open.size(); r += 4)
          if (open[r] == i32(x) && open[r + 2] == i32(end) && open[r + 3] == i32(y) - 1) {
            open[r + 3] = i32(y);
            next.insert(next.end(), open.begin() + std::ptrdiff_t(r), open.begin() + std::ptrdiff_t(r + 4));
            open[r + 2] = -1;  // taken
            grown = true;
            break;
          }
        if (!grown) next.insert(next.end(), {i32(x), i32(y), i32(end), i32(y)});
        x = end + 1;
      }
      for (size_t r = 0; r < open.size(); r += 4)
        if (open[r + 2] >= 0) rects.insert(rects.end(), open.begin() + std::ptrdiff_t(r), open.begin() + std::ptrdiff_t(r + 4));
      open.swap(next);
    }
    rects.insert(rects.end(), open.begin(), open.end());
    // Many small rectangles cost more in calls than one around them all costs in pixels.
    constexpr size_t kMostRects = 24;
    if (rects.size() / 4 > kMostRects) {
      i32 all[4] = {i32(m_TilesX), i32(m_TilesY), -1, -1};
      for (size_t r = 0; r < rects.size(); r += 4) {
        all[0] = std::min(all[0], rects[r]), all[1] = std::min(all[1], rects[r + 1]);
        all[2] = std::max(all[2], rects[r + 2]), all[3] = std::max(all[3], rects[r + 3]);
      }
      rects.assign(all, all + 4);
    }
  }
  m_LastPixelsDrawn = 0;
  m_LastDrawTiles = m_LastTilesLeftOut = 0;
  if (m_CullFrame && !rects.empty()) {
    m_Cull.Solve();
    m_LastDrawTiles = m_Cull.TilesTouched();
    m_LastTilesLeftOut = m_Cull.TilesLeftOut();
  }
  if (rects.empty()) {
    ReplayOps(nullptr, true);
    glDisable(GL_SCISSOR_TEST);
    m_Present = false;
  } else {
    glEnable(GL_SCISSOR_TEST);
    for (size_t r = 0; r < rects.size(); r += 4) {
      const i32 x = rects[r] * i32(kTileSize), y = rects[r + 1] * i32(kTileSize);
      const i32 w = std::min(i32(m_FrameWidth), (rects[r + 2] + 1) * i32(kTileSize)) - x;
      const i32 h = std::min(i32(m_FrameHeight), (rects[r + 3] + 1) * i32(kTileSize)) - y;
      ScissorTiles(&rects[r]);
      m_LastPixelsDrawn += u32(w * h);
      m_Replaying = true;
      Clear(m_PendingClear, m_PendingDepth);
      m_Replaying = false;
      ReplayOps(&rects[r], false);
    }
    glDisable(GL_SCISSOR_TEST);
    m_Present = true;
    if (m_CullCheck && m_CullFrame) CheckCulling(rects);
  }
  m_Ops.clear();
  m_OpFloats.clear();
  m_Externals.clear();
  m_CullFrame = false;
  if (wholeFrame) m_FrameMode = FrameMode::kDrawing;
}

// Copies the retained picture to the window's back buffer, where it has a target of its own.
void GLRenderDevice::BlitFrameToWindow() {
  if (!m_FrameInWindow) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_FrameFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, GLint(m_FrameWidth), GLint(m_FrameHeight), 0, 0, GLint(m_FrameWidth),
                      GLint(m_FrameHeight), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Whether the back buffer still holds what was drawn into it after a swap (a driver that copies the
// back buffer to the window rather than swapping buffers): three swaps of solid pictures one level
// apart, each read back after the next swap. Swaps do not wait for the vertical blank meanwhile.
// A surface of one buffer (an offscreen one) always holds what was drawn into it last.
bool GLRenderDevice::ProbeBackBufferKept() {
  if (!m_DoubleBuffered) return true;
  if (faults.presentFails) return false;
  i32 w = 0, h = 0;
  if (!GetDrawableSize(&w, &h) || w <= 0 || h <= 0) return false;
  const int interval = SDL_GL_GetSwapInterval();
  SDL_GL_SetSwapInterval(0);
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  GLboolean colourMask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  bool kept = true;
  for (u8 level = 1; level <= 3 && kept; ++level) {
    glClearColor(0, 0, f32(level) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(m_Window);
    if (level == 1) continue;
    // The picture drawn before this swap is expected where the back buffer is kept.
    u8 pixel[2][4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel[0]);
    glReadPixels(w - 1, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel[1]);
    for (const auto& p : pixel) kept = kept && p[0] == 0 && p[1] == 0 && p[2] == level;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  SDL_GL_SetSwapInterval(interval);
  glGetError();
  LogDebug("The window's back buffer %s its picture across a swap\n", kept ? "keeps" : "does not keep");
  return kept;
}

void GLRenderDevice::EndRetainedFrame() {
  if (m_FrameMode == FrameMode::kGathering) DrawGathered(false);
  else m_Present = true;
  // An unchanged picture is still presented now and then: a window that was covered and shown
  // again, or a display that lost its copy, gets it back within a quarter of a second.
  if (m_Present) m_UnpresentedFrames = 0;
  else if (++m_UnpresentedFrames >= kMostUnpresentedFrames) {
    m_UnpresentedFrames = 0;
    m_Present = true;
  }
  if (m_Present) BlitFrameToWindow();
  else glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_PreviousTiles.swap(m_Tiles);
  m_PreviousValid = true;
  m_FrameMode = FrameMode::kNone;
  ReleaseDeferred();
}

void GLRenderDevice::ReleaseDeferred() {
  if (!m_DeferredTextures.empty()) glDeleteTextures(GLsizei(m_DeferredTextures.size()), m_DeferredTextures.data());
  if (!m_DeferredBuffers.empty()) glDeleteBuffers(GLsizei(m_DeferredBuffers.size()), m_DeferredBuffers.data());
  if (!m_DeferredFramebuffers.empty())
    glDeleteFramebuffers(GLsizei(m_DeferredFramebuffers.size()), m_DeferredFramebuffers.data());
  if (!m_DeferredRenderbuffers.empty())
    glDeleteRenderbuffers(GLsizei(m_DeferredRenderbuffers.size()), m_DeferredRenderbuffers.data());
  for (u32 name : m_DeferredBuffers)
    if (name == m_AppliedStreamName) m_AppliedStreamName = 0;
  for (u32 name : m_DeferredTextures)
    if (name == m_BoundTexture) m_BoundTexture = 0;
  m_DeferredTextures.clear();
  m_DeferredBuffers.clear();
  m_DeferredFramebuffers.clear();
  m_DeferredRenderbuffers.clear();
}
