#include "Core/Platform/PlatformInputMgr.h"

#include <cstring>

PlatformInputMgr* g_InputMgr = nullptr;

PlatformInputMgr::PlatformInputMgr() { g_InputMgr = this; }
PlatformInputMgr::~PlatformInputMgr() {
  if (g_InputMgr == this) g_InputMgr = nullptr;
}

int PlatformInputMgr::Update(f32) { return 0; }
void PlatformInputMgr::EndFrame() {}
void PlatformInputMgr::MouseMove(f32 x, f32 y) { m_MouseX = x; m_MouseY = y; }
void PlatformInputMgr::LeftButtonDown(f32 x, f32 y) { MouseMove(x, y); m_LeftDown = true; }
void PlatformInputMgr::RightButtonDown(f32 x, f32 y) { MouseMove(x, y); m_RightDown = true; }
void PlatformInputMgr::LeftButtonUp() { m_LeftDown = false; }
void PlatformInputMgr::RightButtonUp() { m_RightDown = false; }
void PlatformInputMgr::KeyDown(u32 vk) { if (vk < 256) m_Keys[vk] = true; }
void PlatformInputMgr::KeyUp(u32 vk) { if (vk < 256) m_Keys[vk] = false; }
void PlatformInputMgr::ResetKeys() { std::memset(m_Keys, 0, sizeof m_Keys); }
void PlatformInputMgr::Activate() { m_Active = true; }
void PlatformInputMgr::Deactivate() {
  ResetKeys();
  m_LeftDown = m_RightDown = false;
  m_Active = false;
}
