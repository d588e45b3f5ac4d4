/*
 * Runs the robot's modes on the owner and mirrors them on copies. In an owner's Update, Walk goes
 * first because it moves the robot and raises the turn requests that the mode switch then reads.
 * Mode, facing and launch mark share the byte m_Record.m_State; a copy's ProcessMsg compares the
 * incoming byte with the stored one to start animations and sounds. Hits come in through OnEvent
 * and ApplyBlast and add to m_HitCount, and Stun decides whether they take effect yet. While
 * g_GameFrozen is set, Update still handles sending and the map entry.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"

#include <cmath>
#include <cstring>

#include "Core/Memory.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/MissilePieces.h"

using mechanism::PackCoord;
using mechanism::UnpackCoord;

namespace {
constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr f32 kHalfWidth = 0.3f, kHeight = 1.75f;
constexpr u32 kFallMask = 109, kWalkMask = 81, kBodyMask = 3;
constexpr f32 kBlastReach2 = 4.0f;
MissileRobotPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateMissileRobotPiece() : nullptr; }

// These ranges depend on the order of the EV_ ids: an id added inside one of them becomes a weapon
// hit. Such hits can only turn the robot; they give no hit points.
bool IsWeaponHit(int id) {
  return (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}
}  // namespace

MissileRobotNode::MissileRobotNode(const ObjectContext& context, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kMissileRobotNodeType)) return;
  m_X = x + 0.5f;
  // m_Y is the feet, as GetBounds spans m_Y - 1.75 to m_Y. A robot made at y = 6 starts at 6.98,
  // and the fall in Walk settles it.
  m_Y = y + 0.98f;
  SetFacing(context.game->RandBool() != 0);
  m_Record.m_X = PackCoord(m_X);
  m_Record.m_Y = PackCoord(m_Y);
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->ShowEyeStates();
  m_Net.Register(this, kPriority, kPriority);
}

MissileRobotNode::MissileRobotNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kMissileRobotNodeType, record, size)) return;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Piece = MakePiece();
  if (m_Piece) {
    switch (GetMode()) {
      case kWarning: m_Piece->ShowWarningLoop(); break;
      case kFiring: m_Piece->StartRoboFire(); break;
      case kStunned: m_Piece->ShowStunned(); break;
      default: m_Piece->ShowEyeStates(); break;
    }
  }
  m_Net.Register(this, kPriority, kPriority);
}

MissileRobotNode::~MissileRobotNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Piece;
}

void MissileRobotNode::SetFacing(bool right) {
  m_Record.m_State = u8(right ? (m_Record.m_State | kFacingRight) : (m_Record.m_State & ~kFacingRight));
}

// Replaces only the low four bits: 0x32 (firing, facing right, launched) set to kPatrol becomes
// 0x30, so the launch mark has to be cleared separately.
void MissileRobotNode::SetMode(u32 mode) { m_Record.m_State = u8((m_Record.m_State & ~kModeMask) | (mode & kModeMask)); }

// Refuses while firing or already stunned, or below two hit points. The count is left standing, so
// hits taken during firing are kept until Update calls this again at the end of the shot.
void MissileRobotNode::Stun() {
  const u32 mode = GetMode();
  if ((mode != kPatrol && mode != kWarning) || m_HitCount < 2) return;
  SetMode(kStunned);
  if (m_Piece) m_Piece->ShowStunned();
  projectile::PlaySound(m_Net.Context(), m_X, m_Y, kSoundPowerDown);
  m_PowerUpPending = true;
}

int MissileRobotNode::Update(f32 dt) {
  m_Drawn = false;
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (m_Net.IsOwner()) {
    if (!g_GameFrozen) {
      if (m_Piece) m_Piece->Update(dt);
      Walk(k);
      switch (GetMode()) {
        case kPatrol:
          m_PatrolTimer += k;
          // Short-circuiting matters here: no scan or turn happens until the timer passes 30, and
          // a scan that finds a player wins over a turn. Each turn restarts the timer, so a robot
          // between two close walls cannot flip every frame.
          if (m_PatrolTimer > kPatrolFrames && !Scan(k)) {
            if (m_TurnLeft || m_HitBehindLeft) {
              SetFacing(false);
              m_PatrolTimer = m_ScanTimer = 0;
            } else if (m_TurnRight || m_HitBehindRight) {
              SetFacing(true);
              m_PatrolTimer = m_ScanTimer = 0;
            }
          }
          break;
        case kWarning:
          m_ScanTimer += k;
          if (m_ScanTimer > kWarningFrames) {
            SetMode(kFiring);
            if (m_Piece) m_Piece->StartRoboFire();
          }
          break;
        case kFiring:
          // kLaunched allows one missile per firing, even if the cue frame lasts several updates.
          // Without a piece the missile leaves on the first firing update and the mode ends on the
          // next.
          if (!(m_Record.m_State & kLaunched) && (!m_Piece || m_Piece->IsRoboFireCueFrame())) {
            const bool right = IsFacingRight();
            PushMemTag(MemTag::BulletNode);
            auto* missile = new MissileNode(ctx, right ? m_X + 0.6f : m_X - 0.6f, m_Y - 0.8f, !right);
            PopMemTag();
            if (missile && !missile->IsRegistered()) delete missile;
            m_Record.m_State |= kLaunched;
            projectile::PlaySound(ctx, m_X, m_Y, kSoundFire);
          } else if (!m_Piece || m_Piece->IsRoboFireDone()) {
            m_Record.m_State &= u8(~kLaunched);
            // Starting at 1 instead of 0 holds back the next search: at k = 1 the timer needs 19
            // more calls to reach 20 and wrap, and the call after that looks again.
            m_ScanTimer = 1.0f;
            // Hits taken while firing stun it now.
            SetMode(kPatrol);
            // Works only because the mode is already patrol; Stun would refuse it as firing.
            if (m_HitCount >= 2) Stun();
            else if (m_Piece) m_Piece->ShowEyeStates();
          }
          break;
        default:
          if (!m_Piece || m_Piece->IsStunnedDone()) {
            SetMode(kPatrol);
            if (m_Piece) m_Piece->ShowEyeStates();
            // Points added during the stun are dropped here too, so the next stun needs two new
            // ones.
            m_HitCount = 0;
            m_PowerUpPending = false;
          } else if (m_PowerUpPending && m_Piece->IsStunnedCueFrame()) {
            projectile::PlaySound(ctx, m_X, m_Y, kSoundPowerUp);
            m_PowerUpPending = false;
          }
          break;
      }
      // Requests from weapon hits last one update. One that comes before the patrol timer has run
      // out is forgotten, not saved up.
      m_HitBehindLeft = m_HitBehindRight = false;
      MarkChanged();
    }
    if (ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Net.Send();
    }
  } else if (!g_GameFrozen) {
    if (m_Piece) m_Piece->Update(dt);
    if (GetMode() == kStunned && m_PowerUpPending && (!m_Piece || m_Piece->IsStunnedCueFrame())) {
      projectile::PlaySound(ctx, m_X, m_Y, kSoundPowerUp);
      m_PowerUpPending = false;
    }
  }
  if (ctx.map) m_Entry.Put(ctx.map, this, i32(m_X), i32(m_Y), ctx.map->GetDepthAt(m_X, m_Y));
  return 0;
}

void MissileRobotNode::Walk(f32 k) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  // m_SlowGround is cleared here and read below for the step, so only an EV_TILE_13_Y that arrives
  // during this call slows the robot.
  m_TurnLeft = m_TurnRight = m_OnGround = m_SlowGround = false;
  if (!map || !game) return;

  // The fall: a fixed step each frame.
  f32 target = m_Y + kFall;
  bool stopped = map->SweepVertical(m_X - kHalfWidth, m_X + kHalfWidth, m_Y, &target, 1, this, kFallMask, -1) != 0;
  if (target != m_Y) {
    // The sweep stands left of the || so that it runs even when the map has already stopped the
    // fall; it may shorten target further. The horizontal sweep below is written the same way.
    stopped = game->SweepObjectsVertical(m_X - kHalfWidth, m_X + kHalfWidth, m_Y, &target, true, this, kBodyMask) ||
              stopped;
  }
  m_OnGround = stopped;
  m_Y = target;

  const u32 mode = GetMode();
  // LedgeAhead comes last because it can raise a turn request, which must not happen in the air or
  // in a mode that stands still.
  if ((mode != kPatrol && mode != kWarning) || !m_OnGround || !LedgeAhead()) return;
  const f32 step = (m_SlowGround ? kSlowWalk : kWalk) * k;
  const bool right = IsFacingRight();
  const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 to = right ? front + step : front - step;
  bool blocked = map->SweepHorizontal(m_Y - 1.73f, m_Y - 0.02f, front, &to, right, this, kWalkMask, -1) != 0;
  if (to != front) blocked = game->SweepObjectsHorizontal(m_Y - 1.73f, m_Y - 0.02f, front, &to, right, this, kBodyMask) || blocked;
  m_X = right ? to - kHalfWidth : to + kHalfWidth;
  if (blocked) {
    if (right) m_TurnLeft = true;
    else m_TurnRight = true;
  }
}

bool MissileRobotNode::LedgeAhead() {
  const f32 f = std::floor(m_X), frac = m_X - f;
  const i32 row = i32(m_Y + 0.4f);
  const bool right = IsFacingRight();
  // The ground matters only once the front edge reaches the next column: facing right at x = 4.7
  // the edge is at 4.7 + 0.3 = 5.0. At 4.6 the robot walks on unchecked; at 4.75 with m_Y = 6.98
  // it needs a solid block at column 5, row 7.
  if ((right && frac < 0.7f) || (!right && frac > 0.3f)) return true;
  const MapNode* map = m_Net.Context().map;
  const u8 block = map ? map->GetBlock(i32(f) + (right ? 1 : -1), row) : 0;
  if (mechanism::IsSolidBlockId(block)) return true;
  if (right) m_TurnLeft = true;
  else m_TurnRight = true;
  return false;
}

bool MissileRobotNode::Scan(f32 k) {
  const ObjectContext& ctx = m_Net.Context();
  // Looks only when the timer stands at zero, which at k = 1 is every 20th call, to limit the path
  // searches.
  if (m_ScanTimer <= 0 && ctx.map) {
    const i32 column = i32(m_X), row = i32(m_Y - 0.8f);
    if (ctx.map->IsPassable(column + (IsFacingRight() ? 1 : -1), row, false)) {
      u32 cursor = 0;
      LivePlayerNode* player = nullptr;
      while (mechanism::NextHittablePlayer(ctx, &cursor, &player)) {
        f32 px = 0, py = 0;
        player->GetPosition(&px, &py);
        // The first player in cursor order with a clear path is enough; distance is not compared,
        // and this loop does not ask which side the player is on.
        if (!ctx.map->IsPathClear(column, row, i32(px), i32(py - 0.5f), 8)) continue;
        SetMode(kWarning);
        if (m_Piece) m_Piece->ShowWarningLoop();
        m_ScanTimer = 0;
        return true;
      }
    }
  }
  m_ScanTimer += k;
  if (m_ScanTimer >= kScanEvery) m_ScanTimer = 0;
  return false;
}

void MissileRobotNode::ApplyBlast(f32 x, f32 y) {
  if (!m_Net.IsOwner()) return;
  const f32 dx = x - m_X, dy = y - (m_Y - 0.5f);
  // A blast 1.5 across and 1 up from the point half a cell above the feet gives 3.25 and counts;
  // 1.5 by 1.5 gives 4.5 and does not.
  if (!(dx * dx + dy * dy < kBlastReach2)) return;
  m_HitCount += 2;
  Stun();
}

int MissileRobotNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (id == EV_MISSILE_HIT || (id >= EV_MELEE_1 && id <= EV_MELEE_4)) {
    projectile::PlaySound(ctx, m_X, m_Y, kSoundSmacked);
    if (m_Net.IsOwner()) {
      // The points do not wear off with time: two melee hits stun however far apart they come.
      // Copies only play the sound and learn of the stun from the record.
      m_HitCount += id == EV_MISSILE_HIT ? 2 : 1;
      Stun();
    }
    return 0;
  }
  if (id == EV_HIT_ACID) {
    if (m_Net.IsOwner()) {
      m_HitCount += 2;
      Stun();
    }
    return 0;
  }
  if (IsWeaponHit(id)) {
    if (m_Net.IsOwner() && GetMode() == kPatrol) {
      if ((param & projectile::kSideRight) && IsFacingRight()) m_HitBehindLeft = true;
      if ((param & projectile::kSideLeft) && !IsFacingRight()) m_HitBehindRight = true;
    }
    return 0;
  }
  if (id == EV_GOAL) return 1;
  if (id == EV_TILE_13_Y) m_SlowGround = true;
  return 0;
}

void MissileRobotNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  MissileRobotRecord r;
  std::memcpy(&r, data, sizeof r);
  const ObjectContext& ctx = m_Net.Context();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // m_Record must still hold the previous state here and in the mode test below, so it is
  // overwritten last. The sound plays only when the launch bit goes from clear to set, not for
  // each record that carries it.
  if ((r.m_State & kLaunched) && !(m_Record.m_State & kLaunched)) projectile::PlaySound(ctx, m_X, m_Y, kSoundFire);
  const u32 mode = r.m_State & kModeMask;
  if (mode != GetMode()) {
    switch (mode) {
      case kPatrol:
        if (m_Piece) m_Piece->ShowEyeStates();
        break;
      case kWarning:
        if (m_Piece) m_Piece->ShowWarningLoop();
        break;
      case kFiring:
        if (m_Piece) m_Piece->StartRoboFire();
        break;
      case kStunned:
        if (m_Piece) m_Piece->ShowStunned();
        projectile::PlaySound(ctx, m_X, m_Y, kSoundPowerDown);
        m_PowerUpPending = true;
        break;
      default: break;
    }
  }
  m_Record = r;
}

int MissileRobotNode::Render(int pass, f32 value) {
  // Passes 2 and 3 both reach this, and m_Drawn, cleared by Update, lets only the first of them
  // draw.
  if ((pass != 2 && pass != 3) || m_Drawn) return 1;
  m_Drawn = true;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 x = ctx.map->MapToWorldX(m_X), y = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(x, y, 1.0f, 1.0f)) return 0;
  m_Piece->DrawAt(x, y, ctx.camera, !IsFacingRight(), value - 12000.0f, ctx.map->GetTintValue(), 0, 0);
  return 0;
}

u32 MissileRobotNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0,
                         y1);
  return 1;
}
