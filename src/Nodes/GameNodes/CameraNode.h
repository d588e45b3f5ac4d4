// Cameras: the region of the world a camera shows (its view rectangle, world units, y up) and the
// matrix that projects it onto the back buffer (its view transform). Every piece, background and map
// draw passes a camera's view transform as the projection; objects ask it whether a box is in view.
// The screen camera serves menus and screen-space drawing, the texture camera draws into a render
// target, the game camera follows the players within the map's limits and the editor camera is the
// level editor's view, zoomed from the pads.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class GameNode;
class LivePlayerNode;
class PlatformRenderer;
class SessionNode;

class CameraNode : public ObjectNode {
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

  // Left, right, top, bottom.
  const f32* GetViewRect() const { return m_ViewRect; }
  // The rectangle with its valid flag.
  void GetViewRect(FloatRect* out) const { *out = ViewRect(); }
  // The matrix kept inside the camera; computes nothing.
  Matrix* GetViewTransform() { return &m_ViewTransform; }
  // True when a box of the half sizes around (x, y) touches the view rectangle (edges included).
  bool IsBoxInView(f32 x, f32 y, f32 halfWidth, f32 halfHeight) const;
  // Projects the view rectangle, grown on one axis to the back buffer's shape so that nothing is
  // stretched, onto the back buffer. The rectangle itself is unchanged.
  void UpdateTransform();
  // While above 0 the game camera shows the whole-screen overview; the map sets it with the level's
  // intro kind when it builds a level.
  void SetOverview(i32 value) { m_Overview = value; }
  i32 GetOverview() const { return m_Overview; }

 protected:
  FloatRect ViewRect() const;
  // Stores the rectangle without touching the transform.
  void StoreViewRect(const FloatRect& rect);
  // The transform that projects exactly this rectangle; an empty one collapses everything to a point
  // instead of producing infinities.
  void SetProjection(const FloatRect& rect);

  PlatformRenderer* m_Renderer;
  f32 m_ViewRect[4] = {0, 0, 0, 0};  // left, right, top, bottom
  u32 m_ViewRectValid = 0;
  Matrix m_ViewTransform;
  // The editor camera's saved controller types of slots 0..3; 0 elsewhere.
  u32 m_ControllerTypes[4] = {0, 0, 0, 0};
  i32 m_Overview = 0;
};

// The full-screen camera: the view region itself, x from -16/9 to 16/9 and y from -1 (bottom) to 1
// (top). Screen-space pieces, menus, overlays, subtitles and key prompts draw through it. The start-up
// makes one and puts it in the update list; the constructor puts it nowhere.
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

// The camera of a level: frames its targets (the players it follows), zooms out as they spread and
// back in as they gather, keeps the view inside the map's limits and eases toward that framing.
// A level may start on a fixed view, which slides to the players before the level runs.
class GameCameraNode : public CameraNode {
 public:
  static constexpr u32 kMaxTargets = 16;
  static constexpr f32 kRestZoom = 1.2f;
  static constexpr f32 kMinViewWidth = 1.4f;
  static constexpr f32 kLimitsGrowth = 1.1f;
  static constexpr f32 kPanStep = 0.1f;
  static constexpr i32 kUpdatePriority = 8;

  // Joins the game node's object update list (no render list). Session and game may be null.
  GameCameraNode(PlatformRenderer* renderer, SessionNode* session, GameNode* game);
  ~GameCameraNode() override;

  int Update(f32 dt) override;
  // Ignored while the view is fixed.
  void SetViewRect(f32 left, f32 right, f32 top, f32 bottom) override;
  // The map's bounds in world units; kept grown by 1.1 about their centre. Without valid limits (or
  // of no area) the view is neither capped nor clamped.
  void SetLimits(f32 left, f32 right, f32 top, f32 bottom, bool valid) override;

  // 0 when the player is a target afterwards (already one, or placed in a free slot); 1 when all 16
  // slots are taken or the player is null.
  u32 AddTarget(LivePlayerNode* player);
  // 0 when the player was a target and no longer is; 1 when it was none.
  u32 RemoveTarget(LivePlayerNode* player);
  u32 TargetCount() const;
  // The union of the targets' camera boxes, grown by a margin that shrinks as they spread and fitted
  // to the screen ratio. False, with out untouched, when there is no target.
  bool FitTargets(FloatRect* out);
  // Resets the zoom and, with targets, frames them at once. 1 when it framed, 0 with no target.
  u32 SnapToTargets();
  // Shows exactly this rectangle (fitted to the screen ratio) and stops following until the level
  // clock reaches 0.
  void SetFixedView(f32 left, f32 right, f32 top, f32 bottom);
  // A one-frame shift of the limits by 0.1 per set bit: bit 0 up, bit 1 down, bit 2 left, bit 3 right.
  void Pan(u32 directionBits);

  f32 GetZoom() const { return m_Zoom; }
  bool IsViewFixed() const { return m_FixedView != 0; }
  const FloatRect& GetLimits() const { return m_Limits; }

 private:
  // The framed, zoomed and limited rectangle the camera heads for; false with no target.
  bool FrameTargets(FloatRect* out);
  // Minimum width, zoom easing under the limits' cap, zoom, and the clamp inside the (panned) limits.
  void ZoomAndLimit(FloatRect* rect);
  // Each edge moves the fraction toward the target's; fitted to the screen ratio; transform rebuilt.
  void MoveToward(const FloatRect& target, f32 factor);
  bool HasUsableLimits() const;

  LivePlayerNode* m_Targets[kMaxTargets] = {};
  FloatRect m_Limits;
  f32 m_Zoom = kRestZoom;
  SessionNode* m_Session;
  GameNode* m_Game;
  u8 m_FixedView = 0;
  u8 m_PanPending = 0;
  f32 m_PanX = 0, m_PanY = 0;
};

// The level editor's view. While active it binds X and Y of each pad to zoom in and out and zooms
// while they are held.
class EditorCameraNode : public CameraNode {
 public:
  static constexpr i32 kUpdatePriority = 8;
  static constexpr u32 kZoomInAction = 15;
  static constexpr u32 kZoomOutAction = 16;
  static constexpr f32 kMinViewSize = 0.8f;
  static constexpr f32 kMaxViewWidth = 6.0f;
  static constexpr f32 kZoomStepX = 0.008f;
  static constexpr f32 kZoomStepY = 0.005f;

  // Joins the game node's object update list (no render list). Session and game may be null.
  EditorCameraNode(PlatformRenderer* renderer, SessionNode* session, GameNode* game);
  ~EditorCameraNode() override;

  int Update(f32 dt) override;
  // Sets the rectangle fitted to the screen ratio.
  void SetViewRect(f32 left, f32 right, f32 top, f32 bottom) override;

  // Binds the zoom inputs of pads 0..3 and remembers each pad's type; nothing when already active.
  void Activate();
  // Releases those bindings; nothing when not active.
  void Deactivate();
  bool IsActive() const { return m_Active != 0; }

 private:
  void BindZoom(u32 slot);
  void UnbindZoom(u32 slot);

  SessionNode* m_Session;
  GameNode* m_Game;
  u8 m_Active = 0;
};

// The start-up's screen camera, for the life of the program.
extern ScreenCameraNode* g_ScreenCamera;
