/*
 * Flies a thrown disc, arms it at its first contact and sets off its blast about two seconds
 * later. On the owner, Update runs Move, whose two sweeps report what they meet through HitObject
 * and OnEvent; these change the speeds, the flags and the pending push or teleport cell, and
 * Update then settles arming, bursting and sending. On a copy, ProcessMsg moves the disc and
 * replays what the incoming flags show as new. Both sides share the flag byte of the record, and
 * once kDone is set the flight is over.
 */
#include "Nodes/GameNodes/Objects/Weapons/FrisbeeNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

constexpr f32 kHalfWidth = 0.3f, kHalfHeight = 0.1f;
// Speeds are per 1/60 second and y grows downward, so gravity is positive. With k at 1 and no
// wind, a player's throw leaving at -0.05 rises for 25 steps (25 x 0.002) before it falls.
constexpr f32 kGravity = 0.002f, kMaxFall = 0.8f;
constexpr f32 kFanRange = 5, kFanScale = 0.1f;
constexpr f32 kPushStep = 0.03f;
constexpr TeleportExits kExits{-0.2f, 0.75f, 0.0f};

constexpr i32 kSoundImpact = 159, kSoundExplode = 160, kSoundAlarm = 161, kSoundSmacked = 43;
constexpr u32 kStatHitTaken = 46, kStatHitGiven = 53;
constexpr u32 kMvpPoints = 1, kKillScore = 2;
constexpr i32 kBlastWeapon = 0;

bool IsStruckType(u32 type) {
  return type == kAISandwichNodeType || type == kMissileRobotNodeType ||
         (type >= kMissileNodeType && type <= kIceballNodeType) || type == kDartNodeType ||
         type == kPaperAirplaneNodeType || type == kGameBallNodeType || type == kAIMonsterNodeType ||
         type == kAIDucklingNodeType;
}

bool IsWeaponHit(int id) {
  return (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}

FrisbeePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateFrisbeePiece() : nullptr; }

}  // namespace

// If StartOwner or Register refuses, the constructor stops early and m_Piece stays null;
// IsRegistered tells the caller. The other methods therefore test m_Piece before they use it.
FrisbeeNode::FrisbeeNode(const ObjectContext& context, u32 throwerTeamBit, u32 throwerId, f32 x, f32 y,
                         bool facingRight)
    : m_X(x), m_Y(y) {
  (void)throwerTeamBit;
  if (!m_Net.StartOwner(context, kFrisbeeNodeType, throwerId, x, y, 0)) return;
  m_ThrowerId = throwerId;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  const f32 side = facingRight ? 1.0f : -1.0f;
  if (FindPlayer(context, throwerId)) {
    m_VX = 0.1f * side;
    m_VY = -0.05f;
  } else {
    // A thrower that is not a player gets a random speed in each direction, so its throws vary in
    // reach.
    m_VX = side * context.game->RandFloat(0.08f, 0.13f);
    m_VY = -context.game->RandFloat(0.02f, 0.08f);
  }
  m_Timer = kThrowTimer;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  m_Net.SendNow(m_X, m_Y);
}

FrisbeeNode::FrisbeeNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kFrisbeeNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Timer = kCopyLife;
  if (!m_Net.Register(this)) return;
  // The record's m_OtherId names the thrower until the first clunk and the struck character
  // afterwards. A copy first built after a clunk cannot learn the thrower, so its m_ThrowerId
  // stays kNoId and its team -1.
  if (!m_Net.Has(kHitSomeone)) {
    m_ThrowerId = r.m_OtherId;
    LookUpThrower(context, m_ThrowerId, &m_ThrowerTeam, &m_Colour);
  } else {
    if (LivePlayerNode* target = FindPlayer(context, r.m_OtherId)) {
      if (target->HitByFrisbeeOrDart(m_X, m_Y, m_Net.Has(kHitLeftward) ? 1 : 0) == 1) CountStat(target, kStatHitTaken);
    }
    PlaySound(context, m_X, m_Y, kSoundImpact);
    ShowSmack(context, m_X, m_Y);
  }
  // A copy shows no flashing clip, only the alarm.
  if (m_Net.Has(kArmed)) PlaySound(context, m_X, m_Y, kSoundAlarm);
  m_Piece = MakePiece();
}

FrisbeeNode::~FrisbeeNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// Leaves m_Timer alone: the countdown starts from the value set at the throw, because Update
// lowers it only once kArmed is set.
void FrisbeeNode::Arm() {
  const ObjectContext& ctx = m_Net.Context();
  if (m_Piece) m_Piece->StartFlashing();
  PlaySound(ctx, m_X, m_Y, kSoundImpact);
  PlaySound(ctx, m_X, m_Y, kSoundAlarm);
  m_Net.Set(kArmed);
}

// Each branch that deletes the node returns at once, since no member may be touched after that.
int FrisbeeNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      if (m_Piece) m_Piece->Update(dt);
      m_Timer -= k;
      if (m_Timer <= 0) {
        delete this;
        return 0;
      }
    } else {
      if (m_Net.Has(kDone)) {
        // Counts on from wherever the flight left the timer: just under 80 after a burst, but the
        // full 200 when water or a vacuum takes a disc that was not armed yet.
        m_Timer -= k;
        if (m_Timer <= 0) {
          delete this;
          return 0;
        }
      } else {
        MarkChanged();
        const bool met = Move(dt);
        if (m_Net.Has(kArmed)) {
          m_Timer -= k;
          // Move may have sunk or swallowed the armed disc in this very step, and the kDone test
          // then prevents a burst. With k at 1, 120 steps bring 200 down to 80, which is not below
          // 80, so the burst comes on the 121st.
          if (m_Timer < kBurstBelow && !m_Net.Has(kDone)) {
            m_Net.Set(kDone);
            Burst();
            PlaySound(ctx, m_X, m_Y, kSoundExplode);
          }
        } else if (met && !m_Net.Has(kInWater | kSwallowed) && m_TeleportCell < 0) {
          Arm();
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      // The teleport flag stays up until a record has gone out with it, so that copies can tell a
      // jump from ordinary movement.
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    }
  }
  // Stands outside the frozen check, so it also runs while the game is frozen, and on copies as
  // well as on the owner.
  if (!m_Net.Has(kDone) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y + 0.05f, 0.25f, 0.25f, 0.1f);
  return 0;
}

// Sweeps sideways first, then vertically from the new x. m_TeleportCell is cleared only at the
// start: left set on return, it tells Update that the contact was a teleporter and must not arm
// the disc.
bool FrisbeeNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  m_TeleportCell = -1;
  if (!map || !game) return false;
  const f32 k = dt * 60.0f;
  bool met = false;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, kFanRange, &ax, &ay, kFanScale);

  // Horizontal, with the conveyors' push of this step only.
  const f32 tx = m_VX + ax + m_Push;
  // Inside the dead zone no sweep is made, so nothing can be met sideways in this step.
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    m_VX = 0;
  } else {
    const AxisStrike strike = [this](GameObjNode* object, u32 side) {
      HitObject(object, side);
      return false;
    };
    const AxisStop stop =
        StepSideways(ctx, this, m_Y - kHalfHeight, m_Y + kHalfHeight, kHalfWidth, m_X, tx * k, m_VY, strike);
    if (stop.Any()) {
      met = true;
      m_VX = -0.5f * m_VX;
    } else {
      // Wind stays in the speed, the push does not. With a speed of 0.1, wind of 0.01 and a push
      // of 0.03, the disc moves at 0.14 but keeps 0.11.
      m_VX = m_VX + ax;
    }
    m_X = stop.to;
  }
  // Cleared between the sweeps: the vertical one finds the floor under the disc and sets both
  // afresh, the push for the next step and the slippery mark for the friction below.
  m_Push = 0;
  m_OnSlippery = 0;

  // Vertical: the disc's box is centred on its position. Landing on a side floater, it rides along.
  const f32 ty = m_VY + ay;
  const bool down = ty > 0;
  const AxisStrike land = [this, down](GameObjNode* object, u32 side) {
    HitObject(object, side);
    if (down && object->GetType() == kSideFloaterNodeType) OnEvent(EV_ON_PLATFORM, SideFloaterPushDirection(object));
    return false;
  };
  // The span is 0.28 to each side, narrower than the 0.3 used sideways. A disc at x 5 flush with a
  // wall at 5.3 reaches only 5.28 here, so the wall does not act as a floor.
  const AxisStop stop =
      StepUpDown(ctx, this, m_X - 0.28f, m_X + 0.28f, m_Y, kHalfHeight, kHalfHeight, ty * k, down, m_VX, land);
  if (stop.Any()) {
    met = true;
    // A floor leaves the fall speed as it is: the sweep holds the disc on it while gravity adds.
    if (!down) m_VY = 0.02f;
    // Friction applies per contact step: 0.1 drops to 0.08 on plain ground and to 0.097 on a
    // slippery block. Resting on an object gives the stronger friction even if a slippery tile was
    // reported.
    m_VX *= (m_OnSlippery && !stop.object) ? 0.97f : 0.8f;
  }
  m_Y = stop.to;

  m_VY += kGravity * k;
  if (m_VY > kMaxFall) m_VY = kMaxFall;
  // The jump waits for both sweeps to finish; made earlier, it would be overwritten when stop.to
  // is stored in m_X or m_Y.
  if (m_TeleportCell >= 0) TakeTeleport();
  return met;
}

// Called by both sweeps for each object they report. It returns nothing and the strike lambdas
// answer false, so a hit does not cut the step short.
void FrisbeeNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  if (IsStruckType(type)) {
    if (m_Net.IsOwner()) object->OnEvent(EV_HIT_FRISBEE, side);
    return;
  }
  if (!IsCharacterType(type)) return;
  // Only a sideways contact clunks; the same character may be hit again.
  if (!(side & (kSideLeft | kSideRight))) return;
  const bool leftward = (side & kSideLeft) != 0;
  ProjectileRecord& r = m_Net.Record();
  LivePlayerNode* player = AsPlayer(object);
  const u32 result = player ? player->HitByFrisbeeOrDart(m_X, m_Y, leftward ? 1 : 0)
                            : CharacterClunkHit(object, m_X, m_Y, leftward, r.m_OtherId);
  // Result 1 is a clunk, 2 means a vacuum swallowed the disc, and anything else leaves the disc
  // unchanged. After a clunk the record names the victim, which is why scoring uses m_ThrowerId.
  if (result == 1) {
    r.m_OtherId = object->NetId();
    m_Net.Set(kHitSomeone);
    m_Net.Put(kHitLeftward, leftward);
    LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
    if (player) {
      // A thrower that is no player (team -1) counts as everyone's foe.
      if (m_ThrowerTeam != i32(player->GetTeam())) {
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
    // A thrower struck by their own disc gets the hit taken but not the hit given.
    if (thrower && static_cast<GameObjNode*>(thrower) != object) CountStat(thrower, kStatHitGiven);
    PlaySound(ctx, m_X, m_Y, kSoundImpact);
    ShowSmack(ctx, m_X, m_Y);
  } else if (result == 2) {
    m_Net.Set(kDone | kSwallowed);
    if (m_Piece) m_Piece->FinishExplode1();
    PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
  }
}

// Runs on the owner and on copies. Only the owner drops kArmed, as a copy receives the flags with
// the record.
void FrisbeeNode::Burst() {
  ApplyBlast(m_Net.Context(), m_X, m_Y, m_ThrowerId, m_ThrowerTeam, kBlastWeapon);
  if (m_Piece) m_Piece->Explode();
  if (m_Net.IsOwner()) m_Net.Clear(kArmed);
}

void FrisbeeNode::TakeTeleport() {
  // An armed frisbee does not teleport.
  if (!m_Net.IsOwner() || m_Net.Has(kArmed | kDone)) return;
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY))
    m_Net.Set(kTeleported);
}

bool FrisbeeNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kDone)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0, 0.3f, &m_VX, &m_VY);
}

// An armed disc is judged where it lies; one in flight is sampled 1, 4 and 7 frames ahead.
bool FrisbeeNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  static constexpr f32 kFrames[] = {1, 4, 7};
  if (m_Net.Has(kDone)) return false;
  if (m_Net.Has(kArmed)) return PredictHere(m_X, m_Y, m_VX, qx, qy, reach, outX, outY, side);
  return PredictSampled(kFrames, 3, 0, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

// Deletion and the slippery mark are handled before the owner check, so they work on copies too.
// Everything after it changes the flight and belongs to the owner.
int FrisbeeNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (id == EV_TILE_21) {
    m_OnSlippery = 1;
    return 0;
  }
  if (!m_Net.IsOwner()) return 1;
  const ObjectContext& ctx = m_Net.Context();
  switch (id) {
    case EV_WATER:
      // Sunk: done without a burst. The sweep reports each water cell it meets; one splash.
      if (m_Net.Has(kInWater)) return 0;
      m_Net.Set(kDone | kInWater);
      if (m_Piece) m_Piece->FinishExplode1();
      ShowWaterSplash(ctx, m_X, m_Y);
      return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT:
      TakeTeleportEvent(ctx, id, param, m_X, m_Y, &m_TeleportCell);
      return 0;
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      StepCarry(param, kPushStep, &m_Push);
      return 0;
    case EV_MELEE_2:
    case EV_MELEE_3:
    case EV_MELEE_4: {
      GameObjNode* striker = EventObject<GameObjNode>(param);
      if (!striker) return 1;
      // EV_MELEE_4 is accepted from any striker, the other two only from characters. It drives the
      // disc down and away from the striker's x, while the others follow the striker's facing.
      // None of the three arms the disc.
      const bool character = IsCharacterType(striker->GetType());
      if (!character && id != EV_MELEE_4) return 1;
      f32 sx = 0, sy = 0;
      ObjectPosition(striker, &sx, &sy);
      const f32 along = ObjectFacing(striker) ? 1.0f : -1.0f;
      if (id == EV_MELEE_2) {
        m_VX = 0.04f * along;
        m_VY = -0.12f;
        PlaySound(ctx, m_X, m_Y, kSoundSmacked);
      } else if (id == EV_MELEE_3) {
        m_VX = 0.15f * along;
        m_VY = -0.05f;
        PlaySound(ctx, m_X, m_Y, kSoundSmacked);
      } else {
        m_VX = m_X > sx ? 0.15f : -0.15f;
        m_VY = 0.1f;
      }
      return 0;
    }
    default: break;
  }
  if (IsWeaponHit(id)) {
    Deflect(u32(param), &m_VX, &m_VY);
    // A disc already armed is only deflected, so its clip and alarm do not start over.
    if (!m_Net.Has(kArmed | kInWater | kSwallowed)) Arm();
    return 0;
  }
  return 1;
}

void FrisbeeNode::ShowHitReplay(const ProjectileRecord& record) {
  // Every machine's copy of the struck player is told, so each keeps its hit guard.
  const u32 leftward = (record.m_Flags & kHitLeftward) ? 1 : 0;
  ReplayStrike(m_Net.Context(),
               {record.m_OtherId, m_ThrowerId, m_ThrowerTeam, false, kStatHitTaken, kStatHitGiven, kKillScore, kSoundImpact},
               m_X, m_Y, [this, leftward](LivePlayerNode* victim) { return victim->HitByFrisbeeOrDart(m_X, m_Y, leftward); });
}

// FollowRecord comes first so that effects play at the new position. Replace comes last because
// the tests between compare the incoming flags with the old ones.
void FrisbeeNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // kHitSomeone stays set in later records, so the victim's id decides: after a hit on 7, another
  // record naming 7 stays quiet, while one naming 9 is replayed.
  if ((r.m_Flags & kHitSomeone) && (!m_Net.Has(kHitSomeone) || r.m_OtherId != m_Net.Record().m_OtherId))
    ShowHitReplay(r);
  if ((r.m_Flags & kArmed) && !m_Net.Has(kArmed)) {
    if (m_Piece) m_Piece->StartFlashing();
    PlaySound(ctx, m_X, m_Y, kSoundImpact);
    PlaySound(ctx, m_X, m_Y, kSoundAlarm);
  }
  if ((r.m_Flags & kDone) && !m_Net.Has(kDone)) {
    if (r.m_Flags & kInWater) {
      if (m_Piece) m_Piece->FinishExplode1();
      ShowWaterSplash(ctx, m_X, m_Y);
    } else if (r.m_Flags & kSwallowed) {
      if (m_Piece) m_Piece->FinishExplode1();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    } else {
      Burst();
      PlaySound(ctx, m_X, m_Y, kSoundExplode);
    }
  }
  m_Net.Replace(r);
  // Each accepted record renews the copy's life; after 220 frames without one, Update deletes it.
  m_Timer = kCopyLife;
}

int FrisbeeNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, false, kFlightDepth, MapScaleColor(ctx, m_Colour));
  return 0;
}

u32 FrisbeeNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHalfHeight, m_Y + kHalfHeight, mapUnits, x0,
             x1, y0, y1);
  return m_Net.Has(kDone) ? 0 : 8;
}
