// What drawing code needs of a camera: the region of the world it shows (its view rectangle: left,
// right, top, bottom in world units, y up) and the matrix that projects that region onto the back
// buffer (its view transform), which every draw passes as its projection. The camera nodes
// (Nodes/CameraNode.h) are views and keep both up to date; pieces and everything else that draws
// take a view.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"

class CameraView {
 public:
  // Left, right, top, bottom.
  const f32* GetViewRect() const { return m_ViewRect; }
  // The rectangle with its valid flag.
  void GetViewRect(FloatRect* out) const { *out = ViewRect(); }
  // The matrix kept inside the view; computes nothing.
  Matrix* GetViewTransform() { return &m_ViewTransform; }
  // True when a box of the half sizes around (x, y) touches the view rectangle (edges included).
  bool IsBoxInView(f32 x, f32 y, f32 halfWidth, f32 halfHeight) const;

 protected:
  CameraView() = default;
  ~CameraView() = default;

  FloatRect ViewRect() const;
  // Stores the rectangle without touching the transform.
  void StoreViewRect(const FloatRect& rect);

  f32 m_ViewRect[4] = {0, 0, 0, 0};  // left, right, top, bottom
  u32 m_ViewRectValid = 0;
  Matrix m_ViewTransform;
};

// The start-up's screen camera (a ScreenCameraNode) as the view that menus, overlays and every
// screen-space piece draw through: x from -16/9 to 16/9, y from -1 (bottom) to 1 (top). Null until
// the start-up made it; it lives for the rest of the program.
extern CameraView* g_ScreenCamera;
