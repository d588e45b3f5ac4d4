/*
 * Fires a beam along one axis by writing beam blocks straight into the map, and marks where it
 * ends. LaserNode works on its owner: Update cycles through waiting, firing and cooling, and while
 * firing BeamStep gathers possible obstacles, grows m_Length and gives the cells a block by age.
 * SetHitPoint stores the beam's end; LaserHitNode looks the laser up by id in its Update and asks
 * GetHitPoint for it. The marker sends its own records, so its copies need no laser. Directions
 * are 1 up, 2 down, 4 left and 8 right.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/LaserNode.h"

#include <cstring>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/World/LaserPieces.h"

namespace {

constexpr i32 kLaserPriority = 6;
constexpr u32 kLaserHeadLength = 12;  // the head a laser's id is made with; no record is sent
constexpr f32 kWaitLow = 100, kWaitHigh = 163;

bool InGrid(const MapNode* map, i32 column, i32 row) {
  return column >= 0 && row >= 0 && u32(column) < map->GetWidth() && u32(row) < map->GetHeight();
}

bool IsFreeBlock(u8 block) { return block == kBlockEmpty || block == kBlockCrumbleGone; }

// Where a sideways beam enters a box: from its right edge going left, from its left edge going right.
f32 EntryFraction(u32 direction, i32 column, f32 x0, f32 x1) {
  // The share of the cell that the beam crosses before the box: in cell 12, a right edge at 12.7
  // gives 0.3 going left, and a left edge at 12.3 gives 0.3 going right.
  if (direction == 4) return 1.0f - (x1 - f32(column));
  if (direction == 8) return x0 - f32(column);
  return 0;
}

bool Overlaps(i32 column, i32 row, f32 x0, f32 x1, f32 y0, f32 y1) {
  const f32 X = f32(column), Y = f32(row);
  return x0 < X + 1 && X < x1 && y0 < Y + 1 && Y < y1;
}

}  // namespace

// Four block ids per direction, one per stage of a cell's age: going right, ages 0 to 27 give 211,
// 28 to 34 give 212, 35 to 95 give 213, 96 and 97 give 214. Later ages give 0, the value BeamStep
// also writes to take beam blocks away.
u8 LaserNode::BeamKind(u32 direction, i32 age) {
  u8 base = 0;
  switch (direction) {
    case 4: base = 207; break;
    case 8: base = 211; break;
    case 1: base = 215; break;
    case 2: base = 219; break;
    default: return 0;
  }
  if (age < 0 || age >= i32(kBeamFrames)) return 0;
  if (age <= 27) return base;
  if (age <= 34) return u8(base + 1);
  if (age <= 95) return u8(base + 2);
  if (age <= 97) return u8(base + 3);
  return 0;
}

LaserNode::LaserNode(const ObjectContext& context, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kLaserNodeType)) return;
  m_Record.m_Header.SetLength(kLaserHeadLength);
  m_Column = u8(i32(x));
  m_Row = u8(i32(y));
  m_Wait = context.game->RandFloat(kWaitLow, kWaitHigh);
  m_Net.Register(this, kLaserPriority, kLaserPriority);
}

LaserNode::~LaserNode() { m_Net.Release(this); }

// Fails outside the firing state, which is how a marker learns that the beam is over.
bool LaserNode::GetHitPoint(f32* x, f32* y) const {
  if (m_State != kFiring) {
    *x = *y = 0;
    return false;
  }
  *x = m_HitX;
  *y = m_HitY;
  return true;
}

int LaserNode::Update(f32 dt) {
  if (g_GameFrozen || !m_Net.IsOwner()) return 0;
  m_Timer += dt * 60.0f;
  switch (m_State) {
    case kWaiting:
      if (m_Wait < m_Timer) {
        m_State = kFiring;
        m_Timer = 0;
      }
      break;
    case kFiring:
      // False means that no cell is within its life any more, or that the first cell was blocked
      // and the beam never got a length.
      if (!BeamStep(dt)) {
        m_State = kCooling;
        m_Timer = 0;
        m_Wait = kCoolFrames;
      }
      break;
    default:
      if (kCoolFrames < m_Timer) {
        m_State = kWaiting;
        m_Wait = m_Net.Context().game->RandFloat(kWaitLow, kWaitHigh);
        // Length, reach and marker flag start afresh, so the next shot grows from the emitter and
        // gets a new marker.
        m_Length = 0;
        m_Timer = 0;
        m_MarkerSpawned = false;
        m_Reach = 0;
      }
      break;
  }
  return 0;
}

void LaserNode::CellAt(u32 distance, i32* column, i32* row) const {
  const i32 d = i32(distance);
  *column = m_Column;
  *row = m_Row;
  switch (m_Direction) {
    case 1: *row -= d; break;
    case 2: *row += d; break;
    case 4: *column -= d; break;
    default: *column += d; break;
  }
}

// Takes the blocked cell and stores the low corner of the one-cell space in front of the obstacle.
// With f 0.3 at column 12 that is x 12.7 going left and 11.3 going right.
void LaserNode::SetHitPoint(i32 column, i32 row, f32 f) {
  const f32 X = f32(column), Y = f32(row);
  switch (m_Direction) {
    case 1: m_HitX = X, m_HitY = Y + 1; break;
    case 2: m_HitX = X, m_HitY = Y - 1; break;
    case 4: m_HitX = X + 1 - f, m_HitY = Y; break;
    default: m_HitX = X - 1 + f, m_HitY = Y; break;
  }
}

bool LaserNode::BeamStep(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  if (!map) return false;

  Blockers blockers;
  GatherBlockers(&blockers);

  // Growth: at least one free cell a step.
  const f32 previousReach = m_Reach;
  m_Reach += dt;
  f32 f = 0;
  i32 column = 0, row = 0;
  bool frontFree = true;
  for (;;) {
    CellAt(m_Length + 1, &column, &row);
    f = 0;
    // Cells outside the grid stop the beam, as its border does.
    const bool inside = InGrid(map, column, row);
    frontFree = inside && IsFreeBlock(map->GetBlock(column, row)) && !IsBlockedAmong(blockers, column, row, &f);
    if (!frontFree) break;
    // One free cell is added before the reach is looked at; more follow while the length is below
    // its whole part. Length 4 with reach 0.07 becomes 5 and stops there. Growing also re-arms the
    // marker for the next obstacle.
    ++m_Length;
    m_MarkerSpawned = false;
    if (!(f32(m_Length) < f32(i32(m_Reach)))) break;
  }
  if (!frontFree) {
    // A blocked step gives its reach back, so time spent against an obstacle does not let the beam
    // leap ahead later.
    m_Reach = previousReach;
    const u8 block = map->GetBlock(column, row);
    const u32 cell = map->CellIndex(column, row);
    // Only a downward beam sets triggers: blocks 196 and 226 pass 0, blocks 197 and 227 pass 1.
    // This repeats on each step that ends at such a block.
    if (m_Direction == 2 && InGrid(map, column, row)) {
      if (block == 196 || block == 197) map->SetTriggerBlock(block - 196u, cell);
      else if (block == 226 || block == 227) map->SetTriggerBlock(block - 226u, cell);
    }
    SetHitPoint(column, row, f);
    if (!m_MarkerSpawned && m_Length > 0) {
      PushMemTag(MemTag::LaserHitNode);
      auto* marker = new LaserHitNode(ctx, m_HitX, m_HitY, m_Direction, m_Record.m_NetId);
      PopMemTag();
      // An unregistered marker has no other owner and is freed here; a registered one deletes
      // itself in its Update.
      if (marker && !marker->IsRegistered()) delete marker;
      m_MarkerSpawned = true;
    }
  }

  // The cells by their age.
  bool active = false, cut = false;
  u32 newLength = m_Length;
  const i32 now = i32(m_Timer);
  for (u32 d = 1; d <= m_Length; ++d) {
    // Cell d begins its life d frames into the shot, so the stages travel along the beam: at frame
    // 12, cell 5 has age 7. Cells outside their life are left as they are.
    const i32 age = now - i32(d);
    if (age < 0 || age >= i32(kBeamFrames)) continue;
    active = true;
    CellAt(d, &column, &row);
    const u8 block = map->GetBlock(column, row);
    if (cut) {
      if (IsLaserBeamBlock(block)) map->SetBlock(column, row, 0);
      continue;
    }
    if (!IsLaserBeamBlock(block) && !IsFreeBlock(block)) {
      // A block has been put into the beam: cut here, the block stays.
      cut = true;
      // The cut cell stays part of the length, so the next step tests it again and the beam can go
      // on from there once it is free.
      newLength = d;
      SetHitPoint(column, row, 0);
      continue;
    }
    f32 entry = 0;
    if (IsBlockedAmong(blockers, column, row, &entry)) {
      map->SetBlock(column, row, 0);
      cut = true;
      newLength = d;
      SetHitPoint(column, row, entry);
      continue;
    }
    map->SetBlock(column, row, BeamKind(m_Direction, age));
    if (d == 1 && age == 0) projectile::PlaySound(ctx, f32(column), f32(row), kSoundZap);
  }
  m_Length = newLength;
  return active;
}

namespace {

// The kinds of object that can stop a beam.
bool CanStopBeam(u8 type) {
  switch (type) {
    case kLivePlayerNodeType:
    case kRollingRockNodeType:
    case kSideFloaterNodeType:
    case kHorseNodeType:
    case kBoatNodeType:
    case kMissileRobotNodeType: return true;
    default: return false;
  }
}

}  // namespace

bool LaserNode::IsBlocked(i32 column, i32 row, f32* f) const {
  const ObjectContext& ctx = m_Net.Context();
  if (!ctx.game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    const u8 type = object->GetType();
    if (!CanStopBeam(type)) continue;
    LivePlayerNode* player = type == kLivePlayerNodeType ? dynamic_cast<LivePlayerNode*>(object) : nullptr;
    if (StopsBeam(object, player, type, column, row, f)) return true;
  }
  return false;
}

// Collected once per step, so that testing a cell need not walk all objects again. A list that
// runs full is marked incomplete, and IsBlockedAmong then falls back to the full walk in
// IsBlocked.
void LaserNode::GatherBlockers(Blockers* out) const {
  out->count = 0;
  out->complete = true;
  const ObjectContext& ctx = m_Net.Context();
  if (!ctx.game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    const u8 type = object->GetType();
    if (!CanStopBeam(type)) continue;
    if (out->count == Blockers::kCapacity) {
      out->complete = false;
      return;
    }
    out->objects[out->count] = object;
    out->players[out->count] = type == kLivePlayerNodeType ? dynamic_cast<LivePlayerNode*>(object) : nullptr;
    out->types[out->count] = type;
    ++out->count;
  }
}

bool LaserNode::IsBlockedAmong(const Blockers& blockers, i32 column, i32 row, f32* f) const {
  if (!blockers.complete) return IsBlocked(column, row, f);
  for (u32 i = 0; i < blockers.count; ++i)
    if (StopsBeam(blockers.objects[i], blockers.players[i], blockers.types[i], column, row, f)) return true;
  return false;
}

// Tests one object against one cell. For a player's block in a vertical beam f is left untouched,
// so callers set it to 0 first.
bool LaserNode::StopsBeam(GameObjNode* object, LivePlayerNode* player, u8 type, i32 column, i32 row, f32* f) const {
  const f32 X = f32(column), Y = f32(row);
  const bool vertical = m_Direction == 1 || m_Direction == 2;
  switch (type) {
    case kLivePlayerNodeType: {
      // A player's body alone does not stop the beam: it takes a held or carried block, and for
      // sideways beams one on the side the beam comes from.
      if (!player || !player->CanBeHit()) break;
      f32 px = 0, py = 0;
      player->GetPosition(&px, &py);
      // The player covers the rows from 0.95 above its y down to y itself: a y of 8 meets row 7
      // but not row 8.
      if (!(py - 0.95f < Y + 1 && Y < py)) break;
      const u32 hold = player->GetHoldKind();
      if (hold == 1 || hold == 2) {
        // A block held at the player's side: 1 on its -x side, 2 on its +x side.
        if (vertical) {
          // The 0.7 keeps the block from shielding a column that the player stands too far left
          // in: with hold 1, x 12.5 blocks column 11 but not 12, while x 12.8 blocks both.
          if (hold == 1 && px - 1 < X + 1 && X + 0.7f < px) return true;
          if (hold == 2 && X < px + 1 && px < X + 0.3f) return true;
        } else if (m_Direction == 4) {
          // The block reaches from the player's x to x + 1, and f is the part of the cell before
          // that far edge: x 11.4 in cell 12 gives 1 - 0.4 = 0.6.
          if (hold == 2 && X < px + 1 && px < X + 1) {
            *f = 1 - (px + 1 - X);
            return true;
          }
        } else if (hold == 1 && px - 1 < X + 1 && X < px) {
          *f = px - 1 - X;
          return true;
        }
      } else if (player->IsCarryingBlock()) {
        const bool right = player->IsFacingRight();
        if (vertical) {
          if (right && X < px + 0.6f && px < X + 0.3f) return true;
          if (!right && px - 0.6f < X + 1 && X + 0.7f < px) return true;
        } else if (m_Direction == 4) {
          if (right && X < px + 1 && px < X + 1) {
            *f = 1 - (px + 1 - X);
            return true;
          }
        } else if (!right && px - 1 < X + 1 && X < px) {
          *f = px - 1 - X;
          return true;
        }
      }
      break;
    }
    case kRollingRockNodeType:
    case kSideFloaterNodeType:
    case kHorseNodeType: {
      f32 x0, x1, y0, y1;
      object->GetBounds(&x0, &x1, &y0, &y1, true);
      // The box is trimmed, so the beam has to cut in deeper: 12 to 13 by 7 to 8 becomes 12.2 to
      // 12.8 by 7.4 to 8.
      x0 += 0.2f, x1 -= 0.2f, y0 += 0.4f;
      if (Overlaps(column, row, x0, x1, y0, y1)) {
        *f = EntryFraction(m_Direction, column, x0, x1);
        return true;
      }
      break;
    }
    case kBoatNodeType:
    case kMissileRobotNodeType: {
      f32 x0, x1, y0, y1;
      // These two use their full box, but let the beam through while GetBounds returns 0.
      if (object->GetBounds(&x0, &x1, &y0, &y1, true) != 0 && Overlaps(column, row, x0, x1, y0, y1)) {
        *f = EntryFraction(m_Direction, column, x0, x1);
        return true;
      }
      break;
    }
    default: break;
  }
  return false;
}

void LaserNode::ProcessMsg(const u8* record, u32 size) { (void)record, (void)size; }

int LaserNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  return 0;
}

int LaserNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

u32 LaserNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const f32 c = m_Column, r = m_Row;
  projectile::BoxToUnits(m_Net.Context(), c, c + 1, r, r + 1, mapUnits, x0, x1, y0, y1);
  return 0;
}

// ---- the hit marker ----

namespace {
constexpr i32 kMarkerUpdatePriority = 2, kMarkerRenderPriority = 1;
LaserHitPiece* MakeHitPiece(u32 direction) {
  LaserHitPiece* piece = g_AssetFactory ? g_AssetFactory->CreateLaserHitPiece() : nullptr;
  if (piece) piece->SetMainFrame(direction);
  return piece;
}
}  // namespace

LaserHitNode::LaserHitNode(const ObjectContext& context, f32 x, f32 y, u32 direction, u32 laserId)
    : m_LaserId(laserId) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kLaserHitNodeType)) return;
  m_Record.m_X = x;
  m_Record.m_Y = y;
  m_Record.m_Direction = direction;
  m_Piece = MakeHitPiece(direction);
  // Sent at once, because Update sends again only after a move or at the end.
  m_Net.Send();
  m_Net.Register(this, kMarkerUpdatePriority, kMarkerRenderPriority);
}

LaserHitNode::LaserHitNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kLaserHitNodeType, record, size)) return;
  m_Piece = MakeHitPiece(m_Record.m_Direction);
  m_Net.Register(this, kMarkerUpdatePriority, kMarkerRenderPriority);
}

LaserHitNode::~LaserHitNode() {
  m_Net.Release(this);
  delete m_Piece;
}

int LaserHitNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const ObjectContext& ctx = m_Net.Context();
  if (m_Net.IsOwner()) {
    // m_Done is set and sent first, and the delete follows on the next update, so the final record
    // goes out before the node does.
    if (m_Record.m_Done) {
      delete this;
      return 0;
    }
    bool changed = false;
    // Looked up anew each time, as the laser may be gone; not finding it ends the marker just as a
    // finished beam does.
    auto* laser = ctx.game ? dynamic_cast<LaserNode*>(ctx.game->FindObjectById(m_LaserId)) : nullptr;
    f32 x = 0, y = 0;
    if (!laser || !laser->GetHitPoint(&x, &y)) {
      m_Record.m_Done = 1;
    } else if (x != m_Record.m_X || y != m_Record.m_Y) {
      m_Record.m_X = x;
      m_Record.m_Y = y;
      changed = true;
    }
    if (m_Counter > kLifeFrames) m_Record.m_Done = 1;
    if (m_Record.m_Done || changed) m_Net.Send();
  } else if (m_Record.m_Done || m_Counter > kLifeFrames) {
    // The frame limit removes a copy even when the final record does not arrive.
    delete this;
    return 0;
  }
  if (m_Piece) m_Piece->Update(dt);
  ++m_Counter;
  return 0;
}

void LaserHitNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  std::memcpy(&m_Record, data, sizeof m_Record);
}

int LaserHitNode::Render(int pass, f32 value) {
  (void)value;
  const ObjectContext& ctx = m_Net.Context();
  if (pass != 0 || !m_Piece || !ctx.map || !ctx.camera) return 0;
  const bool left = m_Record.m_Direction == 4;
  // The stored x is the low side of the space before the obstacle. Going left, the piece is placed
  // from the high side instead: a stored 12.7 is drawn at 13.7.
  const f32 x = left ? m_Record.m_X + 1 : m_Record.m_X;
  const f32 wx = ctx.map->MapToWorldX(x), wy = ctx.map->MapToWorldY(m_Record.m_Y);
  if (!ctx.camera->IsBoxInView(wx, wy, 0.1f, 0.1f)) return 0;
  m_Piece->DrawAt(wx, wy, ctx.camera, left, ctx.map->GetDepthAt(x, m_Record.m_Y), 0xFFFFFFFFu, 0, 0);
  return 0;
}

int LaserHitNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  return 1;
}

u32 LaserHitNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_Record.m_X, m_Record.m_X, m_Record.m_Y, m_Record.m_Y, mapUnits, x0, x1, y0,
                         y1);
  return 0;
}
