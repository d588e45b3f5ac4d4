/*
 * Routes each window message to the global input manager, renderer or keyboard helper. Mouse moves
 * and presses are converted from window pixels to view coordinates first, while key codes are
 * passed on unchanged. Each global is tested for null before use, so a message without its
 * receiver is dropped. Close and the exit command only queue a Quit message, which the main loop
 * acts on.
 */
#include "Core/WindowProc.h"

#include "Core/LaunchConfig.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformWindow.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Pieces/AssetFactory.h"

namespace {
constexpr u32 kVkEnter = 13;
constexpr u32 kVkAlt = 18;
constexpr u32 kVkF10 = 121;
constexpr u32 kLastAssetRecord = 275;

// Also tests g_InputMgr, which it doesn't use itself: the mouse cases call it without a further
// check once this returns true.
bool ToView(const WindowMessage& m, f32* vx, f32* vy) {
  if (!MainRenderer || !g_InputMgr) return false;
  MainRenderer->ScreenToView(m.x, m.y, vx, vy);
  return true;
}
}  // namespace

void PostQuitMessage(i32 exitCode) { PostWindowMessage({.type = WindowMessageType::Quit, .exitCode = exitCode}); }

void MainWndProc(const WindowMessage& m) {
  f32 vx = 0, vy = 0;
  switch (m.type) {
    case WindowMessageType::MouseMove:
      if (ToView(m, &vx, &vy)) g_InputMgr->MouseMove(vx, vy);
      break;
    case WindowMessageType::LeftButtonDown:
      if (ToView(m, &vx, &vy)) g_InputMgr->LeftButtonDown(vx, vy);
      break;
    case WindowMessageType::RightButtonDown:
      if (ToView(m, &vx, &vy)) g_InputMgr->RightButtonDown(vx, vy);
      break;
    case WindowMessageType::LeftButtonUp:
      if (g_InputMgr) g_InputMgr->LeftButtonUp();
      break;
    case WindowMessageType::RightButtonUp:
      if (g_InputMgr) g_InputMgr->RightButtonUp();
      break;
    case WindowMessageType::KeyDown:
      // The two receivers have separate null tests, so a missing input manager doesn't keep keys
      // from the keyboard helper.
      if (g_InputMgr) g_InputMgr->KeyDown(m.key);
      if (g_KeyboardHelper) g_KeyboardHelper->OnKeyDown(m.key);
      break;
    case WindowMessageType::KeyUp:
      if (g_InputMgr) g_InputMgr->KeyUp(m.key);
      break;
    case WindowMessageType::Char:
      if (g_KeyboardHelper) g_KeyboardHelper->OnChar(m.character);
      break;
    case WindowMessageType::SysKeyDown:
      if (m.key == kVkEnter) {
        // Never while the assets are still loading.
        bool loaded = g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord);
        // Evaluated left to right: the mode is switched only once loading is done and a renderer
        // exists, and a toggle that returns false leaves the keys and LaunchConfig as they were.
        if (loaded && MainRenderer && MainRenderer->ToggleFullScreen()) {
          if (g_InputMgr) g_InputMgr->ResetKeys();
          // Read back from the renderer, so the setting follows the mode it reports after the
          // toggle.
          LaunchConfig::fullscreen = MainRenderer->IsFullScreen() ? 1 : 0;
        }
      } else if (m.key == kVkAlt || m.key == kVkF10) {
        // Windows delivers Alt and F10 as system keys, so they are forwarded here as ordinary
        // ones; SysKeyUp must accept the same two keys, or a press would never be released.
        if (g_InputMgr) g_InputMgr->KeyDown(m.key);
      }
      break;
    case WindowMessageType::SysKeyUp:
      if ((m.key == kVkAlt || m.key == kVkF10) && g_InputMgr) g_InputMgr->KeyUp(m.key);
      break;
    case WindowMessageType::Command:
      if (m.command == kCommandAbout) ShowAboutBox();
      else if (m.command == kCommandExit) PostQuitMessage(0);
      break;
    case WindowMessageType::Activate:
      if (g_InputMgr) {
        if (m.activeState == 1 || m.activeState == 2) g_InputMgr->Activate();
        else g_InputMgr->Deactivate();
      }
      break;
    case WindowMessageType::Size:
      if (MainRenderer && !MainRenderer->IsFullScreen()) MainRenderer->Resize(m.x, m.y);
      break;
    case WindowMessageType::Close:
      PostQuitMessage(0);
      break;
    case WindowMessageType::None:
    case WindowMessageType::Quit:
      break;
  }
}
