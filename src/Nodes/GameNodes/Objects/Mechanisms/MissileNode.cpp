/*
 * Flies a missile that turns toward the nearest hittable player it has a clear path to, until a
 * block, an object or a weapon stops it. The owner steers, then moves, then sends its state;
 * copies do no steering or sweeping and take position, direction and flags from the records. The
 * stop flag in the record switches both sides from flight to the stop effect, after which the
 * owner's life timer deletes the node. A copy's timer is refilled by each accepted record, so it
 * also goes when records cease.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"

#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/MissilePieces.h"

using mechanism::PackCoord;
using mechanism::UnpackCoord;

namespace {
constexpr i32 kUpdatePriority = 2, kRenderPriority = 1;
constexpr u32 kSendInterval = 2;
constexpr u32 kBlockMask = 5, kObjectMask = 11;
// Half the side of the collision box, which is thus 0.6 cells square.
constexpr f32 kHalf = 0.3f;
// Frames ahead at which the flight is sampled, both for predicting hits and for marking cells.
constexpr f32 kLookAhead[6] = {1, 6, 11, 16, 21, 26};
constexpr f32 kDirScale = 32767.0f;
MissilePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateMissilePiece() : nullptr; }

// Clamping first keeps the product inside the i16 range: 0.5 packs to 16383 and -1 to -32767.
i16 PackDir(f32 v) { return i16(std::trunc(std::fmax(-1.0f, std::fmin(1.0f, v)) * kDirScale)); }

bool IsWeaponHit(int id) {
  // The tests rely on the order of the event ids, so an id added inside either range counts as a
  // weapon hit too.
  return (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}
}  // namespace

MissileNode::MissileNode(const ObjectContext& context, f32 x, f32 y, bool faceLeft) : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kMissileNodeType)) return;
  // Map y grows downward, so the missile starts out sideways and slightly up: about (0.981,
  // -0.196) once normalized.
  m_Dir.Set(faceLeft ? -1.0f : 1.0f, -0.2f, 0, 0);
  m_Dir.Normalize();
  m_Record.m_X = PackCoord(x);
  m_Record.m_Y = PackCoord(y);
  m_Piece = MakePiece();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

MissileNode::MissileNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kMissileNodeType, record, size)) return;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Dir.Set(f32(m_Record.m_DirX) / kDirScale, f32(m_Record.m_DirY) / kDirScale, 0, 0);
  m_Life = kCopyLife;
  m_Piece = MakePiece();
  // A copy can be made from a record of a missile that has already stopped; it then shows the stop
  // at once, as no later change of the flag would trigger it.
  if (IsStopped()) ShowStop();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

MissileNode::~MissileNode() {
  m_Net.Release(this);
  delete m_Piece;
}

void MissileNode::ShowStop() {
  const ObjectContext& ctx = m_Net.Context();
  // The water flag has to be in the record before this call, since it chooses the splash over the
  // explosion.
  if (m_Record.m_Flags & kInWater) {
    projectile::ShowWaterSplash(ctx, m_X, m_Y);
    if (m_Piece) m_Piece->SetMainToEnd();
  } else {
    projectile::PlaySound(ctx, m_X, m_Y, kSoundExplode);
    if (m_Piece) m_Piece->PlayMain();
  }
}

int MissileNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (m_Piece) m_Piece->Update(dt);
  if (m_Net.IsOwner()) {
    MarkChanged();
    if (IsStopped()) {
      m_Life -= k;
      if (m_Life <= 0) {
        // Nothing may touch a member after this, hence the immediate return.
        delete this;
        return 0;
      }
    } else {
      Steer(dt);
      if (Move(dt)) {
        ShowStop();
        m_Record.m_Flags |= kStopped;
      }
    }
    // Sending comes after the move, so the record holds this frame's result. Flags and hit id were
    // written straight into the record; position and direction are packed just when a send is due.
    if (ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Record.m_DirX = PackDir(m_Dir.x);
      m_Record.m_DirY = PackDir(m_Dir.y);
      m_Net.Send();
    }
  } else {
    m_Life -= k;
    if (m_Life <= 0) {
      delete this;
      return 0;
    }
  }
  if (!IsStopped()) {
    ++m_Trail;
    // Puffs come 4 to 6 updates apart: at 4 and 5 a random draw of 0 releases one, and at 6 it is
    // certain.
    if (m_Trail > 5 || (m_Trail >= 4 && ctx.game && ctx.game->RandInt(0, 2) == 0)) {
      mechanism::ShowMissileTrail(ctx, m_X, m_Y, m_Dir.x, m_Dir.y);
      m_Trail = 0;
    }
  }
  return 0;
}

void MissileNode::Steer(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  m_AimTimer += dt * 60.0f;
  // Between aims each call adds a twentieth of the stored turn and normalizes, so the missile
  // curves instead of snapping round. Heading (1, 0) with the target straight below gives the turn
  // (-1, 1), and the first step leads to (0.95, 0.05).
  if (m_AimTimer <= kAimFrames) {
    m_Dir.x += m_TurnX / 20.0f;
    m_Dir.y += m_TurnY / 20.0f;
    m_Dir.Normalize();
    return;
  }
  m_AimTimer = 0;
  if (!ctx.map) return;
  const i32 column = i32(m_X), row = i32(m_Y - 0.5f);
  f32 best = 100000.0f, tx = 0, ty = 0;
  bool found = false;
  u32 cursor = 0;
  LivePlayerNode* player = nullptr;
  while (mechanism::NextHittablePlayer(ctx, &cursor, &player)) {
    f32 px = 0, py = 0;
    player->GetPosition(&px, &py);
    if (!ctx.map->IsPathClear(column, row, i32(px), i32(py - 1.0f), 8)) continue;
    // The aim point lies half a cell above the player's position.
    const f32 ax = px, ay = py - 0.5f;
    const f32 d2 = (ax - m_X) * (ax - m_X) + (ay - m_Y) * (ay - m_Y);
    // Squared distances are compared, so the starting value of 100000 also limits targets to about
    // 316 cells.
    if (d2 < best) {
      best = d2;
      tx = ax, ty = ay;
      found = true;
    }
  }
  // Without a target the last turn step stays.
  if (!found) return;
  m_Dir.Normalize();
  Vector4 toward;
  toward.Set(tx - m_X, ty - m_Y, 0, 1);
  toward.Normalize();
  m_TurnX = toward.x - m_Dir.x;
  m_TurnY = toward.y - m_Dir.y;
  m_Dir.x += m_TurnX * 0.05f;
  m_Dir.y += m_TurnY * 0.05f;
}

// Moves one axis at a time, sweeping the leading edge of the box, and answers true when something
// stopped the missile. A horizontal hit returns before the vertical part, leaving y as it was.
bool MissileNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return false;
  const f32 k = dt * 60.0f;

  const f32 sx = m_Dir.x * m_Speed;
  const bool right = sx > 0;
  const f32 front = right ? m_X + kHalf : m_X - kHalf;
  f32 to = front + sx * k;
  bool hit = map->SweepHorizontal(m_Y - kHalf, m_Y + kHalf, front, &to, right, this, kBlockMask, -1) != 0;
  // The object sweep starts from the end the block sweep left in to, so an object behind a wall is
  // not reached.
  if (!hit && to != front) {
    const f32 through = to;
    if (GameObjNode* object = game->SweepObjectsHorizontal(m_Y - kHalf, m_Y + kHalf, front, &to, right, this, kObjectMask)) {
      // An answer of 0 means the object takes the hit; otherwise the missile passes and its end
      // goes back to where the blocks allowed. The id is recorded so that copies can repeat the
      // event.
      if (object->OnEvent(EV_MISSILE_HIT, EventParam(this)) == 0) {
        m_Record.m_HitId = object->NetId();
        hit = true;
      } else {
        to = through;
      }
    }
  }
  // The centre is derived from the edge: from x = 5 moving right, the edge starts at 5.3, and a
  // block at 5.35 leaves x at 5.05.
  m_X = right ? to - kHalf : to + kHalf;
  if (hit) return true;

  const f32 sy = m_Dir.y * m_Speed;
  const bool down = sy >= 0;
  const f32 start = down ? m_Y + kHalf : m_Y - kHalf;
  f32 toY = start + sy * k;
  hit = map->SweepVertical(m_X - kHalf, m_X + kHalf, start, &toY, down, this, kBlockMask, -1) != 0;
  if (!hit && toY != start) {
    const f32 through = toY;
    if (GameObjNode* object = game->SweepObjectsVertical(m_X - kHalf, m_X + kHalf, start, &toY, down, this, kObjectMask)) {
      if (object->OnEvent(EV_MISSILE_HIT, EventParam(this)) == 0) {
        m_Record.m_HitId = object->NetId();
        hit = true;
      } else {
        toY = through;
      }
    }
  }
  m_Y = down ? toY - kHalf : toY + kHalf;
  return hit;
}

void MissileNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  MissileRecord r;
  std::memcpy(&r, data, sizeof r);
  const ObjectContext& ctx = m_Net.Context();
  // The position runs one record behind; the direction is the new record's.
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Dir.x = f32(r.m_DirX) / kDirScale;
  m_Dir.y = f32(r.m_DirY) / kDirScale;
  if ((r.m_Flags & kStopped) && !IsStopped()) {
    m_Placement.SetIdentity();
    // The flags are copied ahead of ShowStop, which reads the water flag from m_Record. Testing
    // IsStopped first keeps later stopped records from replaying the effect.
    m_Record.m_Flags = r.m_Flags;
    ShowStop();
  }
  m_Record = r;
  m_Life = kCopyLife;
  // The hit is replayed once. If the target is not found yet, the next record carrying an id tries
  // again.
  if (r.m_HitId != mechanism::kNoId && !m_HitReplayed && ctx.game) {
    if (GameObjNode* target = ctx.game->FindObjectById(r.m_HitId)) {
      target->OnEvent(EV_MISSILE_HIT, EventParam(this));
      m_HitReplayed = true;
    }
  }
}

int MissileNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (id == EV_WATER) {
    m_Record.m_Flags |= kInWater;
  } else if (IsWeaponHit(id) && m_Net.IsOwner() && !(m_Record.m_Flags & (kInWater | kStopped))) {
    projectile::PlaySound(m_Net.Context(), m_X, m_Y, kSoundExplode);
    if (m_Piece) m_Piece->PlayMain();
    m_Record.m_Flags |= kStopped;
  }
  return 0;
}

int MissileNode::Render(int pass, f32 value) {
  (void)value;
  if (m_Record.m_Flags & kInWater) return 0;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 wx = ctx.map->MapToWorldX(m_X), wy = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(wx, wy, 0.1f, 0.1f)) return 0;
  if (IsStopped()) {
    m_Piece->DrawAt(wx, wy, ctx.camera, false, projectile::kFlightDepth, 0xFFFFFFFFu, 0, 0);
    return 0;
  }
  // The art points left: direction (-1, 0) gives the identity rotation and (1, 0) a half turn. The
  // y terms change sign because world y runs opposite to map y.
  m_Placement.Set(-m_Dir.x, m_Dir.y, 0, 0, -m_Dir.y, -m_Dir.x, 0, 0, 0, 0, 1, 0, wx, wy, 0, 1);
  m_Piece->Draw(m_Placement, ctx.camera, false, projectile::kFlightDepth, 0xFFFFFFFFu, 0, 0);
  return 0;
}

u32 MissileNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalf, m_X + kHalf, m_Y - kHalf, m_Y + kHalf, mapUnits, x0, x1, y0, y1);
  // Class 0 takes a stopped missile out of other objects' sweeps while its effect still plays.
  return IsStopped() ? 0 : 8;
}

bool MissileNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  if (IsStopped()) return false;
  // The samples follow a straight line at the present direction, up to 26 frames ahead, and leave
  // out any turning.
  return projectile::PredictSampled(kLookAhead, 6, 0, m_X, m_Y, m_Dir.x * m_Speed, m_Dir.y * m_Speed, qx, qy, reach,
                                    outX, outY, side);
}

u32 MissileNode::CellsOnPath(PathAvoidCell* out, u32 room) {
  if (IsStopped()) return 0;
  return mechanism::ShotCells(m_Net.Context().map, kLookAhead, 6, m_X, m_Y, m_Dir.x * m_Speed, m_Dir.y * m_Speed, 0, out,
                              room);
}
