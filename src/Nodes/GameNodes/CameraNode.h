// Cameras: the region of the world a camera shows this frame (its view rectangle) and the matrix that
// maps world coordinates to the screen through it (its view transform, letterboxed like the renderer's
// screen matrix). Every piece and background draw passes a camera's view transform as the projection.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class PlatformRenderer;

class CameraNode : public ObjectNode {
 public:
  explicit CameraNode(PlatformRenderer* renderer);
  ~CameraNode() override = default;

  // Rebuilds the view transform when the view rectangle or the renderer's layout changed.
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  // World units, y growing upward.
  void SetViewRect(f32 left, f32 right, f32 top, f32 bottom);
  // Left, right, top, bottom.
  const f32* GetViewRect() const { return m_ViewRect; }
  // The matrix kept inside the camera; computes nothing.
  Matrix* GetViewTransform() { return &m_ViewTransform; }

 protected:
  void RebuildViewTransform();

  PlatformRenderer* m_Renderer;
  f32 m_ViewRect[4] = {0, 0, 0, 0};
  Matrix m_ViewTransform;

 private:
  Matrix m_BuiltFromScreen;  // the screen matrix the transform was built from
  f32 m_BuiltFromRect[4] = {0, 0, 0, 0};
};

// The full-screen camera: the view region itself, x from -16/9 to 16/9 and y from -1 (bottom) to 1
// (top). Screen-space pieces, menus, overlays, subtitles and key prompts draw through it. The start-up
// makes one and puts it in the update list; the constructor puts it nowhere.
class ScreenCameraNode : public CameraNode {
 public:
  explicit ScreenCameraNode(PlatformRenderer* renderer);
};

// The start-up's screen camera, for the life of the program.
extern ScreenCameraNode* g_ScreenCamera;
