/*
 * Sets up a hidden SDL window with an OpenGL 3.3 core context and a PlatformRenderer on it, and
 * puts that renderer in place as MainRenderer. Start builds the parts in order, and Stop takes
 * them down in reverse and gives MainRenderer back. EndFrameAndRead finishes a frame and returns a
 * copy of its pixels.
 */
#include "Core/Platform/OffscreenRenderer.h"

#include <SDL.h>

#include "Core/Memory.h"
#include "Core/Platform/PlatformWindow.h"

OffscreenRenderer::~OffscreenRenderer() { Stop(); }

bool OffscreenRenderer::Start(u32 width, u32 height, bool loadShaders) {
  Stop();
  m_Error.clear();
  // The calling thread draws, so it is the main thread of the allocator too.
  SetThreadSlot(0, CurrentThreadId());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      m_Error = std::string("SDL video: ") + SDL_GetError();
      return false;
    }
    m_StartedVideo = true;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  m_Window = SDL_CreateWindow("Caperwick test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, int(width),
                              int(height), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!m_Window) {
    m_Error = std::string("window: ") + SDL_GetError();
    // Stop checks each part before undoing it, so it also clears up a half-finished start. It
    // leaves m_Error alone, and the reason outlives it.
    Stop();
    return false;
  }
  m_Renderer = new PlatformRenderer();
  if (m_Renderer->Init(m_Window, false) != 0) {
    m_Error = "the renderer did not start";
    Stop();
    return false;
  }
  // Every frame drawn whole, as tests look at them; a caller may turn retained frames on.
  m_Renderer->SetRetainedFrames(false);
  m_PreviousMain = MainRenderer;
  MainRenderer = m_Renderer;
  m_Renderer->SetClearColor(0, 0, 0);
  if (loadShaders) {
    for (u32 id : {5u, 7u, 1u, 2u, 3u, 4u}) {
      if (m_Renderer->LoadShader(id) != 0) {
        m_Error = "shader " + std::to_string(id) + " did not load";
        Stop();
        return false;
      }
    }
  }
  return true;
}

void OffscreenRenderer::Stop() {
  if (m_Renderer) {
    // When Init fails, MainRenderer was not replaced yet and m_PreviousMain is null. The
    // comparison keeps that null from overwriting the renderer in use.
    if (MainRenderer == m_Renderer) MainRenderer = m_PreviousMain;
    delete m_Renderer;
    m_Renderer = nullptr;
  }
  m_PreviousMain = nullptr;
  KeepGraphicsLibrariesLoaded();
  if (m_Window) SDL_DestroyWindow(m_Window);
  m_Window = nullptr;
  // Video is shut down only if Start opened it, so a caller's own SDL video stays up.
  if (m_StartedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_StartedVideo = false;
}

Image OffscreenRenderer::EndFrameAndRead() {
  Image frame;
  if (!m_Renderer) return frame;
  // Capture must be on before EndFrame, which finishes the frame to be read.
  m_Renderer->SetFrameCapture(true);
  m_Renderer->EndFrame();
  m_Renderer->SetFrameCapture(false);
  if (const Image* captured = m_Renderer->GetCapturedFrame()) frame = *captured;
  return frame;
}

Image OffscreenRenderer::RenderEmptyFrame() {
  if (!m_Renderer || !m_Renderer->StartFrame()) return Image();
  return EndFrameAndRead();
}
