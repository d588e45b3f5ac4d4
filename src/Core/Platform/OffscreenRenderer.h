// A renderer for tests and tools: a hidden window with an OpenGL context (SDL's offscreen driver when
// there is no display), the six programs loaded from the data folder, and read-back of what was drawn.
//
//   OffscreenRenderer gl;
//   ASSERT_TRUE(gl.Start(1280, 720));           // becomes MainRenderer while alive
//   PlatformRenderer* r = gl.Renderer();
//   r->StartFrame(); ... draw ...;
//   Image shot = gl.EndFrameAndRead();            // the finished frame, letterbox included, RGBA
//   WritePng("out.png", shot);
//
// Pixels of an Image read back here are RGBA (At(x, y)[0] is red), rows from the top.
#pragma once
#include <string>

#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"

struct SDL_Window;

class OffscreenRenderer {
 public:
  OffscreenRenderer() = default;
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Opens the window at the client size, makes the renderer (SetClearColor black, every frame drawn
  // whole: retained frames off) and, unless told not to, loads the six programs. False, with the
  // reason in Error(), when any step fails.
  [[nodiscard]] bool Start(u32 width = 1280, u32 height = 720, bool loadShaders = true);
  void Stop();
  PlatformRenderer* Renderer() { return m_Renderer; }
  SDL_Window* Window() { return m_Window; }
  const std::string& Error() const { return m_Error; }

  // Ends the current frame (letterbox drawn) and returns it as RGBA; empty when no frame was begun.
  Image EndFrameAndRead();
  // A frame of nothing but the clear colour and the letterbox.
  Image RenderEmptyFrame();

 private:
  SDL_Window* m_Window = nullptr;
  PlatformRenderer* m_Renderer = nullptr;
  PlatformRenderer* m_PreviousMain = nullptr;
  bool m_StartedVideo = false;
  std::string m_Error;
};
