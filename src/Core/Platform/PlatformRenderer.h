// The one renderer, over OpenGL 3.3 core: device, frames, the letterboxed 16:9 view and states.
#pragma once
#include "Core/Types.h"

struct SDL_Window;

class PlatformRenderer {
 public:
  PlatformRenderer();
  ~PlatformRenderer();

  // 0 on success.
  u32 Init(SDL_Window* window, bool fullscreen);
  void Shutdown();
  void SetClearColor(u8 r, u8 g, u8 b);
  // 0 on success.
  u32 LoadShader(u32 id);
  bool StartFrame();
  void EndFrame();
  bool ToggleFullScreen();
  bool IsFullScreen() const { return m_FullScreen != 0; }
  void Resize(i32 width, i32 height);
  void ScreenToView(i32 x, i32 y, f32* vx, f32* vy) const;
  // The window's size in windowed mode (the rectangle it returns to when it leaves full screen).
  void GetWindowSize(u32* width, u32* height) const;

 private:
  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  u32 m_ClearColor = 0xFF000000;
  u8 m_FullScreen = 0;
  u32 m_ScreenWidth = 1280, m_ScreenHeight = 720;
  f32 m_ViewScaleX = 640, m_ViewScaleY = 360;
  i32 m_WindowWidth = 1280, m_WindowHeight = 720;
};

extern PlatformRenderer* MainRenderer;
