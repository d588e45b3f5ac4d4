/*
 * Flies a paper plane along a randomly bent height curve and blows it up once its fuse has run
 * out. On the owner, Update turns the curve into a vertical speed, and Move sweeps sideways and
 * then vertically, reporting what it meets to HitObject. Walls, pushes and hits can crumple the
 * plane, which, like a landing, ends the glide and lets it drop. Arming starts the piece's
 * animation, which serves as the fuse; when that is done, Explode applies the blast. Copies follow
 * the owner's records, and ProcessMsg replays crumpling, arming and the ending, including the
 * blast itself.
 */
#include "Nodes/GameNodes/Objects/Weapons/PaperAirplaneNode.h"

#include <cmath>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

constexpr f32 kSpeed = 0.07f;
constexpr f32 kHalfWidth = 0.2f, kHeight = 0.4f;
constexpr f32 kDive = 0.0025f, kMaxDive = 0.12f;
constexpr f32 kFanRange = 5, kFanScale = 0.3f;
constexpr f32 kCarryStep = 0.03f;
constexpr TeleportExits kExits{-0.01f, 0.75f, 0.35f};
// The base height profile, cells with y downward, point 0 first.
constexpr f32 kBaseProfile[PaperAirplaneNode::kProfilePoints] = {0,   0,    -0.5f, -0.9f, -1.1f, -0.8f, -0.6f, -0.2f,
                                                                 0.05f, 0.1f, 0,     -0.1f, 0.2f,  0.4f,  0.2f,  0.5f};

constexpr i32 kSoundBlast = 169, kSoundCrumble = 173, kSoundExplode = 174, kSoundArmed = 175;
constexpr i32 kBlastWeapon = 10;

bool IsCharacterHitType(u32 type) {
  return type == kLivePlayerNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType;
}
bool IsStruckType(u32 type) {
  return type == kAIFighterNodeType || type == kAISandwichNodeType || type == kFrisbeeNodeType ||
         (type >= kBoomerangNodeType && type <= kIceballNodeType) || type == kDartNodeType ||
         type == kPaperAirplaneNodeType || type == kGameBallNodeType || type == kAIMonsterNodeType ||
         type == kAIDucklingNodeType;
}
bool IsWeaponHit(int id) {
  return (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}

PaperAirplanePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreatePaperAirplanePiece() : nullptr; }

}  // namespace

PaperAirplaneNode::PaperAirplaneNode(const ObjectContext& context, i32 team, u32 throwerId, f32 x, f32 y,
                                     u8 direction, bool autoArm)
    : m_X(x), m_Y(y), m_AutoArm(autoArm ? 1 : 0) {
  u8 flags = 0;
  if (direction & kSideLeft) {
    m_VX = -kSpeed;
  } else if (direction & kSideRight) {
    m_VX = kSpeed;
    flags = kFacingRight;
  }
  if (!m_Net.StartOwner(context, kPaperAirplaneNodeType, throwerId, x, y, flags)) return;
  // The team is the thrower's word; the thrower is not looked up.
  m_Team = team;
  m_Colour = team >= 0 ? context.game->GetTeamColor(u32(team)) : kNoPlayerColour;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  // Each plane draws its own slope and jitter, in order, from the game's generator.
  const f32 slope = context.game->RandFloat(-0.5f, 0.5f);
  for (u32 i = 0; i < kProfilePoints; ++i) {
    m_Profile[i] = kBaseProfile[i];
    // Points 0 to 2 stay as they are, so the planes start alike; from there the slope builds up
    // per point. At slope 0.5, point 15 gains 13 * 0.5 = 6.5 and the plane sinks; at -0.5 it
    // climbs by as much. Jitter adds up to 0.5 either way.
    if (i > 2) m_Profile[i] += context.game->RandFloat(-0.5f, 0.5f) + f32(i - 2) * slope;
  }
}

PaperAirplaneNode::PaperAirplaneNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kPaperAirplaneNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  // Has to come before the blast below, which is applied with m_Team.
  LookUpThrower(context, r.m_OtherId, &m_Team, &m_Colour);
  if (m_Net.Has(kArmed) && m_Piece) m_Piece->ShowActivated();
  if (m_Net.Has(kExploded)) {
    if (m_Net.Has(kInWater)) {
      if (m_Piece) m_Piece->FinishPaperExplode();
      ShowWaterSplash(context, m_X, m_Y);
    } else if (m_Net.Has(kSwallowed)) {
      if (m_Piece) m_Piece->FinishPaperExplode();
    } else {
      // First heard of after its blast: the blast happens here too.
      Explode();
    }
  }
}

PaperAirplaneNode::~PaperAirplaneNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// A piece without its animation has no fuse or explosion to wait for.
bool PaperAirplaneNode::FuseDone() const { return !m_Piece || !m_Piece->GetAnim() || m_Piece->IsActivatedDone(); }
bool PaperAirplaneNode::ExplosionDone() const {
  return !m_Piece || !m_Piece->GetAnim() || m_Piece->IsPaperExplodeDone();
}

// Height of the curve at t, from a spline that needs one point before and two after, hence the
// clamp of i. At 4.25 it blends points 3 to 6 with fraction 0.25. The time must not be negative,
// since it is converted to unsigned.
f32 PaperAirplaneNode::ProfileAt(f32 t) const {
  u32 i = u32(t);
  if (i < 1) i = 1;
  if (i > kProfilePoints - 3) i = kProfilePoints - 3;
  return CatmullRom(m_Profile[i - 1], m_Profile[i], m_Profile[i + 1], m_Profile[i + 2], t - f32(i));
}

int PaperAirplaneNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen) {
    m_Age += dt;
    m_ProfileStep = kProfileRate * dt;
    m_ProfileTime += m_ProfileStep;
    if (m_Net.IsOwner()) {
      if (m_Net.Has(kExploded)) {
        m_ExplodeTime += dt;
        // Removal waits for both the animation and the delay. Until then each update marks a
        // change, so that copies can still get the final state.
        if (ExplosionDone() && m_ExplodeTime > kOwnerRemoval) {
          delete this;
          return 0;
        }
        MarkChanged();
      } else {
        MarkChanged();
        if (m_Net.Has(kArmed)) {
          // Without a piece or animation an armed plane goes off on its next update. kExploded is
          // set before the blast so that OnEvent turns away whatever the blast might send back,
          // deletion aside.
          if (FuseDone()) {
            m_Net.Set(kExploded);
            m_ArmTime = 1.0f;
            Explode();
          } else {
            m_ArmTime += dt;
          }
        } else if (m_AutoArm) {
          m_AutoArmTime += dt;
          if (m_AutoArmTime > kAutoArmSeconds) Arm();
        }
        if (!m_Net.Has(kExploded)) {
          if (m_Net.Has(kLanded | kCrumpled) || m_ProfileTime >= kProfileEnd) {
            if (m_VY < kMaxDive) m_VY += kDive;
          } else {
            // The speed is the curve's height now minus its height one step ago, so an unhindered
            // plane traces the curve. The earlier time is held at 1, the first point the spline
            // can start from.
            m_VY = ProfileAt(m_ProfileTime) - ProfileAt(std::fmax(m_ProfileTime - m_ProfileStep, 1.0f));
          }
          Move();
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    } else {
      if (ExplosionDone() && m_Net.Has(kExploded) && m_Net.FramesSinceRecord() > kCopyRemovalFrames) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX;
        m_Y += m_VY;
      }
      ++m_Net.FramesSinceRecord();
    }
  }
  if (!m_Net.Has(kExploded) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.15f, 0.15f, 0.35f);
  return 0;
}

void PaperAirplaneNode::Move() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  m_TeleportCell = -1;
  if (!map || !game) return;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, kFanRange, &ax, &ay, kFanScale);

  // Sideways wind becomes lasting speed when the way is free, while the carry from a platform or
  // conveyor moves the plane for this step only.
  const f32 tx = m_VX + ax + m_Carry;
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    m_VX = 0;
  } else {
    const AxisStrike strike = [this](GameObjNode* object, u32 side) {
      HitObject(object, side);
      return false;
    };
    const AxisStop stop = StepSideways(ctx, this, m_Y - 0.35f, m_Y - 0.05f, kHalfWidth, m_X, tx, m_VY, strike);
    if (!stop.Any()) {
      m_VX += ax;
    } else {
      m_VX = -0.5f * m_VX;
      // The first wall turns it around and crumples it; later ones only bounce it back.
      if (!m_Net.Has(kCrumpled)) {
        m_Net.Put(kFacingRight, !m_Net.Has(kFacingRight));
        Crumple();
      }
    }
    m_X = stop.to;
  }
  // Cleared between the two sweeps: the old carry has just been used, and landing below may store
  // a new one for the next update.
  m_Carry = 0;

  // Landing on a side floater, it rides along.
  const f32 ty = m_VY + ay;
  const bool down = ty >= 0;
  const AxisStrike land = [this, down](GameObjNode* object, u32 side) {
    HitObject(object, side);
    if (down && object->GetType() == kSideFloaterNodeType) OnEvent(EV_ON_PLATFORM, SideFloaterPushDirection(object));
    return false;
  };
  const AxisStop stop = StepUpDown(ctx, this, m_X - 0.15f, m_X + 0.15f, m_Y, kHeight, 0, ty, down, m_VX, land);
  // Either sweep may have noted a teleport. The jump sets the position itself, so stop.to must not
  // be written over it.
  if (m_TeleportCell >= 0) {
    TakeTeleport();
    return;
  }
  if (stop.Any()) {
    m_Net.Set(kLanded);
    // Sliding friction: 0.035 goes to 0.0315, then to 0.02835, which is inside the band and
    // becomes 0.
    m_VX *= 0.9f;
    if (m_VX >= -0.03f && m_VX <= 0.03f) m_VX = 0;
    m_VY = 0;
  }
  m_Y = stop.to;
}

void PaperAirplaneNode::HitObject(GameObjNode* object, u32 side) {
  const u32 type = object->GetType();
  if (IsCharacterHitType(type)) {
    // An answer of 1: a vacuum swallowed the plane.
    if (object->OnEvent(EV_HIT_PAPERPLANE, side) == 1) {
      if (m_Net.IsOwner()) {
        // kExploded without a call to Explode: the plane is finished with no blast, and clearing
        // kArmed puts out the fuse.
        m_Net.Set(kExploded | kSwallowed);
        m_Net.Clear(kArmed);
        PlaySound(m_Net.Context(), m_X, m_Y, kSoundVacuumSuck);
      }
      return;
    }
  } else if (IsStruckType(type)) {
    object->OnEvent(EV_HIT_PAPERPLANE, side);
  } else {
    return;
  }
  RestartFuseEarly();
}

// A bump soon after arming shows the activated animation afresh, and FuseDone watches that
// animation, so the blast is put off. m_ArmTime is not set back, so this works only within
// kRestartFuseBefore seconds of arming and cannot delay the blast for ever.
void PaperAirplaneNode::RestartFuseEarly() {
  if (m_Net.Has(kArmed) && m_ArmTime < kRestartFuseBefore && m_Piece) m_Piece->ShowActivated();
}

void PaperAirplaneNode::Crumple() {
  if (m_Net.Has(kCrumpled)) return;
  m_Net.Set(kCrumpled);
  if (m_Piece) m_Piece->EnsurePlaneStatesFrame();
  PlaySound(m_Net.Context(), m_X, m_Y, kSoundCrumble);
}

void PaperAirplaneNode::Arm() {
  if (!m_Net.IsOwner() || m_Net.Has(kExploded | kInWater)) return;
  m_Net.Set(kArmed);
  if (m_Piece) m_Piece->ShowActivated();
  PlaySound(m_Net.Context(), m_X, m_Y, kSoundArmed);
}

// Runs on the owner and on each copy that learns of the blast. It does not set kExploded; its
// callers have that flag in place first. The thrower comes from the stored record, so a copy must
// have taken that over before.
void PaperAirplaneNode::Explode() {
  const ObjectContext& ctx = m_Net.Context();
  PlaySound(ctx, m_X, m_Y, kSoundExplode);
  ApplyBlast(ctx, m_X, m_Y, m_Net.Record().m_OtherId, m_Team, kBlastWeapon);
  if (m_Piece) m_Piece->Explode();
  PlaySound(ctx, m_X, m_Y, kSoundBlast);
}

void PaperAirplaneNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kExploded)) return;
  if (!projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY)) return;
  m_Net.Set(kTeleported);
  m_Net.Put(kFacingRight, m_VX >= 0);
}

// Keeps the speed but sets a floor: 0.07 becomes -0.07, while 0.02 becomes -0.05. The bat versions
// raise the floor to 0.055 and add a kick upward.
void PaperAirplaneNode::TurnLeft() { m_VX = std::fmin(-std::fabs(m_VX), -0.05f); }
void PaperAirplaneNode::TurnRight() { m_VX = std::fmax(std::fabs(m_VX), 0.05f); }
void PaperAirplaneNode::BatLeft() {
  m_VX = std::fmin(-std::fabs(m_VX), -0.055f);
  m_VY = -0.07f;
}
void PaperAirplaneNode::BatRight() {
  m_VX = std::fmax(std::fabs(m_VX), 0.055f);
  m_VY = -0.07f;
}

bool PaperAirplaneNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kExploded)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0.2f, 0.4f, &m_VX, &m_VY);
}

bool PaperAirplaneNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  static constexpr f32 kFrames[] = {1, 4, 7};
  if (m_Net.Has(kExploded)) return false;
  // An armed plane is predicted where it is. Otherwise the samples lie 1, 4 and 7 frames ahead
  // with no gravity, as the glide has none: at 0.07 the last is 0.49 cells on.
  if (m_Net.Has(kArmed)) return PredictHere(m_X, m_Y, m_VX, qx, qy, reach, outX, outY, side);
  return PredictSampled(kFrames, 3, 0, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

int PaperAirplaneNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  // The switch is reached only for ids from EV_SIDE_PUSH to EV_HIT_PAPERPLANE, so a new case
  // outside that range would never run. Copies refuse everything but deletion and wait for the
  // owner's record.
  if (!m_Net.IsOwner() || m_Net.Has(kExploded) || id < EV_SIDE_PUSH || id > EV_HIT_PAPERPLANE) return 1;
  const ObjectContext& ctx = m_Net.Context();
  switch (id) {
    case EV_SIDE_PUSH:
      if (m_Net.Has(kInWater)) return 0;
      i64(param) < 0 ? TurnLeft() : TurnRight();
      Crumple();
      break;
    case EV_PUSHED_RIGHT:
      TurnRight();
      Crumple();
      break;
    case EV_PUSHED_LEFT:
      TurnLeft();
      Crumple();
      break;
    case EV_WATER:
      m_Net.Set(kExploded | kInWater);
      if (m_Piece) m_Piece->FinishPaperExplode();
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
      StepCarry(param, kCarryStep, &m_Carry);
      return 0;
    case EV_KNOCK: {
      GameObjNode* knocker = EventObject<GameObjNode>(param);
      if (!knocker) return 1;
      f32 px = 0, py = 0;
      ObjectPosition(knocker, &px, &py);
      m_X <= px ? BatLeft() : BatRight();
      break;
    }
    case EV_MELEE_3: {
      GameObjNode* attacker = EventObject<GameObjNode>(param);
      if (!attacker) return 1;
      // Off along the attacker's facing, turned backward.
      const bool facingRight = ObjectFacing(attacker) == 0;
      m_Net.Put(kFacingRight, facingRight);
      m_VX = facingRight ? -0.1f : 0.1f;
      m_VY = -0.07f;
      Crumple();
      break;
    }
    default:
      if (!IsWeaponHit(id)) return 1;
      // A gliding plane loses its sideways speed and drops; one already crumpled or landed keeps
      // what it has.
      if (!m_Net.Has(kInWater | kCrumpled | kLanded)) {
        Crumple();
        m_VX = 0;
      }
      break;
  }
  // Cases that break are bumps and may restart the fuse; those that return leave it alone.
  RestartFuseEarly();
  return 0;
}

void PaperAirplaneNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // Compares with the stored record, so each test must come before Replace. The blast waits until
  // after it, because Explode reads the thrower from the stored record.
  const auto isNew = [&](u8 bit) { return (r.m_Flags & bit) && !m_Net.Has(bit); };
  if (isNew(kCrumpled)) {
    if (m_Piece) m_Piece->EnsurePlaneStatesFrame();
    PlaySound(ctx, m_X, m_Y, kSoundCrumble);
  }
  if (isNew(kArmed)) {
    if (m_Piece) m_Piece->ShowActivated();
    PlaySound(ctx, m_X, m_Y, kSoundArmed);
  }
  const bool newlyExploded = isNew(kExploded);
  m_Net.Replace(r);
  if (newlyExploded) {
    if (r.m_Flags & kInWater) {
      if (m_Piece) m_Piece->FinishPaperExplode();
      ShowWaterSplash(ctx, m_X, m_Y);
    } else if (r.m_Flags & kSwallowed) {
      if (m_Piece) m_Piece->FinishPaperExplode();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    } else {
      Explode();
    }
  }
}

int PaperAirplaneNode::Render(int pass, f32 value) {
  (void)value;
  // Sunk or swallowed planes vanish at once; one that blew up is still drawn for its explosion.
  if (m_Net.Has(kInWater | kSwallowed)) return 0;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 sx = ctx.map->MapToWorldX(m_X), sy = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return 0;
  const bool right = m_Net.Has(kFacingRight);
  if (!m_Net.Has(kExploded | kLanded | kCrumpled)) {
    // Turned along its flight while it glides.
    Vector4 direction(m_VX, m_VY, 0);
    direction.Normalize();
    const f32 nx = direction.x, ny = direction.y;
    // A left-facing plane is drawn mirrored, so its direction is negated to match: flying level to
    // the left, nx is -1 and the matrix comes out as the identity.
    if (right) m_DrawMatrix.Set(nx, -ny, 0, 0, ny, nx, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    else m_DrawMatrix.Set(-nx, ny, 0, 0, -ny, -nx, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  } else {
    m_DrawMatrix.SetIdentity();
  }
  m_DrawMatrix.m[3][0] = sx;
  m_DrawMatrix.m[3][1] = sy;
  m_Piece->Draw(m_DrawMatrix, ctx.camera, !right, kFlightDepth, MapScaleColor(ctx, m_Colour), 0, 0);
  return 0;
}

u32 PaperAirplaneNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  return m_Net.Has(kExploded) ? 0 : 1;
}
