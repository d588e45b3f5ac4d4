/*
 * Simulates a bouncing ball on its owner's machine and mirrors it on the others. The owner's
 * Update runs Move, which sweeps sideways and then vertically; contacts go to HitObject, which may
 * call Pop, and SendIfDue then passes on position and flags. A copy takes both from ProcessMsg and
 * fills the frame between records itself. m_Counter counts Update calls, not seconds: on a live
 * owner it runs down to a floor, after a pop it leads to deletion, and on a copy each accepted
 * record restarts it.
 */
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

// y grows downward, so the ball starts upward. At 60 calls per second in still air, -0.08 shrinks
// by 0.0034 per call: the ball rises for 24 calls, about 0.98 units.
constexpr f32 kLaunchX = 0.05f, kLaunchY = -0.08f;
constexpr f32 kHalfWidth = 0.2f, kHeight = 0.6f;
constexpr f32 kDrag = 0.9985f;
constexpr f32 kGravity = 0.0034f, kMaxFall = 0.25f;
constexpr f32 kFanRange = 4, kFanScale = 0.1f;
constexpr f32 kRebound = -0.9f;
// Compared with the squared speed, so the limit is a speed of about 0.045. The sideways launch
// speed of 0.05 alone gives 0.0025 and keeps the ball alive.
constexpr f32 kStillSpeed2 = 0.002f;
constexpr f32 kMinMovingX = 0.01f, kMinMovingY = 0.02f;
constexpr TeleportExits kExits{-0.01f, 0.75f, 0.25f};

constexpr i32 kSoundBounce = 152, kSoundPop = 153, kSoundSmack = 154;
constexpr u32 kStatHitTaken = 45, kStatHitGiven = 52;
constexpr u32 kMvpPoints = 2, kKillScore = 2;

// Objects that take the ball's strike and let it fly on, and the weapons that pop it.
bool IsStruckType(u32 type) {
  return type == kAISandwichNodeType || type == kMissileRobotNodeType || type == kMissileNodeType ||
         type == kDodgeballNodeType || type == kIceballNodeType || type == kGameBallNodeType ||
         type == kAIMonsterNodeType || type == kAIDucklingNodeType;
}
// Keep this list in step with the popping events in OnEvent: a contact can be found by the ball's
// sweep, which ends here, or by the weapon's, which arrives as an event.
bool IsPoppingWeapon(u32 type) {
  return type == kFrisbeeNodeType || type == kGrenadeNodeType || type == kBoomerangNodeType ||
         type == kFireballNodeType || type == kDartNodeType || type == kPaperAirplaneNodeType;
}

DodgeballPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateDodgeballPiece() : nullptr; }

}  // namespace

DodgeballNode::DodgeballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kDodgeballNodeType, throwerId, x, y, 0)) return;
  m_ThrowerId = throwerId;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  m_VX = facingRight ? kLaunchX : -kLaunchX;
  m_VY = kLaunchY;
  m_Counter = kThrowCounter;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  // One live ball per thrower: the older ones pop now, wherever they are.
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // Pop only marks a ball and sets its counter, so no node is deleted while NextObject walks the
  // objects. Copies are passed over because their pop has to come from their owner's record.
  while (context.game->NextObject(&cursor, &object, kDodgeballNodeType) == 0) {
    auto* ball = dynamic_cast<DodgeballNode*>(object);
    if (ball && ball != this && ball->m_ThrowerId == throwerId && ball->IsOwner() && !ball->m_Net.Has(kPopped))
      ball->Pop();
  }
  // The first record goes out with the first send of the update.
}

DodgeballNode::DodgeballNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kDodgeballNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Counter = kCopyLife;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  // The record's id names the thrower until a hit and the target after it, so a copy that starts
  // from a hit does not learn its thrower. The hit is applied only where the target is local;
  // other machines just show the smack and play the sound.
  if (!m_Net.Has(kHitSomeone)) {
    m_ThrowerId = r.m_OtherId;
    LookUpThrower(context, m_ThrowerId, &m_ThrowerTeam, &m_Colour);
  } else {
    if (LivePlayerNode* target = FindPlayer(context, r.m_OtherId); target && target->IsLocal()) {
      if (target->HitByDodgeball(this, m_Net.Has(kHitLeftward) ? 1 : 0) == 1) CountStat(target, kStatHitTaken);
    }
    PlaySound(context, m_X, m_Y, kSoundSmack);
    ShowSmack(context, m_X, m_Y);
  }
  if (m_Net.Has(kPopped)) {
    // Water and a vacuum make the ball vanish at once; only a plain pop runs the shrink animation.
    if (m_Net.Has(kInWater)) {
      if (m_Piece) m_Piece->FinishShrink();
      ShowWaterSplash(context, m_X, m_Y);
    } else if (m_Net.Has(kSwallowed)) {
      if (m_Piece) m_Piece->FinishShrink();
    } else {
      if (m_Piece) m_Piece->ShowShrink();
      PlaySound(context, m_X, m_Y, kSoundPop);
    }
  }
}

DodgeballNode::~DodgeballNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// Calling this again is harmless: a ball already popped is left alone, so its counter does not
// start over. The node stays until the counter has run out, which gives the shrink time to show
// and SendIfDue the chance to report the pop.
void DodgeballNode::Pop() {
  if (!m_Net.IsOwner() || m_Net.Has(kPopped)) return;
  m_Net.Set(kPopped);
  if (m_Piece) m_Piece->ShowShrink();
  m_Counter = kPopCounter;
  PlaySound(m_Net.Context(), m_X, m_Y, kSoundPop);
}

int DodgeballNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      if (--m_Counter <= 0) {
        delete this;
        return 0;
      }
      // Records come every other frame: half of the last change fills the frame between.
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX;
        m_Y += m_VY;
      }
      ++m_Net.FramesSinceRecord();
      if (m_Piece) m_Piece->Update(dt);
    } else {
      if (!m_Net.Has(kPopped)) {
        MarkChanged();
        // Time alone does not pop a ball: the counter is held at kPopCounter, so a live owner
        // cannot reach the deletion below.
        if (--m_Counter < kPopCounter) m_Counter = kPopCounter;
        Move(dt);
      } else if (--m_Counter <= 0) {
        delete this;
        return 0;
      }
      // Both flags report single events and are cleared once sent. ProcessMsg does not compare
      // kBounced with the previous record, so a flag left set would repeat the bounce sound with
      // each record.
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported | kBounced);
      if (m_Piece) m_Piece->Update(dt);
    }
  }
  if (!m_Net.Has(kPopped) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.15f, 0.15f, 0.55f);
  return 0;
}

void DodgeballNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  m_TeleportCell = -1;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y - 0.3f, kFanRange, &ax, &ay, kFanScale);
  // Drag applies once per call and is not scaled by dt: after 60 calls about 91 percent of the
  // sideways speed is left.
  m_VX *= kDrag;

  const AxisStrike strike = [this](GameObjNode* object, u32 side) {
    HitObject(object, side);
    return false;
  };
  const f32 tx = m_VX + ax;
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    m_VX = 0;
  } else {
    // Each sweep uses a box a little smaller than the ball across its direction: 0.05 is cut off
    // top and bottom here, and off each side in the vertical sweep. This keeps the floor under the
    // ball from stopping it sideways and a wall beside it from stopping its fall.
    const AxisStop stop = StepSideways(ctx, this, m_Y - 0.55f, m_Y - 0.05f, kHalfWidth, m_X, tx * k, m_VY, strike);
    m_VX = stop.Any() ? kRebound * m_VX : tx;
    m_X = stop.to;
  }

  const f32 ty = m_VY + ay;
  const AxisStop stop = StepUpDown(ctx, this, m_X - 0.15f, m_X + 0.15f, m_Y, kHeight, 0, ty * k, ty >= 0, m_VX, strike);
  if (!stop.Any()) {
    m_VY = ty;
  } else {
    m_VY = kRebound * m_VY;
    // Only vertical stops add to m_Bounces; a side hit turns the ball without counting. HitObject
    // may already have popped the ball during the sweep, in which case Pop returns at once.
    if (m_VX * m_VX + m_VY * m_VY <= kStillSpeed2 || m_Bounces >= kMaxBounces) {
      Pop();
    } else {
      if (m_Piece) m_Piece->Bounce();
      PlaySound(ctx, m_X, m_Y, kSoundBounce);
      m_Net.Set(kBounced);
      ++m_Bounces;
    }
  }
  m_Y = stop.to;

  // Gravity is withheld from 0.25 on but the speed is not clamped, so 0.249 can still become
  // 0.2524. Coming after the step, it leaves the first move at the full launch speed.
  if (m_VY < kMaxFall) m_VY += kGravity * k;
  if (m_TeleportCell >= 0) TakeTeleport();
}

// A sweep calls this before it reverses the speed on its axis, and OnEvent calls it before a push
// changes the speed. The at-rest test below relies on that: a still ball that a player merely
// nudges must not hurt that player.
void DodgeballNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  ProjectileRecord& r = m_Net.Record();
  if (IsStruckType(type)) {
    object->OnEvent(EV_HIT_DODGEBALL, side);
    return;
  }
  if (IsPoppingWeapon(type)) {
    object->OnEvent(EV_HIT_DODGEBALL, side);
    Pop();
    m_Net.Clear(kHitSomeone);
    r.m_OtherId = kNoId;
    return;
  }
  if (!IsCharacterType(type)) return;
  // A ball at rest hurts nobody.
  if (!(std::fabs(m_VX) > kMinMovingX || std::fabs(m_VY) > kMinMovingY)) return;
  const bool leftward = (side & kSideLeft) != 0;
  LivePlayerNode* player = AsPlayer(object);
  u32 result = 0;
  if (player) result = player->HitByDodgeball(this, leftward ? 1 : 0);
  else if (type == kPDAGuyNodeType) result = PdaDodgeballHit(object, this, leftward, r.m_OtherId);
  else result = CharacterSideHit(object, side, EV_HIT_DODGEBALL, r.m_OtherId);

  if (result == 1) {
    Pop();
    // Any character counts, team mates included.
    game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
    m_Net.Set(kHitSomeone);
    r.m_OtherId = object->NetId();
    m_Net.Put(kHitLeftward, leftward);
    LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
    // Team score and the hit-taken stat are for struck players only. A thrower hit by their own
    // ball gets no stat for giving a hit.
    if (player) {
      if (player->IsKillScoringMode() && thrower) {
        game->AddTeamScore(m_ThrowerId, kKillScore);
        ShowKillScore(ctx, thrower, kKillScore);
      }
      CountStat(player, kStatHitTaken);
    }
    if (thrower && static_cast<GameObjNode*>(thrower) != object) CountStat(thrower, kStatHitGiven);
    PlaySound(ctx, m_X, m_Y, kSoundSmack);
    ShowSmack(ctx, m_X, m_Y);
  } else if (result == 2) {
    // kPopped is set directly, since Pop would start the shrink animation and play the pop sound.
    m_Net.Set(kPopped | kSwallowed);
    if (m_Piece) m_Piece->FinishShrink();
    m_Counter = kPopCounter;
    PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
  }
}

void DodgeballNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kPopped)) return;
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY))
    m_Net.Set(kTeleported);
}

bool DodgeballNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kPopped)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0.3f, 0.4f, &m_VX, &m_VY);
}

bool DodgeballNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  static constexpr f32 kFrames[] = {8, 16, 24, 32, 40, 48};
  if (m_Net.Has(kPopped)) return false;
  // The literal 0.0034 repeats kGravity; change both together, or the prediction leaves the path
  // that Move takes.
  return PredictSampled(kFrames, 6, 0.0034f, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

// The nudges set the direction and keep the greater speed: NudgeRight turns -0.08 into 0.08 and
// 0.01 into 0.05.
void DodgeballNode::NudgeLeft() { m_VX = -std::fmax(std::fabs(m_VX), 0.05f); }
void DodgeballNode::NudgeRight() { m_VX = std::fmax(std::fabs(m_VX), 0.05f); }

// Sends the ball away from the striker; at equal x it goes toward smaller x. The speed is a
// minimum, so a ball that was already faster keeps its own.
void DodgeballNode::KnockAway(GameObjNode* striker, bool hard) {
  f32 sx = 0, sy = 0;
  ObjectPosition(striker, &sx, &sy);
  const bool towardRight = sx < m_X;
  const f32 speed = std::fmax(std::fabs(m_VX), hard ? 0.08f : 0.03f);
  m_VX = towardRight ? speed : -speed;
  // A hard knock toward smaller x keeps the ball low.
  m_VY = (hard && !towardRight) ? -0.05f : -0.18f;
}

int DodgeballNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  const bool owner = m_Net.IsOwner();
  const ObjectContext& ctx = m_Net.Context();
  GameObjNode* mover = nullptr;
  switch (id) {
    case EV_LANDED_ON:
    case EV_BUMPED_BELOW: {
      const bool landed = id == EV_LANDED_ON;
      if (owner) {
        if (LivePlayerNode* player = AsPlayer(EventObject<GameObjNode>(param))) {
          // The hit is judged on the ball's own motion, before the kick below. That kick points
          // away from the player, and within 0.05 of the ball's centre there is none sideways.
          HitObject(player, landed ? kSideDown : kSideUp);
          f32 px = 0, py = 0;
          player->GetPosition(&px, &py);
          const f32 kick = landed ? 0.07f : 0.02f;
          if (px < m_X - 0.05f) m_VX += kick;
          else if (px > m_X + 0.05f) m_VX -= kick;
        }
      }
      // On every machine: the ball is kicked down from above or up from below.
      m_VY = landed ? 0.1f : -0.125f;
      return 0;
    }
    case EV_SIDE_PUSH:
      if (owner) i64(param) < 0 ? NudgeLeft() : NudgeRight();
      return 0;
    case EV_PUSHED_RIGHT:
    case EV_PUSHED_LEFT:
      if (owner) {
        const bool right = id == EV_PUSHED_RIGHT;
        if ((mover = EventObject<GameObjNode>(param))) HitObject(mover, right ? kSideRight : kSideLeft);
        right ? NudgeRight() : NudgeLeft();
      }
      return 0;
    case EV_WATER:
      // Further water events find kPopped set, so there is one splash and the counter is not
      // restarted.
      if (owner && !m_Net.Has(kPopped)) {
        m_Net.Set(kPopped | kInWater);
        if (m_Piece) m_Piece->FinishShrink();
        m_Counter = kPopCounter;
        ShowWaterSplash(ctx, m_X, m_Y);
      }
      return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT:
      if (owner) TakeTeleportEvent(ctx, id, param, m_X, m_Y, &m_TeleportCell);
      return 0;
    case EV_KNOCK:
    case EV_MELEE_2:
    case EV_PLAYER_STRIKE_A:
    case EV_MELEE_3:
    case EV_PLAYER_STRIKE_B:
      if (owner && (mover = EventObject<GameObjNode>(param)))
        KnockAway(mover, id == EV_MELEE_3 || id == EV_PLAYER_STRIKE_B);
      return 0;
    case EV_MELEE_4:
      if (owner && (mover = EventObject<GameObjNode>(param))) {
        f32 sx = 0, sy = 0;
        ObjectPosition(mover, &sx, &sy);
        m_VX = m_X > sx ? 0.15f : -0.15f;
        m_VY = 0.1f;
      }
      return 0;
    case EV_MELEE_5:
      if (owner) m_VY = 0.18f;
      return 0;
    case EV_HIT_FRISBEE:
    case EV_HIT_GRENADE:
    case EV_HIT_BOOMERANG:
    case EV_HIT_FIRE:
    case EV_HIT_DART:
    case EV_HIT_PAPERPLANE:
      // A copy keeps its record as the owner sent it: clearing its hit here would make the owner's
      // next record replay that hit a second time.
      if (owner) {
        Pop();
        m_Net.Clear(kHitSomeone);
        m_Net.Record().m_OtherId = kNoId;
      }
      return 1;
    case EV_HIT_DODGEBALL:
    case EV_HIT_ICEBALL:
    case EV_HIT_BALL:
      if (owner) Deflect(u32(param), &m_VX, &m_VY);
      return 0;
    default: return 1;
  }
}

void DodgeballNode::ShowHitReplay(const ProjectileRecord& record) {
  const u32 leftward = (record.m_Flags & kHitLeftward) ? 1 : 0;
  ReplayStrike(m_Net.Context(),
               {record.m_OtherId, m_ThrowerId, m_ThrowerTeam, true, kStatHitTaken, kStatHitGiven, kKillScore, kSoundSmack},
               m_X, m_Y, [this, leftward](LivePlayerNode* victim) { return victim->HitByDodgeball(this, leftward); });
}

void DodgeballNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // Compared with the record still held by m_Net, so this must come before Replace. The side is
  // read from the new record for the same reason: the held one does not know this hit yet.
  if ((r.m_Flags & kHitSomeone) && (!m_Net.Has(kHitSomeone) || r.m_OtherId != m_Net.Record().m_OtherId))
    ShowHitReplay(r);
  if ((r.m_Flags & kPopped) && !m_Net.Has(kPopped)) {
    if (r.m_Flags & kInWater) {
      if (m_Piece) m_Piece->FinishShrink();
      ShowWaterSplash(ctx, m_X, m_Y);
    } else if (r.m_Flags & kSwallowed) {
      if (m_Piece) m_Piece->FinishShrink();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    } else {
      if (m_Piece) m_Piece->ShowShrink();
      PlaySound(ctx, m_X, m_Y, kSoundPop);
    }
  } else if (r.m_Flags & kBounced) {
    if (m_Piece) m_Piece->Bounce();
    PlaySound(ctx, m_X, m_Y, kSoundBounce);
  }
  m_Net.Replace(r);
  m_Counter = kCopyLife;
}

int DodgeballNode::Render(int pass, f32 value) {
  (void)value;
  // Unlike its bounds class, which drops to 0 with kPopped, drawing goes on after the pop so that
  // the shrink can be seen until the node is deleted.
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, false, kFlightDepth, MapScaleColor(ctx, m_Colour));
  return 0;
}

u32 DodgeballNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  return m_Net.Has(kPopped) ? 0 : 1;
}
