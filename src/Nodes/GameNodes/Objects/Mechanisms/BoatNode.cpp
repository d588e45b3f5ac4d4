/*
 * Simulates a boat that can be pushed and ridden on its owning machine and follows the records
 * elsewhere. Update runs either the sinking countdown or Physics, carries the riders along, packs
 * the position into the record and lists the boat with the map for drawing. Contacts met by the
 * sweeps in Physics come back through OnEvent, which leaves flags and speed changes for the same
 * step or the next. Pushes, steering and wind add to one speed that Physics spends; the water bit
 * and the sink phase live in the record's flags.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"

#include <cmath>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Objects/VehiclePieces.h"

namespace {
constexpr u32 kVerticalMask = 33, kSideMask = 5, kObjectMask = 3;
constexpr i32 kSoundPaddle = 77;
// In 60ths of a second, so five seconds, counted from the start of the sinking and not from going
// under.
constexpr f32 kSinkFrames = 300;
constexpr f32 kBackDepth = 3276.8f, kRiderDepth = 1638.4f;
}  // namespace

// The position is the centre column and the bottom edge: cell (12, 7) gives 12.5 and 8.0, packed
// as 3200 and 2048. The simulation keeps the floats, so the record's 1/256 steps do not add up as
// error.
BoatNode::BoatNode(const ObjectContext& context, f32 x, f32 y) : m_X(x + 0.5f), m_Y(y + 1.0f) {
  if (!m_Net.StartOwner(context, kBoatNodeType)) return;
  BoatStateMsg& r = m_Net.Rec();
  r.m_X = projectile::PackCoord(m_X);
  r.m_Y = projectile::PackCoord(m_Y);
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateBoatPiece() : nullptr;
  if (m_Piece) m_Piece->SetInOutWaterFrameTo1();
  m_Net.Register(this, 6, 6);
}

BoatNode::BoatNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kBoatNodeType, record, size)) return;
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateBoatPiece() : nullptr;
  if (m_Piece) InWater() ? m_Piece->SetInOutWaterFrameTo0() : m_Piece->SetInOutWaterFrameTo1();
  m_Net.Register(this, 6, 6);
}

BoatNode::~BoatNode() {
  // The map was given m_Entry by address in Update, so the entry has to leave its list before this
  // memory goes.
  UnlistMapEntry(m_Net.Context(), &m_Entry);
  // No player may keep a link to a boat that is gone.
  if (GameNode* game = m_Net.Context().game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
      if (LivePlayerNode* player = projectile::AsPlayer(object)) player->ForgetBoat(this);
  }
  m_Net.Release(this);
  delete m_Piece;
}

// Null for an empty seat and also for an id whose player is not found, so callers treat a seat
// left behind by a departed player as free.
LivePlayerNode* BoatNode::Rider(u32 seat) const {
  return seat < kSeats && m_Seats[seat] != kNone ? projectile::FindPlayer(m_Net.Context(), m_Seats[seat]) : nullptr;
}

u32 BoatNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // These bounds are for others to test against; Physics sweeps with its own widths. On land at
  // (12.5, 8.0) the box is 12.05 to 12.95 by 7.5 to 8.0, and its top rises to 7.0 with a rider.
  const f32 h = InWater() ? 0.55f : 0.45f;
  const f32 top = HasRiders() ? m_Y - 1.0f : m_Y - 0.5f;
  projectile::BoxToUnits(m_Net.Context(), m_X - h, m_X + h, top, m_Y, mapUnits, x0, x1, y0, y1);
  return Phase() == 0 ? 3u : 0u;
}

bool BoatNode::HasRiders() const {
  for (u32 i = 0; i < kSeats; ++i)
    if (Rider(i)) return true;
  return false;
}

i32 BoatNode::FindSeat(LivePlayerNode* player) const {
  if (!player) return -1;
  const u32 id = player->NetId();
  for (u32 i = 0; i < kSeats; ++i)
    if (m_Seats[i] == id) return i32(i);
  return -1;
}

// Sets timer and phase back to their start, so a call during a sinking begins it anew. Update
// raises the phase from here and marks the change for sending.
void BoatNode::Sink(u32 sinkerId) {
  m_Net.Rec().m_Sinker = sinkerId;
  m_SinkTimer = 0;
  SetPhase(1);
}

void BoatNode::StartSinking() { Sink(kNone); }

u32 BoatNode::AddRider(LivePlayerNode* player, bool mounted) {
  if (!player || Phase() != 0) return kNotSeated;
  if (FindSeat(player) >= 0) return kAlreadySeated;
  // A mounted player never gets a seat: in water the attempt sinks the boat, on land it does
  // nothing.
  if (mounted) {
    if (InWater()) Sink(player->NetId());
    return kNotSeated;
  }
  f32 px = 0, py = 0;
  player->GetPosition(&px, &py);
  // A shoving rider guards its side before seats are considered. The one in seat 0 facing right
  // throws off any newcomer, but facing left only one left of the centre; seat 1 mirrors this.
  if (LivePlayerNode* r0 = Rider(0); r0 && r0->IsShoving()) {
    if (r0->IsFacingRight()) return kThrownRight;
    if (px < m_X) return kThrownLeft;
  }
  if (LivePlayerNode* r1 = Rider(1); r1 && r1->IsShoving()) {
    if (!r1->IsFacingRight()) return kThrownLeft;
    if (px > m_X) return kThrownRight;
  }
  // The newcomer takes the outer seat on its own side first, then the other one, and the middle
  // seat last. A player exactly at the centre counts as coming from the left.
  static constexpr u32 kRightOrder[kSeats] = {1, 0, 2}, kLeftOrder[kSeats] = {0, 1, 2};
  const u32* order = px > m_X ? kRightOrder : kLeftOrder;
  i32 seat = -1;
  for (u32 i = 0; i < kSeats && seat < 0; ++i)
    if (!Rider(order[i])) seat = i32(order[i]);
  if (seat < 0) return kNotSeated;
  m_Seats[seat] = player->NetId();
  player->BoardBoat(this);
  // Fullness is tested only on boarding, and the player who took the last seat is recorded as the
  // sinker. A boat that fills up on land stays up.
  bool full = true;
  for (u32 i = 0; i < kSeats; ++i) full = full && Rider(i);
  if (full && InWater()) Sink(player->NetId());
  return kSeated;
}

u32 BoatNode::RemoveRider(LivePlayerNode* player) {
  if (Phase() != 0) return 1;
  if (!player) return 0;
  const u32 id = player->NetId();
  for (u32& seat : m_Seats)
    if (seat == id) seat = kNone;
  return 0;
}

u32 BoatNode::GetSeatPosition(LivePlayerNode* player, f32* x, f32* y, u32* seat) const {
  const i32 s = FindSeat(player);
  if (s < 0) return 1;
  // These offsets are separate from kSeatX, which places and draws the riders: with the boat at
  // 12.5, seat 1 answers 13.0 here.
  static constexpr f32 kSeatPoint[kSeats] = {0.0f, 0.5f, 0.25f};
  *x = m_X + kSeatPoint[s];
  *y = m_Y;
  *seat = u32(s);
  return 0;
}

// Steps from several riders simply add up; Physics limits the sum to 3 either way after its move.
void BoatNode::Steer(i32 dir) {
  if (InWater()) m_Speed += f32(dir);
}

// The distance from px to the boat's centre is returned even when the push is not taken, as in
// water or on a copy.
f32 BoatNode::ApplyPush(f32 push, f32 px) {
  if (m_Net.IsOwner() && !InWater()) m_Speed += push;
  return m_X - px;
}

void BoatNode::Physics(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const f32 f = dt * 60.0f;
  m_TeleportCell = -1;
  // The slide mark was left by an earlier step's contact. It is taken and cleared before the
  // sweeps, which may set it again for the next step.
  const bool slide = m_Slide;
  m_Slide = false;
  // m_VZ is positive upward while y grows downward. Gravity adds 0.01 a step whatever dt is, up to
  // a fall of about 0.1 cells a frame.
  if (m_VZ > -0.1f) m_VZ -= 0.01f;
  // Water contacts of the vertical sweep set it again.
  const bool wasInWater = InWater();
  m_Net.Rec().m_Flags &= ~kInWater;

  const bool down = m_VZ <= 0;
  f32 target = m_Y - m_VZ * f;
  bool hit = map->SweepVertical(m_X - 0.48f, m_X + 0.48f, m_Y, &target, down, this, kVerticalMask, -1) != 0;
  GameObjNode* object = nullptr;
  // When the map already holds the boat in place there is no path left to test against objects.
  if (target != m_Y) {
    object = game->SweepObjectsVertical(m_X - 0.48f, m_X + 0.48f, m_Y, &target, down, this, kObjectMask);
    // The crush needs a real descent: an object the boat merely rests on leaves target at m_Y and
    // gets no event.
    if (object && down && target > m_Y) object->OnEvent(EV_BOAT_CRUSH, EventParam(this));
    if (object && down && object->GetType() == kSideFloaterNodeType)
      OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(object));
  }
  if (hit || object) m_VZ = 0;
  // With an object met, a target above the boat is dropped, so objects stop a rise without
  // shifting the boat.
  if (!(target < m_Y && object)) m_Y = target;

  // A teleporter's push adds one speed unit a step, about what the decay below takes away. On land
  // at 60 steps a second, 32 steps from rest carry the boat 32 * 0.04 = 1.28 cells if nothing
  // interferes.
  if (m_PushCounter < 0) {
    m_Speed -= 1;
    ++m_PushCounter;
  } else if (m_PushCounter > 0) {
    m_Speed += 1;
    --m_PushCounter;
  }
  const bool inWater = InWater();
  (void)wasInWater;
  if (inWater) {
    f32 ax = 0, ay = 0;
    map->GetWindForce(m_X, m_Y, 4, &ax, &ay, 1.0f);
    m_Speed += 20 * ax;
  }
  if (m_Speed != 0) {
    const bool right = m_Speed > 0;
    // The leading edge is swept and the centre derived from where it stops. Speed 3 on land moves
    // 0.12 cells a frame: from 12.5 the edge goes from 13.0 to 13.12 and the centre to 12.62.
    const f32 v = m_Speed * (inWater ? 0.03f : 0.04f);
    const f32 h = inWater ? 0.8f : 0.5f;
    const f32 edge = right ? m_X + h : m_X - h;
    f32 side = edge + v * f;
    map->SweepHorizontal(m_Y - 0.95f, m_Y - 0.05f, edge, &side, right, this, kSideMask, -1);
    if (side != edge) game->SweepObjectsHorizontal(m_Y - 0.95f, m_Y - 0.05f, edge, &side, right, this, kObjectMask);
    m_X = right ? side - h : side + h;
    // Decay and limit come after the move, so pushes gathered since the last step act in full
    // once. Normally one unit is lost and a change of sign becomes 0: a conveyor's 0.5 moves the
    // boat and is then used up. Sliding keeps 93 percent instead.
    f32 s = slide ? m_Speed * 0.93f : (m_Speed > 0 ? m_Speed - 1 : m_Speed + 1);
    if ((m_Speed > 0 && s < 0) || (m_Speed < 0 && s > 0)) s = 0;
    m_Speed = s < -3 ? -3 : (s > 3 ? 3 : s);
    u32& flags = m_Net.Rec().m_Flags;
    flags = (flags & ~kMovingInWater) | (inWater ? kMovingInWater : 0);
  } else {
    m_Net.Rec().m_Flags &= ~kMovingInWater;
  }
  // The jump waits until both sweeps are done, since their results would otherwise overwrite the
  // new position.
  if (m_TeleportCell >= 0) TakeTeleport();
}

void BoatNode::TakeTeleport() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  const i32 cell = m_TeleportCell;
  m_TeleportCell = -1;
  if (!map || !game || cell < 0) return;
  u32 side = 0;
  f32 tx = 0, ty = 0;
  i32 exitCell = -1;
  if (!map->FindTeleportTarget(cell, &side, &tx, &ty, &exitCell)) return;
  MakeEffect<TeleportFXNode>(MemTag::Default, ctx, u32(cell));
  // The side decides how the boat leaves. Side 1 throws it upward: 0.23 loses 0.01 before each
  // move, giving a rise of about 2.5 cells at 60 steps a second if nothing is in the way. Sides 1
  // and 2 drift off to a random side, 4 goes left and 8 right.
  switch (side) {
    case 1: m_X = tx, m_Y = ty - 0.01f, m_VZ = 0.23f, m_PushCounter = game->RandBool() ? -32 : 32; break;
    case 2: m_X = tx, m_Y = ty + 0.75f, m_VZ = -0.03f, m_PushCounter = game->RandBool() ? -32 : 32; break;
    case 4: m_X = tx - 0.4f, m_Y = ty + 0.2f, m_VZ = 0, m_PushCounter = -32; break;
    case 8: m_X = tx + 0.4f, m_Y = ty + 0.2f, m_VZ = 0, m_PushCounter = 32; break;
    default: break;
  }
  m_Net.Rec().m_Flags |= kTeleported;
  if (exitCell >= 0) MakeEffect<TeleportFXNode>(MemTag::Default, ctx, u32(exitCell));
}

void BoatNode::CopyCrushStep() {
  GameNode* game = m_Net.Context().game;
  // Only a copy on land goes on: the water bit, the teleported bit or any sink phase ends the step
  // here.
  if (!game || (Flags() & ~kMovingInWater & 0xFF) != 0) return;
  if (m_VZ > -0.2f) m_VZ -= 0.01f;
  // This is a probe and m_Y stays as the records set it. As nothing here resets m_VZ, the reach
  // grows to about 0.2 below the boat, and what it meets is crushed on this machine too.
  f32 target = m_Y - m_VZ;
  const bool down = m_VZ <= 0;
  GameObjNode* object = game->SweepObjectsVertical(m_X - 0.48f, m_X + 0.48f, m_Y, &target, down, this, kObjectMask);
  if (object && down && target > m_Y) object->OnEvent(EV_BOAT_CRUSH, EventParam(this));
}

int BoatNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  MapNode* map = ctx.map;
  const f32 f = dt * 60.0f;
  const f32 oldX = m_X, oldY = m_Y;
  const u32 oldPhase = Phase();
  const bool oldWater = InWater();
  const bool owner = m_Net.IsOwner();
  if (!g_GameFrozen) {
    if (Phase() != 0) {
      // Only the owner advances the phase, one per step from 1 to 31, where it stays until the
      // timer runs out. Copies get it from the records, and both let the riders go on reaching
      // kUnder.
      if (owner && Phase() < kUnder) SetPhase(Phase() + 1);
      if (Phase() == kUnder) {
        for (u32 i = 0; i < kSeats; ++i) {
          if (LivePlayerNode* rider = Rider(i)) rider->LeaveBoat(m_Net.Rec().m_Sinker);
          m_Seats[i] = kNone;
        }
      }
      if (owner) {
        m_SinkTimer += f;
        if (m_SinkTimer > kSinkFrames) {
          SetPhase(0);
          m_SinkTimer = 0;
        }
      }
    } else {
      if (owner) {
        Physics(dt);
        if (Flags() & kMovingInWater) {
          // The counter is 1 after a sound and must pass 20 before the next, so a boat that keeps
          // moving is heard every 21 steps.
          if (m_PaddleCounter == 0 || m_PaddleCounter > 20) {
            projectile::PlaySound(ctx, m_X, m_Y, kSoundPaddle);
            m_PaddleCounter = 0;
          }
          ++m_PaddleCounter;
        } else {
          m_PaddleCounter = 0;
        }
      } else {
        CopyCrushStep();
      }
      // A rider no longer in the game is forgotten; the others ride along.
      for (u32 i = 0; i < kSeats; ++i) {
        if (m_Seats[i] == kNone) continue;
        LivePlayerNode* rider = Rider(i);
        if (!rider) {
          m_Seats[i] = kNone;
          continue;
        }
        rider->SetPositionIfLocal(m_X + kSeatX[i], m_Y + kSeatY);
      }
    }
    if (owner && (m_X != oldX || m_Y != oldY || Phase() != oldPhase || InWater() != oldWater)) MarkChanged();
  }
  // In a frozen game the owner still packs and offers its record while the level clock is below
  // zero.
  if (owner && (!g_GameFrozen || (game && game->GetLevelClock() < 0))) {
    BoatStateMsg& r = m_Net.Rec();
    r.m_X = projectile::PackCoord(m_X);
    r.m_Y = projectile::PackCoord(m_Y);
    // The teleported bit stays set until SendIfDue reports success, so a jump between two sends
    // still reaches the copies.
    if (m_Net.SendIfDue(this, 2)) r.m_Flags &= ~kTeleported;
  }
  if (m_Piece) {
    if (Phase() == kUnder || !InWater()) m_Piece->SetInOutWaterFrameTo1();
    else m_Piece->SetInOutWaterFrameTo0();
    m_Piece->Update(dt);
  }
  if (map) {
    i32 column = i32(m_X), row = i32(m_Y);
    auto water = [&](i32 c) {
      const u8 b = map->GetBlock(c, row);
      return b == 11 || b == 12;
    };
    // A floating boat whose centre lies over a bank is listed under the nearer neighbour if that
    // is water: at 12.3 column 11 is tried, at 12.7 column 13.
    if (InWater() && !water(column)) {
      const i32 other = m_X - std::floor(m_X) < 0.5f ? column - 1 : column + 1;
      if (water(other)) column = other;
    }
    map->TouchSecretPaths(m_X, m_Y, 0.6f, 0.6f, 0.6f);
    m_Entry.column = column;
    m_Entry.row = row;
    m_Entry.depth = map->GetDepthAt(m_X + 0.5f, m_Y - 0.1f);
    m_Entry.thisPiece = this;
    map->InsertRenderPiece(&m_Entry);
  }
  return 0;
}

int BoatNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  const bool owner = m_Net.IsOwner();
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_SIDE_PUSH:
      // The parameter carries a signed push in an unsigned value; the cast to i64 brings the sign
      // back, so -2 adds -1.5.
      if (owner && !InWater()) m_Speed += f32(i64(param)) * 0.75f;
      return 0;
    case EV_BULLET_HIT:
    case EV_MISSILE_HIT: {
      bool any = false, allRefused = true;
      for (u32 i = 0; i < kSeats; ++i) {
        if (LivePlayerNode* rider = Rider(i)) {
          any = true;
          // The rider's call has to stand before allRefused: the other way round, one rider
          // accepting the hit would keep the later seats from getting the event. An empty boat
          // answers 0.
          allRefused = rider->OnEvent(id, param) != 0 && allRefused;
        }
      }
      return any && allRefused ? 1 : 0;
    }
    case EV_WATER: m_Net.Rec().m_Flags |= kInWater; return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT: {
      if (!owner || !ctx.map) return 0;
      u32 column = 0, row = 0;
      ctx.map->IndexToCell(u32(param), &column, &row);
      // Relies on the down and up events being numbered before left and right.
      const bool vertical = id <= EV_TELEPORT_UP;
      const f32 offset = vertical ? m_X - f32(column) : m_Y - f32(row);
      // Only notes the cell, for Physics to use at its end. The boat must be well inside: for
      // column 12 a centre at 12.5 passes and 12.9 does not, and for a side entry in row 7 a
      // bottom edge at 8.0 passes.
      if (vertical ? (offset >= 0.2f && offset <= 0.8f) : (offset >= 0.4f && offset <= 1.1f)) m_TeleportCell = i32(param);
      return 0;
    }
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      if (owner && !InWater()) {
        if (param == 4) m_Speed -= 0.5f;
        if (param == 8) m_Speed += 0.5f;
      }
      return 0;
    case EV_42:
      if (InWater() && Phase() == 0 && !HasRiders()) m_Speed += f32(i64(param));
      return 0;
    case EV_TILE_21: m_Slide = true; return 0;
    case EV_GOAL:
    case EV_SAW: return 1;
    default: return 0;
  }
}

void BoatNode::ProcessMsg(const u8* data, u32 size) {
  BoatStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  const f32 oldX = m_X, oldY = m_Y;
  // The copy runs one record behind: it takes the position of the record held until now.
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  if (r.m_Flags & kTeleported) projectile::ShowTeleportEnds(ctx, oldX, oldY, m_X, m_Y);
  // Water bit and sink phase take effect at once, although the position shown is still that of the
  // previous record.
  m_Net.Rec() = r;
  if ((r.m_Flags & (kInWater | kMovingInWater)) == (kInWater | kMovingInWater)) {
    // Same rhythm as the owner's, but counted in records received, since a copy's Update leaves
    // this counter alone.
    if (m_PaddleCounter != 0 && m_PaddleCounter <= 20) {
      ++m_PaddleCounter;
    } else {
      projectile::PlaySound(ctx, m_X, m_Y, kSoundPaddle);
      m_PaddleCounter = 1;
    }
  } else {
    m_PaddleCounter = 0;
  }
}

int BoatNode::Render(int pass, f32 value) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameCameraNode* view = ctx.camera;
  if (!map || !view || !m_Piece) return 0;
  f32 wx = 0, wy = 0, d = 0;
  // On land the boat is drawn in pass 2 at the map's depth, in water in pass 3 at the depth passed
  // in.
  if (pass == 2 && !InWater()) {
    wx = map->MapToWorldX(m_X - 0.625f);
    wy = map->MapToWorldY(m_Y - 0.75f);
    d = map->GetDepthAt(m_X + 0.5f, m_Y - 0.1f);
  } else if (pass == 3 && InWater()) {
    wx = map->MapToWorldX(m_X - 0.5f);
    // Sinking lowers the drawing by 0.015 cells a phase, 0.465 at phase 31, while m_Y itself stays
    // put.
    wy = map->MapToWorldY(m_Y - (1 - 0.015f * f32(Phase())));
    d = value;
  } else {
    return 0;
  }
  if (!view->IsBoxInView(wx, wy, 0.1f, 0.1f)) return 0;
  const u32 tint = map->GetTintValue();
  m_Piece->DrawAt(wx, wy, view, false, d + kBackDepth, tint, 0, 0);
  // Copied between the first draw and the riders, so each rider is placed from the same matrix
  // whatever their drawing does to AttachMatrix.
  const Matrix attach = AttachMatrix;
  for (u32 i = 0; i < kSeats; ++i) {
    LivePlayerNode* rider = Rider(i);
    if (!rider) continue;
    Matrix placement;
    placement.SetTranslation(kSeatX[i], kSeatY, 0);
    placement.MultiplyInPlace(attach);
    rider->RenderAsRider(&placement, d + kRiderDepth - 1000.0f * f32(i));
  }
  // The second draw uses the plain depth d, after the riders. Their offsets are 1638.4, 638.4 and
  // -361.6 by seat, so only seat 2 lies below d.
  m_Piece->DrawAt(wx, wy, view, false, d, tint, 0, 5);
  return 0;
}
