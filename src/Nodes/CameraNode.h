// Cameras: nodes that keep a view (Core/CameraView.h: the region of the world a camera shows and the
// matrix that projects it onto the back buffer) up to date. Every piece, background and map draw
// passes a camera's view transform as the projection; objects ask it whether a box is in view.
// The screen camera serves menus and screen-space drawing and the texture camera draws into a render
// target; the cameras of a level (the game camera and the editor camera) are in
// Nodes/GameNodes/GameCameraNode.h.
#pragma once
#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class PlatformRenderer;

class CameraNode : public ObjectNode, public CameraView {
 public:
  // Height over width of the screen every camera fits its rectangle to.
  static constexpr f32 kScreenRatio = 0.5625f;
  // Depth range of the projection.
  static constexpr f32 kNearDepth = -1000000.0f;
  static constexpr f32 kFarDepth = 1000000.0f;

  // A camera with an empty (not valid) rectangle until SetViewRect. The renderer may be null: the
  // transform then assumes a 16:9 back buffer.
  explicit CameraNode(PlatformRenderer* renderer);
  ~CameraNode() override = default;

  // Rebuilds the view transform, so it follows a resized window.
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }
  // Sets the rectangle (world units, y up) and rebuilds the transform.
  virtual void SetViewRect(f32 left, f32 right, f32 top, f32 bottom);
  // The region a camera keeps its view inside; only the game camera has one.
  virtual void SetLimits(f32 left, f32 right, f32 top, f32 bottom, bool valid) {}

  // Projects the view rectangle, grown on one axis to the back buffer's shape so that nothing is
  // stretched, onto the back buffer. The rectangle itself is unchanged.
  void UpdateTransform();
  // While above 0 the game camera shows the whole-screen overview; the map sets it with the level's
  // intro kind when it builds a level.
  void SetOverview(i32 value) { m_Overview = value; }
  i32 GetOverview() const { return m_Overview; }

 protected:
  // The transform that projects exactly this rectangle; an empty one collapses everything to a point
  // instead of producing infinities.
  void SetProjection(const FloatRect& rect);

  PlatformRenderer* m_Renderer;
  // The editor camera's saved controller types of slots 0..3; 0 elsewhere.
  u32 m_ControllerTypes[4] = {0, 0, 0, 0};
  i32 m_Overview = 0;
};

// The full-screen camera: the view region itself, x from -16/9 to 16/9 and y from -1 (bottom) to 1
// (top). Screen-space pieces, menus, overlays, subtitles and key prompts draw through it. The start-up
// makes one, keeps it as g_ScreenCamera (Core/CameraView.h) and puts it in the update list; the
// constructor puts it nowhere.
class ScreenCameraNode : public CameraNode {
 public:
  explicit ScreenCameraNode(PlatformRenderer* renderer);
};

// The view for drawing pieces into a render target (level previews, door pictures): its rectangle is
// projected onto the target as it is, without fitting to the back buffer's shape.
class TextureCameraNode : public CameraNode {
 public:
  explicit TextureCameraNode(PlatformRenderer* renderer);
  // Rebuilds the transform fitted to the back buffer, like the other cameras.
  int Update(f32 dt) override;
  void SetViewRect(f32 left, f32 right, f32 top, f32 bottom) override;
};
