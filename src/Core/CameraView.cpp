/*
 * Stores a camera's visible rectangle as four floats and a flag, and tests boxes against it.
 */
#include "Core/CameraView.h"

CameraView* g_ScreenCamera = nullptr;

FloatRect CameraView::ViewRect() const {
  FloatRect r(m_ViewRect[0], m_ViewRect[1], m_ViewRect[2], m_ViewRect[3]);
  r.valid = m_ViewRectValid != 0;
  return r;
}

void CameraView::StoreViewRect(const FloatRect& rect) {
  m_ViewRect[0] = rect.left;
  m_ViewRect[1] = rect.right;
  m_ViewRect[2] = rect.top;
  m_ViewRect[3] = rect.bottom;
  m_ViewRectValid = rect.valid ? 1 : 0;
}

// Takes the box's centre and half sizes; touching edges count as in view, and top is the larger y.
bool CameraView::IsBoxInView(f32 x, f32 y, f32 halfWidth, f32 halfHeight) const {
  return m_ViewRect[0] - halfWidth <= x && x <= m_ViewRect[1] + halfWidth && m_ViewRect[3] - halfHeight <= y &&
         y <= m_ViewRect[2] + halfHeight;
}
