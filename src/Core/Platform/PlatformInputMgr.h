// The input manager over the platform's devices: keyboard, mouse and game controllers.
#pragma once
#include "Core/Types.h"

class PlatformInputMgr {
 public:
  PlatformInputMgr();
  virtual ~PlatformInputMgr();

  int Update(f32 dt);
  void EndFrame();
  void MouseMove(f32 x, f32 y);
  void LeftButtonDown(f32 x, f32 y);
  void RightButtonDown(f32 x, f32 y);
  void LeftButtonUp();
  void RightButtonUp();
  void KeyDown(u32 virtualKey);
  void KeyUp(u32 virtualKey);
  void ResetKeys();
  void Activate();
  void Deactivate();

  bool IsKeyDown(u32 virtualKey) const { return virtualKey < 256 && m_Keys[virtualKey]; }
  bool IsActive() const { return m_Active; }

 private:
  bool m_Keys[256] = {};
  bool m_Active = true;
  f32 m_MouseX = 0, m_MouseY = 0;
  bool m_LeftDown = false, m_RightDown = false;
};

extern PlatformInputMgr* g_InputMgr;
