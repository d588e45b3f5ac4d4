/*
 * Simulates a rock that falls, rolls, floats, teleports and can be carried or thrown, with the
 * owner computing and copies following records. Physics clears its per-call marks, sweeps
 * vertically, turns pushes into speed, then sweeps horizontally. Events that arrive during those
 * sweeps go through OnEvent, which leaves speed, flags or a teleport cell for the later steps of
 * the same call, so the order of steps matters. Carried or floating rocks skip Physics. One-time
 * flags tell copies about tosses, drops and teleports, and are cleared once a record has gone out.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/RollingRockNode.h"

#include <cmath>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/VehiclePieces.h"

namespace {
constexpr u32 kMapMask = 97, kObjectMask = 3;
constexpr i32 kSoundPickup = 68, kSoundDrop = 69, kSoundToss = 70;
}  // namespace

// The position is the middle of the rock's lower edge, so x = 4, y = 6 starts it at 4.5, 7.0,
// resting on the bottom of its cell.
RollingRockNode::RollingRockNode(const ObjectContext& context, f32 x, f32 y) : m_X(x + 0.5f), m_Y(y + 1.0f) {
  if (!m_Net.StartOwner(context, kRollingRockNodeType)) return;
  m_Net.Register(this, 6, 6);
}

RollingRockNode::RollingRockNode(const ObjectContext& context, const u8* record, u32 size) {
  m_Falling = false;
  if (!m_Net.StartCopy(context, kRollingRockNodeType, record, size)) return;
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  m_Net.Register(this, 6, 6);
}

RollingRockNode::~RollingRockNode() {
  UnlistMapEntry(m_Net.Context(), &m_Entry);
  m_Net.Release(this);
}

u32 RollingRockNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - 0.4f, m_X + 0.4f, m_Y - 0.99f, m_Y, mapUnits, x0, x1, y0, y1);
  // A carried rock reports class 0, so sweeps that test these bits, as OwnSweep does, pass through
  // it.
  return Has(kCarried) ? 0u : 3u;
}

// Both marks or neither mean no push. The codes 4 and 8 are the ones OnEvent accepts with the same
// two events, so a rock can hand a push on to another rock.
bool RollingRockNode::GetConveyorPush(int* event, u32* direction) const {
  const bool left = Has(kPushedLeft), right = Has(kPushedRight);
  if (left == right) return false;
  *event = Has(kByFloater) ? EV_ON_PLATFORM : EV_CONVEYOR;
  *direction = left ? 4 : 8;
  return true;
}

// Stands in for the game's sweep just after a throw, so that the rock does not collide with its
// thrower; coins and gems are skipped as well. On return target is the nearest contact, or
// unchanged with a null result.
GameObjNode* RollingRockNode::OwnSweep(f32 edge, f32* target, bool down) {
  GameNode* game = m_Net.Context().game;
  if (!game) return nullptr;
  f32 best = *target;
  GameObjNode* found = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (object == this || object->NetId() == m_LastThrower) continue;
    const u8 type = object->GetType();
    if (type == kGoldCoinNodeType || type == kFlyingGemNodeType) continue;
    f32 x0, x1, top, bottom;
    if (!(object->GetBounds(&x0, &x1, &top, &bottom, true) & 3)) continue;
    if (!(x0 < m_X + 0.38f && x1 > m_X - 0.38f && top < best && best < bottom)) continue;
    // Each find tightens best, so the nearest surface wins whatever the object order. Falling from
    // 5.0 to 5.2, tops at 5.1 and then 5.05 give 5.05; a top at 4.9 gives 5.0, as the rock is
    // never moved back past its starting edge.
    best = down ? (top < edge ? edge : top) : (bottom > edge ? edge : bottom);
    found = object;
  }
  *target = best;
  return found;
}

void RollingRockNode::Physics(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const f32 f = dt * 60.0f;
  Clear(kPushedLeft | kPushedRight);
  m_TeleportCell = -1;
  // Uses the mark left since the previous call; an EV_TILE_21 that arrives during this one takes
  // effect in the next.
  const bool slide = m_Slide;
  m_Slide = false;
  const f32 startY = m_Y;

  // Positive m_VY is upward while map y grows downward, hence the minus sign in target. Gravity
  // stops adding near -0.2 cells a frame. A toss at 0.15 climbs 0.14 + 0.13 + ... + 0.01 = 1.05
  // cells at f = 1.
  if (m_VY > -0.2f) m_VY -= 0.01f * f;
  const bool down = m_VY <= 0;
  const f32 edge = down ? m_Y : m_Y - 0.99f;
  f32 target = edge - m_VY * f;
  const bool mapHit = map->SweepVertical(m_X - 0.38f, m_X + 0.38f, edge, &target, down, this, kMapMask, -1) != 0;
  if (target != edge) {
    GameObjNode* below = m_ThrownRecently ? OwnSweep(edge, &target, down)
                                          : game->SweepObjectsVertical(m_X - 0.38f, m_X + 0.38f, edge, &target, down,
                                                                       this, kObjectMask);
    // Only a downward contact crushes; an object met on the way up just ends the climb.
    if (below && down) {
      below->OnEvent(EV_ROCK_CRUSH, EventParam(this));
      if (below->GetType() == kSideFloaterNodeType)
        OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(below));
    }
    if (below) m_VY = 0;
  }
  if (mapHit) m_VY = 0;
  m_Y = down ? target : target + 0.99f;

  // The counter adds 1 to the speed each call and the loss below takes 1 away, which holds a throw
  // steady. A toss with counter 40 and speed 1 moves at 2, or 0.06 cells, for 40 frames and 0.03
  // in the last: 2.43 cells at f = 1. A drop with counter 10 makes 0.63.
  if (m_PushCounter < 0) {
    m_VX -= 1;
    m_PushCounter = m_PushCounter + f > 0 ? 0 : m_PushCounter + f;
  } else if (m_PushCounter > 0) {
    m_VX += 1;
    m_PushCounter = m_PushCounter - f < 0 ? 0 : m_PushCounter - f;
  } else if (m_Drive != 0) {
    m_VX += 0.03f * m_Drive;
    m_Drive = m_Drive > 0 ? (m_Drive - f < 0 ? 0 : m_Drive - f) : (m_Drive + f > 0 ? 0 : m_Drive + f);
  }

  if (m_VX != 0) {
    const bool right = m_VX > 0;
    const f32 front = right ? m_X + 0.4f : m_X - 0.4f;
    f32 side = front + 0.03f * m_VX * f;
    const bool hit = map->SweepHorizontal(m_Y - 0.95f, m_Y - 0.05f, front, &side, right, this, kMapMask, -1) != 0;
    if (side != front) game->SweepObjectsHorizontal(m_Y - 0.95f, m_Y - 0.05f, front, &side, right, this, kObjectMask);
    if (hit) m_Drive = 0;
    const f32 oldX = m_X;
    m_X = right ? side - 0.4f : side + 0.4f;
    // A rock that is held up and barely moves loses its push mark, so GetConveyorPush no longer
    // reports a push in that direction.
    if (std::fabs(m_X - oldX) < 0.015f) Clear(right ? kPushedRight : kPushedLeft);
    // Sliding keeps 93 percent, so 3 becomes 2.79; otherwise 1 is lost and a change of sign counts
    // as a stop, so 0.6 becomes 0. The limit of 3 applies after the move, so a single step can be
    // faster.
    f32 v = slide ? m_VX * 0.93f : (m_VX > 0 ? m_VX - 1 : m_VX + 1);
    if ((m_VX > 0 && v < 0) || (m_VX < 0 && v > 0)) v = 0;
    m_VX = v < -3 ? -3 : (v > 3 ? 3 : v);
  }

  // The jump waits until here because both sweeps write the position and would overwrite an exit
  // set earlier.
  if (m_TeleportCell >= 0) {
    m_Falling = false;
    TakeTeleport();
  } else {
    map->CatapultContact(m_X, m_Y, this);
    m_Falling = m_Y > startY;
  }
}

void RollingRockNode::TakeTeleport() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  const i32 cell = m_TeleportCell;
  m_TeleportCell = -1;
  u32 side = 0;
  f32 tx = 0, ty = 0;
  i32 exitCell = -1;
  if (!map || !game || !map->FindTeleportTarget(cell, &side, &tx, &ty, &exitCell)) return;
  MakeEffect<TeleportFXNode>(MemTag::Default, ctx, u32(cell));
  // The exit side picks the way out: 1 throws the rock up and to a random side, 2 lets it drop, 4
  // pushes it left and 8 right.
  switch (side) {
    case 1: m_X = tx, m_Y = ty - 0.01f, m_PushCounter = game->RandBool() ? -32.0f : 32.0f, m_VY = 0.23f; break;
    case 2: m_X = tx, m_Y = ty + 0.75f, m_PushCounter = 0, m_VY = -0.03f; break;
    case 4: m_X = tx - 0.4f, m_Y = ty + 0.2f, m_PushCounter = -32, m_VY = 0; break;
    case 8: m_X = tx + 0.4f, m_Y = ty + 0.2f, m_PushCounter = 32, m_VY = 0; break;
    default: break;
  }
  Set(kTeleported);
  if (exitCell >= 0) MakeEffect<TeleportFXNode>(MemTag::Default, ctx, u32(exitCell));
}

void RollingRockNode::SendIfDue() {
  RockStateMsg& r = m_Net.Rec();
  r.m_X = projectile::PackCoord(m_X);
  r.m_Y = projectile::PackCoord(m_Y);
  // The flags stay set until a record really leaves, so a toss between two sends still reaches the
  // copies, and in one record only.
  if (m_Net.SendIfDue(this, 2)) Clear(kTeleported | kThrown | kDropped);
}

int RollingRockNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  MapNode* map = ctx.map;
  const bool owner = m_Net.IsOwner();
  if (!g_GameFrozen) {
    if (m_ThrownRecently) --m_ThrownRecently;
    if (owner) {
      const f32 oldX = m_X, oldY = m_Y;
      if (Has(kInWater)) {
        // The rock settles 0.8 down its cell: from 6.6 it sinks 0.05 per update until 6.8, while
        // from 6.95 it is set to 6.8 at once.
        const f32 rest = std::floor(m_Y) + 0.8f;
        if (m_Y < rest) m_Y += 0.05f;
        if (m_Y > rest) m_Y = rest;
      } else if (!Has(kCarried)) {
        Physics(dt);
      }
      if (m_X != oldX || m_Y != oldY) MarkChanged();
      SendIfDue();
    } else if (!Has(kTeleported | kCarried) && m_VY < 0 && game) {
      // A copy crushes what its last record moved it down onto.
      f32 target = m_Y - m_VY;
      GameObjNode* below =
          m_ThrownRecently ? OwnSweep(m_Y, &target, true)
                           : game->SweepObjectsVertical(m_X - 0.38f, m_X + 0.38f, m_Y, &target, true, this, kObjectMask);
      if (below && below->NetId() != Carrier()) below->OnEvent(EV_ROCK_CRUSH, EventParam(this));
    }
  } else if (owner && game && game->GetLevelClock() < 0) {
    SendIfDue();
  }
  if (map) {
    m_Entry.column = i32(m_X);
    m_Entry.row = i32(m_Y);
    m_Entry.depth = map->GetDepthAt(m_X, m_Y);
    m_Entry.thisPiece = this;
    map->InsertRenderPiece(&m_Entry);
  }
  return 0;
}

int RollingRockNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  const bool owner = m_Net.IsOwner();
  RockStateMsg& r = m_Net.Rec();
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_PUSHED_BY_PLAYER: {
      LivePlayerNode* player = projectile::AsPlayer(EventObject<GameObjNode>(param));
      if (!player || (m_ThrownRecently && player->NetId() == m_LastThrower)) return 1;
      f32 px = 0, py = 0;
      player->GetPosition(&px, &py);
      // Pushes away from the player. One event gives speed 1, which the loss in Physics uses up in
      // a call, so steady rolling needs a push every frame.
      m_VX += px >= m_X ? -1.0f : 1.0f;
      return 1;
    }
    case EV_SIDE_PUSH:
      if (!m_ThrownRecently) m_VX += f32(i64(param));
      return 0;
    case EV_BULLET_HIT:
    case EV_MISSILE_HIT: return 0;
    case EV_WATER:
      if (owner) {
        Set(kInWater);
        MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
      }
      return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT: {
      if (!owner || !ctx.map) return 0;
      u32 column = 0, row = 0;
      ctx.map->IndexToCell(u32(param), &column, &row);
      // Depends on the down and up ids coming before left and right. Vertical entries check how
      // centred the rock is, the others how high its lower edge lies: at m_Y = 7.0 and row 6 the
      // offset is 1.0 and passes.
      const bool vertical = id <= EV_TELEPORT_UP;
      const f32 offset = vertical ? m_X - f32(column) : m_Y - f32(row);
      if (vertical ? (offset >= 0.2f && offset <= 0.8f) : (offset >= 0.4f && offset <= 1.1f)) m_TeleportCell = i32(param);
      return 0;
    }
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      if (owner && !m_ThrownRecently) {
        if (param == 4) {
          // The test keeps belt pushes from piling up. From rest the speed becomes -0.97, moves
          // the rock about 0.029 cells and is then lost, so the belt has to push again each frame.
          if (m_VX > -0.97f) m_VX -= 0.97f;
          Set(kPushedLeft);
        } else if (param == 8) {
          if (m_VX < 0.97f) m_VX += 0.97f;
          Set(kPushedRight);
        }
        if (id == EV_ON_PLATFORM) Set(kByFloater);
        else Clear(kByFloater);
      }
      return 1;
    case EV_ROCK_GRAB: {
      LivePlayerNode* player = projectile::AsPlayer(EventObject<GameObjNode>(param));
      if (!player) return 1;
      // The first carrier keeps the rock; a grab by another player is refused with 1. Repeated
      // grabs by the carrier move the rock along, as Update leaves a carried one where it is.
      if (Has(kCarried) && r.m_Carrier != player->NetId()) return 1;
      if (!owner) return 0;
      if (!Has(kCarried)) {
        MarkChanged();
        Set(kCarried);
        r.m_Carrier = player->NetId();
        projectile::PlaySound(ctx, m_X, m_Y, kSoundPickup);
      }
      player->GetPosition(&m_X, &m_Y);
      return 0;
    }
    case EV_ROCK_30:
    case EV_ROCK_31: {
      LivePlayerNode* player = projectile::AsPlayer(EventObject<GameObjNode>(param));
      if (!player || !Has(kCarried) || r.m_Carrier != player->NetId()) return 1;
      // Set before the owner check so that copies ignore the thrower too, and read from m_Carrier
      // before the owner resets that to kNone.
      m_ThrownRecently = kThrownFrames;
      m_LastThrower = r.m_Carrier;
      if (!owner) return 0;
      MarkChanged();
      f32 px = 0, py = 0;
      player->GetPosition(&px, &py);
      Clear(kInWater | kCarried);
      r.m_Carrier = kNone;
      f32 n = 10;
      if (id == EV_ROCK_31) {
        Set(kThrown);
        n = 40;
        m_VY = 0.15f;
        projectile::PlaySound(ctx, px, py, kSoundToss);
      } else {
        Set(kDropped);
        m_VY = 0;
        projectile::PlaySound(ctx, px, py, kSoundDrop);
      }
      const bool right = player->IsFacingRight();
      m_X = right ? px + 0.4f : px - 0.4f;
      m_PushCounter = right ? n : -n;
      m_VX = right ? 1.0f : -1.0f;
      m_Drive = 0;
      m_Y = py - 0.4f;
      return 0;
    }
    case EV_TILE_21: m_Slide = true; return 1;
    case EV_CATAPULT:
      if (!owner || Has(kInWater | kCarried)) return 0;
      MarkChanged();
      // Physics looks at m_Drive only when the push counter is zero, so a leftover counter would
      // delay the catapult's drive.
      m_PushCounter = 0;
      Set(kThrown);
      m_VY = 0.3f;
      m_Drive = param == 0 ? -85.0f : 85.0f;
      m_VX = param == 0 ? -3.0f : 3.0f;
      return 0;
    default: return 1;
  }
}

void RollingRockNode::ProcessMsg(const u8* data, u32 size) {
  RockStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  const f32 oldX = m_X, oldY = m_Y;
  m_X = projectile::UnpackCoord(r.m_X);
  m_Y = projectile::UnpackCoord(r.m_Y);
  // A copy has no simulated speed; it takes the distance between two records, negative when the
  // rock went down, and Update uses it to look for something to crush.
  m_VY = oldY - m_Y;
  m_Falling = m_VY < 0;
  const u32 held = Flags();
  if (r.m_Flags & kTeleported) {
    projectile::ShowTeleportEnds(ctx, oldX, oldY, m_X, m_Y);
  } else if ((r.m_Flags & kCarried) && !(held & kCarried)) {
    projectile::PlaySound(ctx, m_X, m_Y, kSoundPickup);
  } else if (r.m_Flags & (kThrown | kDropped)) {
    m_ThrownRecently = kThrownFrames;
    // The stored record still names the carrier, while the owner has already cleared it in the new
    // one, so r may be stored only at the end.
    m_LastThrower = m_Net.Rec().m_Carrier;
    projectile::PlaySound(ctx, m_X, m_Y, (r.m_Flags & kThrown) ? kSoundToss : kSoundDrop);
  }
  if ((r.m_Flags & kInWater) && !(held & kInWater)) MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
  m_Net.Rec() = r;
}

int RollingRockNode::Render(int pass, f32 value) {
  // A dry rock draws in pass 2 and a floating one in pass 3; a carried one is not drawn here at
  // all.
  if (Has(kCarried) || (pass == 2) == Has(kInWater) || (pass != 2 && pass != 3)) return 0;
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameCameraNode* view = ctx.camera;
  RockPiece* rock = g_AssetFactory ? g_AssetFactory->GetRockPiece() : nullptr;
  if (!map || !view || !rock) return 0;
  const f32 wx = map->MapToWorldX(m_X - 0.55f), wy = map->MapToWorldY(m_Y - 1.0f);
  if (!view->IsBoxInView(wx, wy, 0.1f, 0.1f)) return 0;
  // The frame follows from the position, 20 to a cell, so x = 3.5 gives 70 and the rock turns back
  // when it rolls back, with no animation state to send.
  rock->SetCartMoveFrame(u32(m_X * 20));
  rock->DrawAt(wx, wy, view, false, value - 7000, map->GetTintValue(), 0, 0);
  return 0;
}
