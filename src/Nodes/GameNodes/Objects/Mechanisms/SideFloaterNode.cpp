/*
 * Moves a platform left and right along its row and keeps its copies on other machines in step.
 * The owner's Update runs a small state machine: a pause counts down, a motion starts, the leading
 * edge is swept against blocks and then objects, and a stop leads back to the pause. The motion
 * lives in the low bits of the record's state byte, so SetMotion changes the sent state and the
 * picture together. Copies do no sweeping: ProcessMsg sets their position and frame, and their
 * Update just runs the animation and refreshes the map entry.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"

#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/World/MechanismPieces.h"

using mechanism::PackCoord;
using mechanism::UnpackCoord;

namespace {
constexpr i32 kUpdatePriority = 3, kRenderPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kBlockMask = 5, kObjectMask = 19;
SideFloaterPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateSideFloaterPiece() : nullptr; }
// The piece's frame of a motion: 0 moving left, 1 moving right, 2 paused.
u32 FrameOf(u32 motion) { return motion == SideFloaterNode::kMovingLeft ? 0 : motion == SideFloaterNode::kMovingRight ? 1 : 2; }
// Picks one of the map's two colours by the variant bit; without a map it falls back to opaque
// white.
u32 ColourOf(const MapNode* map, bool variant) {
  if (!map) return 0xFFFFFFFFu;
  return variant ? map->GetColor1() : map->GetColor0();
}
}  // namespace

SideFloaterNode::SideFloaterNode(const ObjectContext& context, f32 x, f32 y, i32 variant) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kSideFloaterNodeType)) return;
  // The position is the middle of the platform, not the cell's corner. Cell (3, 7) gives x 3.5 and
  // y 7.45, and GetBounds then spans 6.99 to 7.90 vertically.
  m_X = x + 0.5f;
  m_Y = y + 0.45f;
  if (variant) m_Record.m_State |= kColourVariant;
  m_Colour = ColourOf(context.map, variant != 0);
  // A floater on an even row first moves left, one on an odd row right.
  m_LastDirection = 2 - (u32(i32(y)) & 1);
  m_Record.m_X = PackCoord(m_X);
  m_Record.m_Y = PackCoord(m_Y);
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetMainFrame(FrameOf(kPaused));
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

SideFloaterNode::SideFloaterNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kSideFloaterNodeType, record, size)) return;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  // The variant travels in the state byte, so a copy finds the same colour without a field for it.
  m_Colour = ColourOf(context.map, (m_Record.m_State & kColourVariant) != 0);
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetMainFrame(FrameOf(GetMotion()));
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

SideFloaterNode::~SideFloaterNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Piece;
}

void SideFloaterNode::SetMotion(u32 motion) {
  // Replaces the two motion bits and leaves the colour variant bit as it was.
  m_Record.m_State = u8((m_Record.m_State & ~kMotionMask) | (motion & kMotionMask));
  if (m_Piece) m_Piece->SetMainFrame(FrameOf(motion));
}

u32 SideFloaterNode::GetPushDirection() {
  switch (GetMotion()) {
    case kMovingLeft: return 4;
    case kMovingRight: return 8;
    default: return 0;
  }
}

int SideFloaterNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen && m_Piece) m_Piece->Update(dt);
  if (m_Net.IsOwner()) {
    if (!g_GameFrozen) {
      MarkChanged();
      const u32 motion = GetMotion();
      if (motion == kPaused) {
        // The pause counts unfrozen updates, not seconds. Set to 30, it reaches 0 on the 30th
        // update, and the new motion starts moving on the update after that.
        if (m_Pause > 0) --m_Pause;
        if (m_Pause == 0) SetMotion(m_LastDirection == kMovingRight ? kMovingLeft : kMovingRight);
      } else {
        // The speed is in cells per 1/60 second, so a dt of 1/60 gives a step of 0.0288 cells and
        // a dt twice as long doubles it.
        const f32 step = kSpeed * dt * 60.0f;
        const bool right = motion == kMovingRight;
        const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
        f32 target = right ? front + step : front - step;
        bool stopped = false;
        // The swept band is a little lower than the platform, so it stays inside the row: at y
        // 7.45 it runs from 7.01 to 7.89 and does not reach into rows 6 or 8. Objects are swept
        // only if no block stopped the platform.
        if (ctx.map && ctx.map->SweepHorizontal(m_Y - 0.44f, m_Y + 0.44f, front, &target, right, this, kBlockMask, -1))
          stopped = true;
        else if (ctx.game &&
                 ctx.game->SweepObjectsHorizontal(m_Y - 0.44f, m_Y + 0.44f, front, &target, right, this, kObjectMask))
          stopped = true;
        if (stopped) {
          // It stays where it was and waits.
          m_LastDirection = motion;
          SetMotion(kPaused);
          m_Pause = kPauseFrames;
        } else {
          // The target is the leading edge, so half the width is taken off again to get the
          // middle. Moving right from 3.5, the edge goes from 4.05 to 4.0788 and the middle to
          // 3.5288.
          m_X = right ? target - kHalfWidth : target + kHalfWidth;
        }
      }
    }
    // While the game is frozen the owner still sends if the level clock is below zero; nothing
    // moves then, so the records repeat the resting position.
    if (!g_GameFrozen || (ctx.game && ctx.game->GetLevelClock() < 0)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Net.SendIfDue(this, kSendInterval);
    }
  }
  // The entry is put again on each update, because the platform may have crossed into another
  // cell.
  if (ctx.map) m_Entry.Put(ctx.map, this, i32(m_X), i32(m_Y), ctx.map->GetDepthAt(m_X, m_Y));
  return 0;
}

void SideFloaterNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  SideFloaterRecord r;
  std::memcpy(&r, data, sizeof r);
  // The position runs one record behind.
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  // The comparison needs the old record, so it comes before the record is replaced. Motion value 3
  // names no motion and leaves the picture's frame alone.
  const u32 motion = r.m_State & kMotionMask;
  if (motion != GetMotion() && motion != 3 && m_Piece) m_Piece->SetMainFrame(FrameOf(motion));
  m_Record = r;
}

// Lists the platform's own cell first, then the open cells ahead and last those behind, each run
// ending at the first impassable cell or when the list is full. Moving left in column 5 with 3, 4
// and 6 open gives 5, 4, 3, 6. A paused floater counts as moving right.
u32 SideFloaterNode::CellsOnPath(PathAvoidCell* out, u32 max) {
  const u32 room = max;
  const MapNode* map = m_Net.Context().map;
  if (room == 0 || !out) return 0;
  const i32 column = i32(m_X), row = i32(m_Y);
  u32 n = 0;
  out[n++] = {u16(column), u16(row), mechanism::kFloaterCellFlags, 0};
  if (!map) return n;
  const i32 ahead = GetMotion() == kMovingLeft ? -1 : 1;
  for (const i32 step : {ahead, -ahead}) {
    for (i32 c = column + step; n < room && map->IsPassable(c, row, false); c += step)
      out[n++] = {u16(c), u16(row), mechanism::kFloaterCellFlags, 0};
  }
  return n;
}

int SideFloaterNode::Render(int pass, f32 value) {
  if (pass != 2) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 x = ctx.map->MapToWorldX(m_X - kHalfWidth), y = ctx.map->MapToWorldY(m_Y - 0.45f);
  if (!ctx.camera->IsBoxInView(x, y, 0.1f, 0.1f)) return 0;
  m_Piece->DrawAt(x, y, ctx.camera, false, value, ctx.map->ScaleColor(m_Colour), 0, 0);
  return 0;
}

int SideFloaterNode::OnEvent(int id, u64 param) {
  (void)param;
  // The node deletes itself here, so a caller must not touch it after sending either event.
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

u32 SideFloaterNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - 0.46f, m_Y + 0.45f, mapUnits, x0, x1,
                         y0, y1);
  return 2;
}
