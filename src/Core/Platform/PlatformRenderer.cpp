#include "Core/Platform/PlatformRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "Core/Log.h"

PlatformRenderer* MainRenderer = nullptr;

PlatformRenderer::PlatformRenderer() = default;
PlatformRenderer::~PlatformRenderer() { Shutdown(); }

u32 PlatformRenderer::Init(SDL_Window* window, bool fullscreen) {
  m_Window = window;
  if (!m_Window) return 1;
  SDL_GetWindowSize(m_Window, &m_WindowWidth, &m_WindowHeight);
  m_Context = SDL_GL_CreateContext(m_Window);
  if (!m_Context) {
    LogError("No OpenGL context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  if (fullscreen) ToggleFullScreen();
  else Resize(m_WindowWidth, m_WindowHeight);
  return 0;
}

void PlatformRenderer::Shutdown() {
  if (m_Context) SDL_GL_DeleteContext(m_Context);
  m_Context = nullptr;
}

void PlatformRenderer::SetClearColor(u8 r, u8 g, u8 b) { m_ClearColor = 0xFF000000u + r * 65536u + g * 256u + b; }

u32 PlatformRenderer::LoadShader(u32) { return 0; }

bool PlatformRenderer::StartFrame() {
  if (!m_Context) return false;
  glViewport(0, 0, GLsizei(m_ScreenWidth), GLsizei(m_ScreenHeight));
  glClearColor(((m_ClearColor >> 16) & 255) / 255.0f, ((m_ClearColor >> 8) & 255) / 255.0f, (m_ClearColor & 255) / 255.0f,
               1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void PlatformRenderer::EndFrame() {
  if (m_Context) SDL_GL_SwapWindow(m_Window);
}

bool PlatformRenderer::ToggleFullScreen() {
  if (!m_Window) return false;
  if (!m_FullScreen) SDL_GetWindowSize(m_Window, &m_WindowWidth, &m_WindowHeight);
  Uint32 flags = m_FullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(m_Window, flags) != 0) return false;
  m_FullScreen = !m_FullScreen;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_Window, &w, &h);
  Resize(w, h);
  return true;
}

void PlatformRenderer::Resize(i32 width, i32 height) {
  // A minimised window reports no size: nothing to lay out until it returns.
  if (width <= 0 || height <= 0) return;
  m_ScreenWidth = u32(width);
  m_ScreenHeight = u32(height);
  if (!m_FullScreen) {
    m_WindowWidth = width;
    m_WindowHeight = height;
  }
  f32 aspect = f32(width) / f32(height);
  const f32 wide = 16.0f / 9.0f;
  if (aspect >= wide) {
    m_ViewScaleY = height * 0.5f;
    m_ViewScaleX = m_ViewScaleY * wide;
  } else {
    m_ViewScaleX = width * 0.5f;
    m_ViewScaleY = m_ViewScaleX / wide;
  }
}

void PlatformRenderer::ScreenToView(i32 x, i32 y, f32* vx, f32* vy) const {
  *vx = (x - m_ScreenWidth * 0.5f) / m_ViewScaleX;
  *vy = -(y - m_ScreenHeight * 0.5f) / m_ViewScaleY;
}

void PlatformRenderer::GetWindowSize(u32* width, u32* height) const {
  *width = u32(m_WindowWidth);
  *height = u32(m_WindowHeight);
}
