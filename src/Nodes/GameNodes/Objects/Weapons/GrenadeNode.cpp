/*
 * Flies a bouncing grenade that explodes when its timer runs down, when it comes to rest or when
 * it strikes something. On the owner, Update either detonates it or runs Move, whose sweeps pass
 * objects to HitObject; events can also bat it away, sink it or set it off. On a copy, ProcessMsg
 * follows the records and ShowNewExplosion plays the ending that the flags describe. kExploded
 * marks the end of the flight in every case, including water and a vacuum, with kInWater and
 * kSucked telling those apart.
 */
#include "Nodes/GameNodes/Objects/Weapons/GrenadeNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

constexpr f32 kLaunchX = 0.05f, kLaunchY = -0.07f;
constexpr f32 kHalfWidth = 0.2f, kHeight = 0.4f;
constexpr f32 kGravity = 0.0034f, kMaxFall = 0.25f;
constexpr f32 kFanRange = 4, kFanScale = 0.1f;
constexpr f32 kRestSpeed = 0.03f, kRestFan = 0.005f;
constexpr f32 kBounceSoundGap = 0.1f;  // seconds
constexpr TeleportExits kExits{-0.01f, 0.75f, 0.35f};

constexpr i32 kSoundBounce = 163, kSoundExplode = 164;
constexpr i32 kBlastWeapon = 1;

// The objects a grenade explodes on (the boat, the saw blade and other grenades among them, but no
// dart).
bool IsStruckType(u32 type) {
  return type == kAISandwichNodeType || type == kBoatNodeType || type == kMissileRobotNodeType ||
         (type >= kMissileNodeType && type <= kIceballNodeType) || type == kPaperAirplaneNodeType ||
         type == kGameBallNodeType || type == kAIMonsterNodeType || type == kAISawbladeNodeType ||
         type == kAIDucklingNodeType;
}

GrenadePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateGrenadePiece() : nullptr; }

}  // namespace

// The team comes from the caller and is not looked up, and a negative one means no team colour. If
// both side flags are set, left decides the speed although the grenade is marked as facing right.
GrenadeNode::GrenadeNode(const ObjectContext& context, i32 throwerTeam, u32 throwerId, f32 x, f32 y, u32 launchFlags,
                         bool dropped)
    : m_X(x), m_Y(y) {
  const u8 flags = u8((dropped ? kDropped : 0) | ((launchFlags & kLaunchRight) ? kFacingRight : 0));
  if (!m_Net.StartOwner(context, kGrenadeNodeType, throwerId, x, y, flags)) return;
  m_ThrowerId = throwerId;
  if (launchFlags & kLaunchLeft) m_VX = -kLaunchX;
  else if (launchFlags & kLaunchRight) m_VX = kLaunchX;
  m_VY = (launchFlags & kLaunchUp) ? kLaunchY : 0.0f;
  m_ThrowerTeam = throwerTeam;
  m_Colour = throwerTeam < 0 ? kNoPlayerColour : context.game->GetTeamColor(u32(throwerTeam));
  m_Timer = kThrowTimer;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  // The first record goes out with the first send of the update.
}

GrenadeNode::GrenadeNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kGrenadeNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Timer = kCopyLife;
  if (!m_Net.Register(this)) return;
  // The id in the record is the thrower's, or the swallower's once kSucked is set, so the same
  // lookup serves both meanings and the thrower is taken from it only in the first case.
  LivePlayerNode* named = FindPlayer(context, r.m_OtherId);
  if (!m_Net.Has(kSucked) && named) {
    m_ThrowerId = r.m_OtherId;
    m_ThrowerTeam = i32(named->GetTeam());
  }
  m_Colour = m_ThrowerTeam < 0 ? kNoPlayerColour : context.game->GetTeamColor(u32(m_ThrowerTeam));
  m_Piece = MakePiece();
  // A copy may first hear of a grenade that is already spent. It then plays the matching ending at
  // once, and the piece has to exist before that.
  if (m_Net.Has(kExploded)) {
    if (m_Net.Has(kInWater)) {
      if (m_Piece) m_Piece->FinishGrenadeExplosion1();
      ShowWaterSplash(context, m_X, m_Y);
    } else if (m_Net.Has(kSucked)) {
      if (m_Piece) m_Piece->FinishGrenadeExplosion1();
      if (named) named->EnterGrenadeSuck(m_ThrowerId);
    } else {
      Explode();
      PlaySound(context, m_X, m_Y, kSoundExplode);
    }
    m_Timer = kExplodeAt;
  }
}

GrenadeNode::~GrenadeNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// The owner's way to explode. kExploded goes up before the blast, so events that reach this
// grenade during it are turned away by OnEvent and cannot set it off again.
void GrenadeNode::Detonate() {
  m_Net.Set(kExploded);
  Explode();
  PlaySound(m_Net.Context(), m_X, m_Y, kSoundExplode);
}

int GrenadeNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (!g_GameFrozen) {
    m_BounceClock += dt;
    if (!m_Net.IsOwner()) {
      m_Timer -= k;
      if (m_Timer <= 0) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
      // Between records a copy coasts for a single step, when the counter reads 1, and then holds
      // its place until the next record. After a teleport it does not coast.
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX;
        m_Y += m_VY;
      }
      ++m_Net.FramesSinceRecord();
    } else {
      // kBounced describes the current step only; Move sets it again if the grenade bounces.
      m_Net.Clear(kBounced);
      if (!m_Net.Has(kExploded)) {
        MarkChanged();
        m_Timer -= k;
        // The top of an arc is not rest while the sideways speed is 0.03 or more. Without wind, a
        // launch speed of 0.05 takes ten bounces at 0.95 each to fall below that, but one wall hit
        // halves it to 0.025 at once. Wind strong enough to move the grenade also delays the
        // explosion.
        const bool atRest = std::fabs(m_VX) < kRestSpeed && std::fabs(m_VY) < kRestSpeed &&
                            std::fabs(m_FanX) < kRestFan && std::fabs(m_FanY) < kRestFan;
        if (m_Timer <= kExplodeAt || atRest) Detonate();
        else Move(dt);
      } else if (m_SuckTimer > 0) {
        // Sucked in: the explosion clip plays once the sucking player has had it for a while.
        m_SuckTimer -= k;
        // Only the clip plays here, with no blast on anyone. Dropping kSucked is the signal by
        // which ProcessMsg starts the same clip on copies.
        if (m_SuckTimer <= 0) {
          if (m_Piece) m_Piece->Explode();
          m_Net.Clear(kSucked);
        }
        MarkChanged();
      } else {
        // The records keep coming while the explosion spins.
        if (!m_Piece || !m_Piece->IsGrenadeSpinDone()) MarkChanged();
        // A grenade set off early still has much of its timer left; the cap makes it disappear as
        // soon after the explosion as one that ran its full time.
        if (m_Timer > kExplodeAt) m_Timer = kExplodeAt;
        m_Timer -= k;
        if (m_Timer <= 0) {
          delete this;
          return 0;
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    }
  }
  if (!m_Net.Has(kExploded) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.15f, 0.15f, 0.35f);
  return 0;
}

// Moves sideways, then vertically. When a strike ends either sweep, the function returns before
// storing stop.to, so the grenade keeps its old coordinate on that axis and gets no gravity in
// this step.
void GrenadeNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  m_TeleportCell = -1;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  map->GetWindForce(m_X, m_Y, kFanRange, &m_FanX, &m_FanY, kFanScale);

  // A strike that makes the grenade go off ends its step.
  const AxisStrike strike = [this](GameObjNode* object, u32 side) { return HitObject(object, side); };
  const f32 tx = m_VX + m_FanX;
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    m_VX = 0;
  } else {
    // The side box leaves out 0.05 at the top and bottom. A grenade standing at y 3 sweeps from
    // 2.65 to 2.95, so the floor at 3 does not count as a wall.
    const AxisStop stop = StepSideways(ctx, this, m_Y - 0.35f, m_Y - 0.05f, kHalfWidth, m_X, tx * k, m_VY, strike);
    if (stop.ended) return;
    if (stop.Any()) {
      m_VX = -0.5f * m_VX;
      // The facing is flipped, not worked out from the speed.
      m_Net.Put(kFacingRight, !m_Net.Has(kFacingRight));
    } else {
      m_VX = tx;
    }
    m_X = stop.to;
  }

  const f32 ty = m_VY + m_FanY;
  const AxisStop stop = StepUpDown(ctx, this, m_X - 0.15f, m_X + 0.15f, m_Y, kHeight, 0, ty * k, ty >= 0, m_VX, strike);
  if (stop.ended) return;
  // A grenade that met water during this step must not bounce, even if the sweep also stopped on
  // something.
  if (!m_Net.Has(kInWater) && stop.Any()) {
    // The bounce keeps 40 percent of the speed: falling at 0.25, it goes back up at 0.1.
    m_VY = -0.4f * ty;
    m_VX *= 0.95f;
    if (m_Piece) m_Piece->Bounce();
    m_Net.Set(kBounced);
    // The flag is set on each bounce but the sound is held back for 0.1 seconds, so that a grenade
    // settling on the floor does not rattle. Copies apply the same gap with their own clock.
    if (m_BounceClock > kBounceSoundGap) {
      m_BounceClock = 0;
      PlaySound(ctx, m_X, m_Y, kSoundBounce);
    }
  } else {
    m_VY = ty;
  }
  m_Y = stop.to;

  // The limit is tested before gravity is added, so the speed can pass 0.25 by up to one step's
  // share: 0.249 becomes 0.2524 with k at 1.
  if (m_VY < kMaxFall) m_VY += kGravity * k;
  // Done last, since storing stop.to after the jump would undo it.
  if (m_TeleportCell >= 0) TakeTeleport();
}

// True ends the sweep and with it the step. Objects that are neither characters nor struck types
// give false and let the sweep go on.
bool GrenadeNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  const u32 type = object->GetType();
  if (IsCharacterType(type)) {
    if (m_Net.Has(kExploded)) return true;
    LivePlayerNode* player = AsPlayer(object);
    u32 result = 0;
    if (player) result = player->ReactToGrenade(this, side);
    else if (type == kPDAGuyNodeType) result = PdaGrenadeHit(object, this, (side & kSideLeft) != 0);
    else result = CharacterSideHit(object, side, EV_HIT_GRENADE, m_Net.Record().m_OtherId);
    // Result 1 explodes the grenade and 2 means a vacuum took it. In the second case the record's
    // id changes to the swallower, while m_ThrowerId still names the thrower.
    if (result == 1) {
      Detonate();
    } else if (result == 2) {
      m_Net.Set(kExploded | kSucked);
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
      m_Net.Record().m_OtherId = object->NetId();
      if (player) player->EnterGrenadeSuck(m_ThrowerId);
      if (m_Piece) m_Piece->FinishGrenadeExplosion1();
      m_SuckTimer = kSuckFrames;
    }
    // A character that cannot be hit holds the grenade where it is.
    return true;
  }
  if (IsStruckType(type)) {
    object->OnEvent(EV_HIT_GRENADE, side);
    // The struck object's answer may already have set this grenade off, and the test keeps it from
    // exploding twice.
    if (!m_Net.Has(kExploded)) Detonate();
    return true;
  }
  return false;
}

void GrenadeNode::Explode() {
  ApplyBlast(m_Net.Context(), m_X, m_Y, m_ThrowerId, m_ThrowerTeam, kBlastWeapon);
  if (m_Piece) m_Piece->Explode();
}

void GrenadeNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kExploded)) return;
  if (!projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY)) return;
  // The exit may turn the flight around, so the facing is taken from the new speed; a speed of
  // zero counts as right.
  m_Net.Put(kFacingRight, m_VX >= 0);
  m_Net.Set(kTeleported);
}

bool GrenadeNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kExploded)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0.2f, 0.4f, &m_VX, &m_VY);
}

// Samples the arc up to 26 frames ahead. The 0.0034 repeats kGravity, so the two must change
// together or the prediction leaves the real path.
bool GrenadeNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  static constexpr f32 kFrames[] = {1, 6, 11, 16, 21, 26};
  if (m_Net.Has(kExploded)) return false;
  return PredictSampled(kFrames, 6, 0.0034f, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

int GrenadeNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  // Once kExploded is set, further events are refused, which also limits water to one splash.
  if (!m_Net.IsOwner() || m_Net.Has(kExploded)) return 1;
  const ObjectContext& ctx = m_Net.Context();
  // Away from a striker is toward larger x when the grenade lies beyond its x.
  const auto awayFrom = [this](u64 strikerParam) {
    // Callers check the striker for null first, as its position is read here without a test.
    f32 sx = 0, sy = 0;
    ObjectPosition(EventObject<GameObjNode>(strikerParam), &sx, &sy);
    return m_X > sx ? 1.0f : -1.0f;
  };
  switch (id) {
    case EV_WATER:
      // Sunk without an explosion.
      m_Net.Set(kExploded | kInWater);
      if (m_Piece) m_Piece->FinishGrenadeExplosion1();
      ShowWaterSplash(ctx, m_X, m_Y);
      return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT:
      TakeTeleportEvent(ctx, id, param, m_X, m_Y, &m_TeleportCell);
      return 0;
    case EV_KNOCK:
    case EV_MELEE_3:
    case EV_PLAYER_STRIKE_B:
      if (!EventObject<GameObjNode>(param)) return 1;
      // A grenade already faster than 0.1 keeps its pace and only its direction is set: 0.05
      // becomes 0.1, while 0.15 stays 0.15.
      m_VX = awayFrom(param) * std::fmax(std::fabs(m_VX), 0.1f);
      m_VY = -0.07f;
      return 0;
    case EV_MELEE_2:
    case EV_PLAYER_STRIKE_A:
      if (!EventObject<GameObjNode>(param)) return 1;
      m_VX = 0.05f * awayFrom(param);
      m_VY = -0.15f;
      return 0;
    case EV_MELEE_4:
      if (!EventObject<GameObjNode>(param)) return 1;
      m_VX = 0.15f * awayFrom(param);
      m_VY = 0.1f;
      return 0;
    case EV_MELEE_5: {
      GameObjNode* striker = EventObject<GameObjNode>(param);
      if (!striker) return 1;
      m_VX = ObjectFacing(striker) ? 0.05f : -0.05f;
      m_VY = -0.12f;
      return 0;
    }
    // The push sets a minimum speed of 0.09 in the dart's direction: flying right at 0.05, a
    // grenade pushed left goes to -0.09, while one already at -0.12 keeps that. A fast fall is
    // slowed to 0.04.
    case EV_HIT_DART:
      // A dart pushes the grenade along without setting it off.
      if (param & kSideLeft) m_VX = std::fmin(m_VX, -0.09f);
      else if (param & kSideRight) m_VX = std::fmax(m_VX, 0.09f);
      if ((param & (kSideLeft | kSideRight)) && m_VY > 0.04f) m_VY = 0.04f;
      return 0;
    case EV_HIT_FRISBEE:
    case EV_HIT_GRENADE:
    case EV_HIT_BOOMERANG:
    case EV_HIT_DODGEBALL:
    case EV_HIT_FIRE:
    case EV_HIT_ICEBALL:
    case EV_HIT_BALL:
    case EV_HIT_PAPERPLANE: Detonate(); return 0;
    // Returns 1 although the grenade has exploded, unlike the weapon hits above.
    case EV_SAW: Detonate(); return 1;
    default: return 1;
  }
}

// Reads the flags and the swallower's id from m_Net, so it must run after the new record has been
// stored.
void GrenadeNode::ShowNewExplosion() {
  const ObjectContext& ctx = m_Net.Context();
  if (m_Net.Has(kInWater)) {
    if (m_Piece) m_Piece->FinishGrenadeExplosion1();
    ShowWaterSplash(ctx, m_X, m_Y);
  } else if (m_Net.Has(kSucked)) {
    if (m_Piece) m_Piece->FinishGrenadeExplosion1();
    PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    if (LivePlayerNode* player = FindPlayer(ctx, m_Net.Record().m_OtherId)) player->EnterGrenadeSuck(m_ThrowerId);
  } else {
    Explode();
    PlaySound(ctx, m_X, m_Y, kSoundExplode);
  }
}

void GrenadeNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  if ((r.m_Flags & kBounced) && m_BounceClock > kBounceSoundGap) {
    m_BounceClock = 0;
    PlaySound(ctx, m_X, m_Y, kSoundBounce);
  }
  // Worked out before Replace, while m_Net still holds the previous flags; afterwards old and new
  // could not be told apart.
  const bool newExplosion = (r.m_Flags & kExploded) && !m_Net.Has(kExploded);
  // The delayed explosion of a grenade sucked in has gone off on the owner.
  if (m_Net.Has(kExploded) && m_Net.Has(kSucked) && !(r.m_Flags & kSucked) && m_Piece) m_Piece->Explode();
  m_Net.Replace(r);
  if (newExplosion) ShowNewExplosion();
  // A spent grenade gets the short time, renewed by each record the owner still sends while its
  // explosion spins.
  m_Timer = (r.m_Flags & kExploded) ? kExplodeAt : kCopyLife;
}

int GrenadeNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, !m_Net.Has(kFacingRight), m_Net.Has(kDropped) ? kBackDepth : kFlightDepth,
              MapScaleColor(ctx, m_Colour));
  return 0;
}

// The position is the bottom centre, so the box reaches up from m_Y by the full height.
u32 GrenadeNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  return m_Net.Has(kExploded) ? 0 : 8;
}
