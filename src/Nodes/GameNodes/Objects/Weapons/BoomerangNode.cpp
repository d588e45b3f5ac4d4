/*
 * Flies a thrown weapon by a timetable: a timer counts down, and the windows it passes turn the
 * flight back and hold it up against gravity. The owner steers, moves, strikes and catches;
 * m_Deflected, set by most contacts, ends the steering. A copy follows records and replays their
 * hits and endings. The record's other id names the thrower until the first hit and the latest
 * victim afterwards, so m_ThrowerId is kept apart from it. A finished boomerang stays for a short
 * timer, then deletes itself.
 */
#include "Nodes/GameNodes/Objects/Weapons/BoomerangNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

constexpr f32 kLaunchX = 0.1f, kLaunchY = -0.07f;
constexpr f32 kHalfWidth = 0.3f, kHeight = 0.4f;
constexpr f32 kSteer = 0.002f, kLiftHigh = 0.007f, kLiftLow = 0.0022f;
constexpr f32 kGravity = 0.004f;  // per step, not scaled
constexpr f32 kFanRange = 4, kFanScale = 0.1f;
constexpr f32 kMinMovingX = 0.01f, kMinMovingY = 0.02f;
constexpr TeleportExits kExits{-0.01f, 0.75f, 0.25f};

constexpr i32 kSoundThrow = 145, kSoundImpact = 146;
constexpr u32 kStatHitTaken = 43, kStatHitGiven = 50;
constexpr u32 kMvpPoints = 5, kKillScore = 4;

bool IsCollectable(u8 block) { return (block >= 29 && block <= 32) || (block >= 129 && block <= 133); }

// The objects that take the boomerang's strike as an event.
bool IsStruckType(u32 type) {
  return type == kAISandwichNodeType || type == kMissileRobotNodeType ||
         (type >= kMissileNodeType && type <= kIceballNodeType) || type == kDartNodeType ||
         type == kPaperAirplaneNodeType || type == kGameBallNodeType || type == kAIMonsterNodeType ||
         type == kAIDucklingNodeType;
}

BoomerangPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateBoomerangPiece() : nullptr; }

}  // namespace

BoomerangNode::BoomerangNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kBoomerangNodeType, throwerId, x, y, facingRight ? kFacingRight : 0)) return;
  m_ThrowerId = throwerId;
  m_VX = facingRight ? kLaunchX : -kLaunchX;
  m_VY = kLaunchY;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  m_Timer = kThrowTimer;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  m_FlightVoice = PlaySound(context, x, y, kSoundThrow);
  // Sent at once instead of with the first paced send, so the other machines learn of the throw
  // without delay.
  m_Net.SendNow(m_X, m_Y);
}

BoomerangNode::BoomerangNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kBoomerangNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Timer = kCopyLife;
  if (!m_Net.Register(this)) return;
  if (!m_Net.Has(kHitSomeone)) {
    m_ThrowerId = r.m_OtherId;
    LookUpThrower(context, m_ThrowerId, &m_ThrowerTeam, &m_Colour);
  } else {
    // The record already reports a hit: the struck character's id stands where the thrower's was.
    if (LivePlayerNode* target = FindPlayer(context, r.m_OtherId); target && target->IsLocal()) {
      // The hit is applied only where this player is local, and only result 1 counts as a hit
      // taken.
      if (target->HitByBoomerang(m_Net.Has(kHitLeftward) ? 1 : 0) == 1) CountStat(target, kStatHitTaken);
    }
    PlaySound(context, m_X, m_Y, kSoundImpact);
    ShowSmack(context, m_X, m_Y);
  }
  m_Depth = m_Net.Has(kFinished) ? MapDepthAt(context, m_X, m_Y) : kFlightDepth;
  if (!m_Net.Has(kFinished | kHitSomeone)) m_FlightVoice = PlaySound(context, m_X, m_Y, kSoundThrow);
  m_Piece = MakePiece();
}

BoomerangNode::~BoomerangNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// Ends the flight without a catch. From here the timer counts the landed time, no longer the
// timetable.
void BoomerangNode::Finish() {
  m_Net.Set(kFinished);
  m_Timer = kLandedFrames;
  StopSound(&m_FlightVoice);
}

int BoomerangNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      // ProcessMsg refills the timer only while the flight goes on, so a copy expires both after
      // the finish and when records stop coming.
      m_Timer -= k;
      if (m_Timer <= 0) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX * k;
        m_Y += m_VY * k;
      }
      ++m_Net.FramesSinceRecord();
    } else {
      if (m_Net.Has(kFinished)) {
        if (!m_Net.Has(kCaught) && m_Piece) m_Piece->Land();
        m_Depth = MapDepthAt(ctx, m_X, m_Y);
        m_Timer -= k;
        if (m_Timer <= 0) {
          delete this;
          return 0;
        }
      } else {
        MarkChanged();
        // Counts updates, whatever dt is, although Move scales by dt. At the end it parks one
        // below kTimerFloor instead of ending the flight; Move then finishes it at the next floor
        // or ceiling.
        m_Timer -= 1;
        if (m_Timer < kTimerFloor) m_Timer = kTimerFloor - 1;
        if (!m_Deflected) {
          // Steers against the facing for timer values 359 down to 261: 99 steps of 0.002 take a
          // free speed of 0.1 to about -0.098, which brings the boomerang back.
          if (m_Timer > 260 && m_Timer < 360) m_VX += m_Net.Has(kFacingRight) ? -kSteer : kSteer;
          // Works against the 0.004 of gravity that Move adds: 0.007 leaves a net climb of 0.003
          // per step, and the 0.0022 of the next window a slow fall of 0.0018. From 225 down
          // gravity acts in full.
          if (m_Timer > 325 && m_Timer < 370) m_VY -= kLiftHigh;
          if (m_Timer > 225 && m_Timer <= 325) m_VY -= kLiftLow;
        }
        // Without the timer limit the thrower could catch the boomerang in the moment of the
        // throw.
        if (m_Timer < kNoCatchFrom && ReachesThrower()) {
          m_Net.Set(kFinished | kCaught);
          m_Timer = kLandedFrames;
          if (m_Piece) m_Piece->SetMainFrameTo2();
          StopSound(&m_FlightVoice);
          PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
        } else {
          Move(dt);
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    }
  }
  if (!m_Net.Has(kFinished) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.25f, 0.25f, 0.35f);
  return 0;
}

void BoomerangNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  // OnEvent fills this when a sweep meets a teleport. It is used only after both axes are stored,
  // as their results would overwrite the exit position.
  m_TeleportCell = -1;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, kFanRange, &ax, &ay, kFanScale);
  ax *= k;
  ay *= k;

  const AxisStrike strike = [this](GameObjNode* object, u32 side) {
    // The false below lets the step run on; the struck object still comes back in the stop and
    // makes the boomerang bounce.
    HitObject(object, side);
    return false;
  };
  // Horizontal.
  const f32 tx = m_VX + ax;
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    m_VX = 0;
  } else {
    const AxisStop stop = StepSideways(ctx, this, m_Y - 0.35f, m_Y - 0.05f, kHalfWidth, m_X, tx * k, m_VY, strike);
    if (stop.Any()) {
      m_Deflected = 1;
      // It turns back at 0.8 of its speed with a small hop: 0.1 becomes -0.08, and -0.1 is upward.
      m_VX = -0.8f * m_VX;
      m_VY = -0.1f;
    } else {
      m_VX = tx;
    }
    m_X = stop.to;
  }

  // Vertical.
  const f32 ty = m_VY + ay;
  const bool down = ty >= 0;
  const AxisStop stop = StepUpDown(ctx, this, m_X - 0.25f, m_X + 0.25f, m_Y, kHeight, 0, ty * k, down, m_VX, strike);
  const bool blocked = stop.block;
  GameObjNode* hit = stop.object;
  bool contact = false;
  if (hit) {
    m_Deflected = 1;
    m_VY = down ? -0.15f * ty : -0.8f * ty;
    contact = true;
  } else if (!blocked) {
    m_VY = ty;
  } else {
    if (!down) {
      m_VY = -0.8f * ty;
      // A ceiling sends it down at 0.05 or faster, so the slowness test below cannot end the
      // flight there. It also leaves m_Deflected alone, so the steering goes on.
      if (m_VY < 0.05f) m_VY = 0.05f;
    } else {
      m_Deflected = 1;
      m_VY = -0.15f * ty;
    }
    contact = true;
  }
  if (contact) {
    // A fall at 0.2 with 0.1 sideways leaves -0.03 and 0.08, both under the limits below, so the
    // boomerang comes to rest. A pending teleport puts the finish off, because TakeTeleport
    // refuses a finished one.
    m_VX *= 0.8f;
    // Once the timetable has run out every floor or ceiling ends the flight.
    if (m_TeleportCell < 0 && ((std::fabs(m_VY) < 0.05f && std::fabs(m_VX) < 0.1f) || m_Timer < kTimerFloor)) Finish();
  }
  m_Y = stop.to;

  // Added after the rest test, so that test sees the bounce speed alone.
  m_VY += kGravity;
  if (m_TeleportCell >= 0) {
    TakeTeleport();
    return;
  }
  // Gems, coins and power-ups the boomerang flies through go to its thrower, until it hits someone.
  if (!m_Net.Has(kHitSomeone) && m_Y >= 0.2f && m_X >= 0) {
    // The cell at the centre height, counted row by row: with width 40, x 5.7 and y 3.5 give 40 *
    // 3 + 5 = 125. The limits tested above keep negative values out of the unsigned conversion.
    const i32 cell = i32(map->GetWidth() * u32(m_Y - 0.2f) + u32(m_X));
    const u8 block = map->GetBlockAtIndex(cell);
    if (IsCollectable(block)) {
      if (GameObjNode* thrower = game->FindObjectById(m_Net.Record().m_OtherId))
        map->CollectPickup(m_X, m_Y - 0.2f, thrower, u32(cell), block);
    }
  }
}

void BoomerangNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  if (IsStruckType(type)) {
    object->OnEvent(EV_HIT_BOOMERANG, side);
    return;
  }
  if (!IsCharacterType(type)) return;
  // One axis above its limit is enough to hurt; a boomerang slow on both leaves characters alone.
  if (!(std::fabs(m_VX) > kMinMovingX || std::fabs(m_VY) > kMinMovingY)) return;
  ProjectileRecord& r = m_Net.Record();
  const u32 objectId = object->NetId();
  // Never the character hit last a second time in a row.
  if (m_Net.Has(kHitSomeone) && objectId == r.m_OtherId) return;
  const bool leftward = (side & kSideLeft) != 0;
  LivePlayerNode* player = AsPlayer(object);
  u32 result = 0;
  if (player) result = player->HitByBoomerang(leftward ? 1 : 0);
  else if (type == kPDAGuyNodeType) result = PdaBoomerangHit(object, leftward, r.m_OtherId);
  else result = CharacterSideHit(object, side, EV_HIT_BOOMERANG, r.m_OtherId);

  if (result == 1) {
    m_Net.Set(kHitSomeone);
    // From now on the record names the victim. The changed id tells the copies of a new hit and
    // blocks the same victim above, while points still go to m_ThrowerId.
    r.m_OtherId = objectId;
    m_Net.Put(kHitLeftward, leftward);
    LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
    if (player) {
      if (m_ThrowerTeam >= 0 && m_ThrowerTeam != i32(player->GetTeam())) {
        game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
        if (player->IsKillScoringMode() && thrower) {
          game->AddTeamScore(m_ThrowerId, kKillScore);
          ShowKillScore(ctx, thrower, kKillScore);
        }
      }
      CountStat(player, kStatHitTaken);
    } else {
      game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
    }
    // A boomerang that strikes its own thrower adds nothing to his hits given.
    if (thrower && static_cast<GameObjNode*>(thrower) != object) CountStat(thrower, kStatHitGiven);
    PlaySound(ctx, m_X, m_Y, kSoundImpact);
    ShowSmack(ctx, m_X, m_Y);
  } else if (result == 2) {
    // Result 2 is a catch by the character met, and it ends the flight with the same flags and
    // timer as the thrower's own catch in Update.
    m_Net.Set(kFinished | kCaught);
    m_Timer = kLandedFrames;
    StopSound(&m_FlightVoice);
    if (m_Piece) m_Piece->SetMainFrameTo2();
  }
}

// Compares the thrower's box, grown by 0.1 at the sides and top, with the boomerang's box now and
// two steps ahead. A box from 10 to 10.6 reaches 10.7: a boomerang at 11.1 has its left edge at
// 10.8 and misses, but at -0.1 per step it will be at 10.9 with the edge at 10.6, so it is caught.
bool BoomerangNode::ReachesThrower() {
  LivePlayerNode* thrower = FindPlayer(m_Net.Context(), m_ThrowerId);
  if (!thrower || !thrower->CanBeHit()) return false;
  f32 x0, x1, y0, y1;
  if (thrower->GetBounds(&x0, &x1, &y0, &y1, true) != 1) return false;
  x0 -= 0.1f, x1 += 0.1f, y0 -= 0.1f;
  const auto meets = [&](f32 x, f32 y) {
    return x0 <= x + kHalfWidth && x - kHalfWidth <= x1 && y0 <= y && y - kHeight <= y1;
  };
  return meets(m_X, m_Y) || meets(m_X + 2 * m_VX, m_Y + 2 * m_VY);
}

void BoomerangNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kFinished)) return;
  if (!projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY)) return;
  m_Net.Set(kTeleported);
  // The exit can turn the flight round, and this flag decides both the side drawn and the way the
  // timetable steers.
  m_Net.Put(kFacingRight, m_VX >= 0);
}

// Acts only on the owner's boomerang in flight. m_Deflected is not set, so the timetable goes on
// steering after the push.
bool BoomerangNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kFinished)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0.2f, 0.4f, &m_VX, &m_VY);
}

bool BoomerangNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  static constexpr f32 kFrames[] = {1, 4, 7};
  // For a finished boomerang the outputs stay as the caller left them.
  if (m_Net.Has(kFinished)) return false;
  return PredictSampled(kFrames, 3, 0, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

int BoomerangNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  const bool weaponHit = (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
                         id == EV_HIT_PAPERPLANE;
  // A copy answers 0 to water, teleport and weapon ids without acting on them; the owner's records
  // bring the outcome.
  if (!m_Net.IsOwner()) return (id >= EV_WATER && id <= EV_TELEPORT_RIGHT) || weaponHit ? 0 : 1;
  const ObjectContext& ctx = m_Net.Context();
  if (id == EV_WATER) {
    // The sweep reports each water cell it meets; one splash.
    if (!m_Net.Has(kInWater)) ShowWaterSplash(ctx, m_X, m_Y);
    m_Net.Set(kInWater);
    return 0;
  }
  if (TakeTeleportEvent(ctx, id, param, m_X, m_Y, &m_TeleportCell)) return 0;
  if (weaponHit) {
    // Takes the boomerang off the timetable, which would otherwise go on bending the new course.
    m_Deflected = 1;
    Deflect(u32(param), &m_VX, &m_VY);
    return 0;
  }
  return 1;
}

// Joins the victim named by the new record with the thrower remembered by this copy, since the
// record no longer names him.
void BoomerangNode::ShowHitReplay(const ProjectileRecord& record) {
  const u32 leftward = (record.m_Flags & kHitLeftward) ? 1 : 0;
  ReplayStrike(m_Net.Context(),
               {record.m_OtherId, m_ThrowerId, m_ThrowerTeam, true, kStatHitTaken, kStatHitGiven, kKillScore, kSoundImpact},
               m_X, m_Y, [leftward](LivePlayerNode* victim) { return victim->HitByBoomerang(leftward); });
}

void BoomerangNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // A hit is new when the flag appears or the id changes: records repeating victim 7 replay
  // nothing, the first naming 9 does. The held record must therefore be replaced last.
  if ((r.m_Flags & kHitSomeone) && (!m_Net.Has(kHitSomeone) || r.m_OtherId != m_Net.Record().m_OtherId))
    ShowHitReplay(r);
  if (!(r.m_Flags & kFinished)) {
    m_Timer = kCopyLife;
  } else if (!m_Net.Has(kFinished)) {
    if (r.m_Flags & kInWater) ShowWaterSplash(ctx, m_X, m_Y);
    if (r.m_Flags & kCaught) {
      if (m_Piece) m_Piece->SetMainFrameTo2();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    } else if (m_Piece) {
      m_Piece->Land();
    }
    m_Depth = MapDepthAt(ctx, m_X, m_Y);
    StopSound(&m_FlightVoice);
  }
  m_Net.Replace(r);
}

int BoomerangNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, !m_Net.Has(kFacingRight), m_Depth, MapScaleColor(ctx, m_Colour));
  return 0;
}

u32 BoomerangNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  // A finished boomerang gives class 0 and so drops out of the object sweeps while it waits for
  // deletion.
  return m_Net.Has(kFinished) ? 0 : 8;
}
