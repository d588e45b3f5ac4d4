/*
 * Flies a burning ball along its row and ends it at the first thing that stops it, or when its
 * flight time is up. On the owner, Update drives Move and HitObject, marks the end with kSpent in
 * the record, and keeps the record going out while the closing clip plays. A copy makes no such
 * decisions: ProcessMsg takes position and flags from the records and replays the hit when kSpent
 * first appears. Owner and copy both delete themselves when m_Timer runs out.
 */
#include "Nodes/GameNodes/Objects/Weapons/FireballNode.h"

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

// Map distance per 60th of a second; Move scales it by dt * 60.
constexpr f32 kSpeed = 0.12f;
constexpr f32 kHalfWidth = 0.2f, kHeight = 0.4f;
constexpr f32 kFanRange = 3, kFanScale = 0.1f;
constexpr u32 kFireBlockMask = 5;
constexpr u32 kFireObjectMask = 27;

constexpr i32 kSoundImpact = 156, kSoundBurn = 157;
constexpr u32 kMvpPoints = 8, kKillScore = 3;

bool IsStruckType(u32 type) {
  return type == kAISandwichNodeType || type == kMissileRobotNodeType ||
         (type >= kMissileNodeType && type <= kIceballNodeType) || type == kDartNodeType ||
         type == kPaperAirplaneNodeType || type == kGameBallNodeType || type == kBlobBossNodeType ||
         type == kAIMonsterNodeType || type == kAIDucklingNodeType;
}

bool PutsOut(int id) {
  return id == EV_WATER || (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}

// Gives null without an asset factory, which is why the flight code tests m_Piece before using it.
FireballPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateFireballPiece() : nullptr; }

}  // namespace

// A failed StartOwner or Register ends the constructor early with m_Piece still null; the creator
// can tell from IsRegistered.
FireballNode::FireballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kFireballNodeType, throwerId, x, y, facingRight ? kFacingRight : 0)) return;
  m_ThrowerId = throwerId;
  u32 colour = 0;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &colour);
  m_VX = facingRight ? kSpeed : -kSpeed;
  m_Timer = kThrowTimer;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
}

FireballNode::FireballNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kFireballNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Timer = kCopyLife;
  if (!m_Net.Register(this)) return;
  // m_OtherId names the thrower until kBurned is set and the victim from then on, so a burned
  // record cannot tell who threw the ball and m_ThrowerId stays kNoId.
  if (!m_Net.Has(kBurned)) {
    m_ThrowerId = r.m_OtherId;
    u32 colour = 0;
    LookUpThrower(context, m_ThrowerId, &m_ThrowerTeam, &colour);
  }
  // A record that is already spent is not replayed: the copy starts with the flying look.
  m_Piece = MakePiece();
}

FireballNode::~FireballNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// Leaves m_Timer alone: the next Update sees kSpent and holds the timer at kOutTimer while the
// clip plays.
void FireballNode::GoOut(bool withSound) {
  m_Net.Set(kSpent | kImpact);
  if (m_Piece) m_Piece->SetMainFrameTo1();
  if (withSound) PlaySound(m_Net.Context(), m_X, m_Y, kSoundImpact);
}

int FireballNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      // ProcessMsg winds this back to 120 with each record it takes, so a copy outlives the last
      // one by about two seconds.
      m_Timer -= k;
      // Nothing may touch a member after the delete, so Update returns at once here and in the
      // owner's branch.
      if (m_Timer <= 0) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.FramesSinceRecord() == 1) m_X += m_VX;
      ++m_Net.FramesSinceRecord();
    } else {
      if (m_Net.Has(kSpent)) {
        // While the clip plays the timer is pinned at 40 and the record stays marked as changed.
        // Afterwards it counts down, so the node lives about 40 more frames at 60 a second.
        // Without a piece the countdown starts straight away.
        if (m_Piece && !m_Piece->IsFireBallHitDone()) {
          MarkChanged();
          m_Timer = kOutTimer;
        } else {
          m_Timer -= k;
          if (m_Timer <= 0) {
            delete this;
            return 0;
          }
        }
      } else {
        MarkChanged();
        m_Timer -= k;
        const bool shrunk = m_Piece && m_Piece->IsFireBallShrinkDone();
        // The timer starts at 100, so at 60 frames a second the ball gets about 59 steps before it
        // reaches 40, roughly 7 map units without wind. The piece's shrink clip can end the flight
        // sooner.
        if (!shrunk && m_Timer > kOutTimer) {
          Move(dt);
        } else {
          // Fizzled out on its own.
          m_Net.Set(kSpent);
          if (m_Piece) m_Piece->SetMainFrameTo2();
          m_Timer = kOutTimer;
          PlaySound(ctx, m_X, m_Y, kSoundImpact);
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      m_Net.SendIfDue(this, m_X, m_Y);
    }
  }
  // The flame trail goes on while the game is frozen: the ball hangs in the air still burning.
  if (!m_Net.Has(kSpent)) {
    StepTrail();
    if (ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.15f, 0.15f, 0.35f);
  }
  return 0;
}

// A flame on the third, fourth or fifth frame after the last one.
void FireballNode::StepTrail() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  if (!game) return;
  bool flame = false;
  // Counts 0 and 1 only wait, 2 and 3 leave it to RandBool, and 4 forces a flame, so the gap
  // cannot grow beyond five calls.
  if (m_TrailCounter <= 1) {
    ++m_TrailCounter;
  } else if (m_TrailCounter <= 3) {
    if (game->RandBool()) flame = true;
    else ++m_TrailCounter;
  } else {
    flame = true;
  }
  if (!flame) return;
  // The flame appears 0.1 behind the centre, on the side away from the motion.
  const f32 fx = m_VX > 0 ? m_X - 0.1f : m_X + 0.1f;
  ShowFireTrail(ctx, fx, m_Y - game->RandFloat(-0.1f, 0.3f));
  m_TrailCounter = 0;
}

void FireballNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y - 0.2f, kFanRange, &ax, &ay, kFanScale);
  const f32 t = m_VX + ax;
  // Wind and speed cancel out here. The ball hangs still, and a later step moves it only if the
  // wind of that step alone exceeds the dead zone.
  if (t >= -kDeadZone && t <= kDeadZone) {
    m_VX = 0;
    return;
  }
  // The direction comes from the sum, not from kFacingRight: strong headwind can drive the ball
  // backwards, and the sweep must then start from its other edge.
  const bool right = t > 0;
  const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 target = front + t * dt * 60.0f;
  // The swept band stays 0.05 inside the box at top and bottom, so a floor or ceiling the ball
  // merely skims does not count as a wall.
  const bool blocked = map->SweepHorizontal(m_Y - 0.35f, m_Y - 0.05f, front, &target, right, this, kFireBlockMask, -1);
  GameObjNode* hit = nullptr;
  // With no room left by the map there is no path to search for objects.
  if (target != front) {
    hit = game->SweepObjectsHorizontal(m_Y - 0.35f, m_Y - 0.05f, front, &target, right, this, kFireObjectMask);
    if (hit && HitObject(hit, right ? kSideRight : kSideLeft)) return;
  }
  // Speed and position are stored only after a free step, so wind builds up in m_VX from step to
  // step, while a stopped ball goes out at its old place.
  if (!blocked && !hit) {
    m_VX = t;
    m_X = right ? target - kHalfWidth : target + kHalfWidth;
    return;
  }
  // Out where it is; silently when only an object refused it.
  GoOut(blocked);
}

bool FireballNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  if (LivePlayerNode* player = AsPlayer(object)) {
    if (m_Net.Has(kSpent)) return true;
    // Set before TakeHit, so an event that comes back to this ball during the call finds it spent
    // and cannot put it out a second time.
    m_Net.Set(kSpent);
    if (player->TakeHit(m_ThrowerId, u32(m_ThrowerTeam), VictimDirection())) {
      PlaySound(ctx, m_X, m_Y, kSoundBurn);
      if (m_ThrowerTeam != i32(player->GetTeam())) {
        game->AddPlayerPoints8(m_ThrowerId);
        LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
        if (player->IsKillScoringMode() && thrower) {
          game->AddTeamScore(m_ThrowerId, kKillScore);
          ShowKillScore(ctx, thrower, kKillScore);
        }
      }
      m_Net.Set(kBurned);
      // The thrower's id in the record is overwritten here; scoring on this side goes on using
      // m_ThrowerId.
      m_Net.Record().m_OtherId = player->NetId();
    } else {
      PlaySound(ctx, m_X, m_Y, kSoundImpact);
    }
    m_Net.Set(kImpact);
    if (m_Piece) m_Piece->SetMainFrameTo1();
    return true;
  }
  if (type == kAIFighterNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType) {
    if (m_Net.Has(kSpent)) return true;
    // A result of 0 means the character caught fire; anything else still uses up the ball, but
    // earns no points.
    if (object->OnEvent(EV_BURN, m_ThrowerId) == 0) {
      game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
      m_Net.Set(kBurned);
      m_Net.Record().m_OtherId = object->NetId();
      PlaySound(ctx, m_X, m_Y, kSoundBurn);
    } else {
      PlaySound(ctx, m_X, m_Y, kSoundImpact);
    }
    m_Net.Set(kSpent | kImpact);
    if (m_Piece) m_Piece->SetMainFrameTo1();
    return true;
  }
  if (IsStruckType(type)) {
    object->OnEvent(EV_HIT_FIRE, side);
    // The struck object may have answered with an event that already put the ball out, hence the
    // second look at kSpent.
    if (m_Net.IsOwner() && !m_Net.Has(kSpent)) GoOut(true);
    return true;
  }
  return false;
}

bool FireballNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kSpent)) return false;
  // ForcePushSpeeds works on two speeds; the vertical result is dropped.
  f32 vy = 0;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0.2f, 0.4f, &m_VX, &vy, true);
}

bool FireballNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  if (m_Net.Has(kSpent)) return false;
  return PredictWindow(m_X, m_Y, m_VX, 0.4f, 1.0f, m_Net.Has(kFacingRight), qx, qy, reach, outX, outY, side);
}

int FireballNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  if (PutsOut(id)) {
    // A copy does not go out by itself but waits for the owner's record to say so.
    if (m_Net.IsOwner() && !m_Net.Has(kSpent)) GoOut(true);
    return 0;
  }
  // Teleporters included: the fireball does not teleport.
  return 1;
}

void FireballNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  const f32 oldX = m_X;
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // Half the distance between two records serves as one frame's speed, which Update adds once. For
  // example, 10.0 followed by 10.24 gives 0.12 and one step on to 10.36.
  m_VX = (m_X - oldX) * 0.5f;
  // m_Net still holds the previous flags here, so the effects play on the change to spent and not
  // again with the repeated records that follow. Replace must therefore stay below this block.
  if ((r.m_Flags & kSpent) && !m_Net.Has(kSpent)) {
    if ((r.m_Flags & kImpact) && m_Piece) m_Piece->SetMainFrameTo1();
    if (r.m_Flags & kBurned) {
      // Without the victim on this side there is neither a reaction nor a burn sound.
      if (GameObjNode* victim = ctx.game ? ctx.game->FindObjectById(r.m_OtherId) : nullptr) {
        if (LivePlayerNode* player = AsPlayer(victim)) {
          player->TakeHit(m_ThrowerId, u32(m_ThrowerTeam), VictimDirection());
          LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
          if (thrower && m_ThrowerTeam != i32(player->GetTeam()) && player->IsKillScoringMode())
            ShowKillScore(ctx, thrower, kKillScore);
        }
        PlaySound(ctx, m_X, m_Y, kSoundBurn);
      }
    } else {
      PlaySound(ctx, m_X, m_Y, kSoundImpact);
    }
  }
  m_Net.Replace(r);
  m_Timer = kCopyLife;
}

int FireballNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  DrawPieceAt(m_Net.Context(), m_Piece, m_X, m_Y, !m_Net.Has(kFacingRight), kFlightDepth, 0xFFFFFFFFu);
  return 0;
}

u32 FireballNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  return m_Net.Has(kSpent) ? 0 : 8;
}
