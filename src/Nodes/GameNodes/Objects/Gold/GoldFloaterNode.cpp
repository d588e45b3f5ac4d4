/*
 * Moves the gold floater about the map and makes it spit coins at players who come near. On the
 * owner, Update runs a state machine: it is placed, drifts freely for a random wait, looks for a
 * path, follows it and drifts again, with GoldDrift holding the direction and speeds for both ways
 * of moving. The position lives in the network record itself, so each move is already in what
 * SendIfDue sends. Entering the first drift also makes the safe. Copies do not move by themselves;
 * they take over each record and animate the piece.
 */
#include "Nodes/GameNodes/Objects/Gold/GoldFloaterNode.h"

#include <algorithm>
#include <cmath>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldSafeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/GoldFloaterPiece.h"

namespace {

using namespace goldfloat;

constexpr f32 kPi = 3.14159265f;
// Speeds per frame, for drifting and for following a path. After a bounce halves 0.035 to 0.0175,
// steps of 0.0005 take 35 frames to restore it.
constexpr f32 kFloatLevel = 0.035f, kPathLevel = 0.025f, kLevelStep = 0.0005f;
constexpr f32 kSweepHalf = 0.3f;  // half the band the vertical sweep tests
constexpr u32 kFallMask = 37, kSideMask = 5;
// As a plain distance this is about 1.48 units.
constexpr f32 kSpitReach = 2.2f;  // squared distance of a player that makes the floater spit
constexpr f32 kCellTooLong = 100;
constexpr i32 kUpdatePriority = 6, kRenderPriority = 2;

GoldFloaterPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateGoldFloaterPiece() : nullptr; }

// A random wait of free floating before a path is sought.
f32 NewWait(GameNode* game) { return game->RandFloat(100, 400); }

}  // namespace

// ---- the shared drift ----

void GoldDrift::RecoverLevels(f32 target) {
  // Each axis has its own speed, since a bounce slows only the axis that hit. Near the target a
  // level may swing by one step around it.
  if (levelX > target) levelX -= kLevelStep;
  else if (levelX < target) levelX += kLevelStep;
  if (levelY > target) levelY -= kLevelStep;
  if (levelY < target) levelY += kLevelStep;
}

// Angle 0 points up, as y grows downward; pi/2 points to +x and a negative angle to -x.
void GoldDrift::Aim(f32 angle) {
  heading = angle;
  direction[0] = std::sin(angle);
  direction[1] = -std::cos(angle);
}

// x and y are the middle of the box's bottom edge. The vertical move is done first, and the
// horizontal sweep then uses the new y.
void GoldDrift::Move(const ObjectContext& context, GameObjNode* mover, f32* x, f32* y, u8* flags, f32 dt) {
  MapNode* map = context.map;
  const f32 k = dt * 60.0f;
  RecoverLevels(kFloatLevel);
  if (!map) return;
  // With no vertical direction there is no leading edge to sweep.
  if (direction[1] != 0) {
    const bool down = direction[1] > 0;
    const f32 front = down ? *y : *y - kBoxHeight;
    f32 target = front + direction[1] * levelY * k;
    const bool hit = map->SweepVertical(*x - kSweepHalf, *x + kSweepHalf, front, &target, down, mover, kFallMask, -1) != 0;
    *y = down ? target : target + kBoxHeight;
    if (hit) {
      // A hit reflects the direction, halves the speed on this axis and restarts the timer, so
      // MaybeTurn leaves the new course alone for 30 frames.
      direction[1] = -direction[1];
      levelY *= 0.5f;
      stepTimer = 0;
    }
  }
  if (direction[0] != 0) {
    const bool right = direction[0] > 0;
    const f32 front = right ? *x + kHalfWidth : *x - kHalfWidth;
    f32 target = front + direction[0] * levelX * k;
    const bool hit = map->SweepHorizontal(*y - kBoxHeight, *y, front, &target, right, mover, kSideMask, -1) != 0;
    *x = right ? target - kHalfWidth : target + kHalfWidth;
    if (hit) {
      // The facing bit is flipped along with the direction, because MaybeTurn picks its next angle
      // from that bit.
      direction[0] = -direction[0];
      stepTimer = 0;
      *flags = u8(*flags ^ kFacingRight);
      levelX *= 0.5f;
    }
  }
}

void GoldDrift::MaybeTurn(GameNode* game, u8 flags, f32 dt) {
  stepTimer += dt * 60.0f;
  // After 30 frames on one course, each call has a chance of 1 in 64 to turn.
  if (!(stepTimer > 30) || (game->Rand() & 63) != 0) return;
  // The angle lies between 0.25 and about 2.89, so the new course is never straight up or down,
  // and its sign keeps the floater going the way it faces.
  const f32 angle = game->RandFloat01() * (kPi - 0.5f) + 0.25f;
  Aim((flags & kFacingRight) ? angle : -angle);
  levelY *= 0.5f;
  stepTimer = 0;
}

namespace goldfloat {

// Returns the length of a path to the cell, or 0 if the cell cannot be used. Border cells are
// refused first, which also keeps row - 1 inside the map for the test of the cell above.
u32 SpotPath(MapNode* map, i32 fromColumn, i32 fromRow, i32 column, i32 row, PathNode* path) {
  const i32 width = i32(map->GetWidth()), height = i32(map->GetHeight());
  if (!(column > 0 && column < width - 1 && row >= 1 && row < height - 1)) return 0;
  if (!map->IsOpenForPath(column, row - 1, kMoveNone, false, false)) return 0;
  const u32 n = map->FindFlyPath(fromColumn, fromRow, GoldFloaterNode::kPathCapacity, path, column, row);
  return n >= 1 && n <= 31 ? n : 0;
}

bool HasFinitePosition(const GoldFloaterStateMsg& record) {
  return std::isfinite(record.m_X) && std::isfinite(record.m_Y);
}

}  // namespace goldfloat

// ---- the floater ----

GoldFloaterNode::GoldFloaterNode(const ObjectContext& context) {
  // No serial left: nothing is made (the object stays unregistered and its maker drops it).
  if (!m_Net.StartOwner(context, kGoldFloaterNodeType)) return;
  GameNode* game = context.game;
  SetFlag(kFacingRight, game->RandBool() != 0);
  // This state stands if the search below fails; Update then calls Place each frame until a spot
  // is found.
  SetState(kPlacing);
  m_Piece = MakePiece();
  if (MapNode* map = context.map) {
    f32 sx = 0, sy = 0;
    map->GetStartPosition(&sx, &sy);
    f32 x = 0, y = 0;
    // Searches around the cell above the map's start position. On success StartFloating also makes
    // the safe, before the floater itself is registered.
    if (FindDestination(i32(sx), i32(sy) - 1, &x, &y, 20)) {
      m_Net.Rec().m_X = x;
      m_Net.Rec().m_Y = y;
      StartFloating();
    }
  }
  if (!m_Net.Register(this, kUpdatePriority, kRenderPriority)) {
    // Not kept: neither is the safe it made.
    delete m_MadeSafe;
  }
  // Once the floater is registered it lets go of the safe, and its destructor does not delete it.
  m_MadeSafe = nullptr;
}

GoldFloaterNode::GoldFloaterNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kGoldFloaterNodeType, record, size)) return;
  // Checked before Register, so a copy without a usable position stays unregistered.
  if (!HasFinitePosition(m_Net.Rec())) {
    RecordLog(context.game).Error("A gold floater's record with no position was refused\n");
    return;
  }
  m_Piece = MakePiece();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

GoldFloaterNode::~GoldFloaterNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// Picks random cells around the given one until SpotPath accepts one. On success m_Path leads from
// the given cell to the chosen one, and x and y give a position inside the latter.
bool GoldFloaterNode::FindDestination(i32 column, i32 row, f32* x, f32* y, u32 tries) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return false;
  for (u32 t = 0; t < tries; ++t) {
    i32 dx = 0, dy = 0;
    // Offsets reach 8 columns and 6 rows either way; the cell itself and its eight neighbours are
    // drawn again as too near.
    do {
      dx = i32(game->Rand() % 17) - 8;
      dy = i32(game->Rand() % 13) - 6;
    } while (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1);
    const i32 cx = column + dx, cy = row + dy;
    const u32 n = SpotPath(map, column, row, cx, cy, m_Path);
    if (!n) continue;
    // Count and index change only on success. The position is the middle of the column and, since
    // y is the bottom edge, low in the row: cell 7, 5 gives 7.5, 5.9.
    m_PathCount = n;
    m_PathIndex = 0;
    *x = f32(cx) + 0.5f;
    *y = f32(cy) + 0.9f;
    return true;
  }
  return false;
}

bool GoldFloaterNode::Place() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return false;
  f32 sx = 0, sy = 0;
  map->GetStartPosition(&sx, &sy);
  // A map under four cells wide (or high) has no room to either side: the offset is then 0.
  const i32 halfW = std::max(0, i32(map->GetWidth() / 2) - 2), halfH = std::max(0, i32(map->GetHeight() / 2) - 2);
  const i32 column = i32(sx) + game->RandInt(-halfW, halfW);
  const i32 row = i32(sy) - 1 + game->RandInt(-halfH, halfH);
  f32 x = 0, y = 0;
  if (!FindDestination(column, row, &x, &y, 10)) return false;
  m_Net.Rec().m_X = x;
  m_Net.Rec().m_Y = y;
  return true;
}

void GoldFloaterNode::StartFloating() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  SetState(kFloating);
  // The first course lies between level and about 57 degrees above it, toward the side the floater
  // faces.
  const f32 angle = kPi / 2 - game->RandFloat01();
  m_Drift.Aim(IsFacingRight() ? angle : -angle);
  m_Drift.stepTimer = 0;
  m_Wait = NewWait(game);
  PushMemTag(MemTag::GoldSafeNode);
  auto* safe = new GoldSafeNode(ctx);
  PopMemTag();
  // Without memory or a serial there is no safe; the floater goes on.
  if (safe && !safe->IsRegistered()) {
    delete safe;
    safe = nullptr;
  }
  // Kept only for the constructor, which deletes the safe if the floater cannot be registered.
  m_MadeSafe = safe;
}

void GoldFloaterNode::ChoosePath() {
  const GoldFloaterStateMsg& r = m_Net.Rec();
  f32 x = 0, y = 0;  // only the path is used
  // Two tries per frame; on failure the state stays kChoosingPath, where the floater neither moves
  // nor spits, and the search goes on next frame.
  if (FindDestination(i32(r.m_X), i32(r.m_Y), &x, &y, 2)) {
    m_Drift.stepTimer = 0;
    SetState(kFollowingPath);
  }
}

void GoldFloaterNode::FollowPath(f32 dt) {
  GoldFloaterStateMsg& r = m_Net.Rec();
  m_Drift.RecoverLevels(kPathLevel);
  if (m_PathIndex < m_PathCount && m_PathIndex < kPathCapacity) {
    const PathNode& cell = m_Path[m_PathIndex];
    const f32 c = f32(cell.column), row = f32(cell.row);
    // A cell counts as reached once the position is strictly inside it. Until then stepTimer
    // counts the frames spent on this one cell.
    if (r.m_X > c && r.m_X < c + 1 && r.m_Y > row && r.m_Y < row + 1) {
      ++m_PathIndex;
      m_Drift.stepTimer = 0;
    } else {
      m_Drift.stepTimer += dt * 60.0f;
    }
  }
  // The path ends on reaching the cell before the last: with 5 cells, the index steers for 0 to 3
  // and stops at 4. More than 100 frames on one cell also ends it, so a stuck floater gets free.
  if (m_PathIndex + 1 < m_PathCount && m_Drift.stepTimer <= kCellTooLong) {
    const PathNode& cell = m_Path[m_PathIndex];
    f32* d = m_Drift.direction;
    // Blends a tenth of the offset to the cell's middle into the old direction, which rounds the
    // corners. From direction 0 at x 5.5 toward column 7, d[0] becomes 0.2, a step of 0.005 at
    // speed 0.025. There is no sweep here; the path alone keeps the floater clear of walls.
    d[0] = 0.9f * d[0] + 0.1f * (f32(cell.column) + 0.5f - r.m_X);
    d[1] = 0.9f * d[1] + 0.1f * (f32(cell.row) + 0.5f - r.m_Y);
    SetFlag(kFacingRight, d[0] >= 0);
    r.m_X += d[0] * m_Drift.levelX;
    r.m_Y += d[1] * m_Drift.levelY;
    return;
  }
  // Drifting resumes with the direction the path left behind, and a new wait begins.
  m_Drift.stepTimer = 0;
  SetState(kFloating);
  if (GameNode* game = m_Net.Context().game) m_Wait = NewWait(game);
}

void GoldFloaterNode::SpitCoin(f32 x, f32 y, u32 direction) {
  PushMemTag(MemTag::GoldCoinNode);
  // Two kNone ids select the coin's spat kind, thrown to the side given by direction.
  auto* coin = new GoldCoinNode(m_Net.Context(), x, y, direction, GoldCoinNode::kNone, GoldCoinNode::kNone);
  PopMemTag();
  if (coin && !coin->IsRegistered()) delete coin;
}

// The piece sets the timing: a near player only requests a spit, and the coins appear when the
// animation reports its events. Without a piece no coins come.
void GoldFloaterNode::UpdateCoinDrops() {
  if (!m_Piece) return;
  GameNode* game = m_Net.Context().game;
  const GoldFloaterStateMsg& r = m_Net.Rec();
  // A new request waits until the piece is idle, and the first near player is enough.
  if (game && m_Piece->IsIdle()) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      LivePlayerNode* player = projectile::AsPlayer(object);
      if (!player || !player->CanBeHit()) continue;
      f32 px = 0, py = 0;
      player->GetPosition(&px, &py);
      const f32 dx = px - r.m_X, dy = py - r.m_Y;
      if (dx * dx + dy * dy < kSpitReach) {
        m_Piece->RequestSpit(1);
        SetFlag(kSpitRequested, true);
        break;
      }
    }
  }
  switch (m_Piece->TakeSpitEvent()) {
    case 1: SpitCoin(r.m_X - 0.25f, r.m_Y - 0.6f, 4); break;
    case 2: SpitCoin(r.m_X + 0.25f, r.m_Y - 0.6f, 8); break;
    default: break;
  }
}

int GoldFloaterNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  if (!m_Net.IsOwner()) {
    if (m_Piece) m_Piece->Update(dt);
    return 0;
  }
  const ObjectContext& ctx = m_Net.Context();
  GoldFloaterStateMsg& r = m_Net.Rec();
  switch (GetState()) {
    case kPlacing:
      if (Place()) {
        StartFloating();
        // The floater is registered by now, so the pointer kept for the constructor's cleanup is
        // not needed.
        m_MadeSafe = nullptr;
      }
      break;
    case kFloating:
      MarkChanged();
      UpdateCoinDrops();
      m_Drift.Move(ctx, this, &r.m_X, &r.m_Y, &r.m_Flags, dt);
      if (ctx.game) m_Drift.MaybeTurn(ctx.game, r.m_Flags, dt);
      // The wait is 100 to 400 frames, about 1.7 to 6.7 seconds.
      if (m_Wait > 0) m_Wait -= dt * 60.0f;
      if (m_Wait <= 0) {
        SetState(kChoosingPath);
        m_Drift.stepTimer = 0;
      }
      break;
    case kChoosingPath:
      ChoosePath();
      break;
    case kFollowingPath:
      MarkChanged();
      UpdateCoinDrops();
      FollowPath(dt);
      break;
    default:
      break;
  }
  if (m_Piece) m_Piece->Update(dt);
  // Cleared only after a record has gone out, so a spit requested on a frame without a send still
  // reaches the copies.
  if (m_Net.SendIfDue(this, 2)) SetFlag(kSpitRequested, false);
  return 0;
}

int GoldFloaterNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

void GoldFloaterNode::ProcessMsg(const u8* data, u32 size) {
  GoldFloaterStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  // A record without a finite position is dropped whole, and the copy keeps its last good one.
  if (!HasFinitePosition(r)) return;
  // The copy shows the spit at once; the coins come as objects of their own.
  if ((r.m_Flags & kSpitRequested) && m_Piece) m_Piece->RequestSpit(0);
  m_Net.Rec() = r;
}

u32 GoldFloaterNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const GoldFloaterStateMsg& r = m_Net.Rec();
  projectile::BoxToUnits(m_Net.Context(), r.m_X - kHalfWidth, r.m_X + kHalfWidth, r.m_Y - kBoxHeight, r.m_Y, mapUnits,
                         x0, x1, y0, y1);
  // The box is filled in for callers, but the class returned is 0 on owner and copies alike.
  return 0;
}

int GoldFloaterNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0 || !IsActive()) return 0;
  const GoldFloaterStateMsg& r = m_Net.Rec();
  // The facing bit does not mirror the drawing.
  projectile::DrawPieceAt(m_Net.Context(), m_Piece, r.m_X, r.m_Y, false, kDepth, 0xFFFFFFFFu);
  return 0;
}
