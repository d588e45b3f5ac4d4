/*
 * Simulates the ball of a goal-scoring mode and keeps one in play. On the owning peer, Update
 * makes the ball follow its carrier, runs Physics while it is loose, or counts down to deletion
 * once it is gone. Events from players, tiles and other objects change its speed, carrier or
 * flags, and the record carries position, carrier and flags to the copies, which work out effects
 * from flag changes. Passes and shots share one launch solver, and SimulateShot replays the flight
 * against the map without a ball. The spawner makes a new ball whenever no ball is registered.
 */
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"

#include <cmath>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Modes/ModeScoring.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Objects/BallPieces.h"

// Shared by the whole program and not kept per ball; the code here resets it to 0 when a ball is
// made, touches something, is picked up or is knocked.
u8 g_BallUnreachable = 0;

namespace {

constexpr f32 kTwoPi = 6.2831853f;
// The position is the bottom middle of the ball, so its box reaches 0.2 to each side and 0.6 up.
constexpr f32 kHalfWidth = 0.2f, kHeight = 0.6f;
constexpr u32 kMapMask = 101, kObjectMask = 11;
constexpr f32 kGravity = 0.0034f, kGravityBelow = 0.25f;
constexpr f32 kMaxVX = 0.15f, kMaxVY = 0.22f;
constexpr f32 kDepth = -730000.0f;
constexpr f32 kMarkerScale = 0.78f;
constexpr i32 kSoundDispense = 133, kSoundPickup = 68, kSoundPop = 153, kSoundBasket = 112;
constexpr projectile::TeleportExits kExits{-0.01f, 0.75f, 0.25f};

// Picks the node types that are told of a hit through EV_HIT_BALL. Objects of other types still
// stop the ball in the sweeps but get no event.
bool IsStruckType(u32 type) {
  return (type >= 3 && type <= 6) || (type >= 14 && type <= 19) || (type >= 22 && type <= 24) || type == 38 ||
         type == 42;
}

// Only these two blocks allow the dunk in Throw; shots can also aim at 190 and 191.
bool IsGoal(u8 block) { return block == 188 || block == 189; }

// A speed past the limit is pulled halfway back toward it.
f32 PullBack(f32 v, f32 limit) {
  // Unlike Clamp, the result may stay beyond the limit: 0.16 against a limit of 0.12 gives 0.14.
  if (v > limit) return v - (v - limit) * 0.5f;
  if (v < -limit) return v + (-limit - v) * 0.5f;
  return v;
}
f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

void PlayerPosition(LivePlayerNode* player, f32* x, f32* y) { player->GetPosition(x, y); }

}  // namespace

// ---- construction ----

GameBallNode::GameBallNode(const ObjectContext& context, f32 x, f32 y) : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kGameBallNodeType)) return;
  GameBallStateMsg& r = m_Net.Rec();
  r.m_X = projectile::PackCoord(x);
  r.m_Y = projectile::PackCoord(y);
  GameNode* game = context.game;
  m_VX = game->RandFloat(-0.08f, 0.08f);
  m_VY = 0.07f;
  // For 10 steps of a sixtieth of a second the map sweeps are skipped, so blocks around the
  // starting point cannot hold the ball. Objects are still hit, and such a hit ends this time
  // early.
  m_NoClipTime = 10;
  m_Spin = game->RandFloat(0, kTwoPi);
  if (g_AssetFactory) {
    m_Piece = g_AssetFactory->CreateGameBallPiece();
    m_Arrow = g_AssetFactory->CreatePlayerIndicatorPiece();
    m_PassPiece = g_AssetFactory->CreateButtonPiece();
  }
  // On failure the ball stays unregistered and silent; the spawner checks for this and deletes it.
  if (!m_Net.Register(this, 6, 1)) return;
  g_BallUnreachable = 0;
  PlaySfxIfEnabled(kSoundDispense);
}

GameBallNode::GameBallNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kGameBallNodeType, record, size)) return;
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  if (g_AssetFactory) {
    m_Piece = g_AssetFactory->CreateGameBallPiece();
    m_Arrow = g_AssetFactory->CreatePlayerIndicatorPiece();
    m_PassPiece = g_AssetFactory->CreateButtonPiece();
  }
  if (!m_Net.Register(this, 6, 1)) return;
  PlaySfxIfEnabled(kSoundDispense);
}

GameBallNode::~GameBallNode() {
  m_Net.Release(this);
  delete m_Piece;
  delete m_Arrow;
  delete m_PassPiece;
}

u32 GameBallNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1,
                         y0, y1);
  // A carried or gone ball reports class 0, so that it does not act as a solid body.
  return Has(kCarried | kGone) ? 0u : 1u;
}

ButtonPiece* GameBallNode::GetPassIndicator(u32 team) const {
  // The flag bits hold team + 1, so that 0 can mean no pass: team 0 is stored as 1 and team 1 as
  // 2.
  return ((Flags() & kPassingMask) >> 6) == team + 1 ? m_PassPiece : nullptr;
}

// ---- the step ----

int GameBallNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const ObjectContext& ctx = m_Net.Context();
  // Converts seconds to steps of a sixtieth of a second. m_PassTime, m_Life, m_RestTime and
  // m_NoClipTime count such steps, while m_CatchDelay counts seconds.
  const f32 k = dt * 60.0f;
  if (m_PassPiece) m_PassPiece->Update(dt);
  if (m_Net.IsOwner()) {
    if (m_PassTime != 0) {
      m_PassTime -= k;
      if (m_PassTime <= 0) {
        m_PassTime = 0;
        Clear(kPassingMask);
      }
    }
    if (m_CatchDelay > 0) m_CatchDelay -= dt;
    if (Has(kCarried)) {
      MarkChanged();
      LivePlayerNode* carrier = projectile::FindPlayer(ctx, Carrier());
      if (carrier) {
        PlayerPosition(carrier, &m_X, &m_Y);
      } else {
        // The carrier has gone (left the game or was deleted): nobody could throw the ball again
        // and nobody could pick it up, so it is set free where it was last held.
        m_Net.Rec().m_Carrier = kNoCarrier;
        Clear(kCarried);
        m_CatchDelay = kCatchDelay;
      }
    } else if (Has(kGone)) {
      // On the owner, life runs down only once the ball is gone, which leaves time for the shrink
      // or score animation before the deletion.
      m_Life -= k;
      if (m_Life <= 0) {
        delete this;
        // Nothing of the ball may be touched after the delete, so Update has to leave at once.
        return 0;
      }
    } else {
      MarkChanged();
      Physics(dt);
      // A ball that has lain almost still for too long is taken out of play, which lets the
      // spawner make a new one after the deletion.
      if (m_RestTime > kRestLimit) {
        Set(kGone);
        if (m_Piece) m_Piece->ShowShrink();
        projectile::PlaySound(ctx, m_X, m_Y, kSoundPop);
      }
    }
    // The owner stops sending for its last 30 steps. Copies refill their life from each record, so
    // without records they run out and delete themselves.
    if (m_Life > 30) {
      GameBallStateMsg& r = m_Net.Rec();
      r.m_X = projectile::PackCoord(m_X);
      r.m_Y = projectile::PackCoord(m_Y);
      // The teleport flag is dropped only after a send, so that a record carries it to the copies
      // before it disappears.
      if (m_Net.SendIfDue(this, 2)) Clear(kTeleported);
    }
  } else {
    m_Life -= k;
    if (m_Life <= 0) {
      delete this;
      return 0;
    }
  }
  if (!Has(kCarried)) {
    m_Spin += m_VX * 2.1f;
    m_Spin = std::fmod(m_Spin, kTwoPi);
    // fmod keeps the sign, so a ball rolling left can give a negative angle: -0.3 becomes about
    // 5.98.
    if (m_Spin < 0) m_Spin += kTwoPi;
    if (m_Piece) m_Piece->SetRotation(m_Spin);
    if (m_Piece) m_Piece->Update(dt);
  }
  return 0;
}

// Moves the loose ball by one step: first across, then down or up from the new x, with gravity
// added last for the next step. Each axis sweeps the map first and then the objects over the
// distance that is left.
void GameBallNode::Physics(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  const f32 oldX = m_X, oldY = m_Y;
  // Both marks are cleared before the sweeps and read after them, so they hold only what OnEvent
  // noted during this step.
  m_TeleportCell = -1;
  m_LavaBounce = 0;
  if (m_NoClipTime > 0) m_NoClipTime -= k;
  m_VX = Clamp(m_VX, -kMaxVX, kMaxVX);
  m_VY = Clamp(m_VY, -kMaxVY, kMaxVY);
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, 4, &ax, &ay, 0.7f);

  // Across.
  m_VX *= 0.9985f;
  const f32 u = m_VX + ax;
  // Speeds this small are set to zero, so the ball comes to a full stop instead of creeping.
  if (u >= -0.0005f && u <= 0.0005f) {
    m_VX = 0;
  } else {
    const bool right = u > 0;
    const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    f32 target = front + u * k;
    bool hit = false;
    if (!(m_NoClipTime > 0))
      hit = map->SweepHorizontal(m_Y - 0.55f, m_Y - 0.05f, front, &target, right, this, kMapMask, -1) != 0;
    // If the map leaves no room to move, no object can be reached on this axis and the sweep is
    // skipped.
    if (target != front) {
      if (GameObjNode* struck =
              game->SweepObjectsHorizontal(m_Y - 0.55f, m_Y - 0.05f, front, &target, right, this, kObjectMask)) {
        hit = true;
        m_NoClipTime = 0;
        // The bits give the ball's own direction of travel: 8 right, 4 left, 2 down, 1 up. The
        // slower axis is added only above 0.05.
        u32 side = right ? 8u : 4u;
        if (m_VY > 0.05f) side |= 2;
        else if (m_VY < -0.05f) side |= 1;
        if (IsStruckType(struck->GetType())) struck->OnEvent(EV_HIT_BALL, side);
      }
    }
    if (!hit) {
      // Wind always counts toward this step's move, but it is kept in the speed only if nothing
      // was hit, so it cannot build up against a wall.
      m_VX += ax;
    } else {
      g_BallUnreachable = 0;
      if (m_LavaBounce) {
        // Lava throws the ball back faster than it came, up to 0.1: 0.05 becomes -0.07, and 0.09
        // would be -0.126 but stops at -0.1.
        m_VX = Clamp(m_VX * -1.4f, -0.1f, 0.1f);
        m_LavaBounce = 0;
      } else {
        m_VX = PullBack(m_VX * -0.75f, 0.12f);
      }
    }
    m_X = right ? target - kHalfWidth : target + kHalfWidth;
  }

  // Down or up.
  const f32 w = m_VY + ay;
  // A speed of exactly 0 counts as down, so a resting ball still tests the floor.
  const bool down = w >= 0;
  const f32 front = down ? m_Y : m_Y - kHeight;
  f32 target = front + w * k;
  bool hit = false;
  if (!(m_NoClipTime > 0)) hit = map->SweepVertical(m_X - 0.15f, m_X + 0.15f, front, &target, down, this, kMapMask, -1) != 0;
  GameObjNode* struck = nullptr;
  if (target != front) {
    struck = game->SweepObjectsVertical(m_X - 0.15f, m_X + 0.15f, front, &target, down, this, kObjectMask);
    if (struck) {
      hit = true;
      m_NoClipTime = 0;
      u32 side = down ? 2u : 1u;
      if (m_VX > 0.05f) side |= 8;
      else if (m_VX < -0.05f) side |= 4;
      if (LivePlayerNode* player = projectile::AsPlayer(struck)) {
        f32 px = 0, py = 0;
        PlayerPosition(player, &px, &py);
        // Hitting a player off centre deflects the ball sideways: 0.2 to the right of the player
        // adds 0.03 when falling and 0.06 when rising.
        m_VX += (m_X - px) * (down ? 0.15f : 0.3f);
      } else if (IsStruckType(struck->GetType())) {
        struck->OnEvent(EV_HIT_BALL, side);
      }
    }
  }
  if (!hit) {
    m_VY += ay;
  } else {
    g_BallUnreachable = 0;
    LivePlayerNode* player = projectile::AsPlayer(struck);
    if (m_LavaBounce) {
      m_VY = -1.4f * w;
      // The rebound from lava lies between 0.15 and 0.2 however slow the ball was: falling at 0.05
      // gives -0.07, which becomes -0.15.
      m_VY = m_VY > 0 ? Clamp(m_VY, 0.15f, 0.2f) : Clamp(m_VY, -0.2f, -0.15f);
      m_LavaBounce = 0;
    } else if (player && player->IsUpAttacking()) {
      m_VY = -0.7f * w;
      if (m_VY < -0.16f) m_VY = -0.16f;
    } else {
      // Falling at 0.22 gives -0.154, which is 0.004 past the limit and is pulled back to -0.152.
      m_VY = PullBack(-0.7f * w, 0.15f);
      // The bounce animation needs a speed above 0.1, so the small last bounces of a settling ball
      // do not set it off.
      if (m_VX * m_VX + m_VY * m_VY > 0.01f && !Has(kSplashed | kScoringMask) && m_Piece) m_Piece->ShowBounce();
    }
  }
  m_Y = down ? target : target + kHeight;

  // The clamp at the start of the next step brings the speed back to 0.22 at most.
  if (m_VY < kGravityBelow) m_VY += kGravity * k;
  const f32 mx = m_X - oldX, my = m_Y - oldY;
  // A step shorter than 0.01 cells counts as rest, and a single longer one starts the count again.
  if (mx * mx + my * my < 0.0001f) m_RestTime += k;
  else m_RestTime = 0;
  // Done after both axes, since a jump in the middle of the step would be overwritten by the sweep
  // results.
  if (m_TeleportCell >= 0) TakeTeleport();
}

void GameBallNode::TakeTeleport() {
  if (!m_Net.IsOwner() || Has(kCarried | kGone) || m_TeleportCell < 0) return;
  // The flag is set only if the jump took place; copies use it to show the effect at both ends.
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY)) Set(kTeleported);
  m_TeleportCell = -1;
}

bool GameBallNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || Has(kGone | kCarried)) return false;
  if (!projectile::ForcePushSpeeds(cx, cy, m_X, m_Y, 0.3f, 0.5f, &m_VX, &m_VY)) return false;
  g_BallUnreachable = 0;
  return true;
}

// Passes the hit on to a mover of a struck type. A live player gets no event and gives true; the
// call in OnEvent ignores the result.
bool GameBallNode::AnswerMover(GameObjNode* mover, u32 sideFlags) {
  if (!mover) return false;
  const u32 type = mover->GetType();
  if (type == kLivePlayerNodeType) return true;
  if (IsStruckType(type)) mover->OnEvent(EV_HIT_BALL, sideFlags);
  return false;
}

void GameBallNode::PushLeft() {
  if (Has(kCarried)) return;
  CourseChanged();
  // Keeps the size of the speed but points it left, with at least 0.05: 0.02 becomes -0.05, and
  // -0.1 stays.
  m_VX = -std::fabs(m_VX);
  if (m_VX > -0.05f) m_VX = -0.05f;
}
void GameBallNode::PushRight() {
  if (Has(kCarried)) return;
  CourseChanged();
  m_VX = std::fabs(m_VX);
  if (m_VX < 0.05f) m_VX = 0.05f;
}
void GameBallNode::KnockLeft() {
  if (Has(kCarried)) return;
  g_BallUnreachable = 0;
  m_VX = -std::fabs(m_VX);
  if (m_VX > -0.03f) m_VX = -0.03f;
  // Unlike a push, a knock also sends the ball upward, since a negative y speed is up.
  m_VY = -0.18f;
}
void GameBallNode::KnockRight() {
  if (Has(kCarried)) return;
  g_BallUnreachable = 0;
  m_VX = std::fabs(m_VX);
  if (m_VX < 0.03f) m_VX = 0.03f;
  m_VY = -0.18f;
}

// ---- throws ----

void GameBallNode::Throw(LivePlayerNode* player, f32 offsetX, f32 offsetY, f32 vx, f32 vy) {
  // Only the player recorded as carrier can release the ball, so a late or repeated throw event
  // does nothing.
  if (!m_Net.IsOwner() || !player || !Has(kCarried) || Carrier() != player->NetId()) return;
  MapNode* map = m_Net.Context().map;
  f32 px = 0, py = 0;
  PlayerPosition(player, &px, &py);
  const i32 c = i32(px), r = i32(py);
  const f32 fx = px - f32(c), fy = py - f32(r);
  const bool right = player->IsFacingRight();
  // The distance from the player to the edge of the cell in front.
  const f32 d = right ? 1 - fx : fx;
  if (d < 0.65f && map) {
    const i32 front = right ? c + 1 : c - 1;
    const u8 b1 = map->GetBlock(front, r - 1), b2 = map->GetBlock(front, r);
    if ((IsGoal(b1) && fy < 0.85f) || (IsGoal(b2) && fy > 0.75f)) {
      // A dunk: released inside the goal in front.
      offsetX = d - 0.1f;
      offsetY = 0.8f;
    }
  }
  Clear(kCarried);
  // Pickups are refused while this runs; otherwise the thrower, who is still next to the ball,
  // could catch it at once.
  m_CatchDelay = kCatchDelay;
  m_Net.Rec().m_Carrier = kNoCarrier;
  m_X = right ? px + offsetX : px - offsetX;
  m_Y = py - offsetY;
  m_VX = right ? vx : -vx;
  m_VY = vy;
  MarkChanged();
}

// Solves the drag-free parabola for the speed that carries the ball dx forward and dy up at the
// angle theta. At 45 degrees with dx 5 and dy 0 this is sqrt(0.0034 * 25 / 5), about 0.13, or
// 0.092 along each axis.
bool GameBallNode::SolveLaunch(f32 theta, f32 dx, f32 dy, f32* vx, f32* vy) {
  const f32 c = std::cos(theta);
  const f32 v = std::sqrt(kGravity * dx * dx / ((std::tan(theta) * dx - dy) * 2 * c * c));
  // The test is written so that NaN fails too: a target the angle cannot reach gives the root of a
  // negative number. The outputs are left unchanged then.
  if (!(v > 0.04f && v < 0.4f)) return false;
  *vx = v * c;
  *vy = -v * std::sin(theta);
  return true;
}

bool GameBallNode::ComputeShotVelocity(u8 goalBlock, bool facingRight, i32 gc, i32 gr, f32 x, f32 y, f32* vx,
                                       f32* vy) {
  f32 dx = 0, dy = 0, h = 0;
  switch (goalBlock) {
    case 188:
    case 189:
      // 0.6 ahead and 0.7 up is the release point that a shot passes to Throw, so both places must
      // change together.
      dx = (facingRight ? (f32(gc) + 0.5f) - (x + 0.6f) : (x - 0.6f) - (f32(gc) + 0.5f)) * 1.025f;
      dy = (y - 0.7f) - f32(gr);
      // Rows grow downward, so a positive dy means the goal is higher than the release point, and
      // the arc is raised by as much.
      h = dy > 0 ? 3 + dy : 3;
      break;
    case 190:
      // This goal is aimed at by its left edge, and 191 by its right edge, since each is shot at
      // from that side.
      dx = f32(gc) - (x + 0.6f);
      dy = (y - 0.7f) - (f32(gr) + 0.8f);
      h = dy > 0 ? 2 + dy : 2;
      break;
    case 191:
      dx = (x - 0.6f) - (f32(gc) + 1);
      dy = (y - 0.7f) - (f32(gr) + 0.8f);
      h = dy > 0 ? 2 + dy : 2;
      break;
    default: return false;
  }
  // The launch points at a spot h above the middle of the way. With dx 6 and h 3 that is 45
  // degrees, and a level flight then peaks at half of h, 1.5 cells.
  return SolveLaunch(std::atan(h / (0.5f * dx)), dx, dy, vx, vy);
}

bool GameBallNode::ComputeGoalThrow(u8 goalBlock, i32 side, i32 gc, i32 gr, f32 x, f32 y, u32* flags, f32* speed) {
  f32 vx = 0, vy = 0;
  if (!ComputeShotVelocity(goalBlock, side > 0, gc, gr, x, y, &vx, &vy)) return false;
  // Either output may be null if the caller does not need it.
  if (flags) *flags = side > 0 ? 1u : 0u;
  if (speed) *speed = std::sqrt(vx * vx + vy * vy);
  return true;
}

bool GameBallNode::IsGoalThrowClear(u8 goalBlock, i32 side, i32 gc, i32 gr, f32 x, f32 y, f32 speed, u32 flags,
                                    const MapNode* map) {
  // The throw's velocities follow from the goal and the spot; the speed and flags only have to be
  // those of that throw.
  f32 vx = 0, vy = 0;
  const bool facingRight = (flags & 1) != 0;
  if (facingRight != (side > 0) || !ComputeShotVelocity(goalBlock, facingRight, gc, gr, x, y, &vx, &vy)) return false;
  // The speed comes from the same formula, so the tolerance only has to absorb rounding; another
  // spot or goal normally gives a different speed.
  if (std::fabs(std::sqrt(vx * vx + vy * vy) - speed) > 1e-4f) return false;
  return SimulateShot(goalBlock, facingRight, gc, gr, x, y, vx, vy, map);
}

// Follows the shot frame by frame with the clamps, drag and gravity of Physics, but without wind
// or objects. It succeeds on reaching the goal's column line or its cell, and fails at the first
// blocked cell entered. Changes to the flight in Physics have to be repeated here.
bool GameBallNode::SimulateShot(u8 goalBlock, bool facingRight, i32 gc, i32 gr, f32 x, f32 y, f32 vx, f32 vy,
                                const MapNode* map) {
  if (!map) return false;
  f32 arrival = 0;
  switch (goalBlock) {
    case 188:
    case 189:
      x = facingRight ? x + 0.6f : x - 0.6f;
      arrival = f32(gc) + 0.5f;
      break;
    case 190:
      if (!facingRight) return false;
      x += 0.6f;
      arrival = f32(gc);
      break;
    case 191:
      if (facingRight) return false;
      x -= 0.6f;
      arrival = f32(gc) + 1;
      break;
    default: return false;
  }
  y -= 0.7f;
  if (!facingRight) vx = -vx;
  i32 column = i32(std::floor(x)), row = i32(std::floor(y));
  // A flight that never arrives ends where the map ends; the frame limit only guards a flight that
  // hangs in place.
  for (u32 frame = 0; frame < 10000; ++frame) {
    if (facingRight ? x >= arrival : x <= arrival) return true;
    vx = Clamp(vx, -kMaxVX, kMaxVX);
    // The solver accepts speeds up to 0.4, so a strong launch is cut here just as in the real
    // flight and may fall short.
    vy = Clamp(vy, -kMaxVY, kMaxVY);
    vx *= 0.9985f;
    x += vx;
    y += vy;
    if (vy < kGravityBelow) vy += kGravity;
    const i32 c = i32(x), r = i32(y);
    // The map is asked only when the ball enters a new cell; the cell it starts in is not tested.
    if (c != column || r != row) {
      column = c;
      row = r;
      if (c == gc && r == gr) return true;
      if (!map->IsPassable(c, r, false)) return false;
    }
  }
  return false;
}

bool GameBallNode::PassRule(LivePlayerNode* passer, f32* vx, f32* vy) {
  GameNode* game = m_Net.Context().game;
  if (!game) return false;
  f32 px = 0, py = 0;
  PlayerPosition(passer, &px, &py);
  const bool right = passer->IsFacingRight();
  const u32 team = passer->GetTeam();
  const f32 py2 = py - 0.5f;
  f32 best = 10000000.0f, bestAngle = 0, tx = 0, ty = 0;
  bool found = false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* mate = projectile::AsPlayer(object);
    if (!mate || mate == passer || mate->GetTeam() != team) continue;
    f32 ox = 0, oy = 0;
    PlayerPosition(mate, &ox, &oy);
    // Forward distance to the mate less half a cell. Mates behind the passer come out negative
    // and, like those too close, are skipped.
    const f32 dx = right ? (ox - 0.5f) - px : px - (ox + 0.5f);
    if (dx <= 1) continue;
    const f32 dy = py2 - oy;
    const f32 a = std::atan(dy / dx);
    if (!(a > -1.2f && a < 1.2f)) continue;
    // Distance decides in practice, as the angle adds less than 1.2 to the squared distance.
    const f32 score = std::fabs(a) + dx * dx + dy * dy;
    if (score < best) {
      best = score;
      bestAngle = a;
      tx = ox;
      ty = oy;
      found = true;
    }
  }
  if (!found) return false;
  const f32 a = bestAngle;
  // A level pass leaves at 0.6 radians. For a higher mate the extra lift shrinks from 0.6 to 0.3,
  // so the launch stays below vertical: a = 0.6 gives 0.45 + 0.6 = 1.05, and a near 1.2 gives
  // about 1.5.
  const f32 launch = a <= 0 ? 0.6f + a : (1 - a / 1.2f) * 0.6f + (a / 1.2f) * 0.3f + a;
  if (!SolveLaunch(launch, std::fabs(tx - px), py2 - ty, vx, vy)) return false;
  // The pass is marked only once a launch was found; a goal while this time runs is scored as a
  // passed one.
  m_PassTime = kPassTime;
  GameBallStateMsg& r = m_Net.Rec();
  r.m_Flags = u8((r.m_Flags & ~kPassingMask) | (((team & 1) + 1) << 6));
  if (m_PassPiece) m_PassPiece->SetButtonType(4);
  return true;
}

bool GameBallNode::ShotRule(LivePlayerNode* shooter, f32* vx, f32* vy) {
  MapNode* map = m_Net.Context().map;
  if (!map) return false;
  f32 px = 0, py = 0;
  PlayerPosition(shooter, &px, &py);
  i32 gc = 0, gr = 0;
  const bool right = shooter->IsFacingRight();
  const u8 goal = map->FindGoalInArc(i32(px), i32(py), shooter->GetTeam(), right, &gc, &gr);
  if (goal == 0) return false;
  // Uses the ball's own position, which Update keeps on the carrier's.
  return ComputeShotVelocity(goal, right, gc, gr, m_X, m_Y, vx, vy);
}

// ---- events ----

void GameBallNode::Strike(GameObjNode* attacker, f32 a, f32 b, f32 v, f32 w) {
  CourseChanged();
  f32 x0 = 0, x1 = 0, top = 0, bottom = 0;
  attacker->GetBounds(&x0, &x1, &top, &bottom, true);
  // The ball's bottom must lie within the attacker's height range, shifted by a and b. With a box
  // from 4 to 5 and both at 0.4, that is 4.4 to 5.4.
  if (!(top + a < m_Y && m_Y < bottom + b)) return;
  // The ball flies away from the attacker, and only if its centre is outside the box to the left
  // or right; within it, the speed stays as it was.
  if (m_X > x1) {
    m_VX = v;
    m_VY = w;
  } else if (m_X < x0) {
    m_VX = -v;
    m_VY = w;
  }
}

int GameBallNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  const bool owner = m_Net.IsOwner();
  const bool carried = Has(kCarried);
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 1;
    case EV_LANDED_ON:
    case EV_BUMPED_BELOW: {
      if (carried) return 1;
      GameObjNode* mover = EventObject<GameObjNode>(param);
      if (owner && mover) {
        CourseChanged();
        if (LivePlayerNode* player = projectile::AsPlayer(mover)) {
          f32 px = 0, py = 0;
          PlayerPosition(player, &px, &py);
          m_VX += (m_X - px) * (id == EV_LANDED_ON ? 0.3f : 0.15f);
        }
      }
      // Something landing on the ball drives it down, and a bump from below sends it up.
      m_VY = id == EV_LANDED_ON ? 0.1f : -0.125f;
      return 0;
    }
    case EV_SIDE_PUSH:
      if (carried) return 1;
      if (owner) {
        // The sign of the parameter gives the direction, and zero counts as right.
        if (i64(param) >= 0) PushRight();
        else PushLeft();
      }
      return 0;
    case EV_PUSHED_RIGHT:
    case EV_PUSHED_LEFT:
      if (carried) return 1;
      if (owner) {
        if (GameObjNode* mover = EventObject<GameObjNode>(param)) AnswerMover(mover, id == EV_PUSHED_RIGHT ? 8 : 4);
        if (id == EV_PUSHED_RIGHT) PushRight();
        else PushLeft();
      }
      return 0;
    case EV_LAVA_TILE:
      if (carried) return 1;
      if (owner) m_LavaBounce = 1;
      return 0;
    case EV_WATER:
      g_BallUnreachable = 0;
      if (owner && !Has(kCarried | kGone)) {
        // Gone ends the physics and starts the countdown; splashed tells the copies to show a
        // splash instead of the pop.
        Set(kGone | kSplashed);
        if (m_Piece) m_Piece->FinishShrink();
        MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
      }
      return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT: {
      if (carried) return 1;
      if (owner && ctx.map) {
        CourseChanged();
        u32 column = 0, row = 0;
        ctx.map->IndexToCell(u32(param), &column, &row);
        // Relies on the down and up events having lower ids than left and right. The first two
        // measure the ball across the cell, the others along its height.
        const f32 offset = id <= EV_TELEPORT_UP ? m_X - f32(column) : m_Y - f32(row);
        // Only the middle of the cell takes the ball in: x 7.5 in column 7 gives 0.5 and counts,
        // while 7.1 does not. The jump itself waits until Physics has finished the step.
        if (offset >= 0.2f && offset <= 0.8f) m_TeleportCell = i32(param);
      }
      return 0;
    }
    case EV_BALL_PICKUP: {
      if (carried || m_CatchDelay > 0) return 1;
      LivePlayerNode* player = projectile::AsPlayer(EventObject<GameObjNode>(param));
      if (!player) return 1;
      MarkChanged();
      Set(kCarried);
      Clear(kPassingMask);
      m_Net.Rec().m_Carrier = player->NetId();
      projectile::PlaySound(ctx, m_X, m_Y, kSoundPickup);
      g_BallUnreachable = 0;
      return 0;
    }
    case EV_BALL_LOOSE:
    case EV_BALL_PASS:
    case EV_BALL_SHOOT:
    case EV_BALL_THROW_36:
    case EV_BALL_THROW_37: {
      LivePlayerNode* player = projectile::AsPlayer(EventObject<GameObjNode>(param));
      if (!owner || !player || !carried || Carrier() != player->NetId()) return 1;
      f32 vx = 0, vy = 0;
      switch (id) {
        case EV_BALL_LOOSE: Throw(player, 0.6f, 0.4f, 0.02f, -0.015f); break;
        case EV_BALL_PASS:
          // Without a mate to aim at, the ball is lobbed a short way forward and no pass is
          // marked.
          if (!PassRule(player, &vx, &vy)) vx = 0.05f, vy = -0.08f;
          Throw(player, 0.6f, 0.7f, vx, vy);
          break;
        case EV_BALL_SHOOT:
          // With no goal in reach, the shot still leaves as a plain high throw.
          if (!ShotRule(player, &vx, &vy)) vx = 0.079f, vy = -0.16f;
          Throw(player, 0.6f, 0.7f, vx, vy);
          break;
        case EV_BALL_THROW_36: Throw(player, 0.6f, 0.4f, 0.15f, 0.17f); break;
        default: Throw(player, 0.6f, 0.4f, 0.1f, -0.05f); break;
      }
      return 1;
    }
    case EV_KNOCK: {
      if (carried) return 1;
      if (owner) {
        CourseChanged();
        f32 ax = 0, ay = 0;
        if (GameObjNode* attacker = EventObject<GameObjNode>(param)) projectile::ObjectPosition(attacker, &ax, &ay);
        if (ax < m_X) KnockRight();
        else KnockLeft();
      }
      return 0;
    }
    case EV_MELEE_1:
    case EV_MELEE_2:
    case EV_MELEE_3:
    case EV_MELEE_4:
    case EV_PLAYER_STRIKE_A:
    case EV_PLAYER_STRIKE_B: {
      GameObjNode* attacker = EventObject<GameObjNode>(param);
      if (!owner || carried || !attacker) return 1;
      const u32 type = attacker->GetType();
      // Strikes count only from attackers of types 2 to 5.
      if (type < 2 || type > 5) return 1;
      switch (id) {
        case EV_MELEE_1: Strike(attacker, 0.4f, 0.4f, 0.1f, -0.04f); break;
        case EV_MELEE_2:
        case EV_PLAYER_STRIKE_A: Strike(attacker, 0.2f, 0.2f, 0.13f, -0.15f); break;
        case EV_MELEE_3:
        case EV_PLAYER_STRIKE_B: Strike(attacker, 0.5f, 0.4f, 0.11f, 0.0f); break;
        // The downward 0.24 is above the limit in Physics, which cuts it to 0.22 at the next step.
        default: Strike(attacker, 0.1f, 0.6f, 0.14f, 0.24f); break;
      }
      return 0;
    }
    case EV_HIT_FRISBEE:
    case EV_HIT_GRENADE:
    case EV_HIT_BOOMERANG:
    case EV_HIT_DODGEBALL:
    case EV_HIT_FIRE:
    case EV_HIT_ICEBALL:
    case EV_HIT_BALL:
    case EV_HIT_DART:
    case EV_HIT_PAPERPLANE: {
      if (carried) return 1;
      g_BallUnreachable = 0;
      // The bits give the direction the other object was moving. Against the ball's motion the
      // speed is turned and halved, along with it the speed grows by a quarter: side 4 turns 0.08
      // into -0.04 and -0.08 into -0.1.
      const u32 side = u32(param);
      if (side & 4) m_VX *= m_VX > 0 ? -0.5f : 1.25f;
      if (side & 8) m_VX *= m_VX < 0 ? -0.5f : 1.25f;
      if (side & 2) m_VY *= m_VY < 0 ? -0.5f : 1.25f;
      if (side & 1) m_VY *= m_VY <= 0 ? 1.25f : -0.5f;
      m_VX = Clamp(m_VX, -0.5f, 0.5f);
      m_VY = Clamp(m_VY, -0.3f, 0.3f);
      return 0;
    }
    case EV_GOAL: {
      // Shortly after a throw, while more than 0.35 seconds of the catch delay are left, a goal
      // does not count.
      if (carried || m_CatchDelay > 0.35f) return 1;
      const i64 team = i64(param);
      // The scoring bits stay set after a goal, so one ball cannot score twice.
      if (owner && team >= 0 && !Has(kScoringMask)) {
        const bool passed = m_PassTime > 0;
        if (ctx.game) ctx.game->ScoreGoal(u32(team), passed);
        m_PassTime = 0;
        GameBallStateMsg& r = m_Net.Rec();
        // Stores team + 1, so that team 0 still differs from no score. Setting gone in the same
        // step makes the result and the end of the ball reach the copies together.
        r.m_Flags = u8((r.m_Flags & ~(kScoringMask | kPassingMask)) | (((u32(team) & 1) + 1) << 4) | kGone);
        if (m_Piece) m_Piece->ShowScore();
        if (g_AudioNode) g_AudioNode->PlaySfx(kSoundBasket, 1.0f);
        modescore::PlayArenaScoreQuip(ctx.game);
      }
      return 0;
    }
    default: return 1;
  }
}

// ---- copies ----

void GameBallNode::ProcessMsg(const u8* data, u32 size) {
  GameBallStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  const f32 oldX = m_X, oldY = m_Y;
  m_X = projectile::UnpackCoord(r.m_X);
  m_Y = projectile::UnpackCoord(r.m_Y);
  // Copies get no speed in the record; the change of position since the last one stands in for it
  // and drives the spin in Update.
  m_VX = m_X - oldX;
  m_VY = m_Y - oldY;
  if (r.m_Flags & kTeleported) projectile::ShowTeleportEnds(ctx, oldX, oldY, m_X, m_Y);
  // The new flags are compared with the old record, so the end of the ball is shown once, however
  // many records repeat it. The record must therefore be replaced only afterwards.
  if ((r.m_Flags & kGone) && !Has(kGone)) {
    if (r.m_Flags & kSplashed) {
      if (m_Piece) m_Piece->FinishShrink();
      MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
    } else if (r.m_Flags & kScoringMask) {
      if (g_AudioNode) g_AudioNode->PlaySfx(kSoundBasket, 1.0f);
      if (m_Piece) m_Piece->ShowScore();
      modescore::PlayArenaScoreQuip(ctx.game);
    } else {
      projectile::PlaySound(ctx, m_X, m_Y, kSoundPop);
      if (m_Piece) m_Piece->ShowShrink();
    }
  } else if ((r.m_Flags & kPassingMask) != (Flags() & kPassingMask) && (r.m_Flags & kPassingMask) != 0) {
    if (m_PassPiece) m_PassPiece->SetButtonType(4);
  }
  m_Net.Rec() = r;
  // Each record accepted refills the life that Update counts down on a copy.
  m_Life = kLife;
}

// ---- drawing ----

int GameBallNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameCameraNode* view = ctx.camera;
  if (!map || !view) return 0;
  f32 x = m_X, y = m_Y;
  if (Has(kCarried)) {
    if (LivePlayerNode* carrier = projectile::FindPlayer(ctx, Carrier())) {
      PlayerPosition(carrier, &x, &y);
      y -= 0.2f;
    }
  }
  f32 wx = map->MapToWorldX(x), wy = map->MapToWorldY(y);
  // Out of view, the marker fades in by 2 a draw up to 128, and in view it fades out by 5. A
  // scoring ball gets no marker.
  if (!Has(kScoringMask) && !view->IsBoxInView(wx, wy, 0.1f, 0.1f)) {
    if (m_OffscreenAlpha < 128) m_OffscreenAlpha += 2;
  } else {
    // A carried ball is not drawn here, except as the marker at the screen edge.
    if (!Has(kCarried) && m_Piece) m_Piece->DrawAt(wx, wy, view, false, kDepth, 0xFFFFFFFFu, 0, 0);
    m_OffscreenAlpha = m_OffscreenAlpha > 5 ? m_OffscreenAlpha - 5 : 0;
  }
  if (m_OffscreenAlpha > 0 && m_Arrow) {
    FloatRect rect, inner;
    view->GetViewRect(&rect);
    rect.ScaledCopy(inner, kMarkerScale);
    // -1 means no edge has been crossed yet. The sides are tested first, so in a corner the arrow
    // points sideways, and if nothing is crossed it keeps its last angle.
    f32 angle = -1;
    if (wx < inner.left) wx = inner.left, angle = 3.14159265f;
    else if (wx > inner.right) wx = inner.right, angle = 0;
    // World y grows upward: the top edge is the larger y.
    const f32 top = inner.top > inner.bottom ? inner.top : inner.bottom;
    const f32 bottom = inner.top > inner.bottom ? inner.bottom : inner.top;
    if (wy > top) {
      wy = top;
      if (angle < 0) angle = 3 * 3.14159265f / 2;
    } else if (wy < bottom) {
      wy = bottom;
      if (angle < 0) angle = 3.14159265f / 2;
    }
    if (angle >= 0) m_Arrow->SetAngle(1, angle);
    // The low byte of the colour is the alpha, so only the ball fades while the arrow is drawn in
    // full.
    if (m_Piece) m_Piece->DrawAt(wx, wy, view, false, kDepth, 0xFFFFFF00u | m_OffscreenAlpha, 0, 0);
    m_Arrow->DrawAt(wx, wy, view, kDepth, 0xFFFFFFFFu);
  }
  return 0;
}

// ---- the spawner ----

BallSpawnerNode::BallSpawnerNode(const ObjectContext& context, f32 column, f32 row)
    : m_Context(context), m_X(column + 0.5f), m_Y(row + 1.0f) {
  if (!context.game) return;
  m_Serial = context.game->AllocNetSerial();
  // A serial equal to the count means none was free; the destructor makes the same test before
  // giving it back.
  if (m_Serial >= kNetSerialCount) {
    LogError("The ball spawner was not made: no network serial is left\n");
    return;
  }
  const u8 peer = context.session ? context.session->GetLocalPeerIndex() : 0;
  m_NetId = MakeNetObjectId(m_Serial, peer);
  m_Registered = context.game->RegisterObject(this, 6, 6) == 0 ? 1 : 0;
}

BallSpawnerNode::~BallSpawnerNode() {
  if (!m_Context.game) return;
  if (m_Registered) m_Context.game->UnregisterObject(this);
  if (m_Serial < kNetSerialCount) m_Context.game->FreeNetSerial(m_Serial);
}

int BallSpawnerNode::Update(f32 dt) {
  (void)dt;
  GameNode* game = m_Context.game;
  if (g_GameFrozen || !game) return 0;
  u32 cursor = 0;
  GameObjNode* ball = nullptr;
  // A result of 0 means a ball was found. Carried and gone balls count as well, so the next one
  // comes only after the old one has been deleted.
  if (game->NextObject(&cursor, &ball, kGameBallNodeType) == 0) return 0;
  PushMemTag(MemTag::GameBallNode);
  // The spawner keeps no pointer: a registered ball deletes itself, and the search above finds it
  // until then.
  auto* made = new GameBallNode(m_Context, m_X, m_Y);
  PopMemTag();
  // A ball that could not register is tried again at the next step.
  if (!made->IsRegistered()) delete made;
  return 0;
}

int BallSpawnerNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  return 1;
}

int BallSpawnerNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

void BallSpawnerNode::ProcessMsg(const u8* record, u32 size) { (void)record, (void)size; }

u32 BallSpawnerNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Context, m_X - 0.5f, m_X + 0.5f, m_Y - 1, m_Y, mapUnits, x0, x1, y0, y1);
  return 0;
}
