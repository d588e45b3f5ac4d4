/*
 * Drives a flying bomber as a state machine on its owner, while copies show what its records say.
 * Choose aims beside and above a hittable player, Wander at a random cell; StartPath stores the
 * route and FollowPath flies it until it ends, stalls or loses its target. Alongside the flight,
 * WatchPlayers opens a hatch when a player is below at the right slant, and Update drops the bomb
 * once the hatch animation is half through. Damage feeds back through ApplyDamageLevel, which
 * makes the craft faster and quicker to reload, until it explodes.
 */
#include "Nodes/GameNodes/AI/CatBomberNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/CreaturePieces.h"

using namespace creature;

namespace {

constexpr i32 kUpdatePriority = 6, kRenderPriority = 3;
constexpr u32 kSendInterval = 3;
// The sweep spans are 0.01 smaller than the body's half sizes, so a surface the body merely
// touches along its side does not block movement past it.
constexpr f32 kSweepHalfWidth = 0.64f, kHalfWidth = 0.65f, kHalfHeight = 0.75f, kRowHalfHeight = 0.74f;
constexpr u32 kFlyVerticalFlags = 37, kFlyHorizontalFlags = 5, kKnockVerticalFlags = 33, kKnockHorizontalFlags = 1;
constexpr u32 kObjectMask = 3;
constexpr f32 kDepth = -845000.0f;
// A smoke countdown of 0 means a puff is due now, so "no smoke" needs a value of its own.
constexpr u32 kSmokeOff = 0xFFFFFFFFu;
constexpr f32 kPi = 3.14159265f;

CatUFOPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateCatUFOPiece() : nullptr; }

// The knock, shove and melee events a player's moves send.
bool IsKnockEvent(int id) {
  return id == EV_KNOCK || id == EV_43 || id == EV_44 || (id >= EV_MELEE_1 && id <= EV_MELEE_4);
}

}  // namespace

CatBomberNode::CatBomberNode(const ObjectContext& context, f32 x, f32 y) : m_X(x), m_Y(y) {
  if (!m_Link.StartOwner(context, kCatBomberNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  m_FlightSmoke = kSmokeOff;
  m_Record.m_X = PackCoord(x);
  m_Record.m_Y = PackCoord(y);
  if (!m_Link.Register(this, kUpdatePriority, kRenderPriority)) return;
  m_Piece = MakePiece();
  ApplyDamageLevel();
}

CatBomberNode::CatBomberNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kCatBomberNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  m_FlightSmoke = kSmokeOff;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  if (m_Record.m_Damage > kMaxDamage) m_Record.m_Damage = kMaxDamage;
  if (!m_Link.Register(this, kUpdatePriority, kRenderPriority)) return;
  m_Piece = MakePiece();
  ApplyDamageLevel();
  // A copy can be created while a hatch is already open. ProcessMsg reacts only to a hatch that
  // newly opens, so the animation and sound are started here.
  if (IsHatchOpen(false) || IsHatchOpen(true)) {
    if (m_Piece) IsHatchOpen(false) ? m_Piece->ShowLeftStates() : m_Piece->ShowRightStates();
    PlaySound(context, m_X, m_Y, kSoundHatch);
  }
  if (GetState() == kExploded) m_RemovalCountdown = kRemovalFrames;
}

CatBomberNode::~CatBomberNode() {
  m_Link.Release(this);
  delete m_Piece;
}

// Derives speed, reload time, smoke and look from the damage alone, so it must run after each
// change of m_Damage and after the piece is made. At damage 2 a reload takes 90 frames, at 3 it
// takes 70, and from 12 on 35.
void CatBomberNode::ApplyDamageLevel() {
  const u32 d = m_Record.m_Damage;
  u32 look = 0;
  if (d <= 2) {
    m_TopSpeed = 0.13f, m_Acceleration = 0.002f, m_ReloadInterval = 90, look = 0;
    m_FlightSmoke = kSmokeOff;
  } else if (d <= 6) {
    m_TopSpeed = 0.15f, m_Acceleration = 0.003f, m_ReloadInterval = 70, look = 1;
    m_FlightSmoke = kSmokeOff;
  } else if (d <= 11) {
    m_TopSpeed = 0.17f, m_Acceleration = 0.0035f, m_ReloadInterval = 50, look = 2;
    m_FlightSmoke = 16;
  } else {
    // m_FlightSmoke is left as it is: a countdown begun at the level below runs on, and Update
    // then draws the next one from the shorter range.
    m_TopSpeed = 0.19f, m_Acceleration = 0.004f, m_ReloadInterval = 35, look = 3;
  }
  if (m_Piece) m_Piece->SetDamageStatesFrame(look);
}

// ---- the frame ----

int CatBomberNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const ObjectContext& ctx = m_Link.Context();
  // Counted on every machine, so copies remove themselves too. After the delete no member may be
  // touched, hence the return.
  if (GetState() == kExploded && m_RemovalCountdown > 0 && --m_RemovalCountdown == 0) {
    delete this;
    return 0;
  }
  if (!m_Link.IsOwner()) {
    if (m_Piece) m_Piece->Update(dt);
  } else {
    if (m_HitCooldown > 0) --m_HitCooldown;
    m_StateTimer += dt;
    // Recover zeroes the timer, so the protection from new knocks lasts one second after it.
    if (m_StateTimer > 1.0f) m_Recovering = 0;
    bool changed = true;
    switch (GetState()) {
      case kChoose: changed = Choose(); break;
      case kWander: Wander(); break;
      case kFly:
        // Only a chase depends on its target; a wandering flight goes on without one.
        if (!m_Wandering && !TargetAlive()) SetState(kChoose);
        else FollowPath(dt);
        break;
      case kKnocked:
        if (m_StateTimer > 2.0f || m_Record.m_Damage > m_DamageAtKnock + 3) Recover();
        else KnockStep(dt);
        break;
      case kStunned:
        // The damage limit keeps a stunned craft from being beaten without end. Knocked at damage
        // 4, it goes to 5 with that hit and breaks free at 8, after three more points.
        if (m_StateTimer > 2.5f || m_Record.m_Damage > m_DamageAtKnock + 3) {
          Recover();
          if (m_Piece) m_Piece->ShowCatFaceAt0();
        }
        break;
      case kExploding:
        changed = false;
        // Without a piece there is no animation to wait for, so the explosion counts as done at
        // once.
        if (!m_Piece || m_Piece->IsUFOExplosionDone()) {
          SetState(kExploded);
          m_RemovalCountdown = kRemovalFrames;
        }
        break;
      default: changed = false; break;
    }
    if (changed) MarkChanged();
    if (m_Piece) m_Piece->Update(dt);
    // Without a piece a hatch counts as half open at once, so bombs still fall.
    const bool leftPast = !m_Piece || m_Piece->IsLeftPastHalf();
    const bool rightPast = !m_Piece || m_Piece->IsRightPastHalf();
    // One hatch is served per frame. If both are open, the left one drops first and the right one
    // follows in a later frame, since its flag stays set.
    if (IsHatchOpen(false)) {
      if (leftPast) {
        DropBomb(false);
        m_Record.m_Flags &= u8(~kLeftHatch);
      }
    } else if (IsHatchOpen(true)) {
      if (rightPast) {
        DropBomb(true);
        m_Record.m_Flags &= u8(~kRightHatch);
      }
    } else if (m_DropCooldown == 0) {
      if (GetState() <= kKnocked) WatchPlayers();
    } else {
      // The reload runs only while both hatches are shut.
      --m_DropCooldown;
    }
    if (ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Link.Send(&m_Record, sizeof m_Record);
    }
  }
  // Smoke on every machine.
  if (GetState() == kKnocked) {
    if (m_KnockSmoke == 0) {
      SmokePuff();
      m_KnockSmoke = ctx.game ? u32(ctx.game->RandInt(2, 6)) : 4;
    } else {
      --m_KnockSmoke;
    }
  } else if (GetState() == kFly && m_FlightSmoke != kSmokeOff) {
    if (m_FlightSmoke == 0) {
      SmokePuff();
      // Heavier damage shortens the gap between puffs. The fixed numbers, used when there is no
      // game to draw from, are the middles of the ranges.
      if (m_Record.m_Damage >= 12) m_FlightSmoke = ctx.game ? u32(ctx.game->RandInt(4, 12)) : 8;
      else if (m_Record.m_Damage >= 7) m_FlightSmoke = ctx.game ? u32(ctx.game->RandInt(8, 16)) : 12;
      else m_FlightSmoke = kSmokeOff;
    } else {
      --m_FlightSmoke;
    }
  }
  return 0;
}

// Leads to kWander rather than back to the chase, so the craft first flies off somewhere else.
void CatBomberNode::Recover() {
  SetState(kWander);
  m_StateTimer = 0;
  m_Recovering = 1;
}

bool CatBomberNode::TargetAlive() const {
  GameNode* game = m_Link.Context().game;
  LivePlayerNode* player = m_Target == kNoId || !game ? nullptr : AsPlayer(game->FindObjectById(m_Target));
  return player && player->CanBeHit();
}

// Picks the player whose attack point is nearest, not the nearest player. If no path to it is
// found, the state stays kChoose and the next frame tries again.
bool CatBomberNode::Choose() {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.game || !ctx.map) return false;
  const f32 rowLimit = f32(ctx.map->GetHeight()) * 0.75f;
  f32 best = 1000000.0f;
  i32 goalColumn = 0, goalRow = 0;
  u32 target = kNoId;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit()) continue;
    f32 px, py;
    player->GetPosition(&px, &py);
    // The attack point is 3 columns to the side the craft is already on, so it need not cross over
    // the player.
    const f32 gx = m_X <= px ? px - 3.0f : px + 3.0f;
    // Keeps the craft out of the lowest quarter of the map: at height 40 the limit is 30, so a
    // player at row 36 gives goal row 28, not 34.
    const f32 gy = std::min(py, rowLimit) - 2.0f;
    const f32 d = (gx - m_X) * (gx - m_X) + (gy - m_Y) * (gy - m_Y);
    if (d < best) {
      best = d;
      target = player->NetId();
      goalColumn = i32(gx);
      goalRow = i32(gy);
    }
  }
  m_Target = target;
  if (target == kNoId || goalColumn == 0 || goalRow == 0) {
    SetState(kWander);
    return false;
  }
  m_Wandering = 0;
  if (StartPath(goalColumn, goalRow)) SetState(kFly);
  return true;
}

void CatBomberNode::Wander() {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.game || !ctx.map) return;
  const i32 column = i32(m_X), row = i32(m_Y);
  // The window is 15 columns to either side, cut at 5 from the map's edges: in column 10 of a map
  // 60 wide it runs from 5 to 25. Rows reach up to the top but only 8 below the craft.
  i32 lo = 5, hi = i32(ctx.map->GetWidth()) - 5;
  lo = std::max(lo, column - 15);
  hi = std::min(hi, column + 15);
  const i32 c = ctx.game->RandInt(lo, hi);
  const i32 r = ctx.game->RandInt(2, std::min(i32(ctx.map->GetHeight()) - 2, row + 8));
  // A cell that cannot be reached leaves the state at kWander, and the next frame draws another.
  if (StartPath(c, r)) {
    SetState(kFly);
    m_Wandering = 1;
  }
}

bool CatBomberNode::StartPath(i32 column, i32 row) {
  MapNode* map = m_Link.Context().map;
  if (!map) return false;
  // The goal must lie inside the border.
  if (column < 1 || row < 1 || u32(column) + 1 >= map->GetWidth() || u32(row) + 1 >= map->GetHeight()) return false;
  const u32 n = map->FindFlyPath(i32(m_X), i32(m_Y), kPathCapacity, m_Path, column, row);
  // A length equal to the capacity is refused as well. Of a good path only the first kPathKept
  // nodes are flown; at the last of them FollowPath returns to kChoose.
  if (n < 1 || n >= kPathCapacity) return false;
  m_NodeCount = std::min(n, kPathKept);
  m_CurrentNode = 0;
  m_FramesOnNode = 0;
  return true;
}

void CatBomberNode::FollowPath(f32 dt) {
  ++m_FramesOnNode;
  const i32 column = i32(m_X), row = i32(m_Y);
  // Starts at the current node, so a craft that drifts onto a later cell skips the nodes between.
  // At the last node it must return, because m_CurrentNode then equals m_NodeCount and no longer
  // names a node.
  for (u32 i = m_CurrentNode; i < m_NodeCount; ++i) {
    if (m_Path[i].column == column && m_Path[i].row == row) {
      m_CurrentNode = i + 1;
      m_FramesOnNode = 0;
      if (i + 1 >= m_NodeCount) {
        SetState(kChoose);
        return;
      }
    }
  }
  const PathNode& node = m_Path[m_CurrentNode];
  // There is no dead band: each axis always accelerates toward its aim point, so the craft
  // overshoots and sways around it instead of stopping.
  const bool up = m_Y > f32(node.row) + 0.25f;
  const bool left = m_X > f32(node.column) + 0.35f;
  m_VY = std::clamp(m_VY + (up ? -m_Acceleration : m_Acceleration), -m_TopSpeed, m_TopSpeed);
  m_VX = std::clamp(m_VX + (left ? -m_Acceleration : m_Acceleration), -m_TopSpeed, m_TopSpeed);
  // Speeds are in cells per frame at 60 frames a second, and k rescales the step for other rates.
  // The acceleration above is not rescaled; undamaged, the craft needs 65 frames from rest to top
  // speed.
  const f32 k = dt * 60.0f;
  // Other objects block the craft only in a chase; a wandering one is stopped by the map alone.
  MoveVertical(m_VY * k, kFlyVerticalFlags, !m_Wandering);
  if (m_VX != 0) MoveHorizontal(m_VX * k, kFlyHorizontalFlags, !m_Wandering);
  // After 140 frames without reaching the next node the path is given up.
  if (m_FramesOnNode > 140) SetState(kChoose);
}

void CatBomberNode::MoveVertical(f32 dy, u32 flags, bool objects) {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || dy == 0) return;
  const bool down = dy > 0;
  const f32 from = down ? m_Y + kHalfHeight : m_Y - kHalfHeight;
  f32 to = from + dy;
  ctx.map->SweepVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, from, &to, down, this, flags, -1);
  // The object sweep gets the end point the map sweep has already shortened, so the nearer
  // obstacle decides. It is skipped when the map leaves no room at all.
  if (objects && to != from && ctx.game)
    ctx.game->SweepObjectsVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, from, &to, down, this, kObjectMask);
  const f32 y = down ? to - kHalfHeight : to + kHalfHeight;
  // The craft moves only in the asked direction; a sweep result that would push it back is
  // dropped.
  if (down ? y > m_Y : y < m_Y) m_Y = y;
}

bool CatBomberNode::MoveHorizontal(f32 dx, u32 flags, bool objects) {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || dx == 0) return false;
  const bool right = dx > 0;
  const f32 from = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 to = from + dx;
  const bool hit = ctx.map->SweepHorizontal(m_Y - kRowHalfHeight, m_Y + kRowHalfHeight, from, &to, right, this, flags, -1);
  if (objects && to != from && ctx.game)
    ctx.game->SweepObjectsHorizontal(m_Y - kRowHalfHeight, m_Y + kRowHalfHeight, from, &to, right, this, kObjectMask);
  m_X = right ? to - kHalfWidth : to + kHalfWidth;
  // Tells of map hits only; being stopped by an object does not count.
  return hit;
}

// Falls 0.1 cells a frame while drifting 0.03 away from the attacker: side 0 is a player facing
// right, so the craft goes right. Update ends the fall after two seconds if no ground is met.
void CatBomberNode::KnockStep(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map) return;
  m_VX = m_KnockSide == 0 ? 0.03f : -0.03f;
  m_VY = 0.1f;
  const f32 k = dt * 60.0f;
  const f32 from = m_Y + kHalfHeight;
  f32 to = from + 0.1f * k;
  const bool landed =
      ctx.map->SweepVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, from, &to, true, this, kKnockVerticalFlags, -1) != 0;
  // Objects can hold the craft up but do not count as landing, so only the map's ground stuns it.
  if (!landed && to != from && ctx.game)
    ctx.game->SweepObjectsVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, from, &to, true, this, kObjectMask);
  m_Y = std::max(m_Y, to - kHalfHeight);
  if (landed) {
    // The stun is timed from the landing, not from the knock.
    m_StateTimer = 0;
    SetState(kStunned);
    if (m_Piece) m_Piece->ShowCatFaceAt1();
    return;
  }
  MoveHorizontal(m_VX * k, kKnockHorizontalFlags, true);
}

void CatBomberNode::WatchPlayers() {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit()) continue;
    f32 px, py;
    player->GetPosition(&px, &py);
    const f32 dy = py - m_Y;
    // Players less than 2.2 cells below are too close to bomb, those 7 or more too far.
    if (!(dy > 2.2f && dy < 7.0f)) continue;
    const f32 a = std::atan2(dy, px - m_X);
    // The angle must lie between 45 and 56.25 degrees below the horizontal. A player 4 cells below
    // and 3 to the right gives 0.927 and fits. At a speed of 0.08 or more to the right this hatch
    // stays shut; the left one mirrors both rules.
    if (a >= kPi / 4 && a <= 0.98175f && m_VX < 0.08f && !IsHatchOpen(true)) {
      m_Record.m_Flags |= kRightHatch;
      if (m_Piece) m_Piece->ShowRightStates();
      PlaySound(ctx, m_X, m_Y, kSoundHatch);
    }
    if (a >= 2.159845f && a <= 3 * kPi / 4 && m_VX > -0.08f && !IsHatchOpen(false)) {
      m_Record.m_Flags |= kLeftHatch;
      if (m_Piece) m_Piece->ShowLeftStates();
      PlaySound(ctx, m_X, m_Y, kSoundHatch);
    }
  }
}

void CatBomberNode::DropBomb(bool right) {
  GameNode* game = m_Link.Context().game;
  if (game) {
    GameNode::ThrowArgs a;
    a.throwerId = m_Record.m_Head.m_NetId;
    // The bomb starts 0.9 from the centre, outside the body's half width of 0.65.
    a.x = right ? m_X + 0.9f : m_X - 0.9f;
    a.y = m_Y + 0.6f;
    a.facingRight = right;
    a.dropped = true;
    game->SpawnThrownObject(kForceballNodeType, a);
  }
  m_DropCooldown = m_ReloadInterval;
}

void CatBomberNode::SmokePuff() {
  GameNode* game = m_Link.Context().game;
  if (!game) return;
  // Smoke appears at or below the centre, up to half a cell down and to either side.
  const f32 ry = game->RandFloat01() * 0.5f;
  f32 rx = game->RandFloat01() * 0.5f;
  if (game->RandBool()) rx = -rx;
  MakeSmoke(m_Link.Context(), m_X + rx, m_Y + ry);
}

void CatBomberNode::AddDamage(u32 n) {
  // The cooldown lets one blow that sends several events count once. At full damage further hits
  // are refused, so the explosion starts only once.
  if (!m_Link.IsOwner() || m_Record.m_Damage >= kMaxDamage || m_HitCooldown != 0) return;
  u32 damage = m_Record.m_Damage + n;
  if (damage >= kMaxDamage) {
    damage = kMaxDamage;
    SetState(kExploding);
    if (m_Piece) m_Piece->SetMainFrameTo2();
  }
  m_Record.m_Damage = u8(damage);
  m_HitCooldown = kHitCooldown;
  // Must follow the store above, since it reads the new damage from the record.
  ApplyDamageLevel();
  MarkChanged();
}

// ---- events and records ----

bool CatBomberNode::IsHitBy(GameObjNode* attacker, u32* side) const {
  // A blow counts only if the player faces the craft, with 0.2 cells of overlap allowed: facing
  // right, he may stand up to 0.2 past its centre. The side is written only when the answer is
  // true.
  LivePlayerNode* player = AsPlayer(attacker);
  if (!player) return false;
  f32 px, py;
  player->GetPosition(&px, &py);
  if (player->IsFacingRight()) {
    if (!(px < m_X + 0.2f)) return false;
    *side = 0;
  } else {
    if (!(px > m_X - 0.2f)) return false;
    *side = 1;
  }
  return true;
}

int CatBomberNode::OnEvent(int id, u64 param) {
  const u32 state = GetState();
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (id == EV_40) {
    if (state >= kExploding) return 1;
    // Breaks off a chase only; a wandering flight carries on.
    if (m_Link.IsOwner() && state == kFly && !m_Wandering) SetState(kWander);
    return 0;
  }
  if (!IsKnockEvent(id)) return 1;
  if (state >= kExploding) return 1;
  // A copy accepts the event without judging it; the owner alone decides about knocks and damage.
  if (!m_Link.IsOwner()) return 0;
  GameObjNode* attacker = EventObject<GameObjNode>(param);
  u32 side = 0;
  if (state <= kKnocked) {
    if (m_Recovering || !IsHitBy(attacker, &side)) return 1;
    m_KnockSide = side;
    m_StateTimer = 0;
    SetState(kKnocked);
    // The damage is noted before the knock's own point is added. AddDamage must also come after
    // SetState(kKnocked): a fatal point sets kExploding, which the knock would otherwise
    // overwrite.
    m_DamageAtKnock = m_Record.m_Damage;
    AddDamage(1);
    m_Wandering = 0;
    MarkChanged();
    return 0;
  }
  // Stunned on the ground.
  if (id == EV_MELEE_4) {
    // While stunned the craft is not knocked again. This event still needs a player facing the
    // craft; the other knock events count from either side.
    if (IsHitBy(attacker, &side)) AddDamage(1);
  } else if (!m_Recovering) {
    AddDamage(1);
  }
  return 0;
}

void CatBomberNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Link.IsOwner()) return;
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  CatBomberRecord r;
  std::memcpy(&r, data, sizeof r);
  if (r.m_Damage > kMaxDamage) r.m_Damage = kMaxDamage;
  const u32 oldState = GetState(), state = r.m_Flags & kStateMask;
  const ObjectContext& ctx = m_Link.Context();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // Acts on state changes only, because records repeat: otherwise each one would restart the
  // explosion look or the removal countdown.
  if (state != oldState) {
    if (state <= kKnocked) {
      if (oldState == kStunned && m_Piece) m_Piece->ShowCatFaceAt0();
    } else if (state == kStunned) {
      if (m_Piece) m_Piece->ShowCatFaceAt1();
    } else if (state == kExploding) {
      if (m_Piece) m_Piece->SetMainFrameTo2();
    } else if (state == kExploded) {
      m_RemovalCountdown = kRemovalFrames;
    }
  }
  // Compared with the old record, so the animation and sound start once per opening, however many
  // records carry the flag.
  if ((r.m_Flags & kLeftHatch) && !IsHatchOpen(false)) {
    if (m_Piece) m_Piece->ShowLeftStates();
    PlaySound(ctx, m_X, m_Y, kSoundHatch);
  } else if ((r.m_Flags & kRightHatch) && !IsHatchOpen(true)) {
    if (m_Piece) m_Piece->ShowRightStates();
    PlaySound(ctx, m_X, m_Y, kSoundHatch);
  }
  // Taken before the old record is overwritten, while ApplyDamageLevel waits until after, because
  // it reads m_Record.
  const bool damageChanged = r.m_Damage != m_Record.m_Damage;
  m_Record = r;
  if (damageChanged) ApplyDamageLevel();
}

int CatBomberNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  const ObjectContext& ctx = m_Link.Context();
  if (GetState() == kExploded || !m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 sx = ctx.map->MapToWorldX(m_X), sy = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(sx, sy, 0.7f, 0.7f)) return 0;
  m_Piece->DrawAt(sx, sy, ctx.camera, false, kDepth, 0xFFFFFFFFu, 0, 0);
  return 0;
}

u32 CatBomberNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Link.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHalfHeight, m_Y + kHalfHeight, mapUnits, x0,
             x1, y0, y1);
  // From the explosion on, category 0 takes the craft out of play, though the box is still filled
  // in. GetCollisionCircle keeps the same rule, and the two must agree.
  return GetState() >= kExploding ? 0 : kCategory;
}

u32 CatBomberNode::GetCollisionCircle(f32* r, f32* x, f32* y) const {
  *r = kRadius;
  *x = m_X;
  *y = m_Y;
  return GetState() >= kExploding ? 0 : kCategory;
}
