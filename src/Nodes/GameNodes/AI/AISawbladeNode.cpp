/*
 * Drives a saw blade back and forth along a row of track blocks. On the owner, each unfrozen frame
 * works the track blocks under or over the blade, then either counts down a wait or moves one
 * step, and a blocked step ends in a turn and a new wait. Direction, motion and mounting all live
 * in the flags of the record that is sent, so a copy takes them over whole with each message. Two
 * of those flags are one-shot notices, a turn and a hit on a remote player, and are cleared only
 * after a send.
 */
#include "Nodes/GameNodes/AI/AISawbladeNode.h"

#include <cstring>

#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/CreaturePieces.h"

using namespace creature;

namespace {

constexpr i32 kPriority = 6;       // update priority; render 6: drawn through the map's entries
constexpr u32 kMapMask = 65;       // stops at solids and touches switches
constexpr u32 kObjectMask = 3;     // solid bodies and platforms
constexpr u32 kSendInterval = 2;
constexpr f32 kCopyReachGap = 0.05f;
constexpr f32 kHangingDepthBias = 10000;

AISawbladePiece* MakePiece(bool floor) {
  AISawbladePiece* piece = g_AssetFactory ? g_AssetFactory->CreateAISawbladePiece() : nullptr;
  if (piece) piece->SetMainFrame(floor ? 0 : 1);
  return piece;
}

// The cast truncates toward zero, so this is the place within the cell only for coordinates that
// are not negative.
f32 Frac(f32 v) { return v - f32(i32(v)); }

}  // namespace

AISawbladeNode::AISawbladeNode(const ObjectContext& context, i32 column, i32 row, u32 mount) {
  if (!m_Link.StartOwner(context, kAISawbladeNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  m_X = f32(column) + 0.5f;
  // Just short of the next row, so truncating m_Y still gives the spawn row. The blade starts out
  // waiting, since kMoving is clear and the timer is full.
  m_Y = f32(row) + 0.98f;
  if (context.game && context.game->RandBool()) Set(kMovingRight);
  if (mount & 1) Set(kFloorMounted);
  m_Record.m_X = PackCoord(m_X);
  m_Record.m_Y = PackCoord(m_Y);
  if (!m_Link.Register(this, kPriority, kPriority)) return;
  m_Piece = MakePiece(Has(kFloorMounted));
}

AISawbladeNode::AISawbladeNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kAISawbladeNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  // Later messages are checked by Accept against this number, so it starts from the record that
  // created the copy.
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  if (!m_Link.Register(this, kPriority, kPriority)) return;
  m_Piece = MakePiece(Has(kFloorMounted));
}

AISawbladeNode::~AISawbladeNode() {
  // The entry refers to this node, so it comes out of the map before the piece is deleted.
  RemoveRenderEntry(m_Link.Context(), &m_Entry);
  m_Link.Release(this);
  delete m_Piece;
}

// With m_Y = 7.98 a standing blade gets row 8 (8.38 truncated), the one below it, and a hanging
// blade row 6 (6.58 truncated), the one above.
i32 AISawbladeNode::TrackRow() const { return Has(kFloorMounted) ? i32(m_Y + 0.4f) : i32(m_Y - 1.4f); }

void AISawbladeNode::BoxRows(f32* top, f32* bottom) const {
  if (Has(kFloorMounted)) {
    *top = m_Y - 0.7f;
    *bottom = m_Y;
  } else {
    *top = m_Y - 0.95f;
    *bottom = m_Y + 0.4f;
  }
}

// Up to the middle of its cell the blade may go on without a look at the track; from there the
// next cell must carry it. Moving right at x = 5.3 passes at once, while x = 5.52 depends on
// column 6. At exactly .5, as after spawning, both directions are checked. Any solid block serves
// as a floor track, but only ceiling blocks hold a hanging blade.
bool AISawbladeNode::CanMoveOn(bool right) const {
  const f32 f = Frac(m_X);
  if (right ? f < 0.5f : f > 0.5f) return true;
  const MapNode* map = m_Link.Context().map;
  if (!map) return false;
  const u8 block = map->GetBlock(i32(m_X) + (right ? 1 : -1), TrackRow());
  return Has(kFloorMounted) ? BlockInfoOrEmpty(block).solid != 0 : IsCeilingBlockId(block);
}

// Stricter than CanMoveOn: the cell itself must also be open, and the row is the blade's own, not
// the track's.
bool AISawbladeNode::CanEnter(i32 column, i32 row) const {
  const MapNode* map = m_Link.Context().map;
  if (!map || !map->IsOpenForObject(column, row)) return false;
  if (Has(kFloorMounted)) {
    if (column < 1 || row < 1 || u32(column) + 1 >= map->GetWidth() || u32(row) + 1 >= map->GetHeight()) return false;
    return BlockInfoOrEmpty(map->GetBlock(column, row + 1)).solid != 0;
  }
  return IsCeilingBlockId(map->GetBlock(column, row - 1));
}

u32 AISawbladeNode::CellsOnPath(PathAvoidCell* out, u32 max) {
  if (max == 0) return 0;
  const i32 column = i32(m_X), row = i32(m_Y);
  u32 n = 0;
  out[n++] = {u16(column), u16(row), kPathMarkClosed, 0};
  const i32 d = Has(kMovingRight) ? 1 : -1;
  if (n < max && CanEnter(column + d, row)) {
    out[n++] = {u16(column + d), u16(row), kPathMarkClosed, 0};
    // Nested so that a gap in the track ends the list: a blade moving right in column 5 gives 5, 6
    // and 7, but only 5 if 6 cannot be entered.
    if (n < max && Has(kMoving) && CanEnter(column + 2 * d, row))
      out[n++] = {u16(column + 2 * d), u16(row), kPathMarkClosed, 0};
  }
  return n;
}

int AISawbladeNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  if (g_GameFrozen) {
    // While frozen, the owner still sends its position once the level clock has started, but
    // neither the timer nor the blade moves.
    if (m_Link.IsOwner() && ctx.game && ctx.game->GetLevelClock() != 0 && ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Link.Send(&m_Record, sizeof m_Record);
      Clear(kTurned | kHitRemote);
    }
  } else {
    ++m_FramesSinceTurn;
    if (m_Link.IsOwner()) {
      TouchTrack();
      const bool right = Has(kMovingRight);
      if (Has(kMoving)) {
        if (!CanMoveOn(right)) {
          // The direction is kept here; it is reversed only after the wait, if the track ahead is
          // still missing.
          Clear(kMoving);
          m_WaitTimer = kWaitFrames;
        } else {
          Step(dt);
        }
      } else {
        // Scales seconds to sixtieths, so a wait of 30 lasts half a second at any frame rate.
        m_WaitTimer -= dt * 60.0f;
        if (!(m_WaitTimer > 0)) {
          if (CanMoveOn(right)) {
            Set(kMoving);
          } else if (CanMoveOn(!right)) {
            m_Record.m_Flags ^= kMovingRight;
            Set(kMoving);
          } else {
            m_WaitTimer = kWaitFrames;
          }
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      if (Has(kMoving)) MarkChanged();
      if (ShouldSendUpdate(kSendInterval)) {
        m_Record.m_X = PackCoord(m_X);
        m_Record.m_Y = PackCoord(m_Y);
        m_Link.Send(&m_Record, sizeof m_Record);
        // Cleared only after sending; left set, they would make copies repeat the turn sound and
        // the hit test with each record.
        Clear(kTurned | kHitRemote);
      }
    } else {
      // A copy does not move the blade between records; it only looks for something to cut just
      // ahead.
      if (Has(kMoving)) CopyHitSweep();
      if (m_Piece) m_Piece->Update(dt);
    }
  }
  InsertRenderEntry(ctx, &m_Entry, this, m_X, m_Y, m_Y - 1.0f);
  return 0;
}

void AISawbladeNode::Step(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || !ctx.game) return;
  const bool right = Has(kMovingRight);
  f32 top, bottom;
  BoxRows(&top, &bottom);
  const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 target = front + (right ? kSpeed : -kSpeed) * dt * 60.0f;
  // Both sweeps get the target by address, and m_X is worked out from what they leave in it.
  // Objects are tested only when the map did not block the step.
  const bool blocked = ctx.map->SweepHorizontal(top, bottom, front, &target, right, this, kMapMask, -1) != 0;
  bool turn = blocked;
  if (!blocked) {
    if (GameObjNode* hit = ctx.game->SweepObjectsHorizontal(top, bottom, front, &target, right, this, kObjectMask)) {
      LivePlayerNode* player = AsPlayer(hit);
      hit->OnEvent(EV_SAW, EventParam(this));
      // Tells the copies through the next record to test their own local players, as this player
      // is run by another machine.
      if (player && !player->IsLocal()) Set(kHitRemote);
      turn = true;
    }
  }
  // Turns the leading edge back into the centre: from x = 5.0 moving right, one sixtieth of a
  // second takes the edge from 5.35 to 5.41 and x to 5.06.
  m_X = right ? target - kHalfWidth : target + kHalfWidth;
  if (turn) Turn();
}

void AISawbladeNode::Turn() {
  // Must come before the counter is reset, as the time since the last turn picks the sound. The
  // counter starts at the threshold, so a first turn plays the long one.
  PlaySound(m_Link.Context(), m_X, m_Y, m_FramesSinceTurn >= kQuietTurnFrames ? kSoundTurn : kSoundQuickTurn);
  m_WaitTimer = kWaitFrames;
  m_FramesSinceTurn = 0;
  Clear(kMoving);
  Set(kTurned);
  m_Record.m_Flags ^= kMovingRight;
}

void AISawbladeNode::TouchTrack() {
  MapNode* map = m_Link.Context().map;
  if (!map) return;
  const i32 row = TrackRow();
  const i32 column = i32(m_X);
  // The second column is the neighbour on the nearer side: x = 5.3 gives 5 and 4, x = 5.7 gives 5
  // and 6. It can fall off the map, hence the range check below.
  const i32 columns[2] = {column, Frac(m_X) <= 0.5f ? column - 1 : column + 1};
  for (i32 c : columns) {
    if (c < 0 || row < 0 || u32(c) >= map->GetWidth() || u32(row) >= map->GetHeight()) continue;
    const u8 block = map->GetBlock(c, row);
    const u32 cell = map->CellIndex(c, row);
    if (Has(kFloorMounted)) {
      if (block == 33 || block == 34) map->PressPlate(cell);
      else if ((block >= 39 && block <= 42) || block == 45 || block == 46) map->ToggleFan(cell);
      else if (block == 196 || block == 226) map->SetTriggerBlock(0, cell);
      else if (block == 197 || block == 227) map->SetTriggerBlock(1, cell);
    } else if (block == 43 || block == 44) {
      map->ToggleFan(cell);
    }
  }
}

void AISawbladeNode::CopyHitSweep() {
  GameNode* game = m_Link.Context().game;
  if (!game) return;
  const bool right = Has(kMovingRight);
  f32 top, bottom;
  BoxRows(&top, &bottom);
  const f32 front = right ? m_X + kHalfWidth + kCopyReachGap : m_X - kHalfWidth - kCopyReachGap;
  // One full step whatever the frame time. The result is dropped: the copy neither moves nor turns
  // on a hit, but waits for the owner's record.
  f32 target = front + (right ? kSpeed : -kSpeed);
  if (GameObjNode* hit = game->SweepObjectsHorizontal(top, bottom, front, &target, right, this, kObjectMask))
    hit->OnEvent(EV_SAW, EventParam(this));
}

int AISawbladeNode::OnEvent(int id, u64 param) {
  (void)param;
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_PICKUP_GEM:
    case EV_PICKUP_5:
    case EV_PICKUP_6:
    case EV_SAW: return 1;
    case EV_HIT_FRISBEE:
    case EV_HIT_GRENADE:
    case EV_HIT_BOOMERANG:
    case EV_HIT_DODGEBALL:
    case EV_HIT_ICEBALL:
    case EV_HIT_BALL:
    case EV_HIT_DART:
    case EV_HIT_PAPERPLANE:
      // Only the owner reverses; copies learn of it from the flags. Unlike Turn, this leaves
      // kTurned and the turn counter alone, so no turn sound plays. A hit during a wait also
      // reverses the blade and restarts the wait.
      if (m_Link.IsOwner()) {
        m_WaitTimer = kWaitFrames;
        Clear(kMoving);
        m_Record.m_Flags ^= kMovingRight;
      }
      return 0;
    default: return 0;
  }
}

void AISawbladeNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Link.IsOwner()) return;
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  SawbladeRecord r;
  std::memcpy(&r, data, sizeof r);
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // Replaces direction, motion and mounting too, so the bounds taken below already match the new
  // state.
  m_Record = r;
  const ObjectContext& ctx = m_Link.Context();
  if (r.m_Flags & kTurned) {
    PlaySound(ctx, m_X, m_Y, m_FramesSinceTurn >= kQuietTurnFrames ? kSoundTurn : kSoundQuickTurn);
    m_FramesSinceTurn = 0;
  }
  if ((r.m_Flags & kHitRemote) && ctx.game) {
    f32 sx0, sx1, sy0, sy1;
    GetBounds(&sx0, &sx1, &sy0, &sy1, true);
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      LivePlayerNode* player = AsPlayer(object);
      if (!player || !player->IsLocal()) continue;
      f32 px0, px1, py0, py1;
      player->GetBounds(&px0, &px1, &py0, &py1, true);
      // The margins widen the test beyond plain overlap: a blade at x = 5.0 ends at 5.35, yet a
      // player whose left edge is at 5.5 is still cut, since 5.3 lies inside.
      if (px0 - 0.2f < sx1 && px1 + 0.2f > sx0 && py0 - 0.1f < sy1 && py1 + 0.1f > sy0)
        player->OnEvent(EV_SAW, EventParam(this));
    }
  }
}

int AISawbladeNode::Render(int pass, f32 value) {
  if (pass != 2) return 1;
  DrawAt(m_Link.Context(), m_Piece, m_X, m_Y, false, Has(kFloorMounted) ? value : value + kHangingDepthBias);
  return 0;
}

u32 AISawbladeNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  f32 top, bottom;
  BoxRows(&top, &bottom);
  BoxToUnits(m_Link.Context(), m_X - kHalfWidth, m_X + kHalfWidth, top, bottom, mapUnits, x0, x1, y0, y1);
  return 1;
}
