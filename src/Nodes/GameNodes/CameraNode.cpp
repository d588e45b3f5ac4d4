/*
 * Builds the matrix that takes a world rectangle to a 16:9 view region and on through the
 * renderer's screen matrix. Setting the rectangle rebuilds it at once. Update rebuilds only when
 * the rectangle or screen matrix differs from the last build's.
 */
#include "Nodes/GameNodes/CameraNode.h"

#include <cstring>

#include "Core/Platform/PlatformRenderer.h"

ScreenCameraNode* g_ScreenCamera = nullptr;

namespace {
constexpr f32 kWide = 16.0f / 9.0f;
}

CameraNode::CameraNode(PlatformRenderer* renderer) : m_Renderer(renderer) {}

void CameraNode::SetViewRect(f32 left, f32 right, f32 top, f32 bottom) {
  m_ViewRect[0] = left;
  m_ViewRect[1] = right;
  m_ViewRect[2] = top;
  m_ViewRect[3] = bottom;
  RebuildViewTransform();
}

int CameraNode::Update(f32) {
  const Matrix* screen = m_Renderer ? m_Renderer->GetScreenMatrix() : nullptr;
  bool screenChanged = screen && std::memcmp(screen->Data(), m_BuiltFromScreen.Data(), sizeof(f32) * 16) != 0;
  bool rectChanged = std::memcmp(m_ViewRect, m_BuiltFromRect, sizeof(m_ViewRect)) != 0;
  if (screenChanged || rectChanged) RebuildViewTransform();
  return 0;
}

void CameraNode::RebuildViewTransform() {
  // Without this record the next Update would still see a changed rectangle and rebuild every
  // frame.
  std::memcpy(m_BuiltFromRect, m_ViewRect, sizeof(m_ViewRect));
  const f32 width = m_ViewRect[1] - m_ViewRect[0];
  const f32 height = m_ViewRect[2] - m_ViewRect[3];
  // The view rectangle fills the 16:9 view region; an empty rectangle shows nothing rather than NaNs.
  const f32 sx = width != 0 ? 2 * kWide / width : 0;
  const f32 sy = height != 0 ? 2 / height : 0;
  // The rectangle's edges land on -kWide, kWide, 1 and -1: with x from 0 to 2, sx is 16/9, so 0
  // goes to -16/9 and 2 to 16/9.
  Matrix toView(sx, 0, 0, 0,
                0, sy, 0, 0,
                0, 0, 1, 0,
                -kWide - m_ViewRect[0] * sx, -1 - m_ViewRect[3] * sy, 0, 1);
  if (m_Renderer) {
    m_BuiltFromScreen.Copy(*m_Renderer->GetScreenMatrix());
    toView.Multiply(m_ViewTransform, m_BuiltFromScreen);
  } else {
    m_ViewTransform.Copy(toView);
  }
}

ScreenCameraNode::ScreenCameraNode(PlatformRenderer* renderer) : CameraNode(renderer) {
  // With this rectangle toView is the identity, leaving the screen matrix alone.
  SetViewRect(-kWide, kWide, 1, -1);
}
