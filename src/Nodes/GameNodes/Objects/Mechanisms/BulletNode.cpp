/*
 * Flies a small shot on the owner and mirrors it on copies. On the owner, Update steps the flight
 * through Move until something stops it, then counts m_Life down and deletes the node; position,
 * flags and hit id travel in m_Record. On a copy, ProcessMsg takes them from the records, while
 * Update animates, leaves the trail and counts m_Life. A new owner bullet stays put until
 * SetVelocity is called, because its constructor sets the speed to 0.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"

#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/TurretPieces.h"

using mechanism::PackCoord;
using mechanism::UnpackCoord;

namespace {
constexpr i32 kUpdatePriority = 2, kRenderPriority = 1;
constexpr u32 kSendInterval = 2;
constexpr u32 kBlockMask = 5;
constexpr f32 kHalfWidth = 0.2f, kHalfHeight = 0.1f;
// Sampling offsets shared by PredictHit and CellsOnPath. Both pass the count 6 by hand, so it has
// to change with the array.
constexpr f32 kLookAhead[6] = {1, 6, 11, 16, 21, 26};
BulletPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateBulletPiece() : nullptr; }
}  // namespace

BulletNode::BulletNode(const ObjectContext& context) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kBulletNodeType)) return;
  m_Speed = 0;
  m_Piece = MakePiece();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

BulletNode::BulletNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kBulletNodeType, record, size)) return;
  m_Life = kCopyLife;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Piece = MakePiece();
  if (IsStopped()) {
    // A bullet that had already stopped when the copy was made shows its ending here; ProcessMsg
    // won't, as it reacts to the change of kStopped.
    if (m_Record.m_Flags & kInWater) {
      projectile::ShowWaterSplash(context, m_X, m_Y);
      if (m_Piece) m_Piece->SetMainAnimToEnd();
    } else if (m_Piece) {
      m_Piece->PlayMainAnim();
    }
  }
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

BulletNode::~BulletNode() {
  m_Net.Release(this);
  delete m_Piece;
}

void BulletNode::ShowStop() {
  const ObjectContext& ctx = m_Net.Context();
  if (m_Record.m_Flags & kInWater) {
    projectile::ShowWaterSplash(ctx, m_X, m_Y);
    if (m_Piece) m_Piece->SetMainAnimToEnd();
  } else {
    projectile::PlaySound(ctx, m_X, m_Y, kSoundExplode);
    if (m_Piece) m_Piece->PlayMainAnim();
  }
}

int BulletNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const ObjectContext& ctx = m_Net.Context();
  if (m_Piece) m_Piece->Update(dt);
  if (m_Net.IsOwner()) {
    MarkChanged();
    if (IsStopped()) {
      // Life is counted in updates, not in dt: from 80 it reaches 0 on the 80th update after the
      // hit. No member may be touched after the delete, hence the immediate return.
      if (m_Life > 0) --m_Life;
      if (m_Life == 0) {
        delete this;
        return 0;
      }
    } else if (Move(dt * 60.0f)) {
      ShowStop();
      m_Record.m_Flags |= kStopped;
    }
    if (ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Net.Send();
    }
  } else {
    // An accepted record sets the life back to 100, so a copy goes away once 100 updates pass
    // without one.
    if (m_Life > 0) --m_Life;
    if (m_Life == 0) {
      delete this;
      return 0;
    }
  }
  if (!IsStopped()) {
    // m_Trail starts at 15, so the first flying update already leaves a puff (16 > 15). Later
    // puffs may come from the 6th update on, and on the 16th at the latest.
    ++m_Trail;
    if (m_Trail > 15 || (m_Trail > 5 && ctx.game && ctx.game->RandInt(0, 10) == 0)) {
      mechanism::ShowBulletTrail(ctx, m_X, m_Y);
      m_Trail = 0;
    }
  }
  return 0;
}

// Moves sideways first, then vertically at the new x, testing blocks before objects on both axes.
// k is the step in 60 Hz frames: a dt of 1/30 gives 2. A sideways hit leaves m_X where the sweep
// put it; a vertical hit leaves m_Y unchanged.
bool BulletNode::Move(f32 k) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return false;
  const f32 sx = m_DX * m_Speed * k;
  const bool right = m_DX > 0;
  const f32 oldX = m_X;
  m_X += sx;
  if (map->SweepHorizontal(m_Y - kHalfHeight, m_Y + kHalfHeight, oldX, &m_X, right, this, kBlockMask, -1)) return true;
  if (m_X != oldX) {
    const f32 through = m_X;
    if (GameObjNode* object =
            game->SweepObjectsHorizontal(m_Y - kHalfHeight, m_Y + kHalfHeight, oldX, &m_X, right, this, kMask)) {
      if (object->OnEvent(EV_BULLET_HIT, EventParam(this)) == 0) {
        m_Record.m_HitId = object->NetId();
        return true;
      }
      // It passes through whatever does not take the hit.
      m_X = through;
    }
  }

  const f32 sy = m_DY * m_Speed * k;
  const bool down = m_DY >= 0;
  const f32 from = m_Y + kHalfHeight;
  f32 to = from + sy;
  if (map->SweepVertical(m_X - kHalfWidth, m_X + kHalfWidth, from, &to, down, this, kBlockMask, -1)) return true;
  to = from + sy;
  if (GameObjNode* object = game->SweepObjectsVertical(m_X - kHalfWidth, m_X + kHalfWidth, from, &to, down, this, kMask)) {
    if (object->OnEvent(EV_BULLET_HIT, EventParam(this)) == 0) {
      m_Record.m_HitId = object->NetId();
      const u8 type = object->GetType();
      // Against a player or a rolling rock the stop point moves two more sideways steps along the
      // flight: with sx 0.1, that is 0.2 further on.
      if (type == kLivePlayerNodeType || type == kRollingRockNodeType) m_X += 2.0f * sx;
      return true;
    }
  }
  m_Y += sy;
  m_DY += kGravity * k;
  return false;
}

void BulletNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  BulletRecord r;
  std::memcpy(&r, data, sizeof r);
  const ObjectContext& ctx = m_Net.Context();
  // The position runs one record behind, and the speed is the displacement of one frame at one
  // record every two frames.
  const f32 oldX = m_X, oldY = m_Y;
  // m_Record must still hold the previous record here. If x goes from 10 to 11 between two
  // records, m_DX becomes 0.5 a frame.
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_DX = (m_X - oldX) * 0.5f;
  m_DY = (m_Y - oldY) * 0.5f;
  m_Speed = 1.0f;
  // Compares the new flags with the old record, so the ending is shown once. ShowStop would read
  // the water flag from the old record, so the choice is made on r.
  if ((r.m_Flags & kStopped) && !IsStopped()) {
    if (r.m_Flags & kInWater) {
      projectile::ShowWaterSplash(ctx, m_X, m_Y);
      if (m_Piece) m_Piece->SetMainAnimToEnd();
    } else {
      projectile::PlaySound(ctx, m_X, m_Y, kSoundExplode);
      if (m_Piece) m_Piece->PlayMainAnim();
    }
  }
  m_Record = r;
  m_Life = kCopyLife;
  // The latch is set only when the target was found, so a hit on an object not present here is
  // tried again with the next record.
  if (r.m_HitId != mechanism::kNoId && !m_HitReplayed && ctx.game) {
    if (GameObjNode* target = ctx.game->FindObjectById(r.m_HitId)) {
      target->OnEvent(EV_BULLET_HIT, EventParam(this));
      m_HitReplayed = true;
    }
  }
}

int BulletNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  // Water does not end the flight by itself: it hides the bullet in Render and turns the later
  // ending into a splash.
  if (id == EV_WATER) m_Record.m_Flags |= kInWater;
  return 0;
}

int BulletNode::Render(int pass, f32 value) {
  (void)value;
  if (m_Record.m_Flags & kInWater) return 0;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  projectile::DrawPieceAt(ctx, m_Piece, m_X, m_Y, false, projectile::kFlightDepth, 0xFFFFFFFFu);
  return 0;
}

u32 BulletNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHalfHeight, m_Y + kHalfHeight,
                         mapUnits, x0, x1, y0, y1);
  return 0;
}

bool BulletNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  if (IsStopped()) return false;
  return projectile::PredictSampled(kLookAhead, 6, kGravity, m_X, m_Y, m_DX * m_Speed, m_DY * m_Speed, qx, qy, reach,
                                    outX, outY, side);
}

u32 BulletNode::CellsOnPath(PathAvoidCell* out, u32 room) {
  if (IsStopped()) return 0;
  return mechanism::ShotCells(m_Net.Context().map, kLookAhead, 6, m_X, m_Y, m_DX * m_Speed, m_DY * m_Speed, kGravity,
                              out, room);
}
