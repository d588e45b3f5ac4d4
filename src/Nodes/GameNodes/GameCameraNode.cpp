#include "Nodes/GameNodes/GameCameraNode.h"

#include <algorithm>
#include <cmath>

#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

namespace {
// The box in map units around a player's feet that the camera keeps in view.

// What FitTargets grows the targets' union by: a lone target's box is doubled; a group's margin
// shrinks from doubling (standing together) to these factors once it spreads this far.
constexpr f32 kLoneTargetScale = 2.0f;
constexpr f32 kGroupSpread = 2.0f;
constexpr f32 kGroupScaleX = 1.08f;
constexpr f32 kGroupScaleY = 1.2f;

constexpr f32 kFollowPerFrame = 0.05f;
constexpr f32 kZoomEasePerFrame = 0.02f;
// While a fixed view slides to the players (level clock between these), its per-frame factor grows
// to this at the end of the slide.
constexpr f32 kSlideStart = -6.0f;
constexpr f32 kSlideEnd = -3.5f;
constexpr f32 kSlidePerFrame = 0.09f;

// The whole-screen overview a level opens with.
constexpr f32 kOverviewHalfWidth = 1.33333f;
constexpr f32 kOverviewHalfHeight = 0.75f;

// A per-frame fraction scaled to the step's length; never past the target in one long step.
f32 StepFactor(f32 perFrame, f32 dt) { return std::clamp(perFrame * dt * 60.0f, 0.0f, 1.0f); }

// ---- what the cameras read of the game, each in one place ----

f32 LevelClock(const GameNode* game) { return game ? game->GetLevelClock() : 0.0f; }

// The game holds its players still (paused, score screens and the like).
bool IsGameplayBlocked(const GameNode* game) { return game && game->IsGameplayBlocked(); }

// Whether a target still lives in the game: compares the registered players' addresses only, so a
// player deleted without leaving the camera is never touched.
bool IsLivePlayer(const GameNode* game, LivePlayerNode* player) {
  if (!game) return true;
  const GameObjNode* wanted = player;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
    if (object == wanted) return true;
  return false;
}

// The player's camera box in world units (the player's own: x +- 0.3 cells, from its feet up 0.95
// cells, widened by the look actions).
bool ReadCameraBox(const GameNode* game, LivePlayerNode* player, FloatRect* box) {
  const MapNode* map = player->Context().map ? player->Context().map : (game ? game->GetMap() : nullptr);
  if (!map) return false;
  f32 x0, x1, y0, y1;
  player->GetCameraBox(&x0, &x1, &y0, &y1);
  box->Set(x0, x1, y1, y0);
  return true;
}

InputMgr* CameraInput() { return g_InputMgr; }

// The margin on each side that grows a group's spread s by the factor that eases from 2.0 at no
// spread to `spreadScale` at kGroupSpread and beyond.
f32 GroupMargin(f32 spread, f32 spreadScale) {
  const f32 c = std::min(spread, kGroupSpread);
  const f32 scale = kLoneTargetScale + (spreadScale - kLoneTargetScale) * c / kGroupSpread;
  return (scale * spread - spread) / 2;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// GameCameraNode

GameCameraNode::GameCameraNode(PlatformRenderer* renderer, SessionNode* session, GameNode* game)
    : CameraNode(renderer), m_Session(session), m_Game(game) {
  StoreViewRect(FloatRect(-0.8f, 1.6f, 0.5f, -0.5f));
  UpdateTransform();
  if (m_Game) m_Game->AddNode(this, kUpdatePriority, GameNode::kNoRenderPriority);
}

GameCameraNode::~GameCameraNode() {
  if (m_Game) m_Game->RemoveNode(this);
}

void GameCameraNode::SetViewRect(f32 left, f32 right, f32 top, f32 bottom) {
  if (m_FixedView) return;
  CameraNode::SetViewRect(left, right, top, bottom);
}

void GameCameraNode::SetLimits(f32 left, f32 right, f32 top, f32 bottom, bool valid) {
  m_Limits = FloatRect(left, right, top, bottom);
  m_Limits.valid = valid;
  m_Limits.ScaleAboutCenter(kLimitsGrowth);
}

bool GameCameraNode::HasUsableLimits() const { return m_Limits.valid && m_Limits.Width() > 0 && m_Limits.Height() > 0; }

u32 GameCameraNode::AddTarget(LivePlayerNode* player) {
  if (!player) return 1;
  for (LivePlayerNode* target : m_Targets)
    if (target == player) return 0;
  for (LivePlayerNode*& slot : m_Targets) {
    if (!slot) {
      slot = player;
      return 0;
    }
  }
  return 1;
}

u32 GameCameraNode::RemoveTarget(LivePlayerNode* player) {
  if (!player) return 1;
  for (LivePlayerNode*& slot : m_Targets) {
    if (slot == player) {
      slot = nullptr;
      return 0;
    }
  }
  return 1;
}

u32 GameCameraNode::TargetCount() const {
  u32 count = 0;
  for (const LivePlayerNode* target : m_Targets) count += target ? 1 : 0;
  return count;
}

bool GameCameraNode::FitTargets(FloatRect* out) {
  FloatRect all(5000.0f, -5000.0f, -5000.0f, 5000.0f);
  u32 boxes = 0;
  for (LivePlayerNode*& target : m_Targets) {
    if (!target) continue;
    if (!IsLivePlayer(m_Game, target)) {
      target = nullptr;  // deleted without leaving the camera
      continue;
    }
    FloatRect box;
    if (!ReadCameraBox(m_Game, target, &box)) continue;
    all.left = std::min(all.left, box.left);
    all.right = std::max(all.right, box.right);
    all.top = std::max(all.top, box.top);
    all.bottom = std::min(all.bottom, box.bottom);
    ++boxes;
  }
  if (boxes == 0) return false;
  if (boxes == 1) {
    all.ScaleAboutCenter(kLoneTargetScale);
  } else {
    const f32 mx = GroupMargin(all.Width(), kGroupScaleX), my = GroupMargin(all.Height(), kGroupScaleY);
    all.left -= mx;
    all.right += mx;
    all.top += my;
    all.bottom -= my;
  }
  all.FitToAspect(kScreenRatio);
  *out = all;
  return true;
}

void GameCameraNode::ZoomAndLimit(FloatRect* r) {
  const f32 width = r->Width();
  if (width < kMinViewWidth) {
    if (width > 0) {
      r->ScaleAboutCenter(kMinViewWidth / width);
    } else {
      // A box of no size has nothing to scale: the narrowest view about its centre.
      const f32 cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
      r->Set(cx - kMinViewWidth / 2, cx + kMinViewWidth / 2, cy + kMinViewWidth * kScreenRatio / 2,
             cy - kMinViewWidth * kScreenRatio / 2);
    }
  }

  const bool limited = HasUsableLimits();
  const f32 cap =
      limited ? kLimitsGrowth * std::max(m_Limits.Width() / r->Width(), m_Limits.Height() / r->Height()) : INFINITY;
  if (m_Zoom > cap)
    m_Zoom = cap;
  else
    m_Zoom += std::fabs(kRestZoom - m_Zoom) * kZoomEasePerFrame;
  r->ScaleAboutCenter(m_Zoom);

  if (limited) {
    FloatRect bounds = m_Limits;
    if (m_PanPending) {
      bounds.left += m_PanX;
      bounds.right += m_PanX;
      bounds.top += m_PanY;
      bounds.bottom += m_PanY;
    }
    r->ClampInside(bounds);
  }
  m_PanPending = 0;
  m_PanX = m_PanY = 0;
}

bool GameCameraNode::FrameTargets(FloatRect* out) {
  if (!FitTargets(out)) return false;
  ZoomAndLimit(out);
  return true;
}

void GameCameraNode::MoveToward(const FloatRect& target, f32 factor) {
  FloatRect view = ViewRect();
  view.Lerp(target, factor);
  view.FitToAspect(kScreenRatio);
  StoreViewRect(view);
  UpdateTransform();
}

int GameCameraNode::Update(f32 dt) {
  if (m_Overview > 0) {
    StoreViewRect(FloatRect(-kOverviewHalfWidth, kOverviewHalfWidth, kOverviewHalfHeight, -kOverviewHalfHeight));
    UpdateTransform();
    return 0;
  }
  const f32 clock = LevelClock(m_Game);
  FloatRect framed;
  if (!m_FixedView) {
    // Before the level runs the view is put on the players at once.
    if (FrameTargets(&framed))
      MoveToward(framed, clock < 0 ? 1.0f : StepFactor(kFollowPerFrame, dt));
    else
      UpdateTransform();
    return 0;
  }
  if (clock >= 0) {
    m_FixedView = 0;  // following from the next frame
  } else if (clock > kSlideStart && clock < kSlideEnd && FrameTargets(&framed)) {
    const f32 perFrame = (clock - kSlideStart) / (kSlideEnd - kSlideStart) * kSlidePerFrame;
    MoveToward(framed, StepFactor(perFrame, dt));
    return 0;
  }
  UpdateTransform();
  return 0;
}

u32 GameCameraNode::SnapToTargets() {
  m_Zoom = kRestZoom;
  FloatRect framed;
  if (!FrameTargets(&framed)) return 0;
  MoveToward(framed, 1.0f);
  return 1;
}

void GameCameraNode::SetFixedView(f32 left, f32 right, f32 top, f32 bottom) {
  m_FixedView = 1;
  FloatRect view(left, right, top, bottom);
  view.FitToAspect(kScreenRatio);
  StoreViewRect(view);
  UpdateTransform();
}

void GameCameraNode::Pan(u32 bits) {
  m_PanPending = 1;
  if (bits & 1) m_PanY += kPanStep;
  if (bits & 2) m_PanY -= kPanStep;
  if (bits & 4) m_PanX -= kPanStep;
  if (bits & 8) m_PanX += kPanStep;
}

// ---------------------------------------------------------------------------------------------------
// EditorCameraNode

EditorCameraNode::EditorCameraNode(PlatformRenderer* renderer, SessionNode* session, GameNode* game)
    : CameraNode(renderer), m_Session(session), m_Game(game) {
  StoreViewRect(FloatRect(-1.28f, 1.28f, 0.8f, -0.8f));
  UpdateTransform();
  if (m_Game) m_Game->AddNode(this, kUpdatePriority, GameNode::kNoRenderPriority);
}

EditorCameraNode::~EditorCameraNode() {
  Deactivate();
  if (m_Game) m_Game->RemoveNode(this);
}

void EditorCameraNode::SetViewRect(f32 left, f32 right, f32 top, f32 bottom) {
  FloatRect view(left, right, top, bottom);
  view.FitToAspect(kScreenRatio);
  StoreViewRect(view);
  UpdateTransform();
}

void EditorCameraNode::BindZoom(u32 slot) {
  if (InputMgr* input = CameraInput()) {
    if (input->AddManipulator(i32(slot), kRawX, kZoomInAction, 1.0f) != 0 ||
        input->AddManipulator(i32(slot), kRawY, kZoomOutAction, 1.0f) != 0)
      LogError("No memory to bind the editor camera's zoom for pad %u\n", slot);
  }
}

void EditorCameraNode::UnbindZoom(u32 slot) {
  if (InputMgr* input = CameraInput()) {
    input->ClearManipulator(i32(slot), kRawX, kZoomInAction, 1.0f);
    input->ClearManipulator(i32(slot), kRawY, kZoomOutAction, 1.0f);
  }
}

void EditorCameraNode::Activate() {
  if (m_Active) return;
  InputMgr* input = CameraInput();
  for (u32 slot = 0; slot < 4; ++slot) {
    m_ControllerTypes[slot] = input ? input->GetControllerType(slot) : kControllerNone;
    BindZoom(slot);
  }
  m_Active = 1;
}

void EditorCameraNode::Deactivate() {
  if (!m_Active) return;
  for (u32 slot = 0; slot < 4; ++slot) {
    UnbindZoom(slot);
    m_ControllerTypes[slot] = 0;
  }
  m_Active = 0;
}

int EditorCameraNode::Update(f32) {
  if (IsGameplayBlocked(m_Game)) return 0;
  InputMgr* input = CameraInput();
  if (m_Active && input) {
    for (u32 slot = 0; slot < 4; ++slot) {
      const u32 type = input->GetControllerType(slot);
      if (type != m_ControllerTypes[slot]) {
        // A pad changed under the slot: bind its zoom inputs afresh.
        UnbindZoom(slot);
        BindZoom(slot);
        m_ControllerTypes[slot] = type;
        continue;
      }
      if (type == kControllerNone) continue;
      bool zoomIn = false, zoomOut = false;
      const f32 width = m_ViewRect[1] - m_ViewRect[0], height = m_ViewRect[2] - m_ViewRect[3];
      if (input->IsActionDown(kZoomInAction, i32(slot), &zoomIn) == kQueryAnswered && zoomIn && width > kMinViewSize &&
          height > kMinViewSize) {
        m_ViewRect[0] += kZoomStepX;
        m_ViewRect[1] -= kZoomStepX;
        m_ViewRect[2] -= kZoomStepY;
        m_ViewRect[3] += kZoomStepY;
      }
      if (input->IsActionDown(kZoomOutAction, i32(slot), &zoomOut) == kQueryAnswered && zoomOut &&
          width < kMaxViewWidth) {
        m_ViewRect[0] -= kZoomStepX;
        m_ViewRect[1] += kZoomStepX;
        m_ViewRect[2] += kZoomStepY;
        m_ViewRect[3] -= kZoomStepY;
      }
    }
  }
  UpdateTransform();
  return 0;
}
