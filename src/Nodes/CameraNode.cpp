/*
 * Builds an orthographic projection from a stored view rectangle. UpdateTransform enlarges the
 * rectangle to the back buffer's aspect ratio and SetProjection makes the matrix; since Update
 * repeats this, a changed buffer size is picked up at the next update. TextureCameraNode projects
 * its rectangle exactly as given when it is constructed or set.
 */
#include "Nodes/CameraNode.h"

#include <cmath>

#include "Core/Platform/PlatformRenderer.h"

namespace {
constexpr f32 kWide = 16.0f / 9.0f;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// CameraNode

CameraNode::CameraNode(PlatformRenderer* renderer) : m_Renderer(renderer) {}

int CameraNode::Update(f32) {
  UpdateTransform();
  return 0;
}

void CameraNode::SetViewRect(f32 left, f32 right, f32 top, f32 bottom) {
  StoreViewRect(FloatRect(left, right, top, bottom));
  UpdateTransform();
}

void CameraNode::UpdateTransform() {
  u32 width = 0, height = 0;
  if (m_Renderer) m_Renderer->GetBackBufferSize(&width, &height);
  const f32 W = (width && height) ? f32(width) : 16.0f;
  const f32 H = (width && height) ? f32(height) : 9.0f;
  // The fit works on a copy, so repeated updates don't enlarge the stored rectangle further.
  FloatRect r = ViewRect();
  const f32 w = r.Width(), h = r.Height();
  if (w != 0 && h != 0) {
    if (w / h <= W / H) {
      // A 2 by 2 view on a 1600 by 900 buffer gives e = (3.556 - 2) / 2 = 0.778 per side, so
      // nothing of the requested view is cut off.
      const f32 e = (h * W / H - w) / 2;
      r.left -= e;
      r.right += e;
    } else {
      const f32 e = (w * H / W - h) / 2;
      r.top += e;
      r.bottom -= e;
    }
  }
  SetProjection(r);
}

void CameraNode::SetProjection(const FloatRect& r) {
  const f32 w = r.Width(), h = r.Height();
  // A zero or non-finite extent can't be scaled by its reciprocal, so the matrix below collapses x
  // and y to 0 and keeps only the depth mapping.
  if (w != 0 && h != 0 && std::isfinite(w) && std::isfinite(h)) {
    m_ViewTransform.SetOrthoOffCenter(r.top, r.bottom, r.left, r.right, kNearDepth, kFarDepth);
    return;
  }
  // clang-format off
  m_ViewTransform.Set(0, 0, 0, 0,
                      0, 0, 0, 0,
                      0, 0, 1 / (kFarDepth - kNearDepth), 0,
                      0, 0, kNearDepth / (kNearDepth - kFarDepth), 1);
  // clang-format on
}

// ---------------------------------------------------------------------------------------------------
// ScreenCameraNode and TextureCameraNode

ScreenCameraNode::ScreenCameraNode(PlatformRenderer* renderer) : CameraNode(renderer) {
  SetViewRect(-kWide, kWide, 1, -1);
}

TextureCameraNode::TextureCameraNode(PlatformRenderer* renderer) : CameraNode(renderer) {
  StoreViewRect(FloatRect(-1, 1, 1, -1));
  SetProjection(ViewRect());
}

int TextureCameraNode::Update(f32) {
  UpdateTransform();
  return 0;
}

void TextureCameraNode::SetViewRect(f32 left, f32 right, f32 top, f32 bottom) {
  StoreViewRect(FloatRect(left, right, top, bottom));
  SetProjection(ViewRect());
}
