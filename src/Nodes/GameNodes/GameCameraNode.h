// The cameras of a level: the game camera follows the players within the map's limits and the
// editor camera is the level editor's view, zoomed from the pads. Both derive from the camera of
// Nodes/CameraNode.h (view rectangle and view transform), which also has the screen camera.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/CameraNode.h"

class GameNode;
class LivePlayerNode;
class PlatformRenderer;
class SessionNode;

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
