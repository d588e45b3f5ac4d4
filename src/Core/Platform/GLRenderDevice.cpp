#include "Core/Platform/GLRenderDevice.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/ImageCodec.h"

namespace {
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
};

struct GLRenderDevice::Declaration : DeviceDeclaration {};

struct GLRenderDevice::Program {
  GLuint object = 0;
  GLint vertexRegisters = -1, vertexCount = 0;
  GLint pixelRegisters = -1, pixelCount = 0;
  GLint targetFlip = -1;
  bool usesTexCoord = false, usesColour = false;
  u64 vertexGeneration = 0, pixelGeneration = 0, targetGeneration = 0;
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
  ApplyViewport();
  return true;
}

bool GLRenderDevice::EndScene() { return glGetError() != GL_OUT_OF_MEMORY; }

bool GLRenderDevice::Present() {
  if (faults.presentFails) return false;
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
  // Alpha is never written; the alpha test (reference 6, GREATER) is a discard in every program.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindVertexArray(m_VertexArray);
  glBindSampler(0, m_Sampler);
}

void GLRenderDevice::SetCullNone() { glDisable(GL_CULL_FACE); }

void GLRenderDevice::SetBlendSourceAlpha(bool sourceAlpha) {
  glBlendFunc(sourceAlpha ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderDevice::SetDepthEnabled(bool on) {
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
  glUseProgram(object);
  GLint sampler = glGetUniformLocation(object, "s_Texture");
  if (sampler >= 0) glUniform1i(sampler, 0);
  glUseProgram(m_Program ? m_Program->object : 0);
  u64 key = (u64(static_cast<Shader*>(vertex)->index) << 32) | static_cast<Shader*>(pixel)->index;
  m_Programs[key] = std::move(program);
  return true;
}

DeviceDeclaration* GLRenderDevice::CreateDeclaration(VertexLayout layout) {
  auto declaration = std::make_unique<Declaration>();
  declaration->layout = layout;
  m_Declarations.push_back(std::move(declaration));
  return m_Declarations.back().get();
}

void GLRenderDevice::BindShaders(DeviceShader* vertex, DeviceShader* pixel, DeviceDeclaration* declaration) {
  Program* program = FindProgram(vertex, pixel);
  if (!program) {
    std::string error;
    if (!PreparePair(vertex, pixel, &error)) LogError("%s\n", error.c_str());
    program = FindProgram(vertex, pixel);
  }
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
  // Registers that keep their values need not be sent again.
  if (std::memcmp(&m_VertexRegisters[first * 4], values, count * 16) == 0) return;
  std::memcpy(&m_VertexRegisters[first * 4], values, count * 16);
  ++m_VertexGeneration;
}

void GLRenderDevice::SetPixelConstants(u32 first, const f32* values, u32 count) {
  if (first >= kRegisters) return;
  count = std::min(count, kRegisters - first);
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
  glBindFramebuffer(GL_FRAMEBUFFER, m_Target ? m_Targets[m_Target].framebuffer : 0);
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
  auto it = m_Targets.find(texture);
  if (it != m_Targets.end()) {
    if (m_Target == texture) SetRenderTarget(nullptr);
    glDeleteFramebuffers(1, &it->second.framebuffer);
    glDeleteRenderbuffers(1, &it->second.depth);
    m_Targets.erase(it);
  }
  GLuint name = texture->name;
  if (name) glDeleteTextures(1, &name);
  // Deleting the bound texture leaves the unit with none.
  if (name && name == m_BoundTexture) m_BoundTexture = 0;
  texture->name = 0;
}

bool GLRenderDevice::UploadBuffer(PlatformVertexBuffer* buffer, const void* data, u32 size) {
  size = std::min(size, buffer->size);
  if (!buffer->name) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer->size), nullptr, GL_DYNAMIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
      glDeleteBuffers(1, &name);
      return false;
    }
    buffer->name = name;
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
  }
  // The vertex array keeps the buffer each attribute reads from, so this binding changes no draw.
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), data);
  return true;
}

void GLRenderDevice::DestroyBuffer(PlatformVertexBuffer* buffer) {
  if (buffer == m_Stream) {
    m_Stream = nullptr;
    m_StreamDirty = true;
  }
  GLuint name = buffer->name;
  if (name) glDeleteBuffers(1, &name);
  buffer->name = 0;
}

// ---- binding and drawing ----

void GLRenderDevice::BindTexture(DeviceTexture* texture) {
  m_BoundTexture = texture ? texture->name : 0;
  glBindTexture(GL_TEXTURE_2D, m_BoundTexture);
}

void GLRenderDevice::BindStream(PlatformVertexBuffer* buffer, u32 stride) {
  m_Stream = buffer;
  m_StreamStride = stride;
  m_StreamDirty = true;
}

bool GLRenderDevice::ApplyStream() {
  if (!m_Stream || !m_Stream->name || !m_Declaration || !m_Program) return false;
  if (!m_StreamDirty) return true;
  const GLsizei stride = GLsizei(m_StreamStride);
  glBindBuffer(GL_ARRAY_BUFFER, m_Stream->name);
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
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  if (texture != m_Target) ++m_TargetGeneration;
  m_Target = texture;
  ApplyViewport();
  return true;
}

void GLRenderDevice::Finish() { glFinish(); }

bool GLRenderDevice::ReadPixels(DeviceTexture* texture, Image* image) {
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
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Target ? m_Targets[m_Target].framebuffer : 0);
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
