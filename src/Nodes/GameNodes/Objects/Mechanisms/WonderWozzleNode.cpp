/*
 * Runs the bird on the peer that owns it and mirrors it on the others. On the owner, Update moves
 * the bird one step for its current motion, and when Step reports that the clip is over or a glide
 * has landed, Decide picks the next motion and facing. Move refreshes the wall and floor flags
 * that TurnAtWalls, HopTest and Decide then read, so it has to run before them. Motion and facing
 * live in the record's state byte, which is what gets sent; a copy takes position and state from
 * ProcessMsg and only animates.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/WonderWozzleNode.h"

#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/CreaturePieces.h"

using mechanism::PackCoord;
using mechanism::UnpackCoord;

namespace {
constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr f32 kHalfWidth = 0.2f, kHeight = 0.4f, kMaxFall = 0.15f;
constexpr u32 kFallMask = 33, kWallMask = 1;
WonderWozzlePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateWonderWozzlePiece() : nullptr; }
}  // namespace

WonderWozzleNode::WonderWozzleNode(const ObjectContext& context, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kWonderWozzleNodeType)) return;
  // The position is the middle of the bird's feet, so it starts centred in the cell and 0.03 above
  // its lower edge.
  m_X = x + 0.5f;
  m_Y = y + 0.97f;
  SetFacing(context.game->RandBool() != 0);
  m_Piece = MakePiece();
  SetMotion(kStand);
  m_Record.m_X = PackCoord(m_X);
  m_Record.m_Y = PackCoord(m_Y);
  m_Net.Register(this, kPriority, kPriority);
}

WonderWozzleNode::WonderWozzleNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kWonderWozzleNodeType, record, size)) return;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetMotion(GetMotion());
  m_Net.Register(this, kPriority, kPriority);
}

WonderWozzleNode::~WonderWozzleNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Piece;
}

void WonderWozzleNode::SetFacing(bool right) {
  m_Record.m_State = u8(right ? (m_Record.m_State | kFacingRight) : (m_Record.m_State & ~kFacingRight));
}

// Restarts the clip as well as storing the motion, so calling it with the current motion plays
// that motion again from the start.
void WonderWozzleNode::SetMotion(u32 motion) {
  m_Record.m_State = u8((m_Record.m_State & ~0x06u) | ((motion & 3u) << 1));
  m_ClipClock = 0;
  if (m_Piece) m_Piece->SetMotion(motion);
}

bool WonderWozzleNode::ClipDone() const {
  if (m_Piece) return m_Piece->IsCurrentClipDone();
  return m_ClipClock >= kClipFramesWithoutAnimation;
}

void WonderWozzleNode::Move(f32 dx) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  m_WallLeft = m_WallRight = m_Ceiling = m_Floor = false;
  // Gravity is added even when standing: after a landing sets the speed to 0, the next step sweeps
  // down by 0.01 and finds the floor again, which keeps m_Floor true.
  if (m_VY < kMaxFall) m_VY += 0.01f;
  if (!map) return;
  const bool down = m_VY > 0;
  // The sweep starts from the leading edge, the feet when falling and the head when rising; the
  // result is turned back into a feet position below.
  const f32 start = down ? m_Y : m_Y - kHeight;
  f32 target = start + m_VY;
  if (map->SweepVertical(m_X - kHalfWidth, m_X + kHalfWidth, start, &target, down, this, kFallMask, -1)) {
    (down ? m_Floor : m_Ceiling) = true;
    m_VY = 0;
  }
  m_Y = down ? target : target + kHeight;

  const bool right = dx > 0;
  const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 to = front + dx;
  // The strip is 0.02 shorter than the body at both ends, so the floor underfoot is not taken for
  // a wall.
  const bool wall = map->SweepHorizontal(m_Y - 0.38f, m_Y - 0.02f, front, &to, right, this, kWallMask, -1) != 0;
  m_X = right ? to - kHalfWidth : to + kHalfWidth;
  if (wall) (right ? m_WallRight : m_WallLeft) = true;
}

bool WonderWozzleNode::HopTest() {
  const MapNode* map = m_Net.Context().map;
  if (!map) return false;
  const bool right = IsFacingRight();
  if (right ? m_WallRight : m_WallLeft) return false;
  const i32 c = i32(m_X), r = i32(m_Y), ahead = right ? c + 1 : c - 1;
  // A hop needs a blocked cell ahead at foot level with open cells above it and above the bird; a
  // wall two cells high fails this and is left to TurnAtWalls.
  if (!map->IsPassable(ahead, r, false) && map->IsPassable(c, r - 1, false) && map->IsPassable(ahead, r - 1, false)) {
    SetMotion(kFly);
    return true;
  }
  return false;
}

void WonderWozzleNode::TurnAtWalls() {
  // The cooldown of 60 frames keeps the bird from flipping back and forth between close walls.
  if (m_Cooldown != 0) return;
  if (m_WallLeft) {
    SetFacing(true);
    m_Cooldown = kTurnCooldown;
  } else if (m_WallRight) {
    SetFacing(false);
    m_Cooldown = kTurnCooldown;
  }
}

bool WonderWozzleNode::Step() {
  const f32 sign = IsFacingRight() ? 1.0f : -1.0f;
  switch (GetMotion()) {
    case kStand:
      Move(0);
      return ClipDone();
    case kWalk:
    case kRun:
      Move(sign * (GetMotion() == kWalk ? kWalkStep : kRunStep));
      // The hop has just chosen the fly motion; returning false keeps Decide from replacing it in
      // the same frame.
      if (HopTest()) return false;
      TurnAtWalls();
      return ClipDone();
    default:
      // Set anew each frame, and Move then adds 0.01: a glide sinks by 0.025 a frame and a climb
      // rises by 0.03.
      m_VY = m_Glide ? 0.015f : -0.04f;
      Move(sign * kFlyStep);
      TurnAtWalls();
      if (m_Glide && m_Floor) return true;
      return ClipDone();
  }
}

void WonderWozzleNode::Decide() {
  const ObjectContext& ctx = m_Net.Context();
  const bool wasStanding = GetMotion() == kStand;
  LivePlayerNode* nearest = nullptr;
  f32 best = 0, px = 0, py = 0;
  u32 cursor = 0;
  LivePlayerNode* player = nullptr;
  while (mechanism::NextHittablePlayer(ctx, &cursor, &player)) {
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    // A squared distance with height counted at a third: a player 3 cells aside and 6 above gives
    // 9 + 4 = 13, which is below kNear (18) and so counts as close.
    const f32 d = (m_X - x) * (m_X - x) + ((m_Y - y) / 3.0f) * ((m_Y - y) / 3.0f);
    if (!nearest || d < best) {
      nearest = player;
      best = d, px = x, py = y;
    }
  }

  if (nearest && best < kNear) {
    const f32 dx = m_X - px, dy = m_Y - py;
    const bool awayRight = dx >= 0;
    if (!m_Floor) {
      SetMotion(kFly);
      m_Glide = std::fabs(dy) >= kGlideHeight;
      // In the air the bird turns away from the player, unless that means reversing while the
      // cooldown runs.
      if (!(m_Cooldown > 0 && IsFacingRight() != awayRight)) SetFacing(awayRight);
      return;
    }
    // If the bird faces the player while the cooldown runs, it cannot flee; the wall cases below
    // also need a cooldown of 0, so on the floor it ends up standing.
    if (IsFacingRight() == awayRight || m_Cooldown == 0) {
      SetFacing(awayRight);
      if (std::fabs(dx) > kFlyAway) {
        SetMotion(kRun);
      } else {
        SetMotion(kFly);
        m_Glide = false;
      }
      return;
    }
  }
  if (m_WallRight && !m_WallLeft && m_Cooldown == 0) {
    SetFacing(false);
    SetMotion(kWalk);
    m_Cooldown = kTurnCooldown;
    return;
  }
  if (m_WallLeft && !m_WallRight && m_Cooldown == 0) {
    SetFacing(true);
    SetMotion(kWalk);
    m_Cooldown = kTurnCooldown;
    return;
  }
  if (!m_Floor) {
    SetMotion(kFly);
    m_Glide = true;
    return;
  }
  SetMotion(kStand);
  // It turns to the player only from the second stand in a row, so a bird that has just stopped
  // keeps its direction for one clip.
  if (wasStanding && nearest) SetFacing(!(m_X - px > 0));
}

int WonderWozzleNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (m_Net.IsOwner()) {
    if (!g_GameFrozen) {
      const u8 state = m_Record.m_State;
      const f32 x = m_X, y = m_Y;
      if (m_Cooldown > 0) --m_Cooldown;
      ++m_ClipClock;
      if (Step()) Decide();
      if (state != m_Record.m_State || x != m_X || y != m_Y) MarkChanged();
      if (m_Piece) m_Piece->Update(dt);
    }
    // Records still go out in a freeze while the level clock is negative, although the bird does
    // not move then.
    if (!g_GameFrozen || (ctx.game && ctx.game->GetLevelClock() < 0)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Net.SendIfDue(this, kSendInterval);
    }
  } else if (!g_GameFrozen && m_Piece) {
    m_Piece->Update(dt);
  }
  if (ctx.map) m_Entry.Put(ctx.map, this, i32(m_X), i32(m_Y), ctx.map->GetDepthAt(m_X, m_Y - 1.0f));
  return 0;
}

void WonderWozzleNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  WonderWozzleRecord r;
  std::memcpy(&r, data, sizeof r);
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  const u32 motion = (r.m_State >> 1) & 3u;
  // Compared before m_Record is overwritten, since GetMotion reads it; restarting the clip on each
  // record would keep it from playing through.
  if (motion != GetMotion() && m_Piece) m_Piece->SetMotion(motion);
  m_Record = r;
}

int WonderWozzleNode::Render(int pass, f32 value) {
  if (pass != 2) return 0;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 x = ctx.map->MapToWorldX(m_X), y = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(x, y, 0.1f, 0.1f)) return 0;
  m_Piece->DrawAt(x, y, ctx.camera, !IsFacingRight(), value, ctx.map->GetTintValue(), 0, 0);
  return 0;
}

int WonderWozzleNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

u32 WonderWozzleNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0,
                         y1);
  return 0;
}
