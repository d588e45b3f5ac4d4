/*
 * Flies a ball that bursts into a force field, pushing away characters, creatures and thrown
 * weapons around it. The owner's Update runs Move, whose step calls HitObject for what the ball
 * meets; a hit, a weapon event, loss of speed or the timer leads to Burst, which sets the flags
 * and calls ApplyField. A ball can also be swallowed, which ends it without a field. Copies follow
 * the records and run ApplyField themselves when a record first shows the ball spent, so the flags
 * must be in place before the field is applied.
 */
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

constexpr f32 kLaunchX = 0.08f, kDroppedLaunchY = 0.04f;
constexpr f32 kSlow = 0.03f;
// y grows downward: a rise is a negative speed, so Move subtracts the lift and adds the gravity.
constexpr f32 kLift = 0.002f, kMaxRise = -0.25f;      // thrown by hand
constexpr f32 kGravity = 0.004f, kMaxFall = 0.25f;    // dropped
constexpr f32 kDroppedDrag = 0.98f;
constexpr BallShape kShape{5, 0.25f, 0.5f, 0.45f, 0.05f, 0.2f, -0.5f, -0.4f, 0.95f};
constexpr TeleportExits kExits{-0.01f, 0.75f, 0.35f};

constexpr i32 kSoundExplode = 168;
constexpr u32 kStatPushed = 55;
constexpr u32 kMvpPoints = 2;

ForceballPiece* MakePiece(bool byHand) {
  ForceballPiece* piece = g_AssetFactory ? g_AssetFactory->CreateForceballPiece() : nullptr;
  // Frame 0 is the look of a ball thrown by hand, frame 1 that of a dropped one.
  if (piece) piece->SetVisualModeFrame(byHand ? 0 : 1);
  return piece;
}

bool IsWeaponHit(int id) {
  return (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}

// What the ball bursts on when it flies into it: the other characters, creatures and projectiles.
bool IsBurstType(u32 type) {
  return type == kAIFighterNodeType || type == kGemCatNodeType || type == kAISandwichNodeType ||
         (type >= kFrisbeeNodeType && type <= kForceballNodeType) || type == kDartNodeType ||
         type == kPaperAirplaneNodeType || type == kGameBallNodeType || type == kAIMonsterNodeType ||
         type == kAIDucklingNodeType;
}

}  // namespace

ForceballNode::ForceballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight,
                             bool thrownByHand)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kForceballNodeType, throwerId, x, y, thrownByHand ? kByHand : 0)) return;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  m_VX = facingRight ? kLaunchX : -kLaunchX;
  // Thrown by hand it starts level and then climbs; dropped it already starts downward.
  m_VY = thrownByHand ? 0.0f : kDroppedLaunchY;
  m_Timer = kThrowTimer;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece(thrownByHand);
}

ForceballNode::ForceballNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kForceballNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Timer = kCopyLife;
  if (!m_Net.Register(this)) return;
  LookUpThrower(context, r.m_OtherId, &m_ThrowerTeam, &m_Colour);
  m_Piece = MakePiece(m_Net.Has(kByHand));
  // A copy may be created from a record that is already spent. The field is then applied at once,
  // which needs the thrower's team and the piece set up above.
  if (m_Net.Has(kSpent)) {
    if (m_Net.Has(kSwallowed)) {
      if (m_Piece) m_Piece->FinishForceExplode();
    } else {
      ApplyField();
      PlaySound(context, m_X, m_Y, kSoundExplode);
    }
    m_Timer = kBurstAt;
  }
}

ForceballNode::~ForceballNode() {
  m_Net.Release(this);
  delete m_Piece;
}

// The flags come first because ApplyField reads kBurstOwn, and because kSpent makes OnEvent and
// HitObject ignore anything the field sends back to this ball. Without it a burst could start
// another.
void ForceballNode::Burst(bool ownBurst) {
  m_Net.Set(kSpent);
  m_Net.Put(kBurstOwn, ownBurst);
  ApplyField();
  PlaySound(m_Net.Context(), m_X, m_Y, kSoundExplode);
}

int ForceballNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      m_Timer -= k;
      if (m_Timer <= 0) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
      // A copy moves one step beyond its record, but not after a teleport, where it stays at the
      // exit it was given.
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX;
        m_Y += m_VY;
      }
      ++m_Net.FramesSinceRecord();
    } else {
      if (m_Net.Has(kSpent)) {
        // The records keep coming until the burst has played.
        if (m_Piece && !m_Piece->IsForceExplodeDone()) {
          MarkChanged();
          m_Timer = kBurstAt;
        }
        m_Timer -= k;
        if (m_Timer <= 0) {
          delete this;
          return 0;
        }
      } else {
        MarkChanged();
        m_Timer -= k;
        // Both speeds must be low. A ball thrown by hand starts with no vertical speed, yet its
        // 0.08 sideways keeps it flying.
        if (m_Timer <= kBurstAt || (std::fabs(m_VX) < kSlow && std::fabs(m_VY) < kSlow)) Burst(true);
        else Move(dt);
      }
      if (m_Piece) m_Piece->Update(dt);
      // Cleared only once a record has gone out, so a teleport between two sends still reaches the
      // copies.
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    }
  }
  if (!m_Net.Has(kSpent) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.2f, 0.2f, 0.45f);
  return 0;
}

void ForceballNode::Move(f32 dt) {
  // The step may raise a teleport event, and OnEvent then merely notes the cell. The jump waits
  // until the step is over, so the position does not change in the middle of it; a step that ends
  // the flight skips the jump.
  m_TeleportCell = -1;
  const auto hit = [](GameObjNode* self, GameObjNode* object, u32 side) {
    return static_cast<ForceballNode*>(self)->HitObject(object, side);
  };
  if (!BallFlightStep(m_Net.Context(), this, kShape, dt, &m_X, &m_Y, &m_VX, &m_VY, hit)) return;
  const f32 k = dt * 60.0f;
  if (m_Net.Has(kByHand)) {
    // The limit is tested before the change, so the speed can pass it by less than one step. At 60
    // frames a second the climb from 0 to -0.25 takes about 125 steps; a drop from 0.04 passes
    // 0.25 after 53.
    if (m_VY > kMaxRise) m_VY -= kLift * k;
  } else {
    if (m_VY < kMaxFall) m_VY += kGravity * k;
    m_VX *= kDroppedDrag;
  }
  if (m_TeleportCell >= 0) TakeTeleport();
}

// A true result tells the step that the hit has been dealt with here; types not named below return
// false and leave the ball unchanged.
bool ForceballNode::HitObject(GameObjNode* object, u32 side) {
  if (m_Net.Has(kSpent)) return true;
  const u32 type = object->GetType();
  if (type == kLivePlayerNodeType || type == kPDAGuyNodeType) {
    u32 result = 0;
    if (LivePlayerNode* player = AsPlayer(object)) result = player->ReactToForceball(side);
    else if (type == kPDAGuyNodeType) result = PdaCanBePushed(object, side);
    // 1 means the character can be pushed and the ball bursts on it; 2 means it swallowed the
    // ball, so no field is applied.
    if (result == 1) {
      Burst(true);
    } else if (result == 2) {
      m_Net.Set(kSpent | kSwallowed);
      m_Net.Clear(kBurstOwn);
      if (m_Piece) m_Piece->FinishForceExplode();
      PlaySound(m_Net.Context(), m_X, m_Y, kSoundVacuumSuck);
    }
    // One who cannot be affected holds the ball in place until its time runs out.
    return true;
  }
  if (type == kMissileRobotNodeType || type == kMissileNodeType) {
    // Only these two types are told that they were struck; those in IsBurstType just set off the
    // ball.
    object->OnEvent(EV_HIT_FRISBEE, side);
    Burst(false);
    return true;
  }
  if (IsBurstType(type)) {
    Burst(false);
    return true;
  }
  return false;
}

void ForceballNode::ApplyField() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  if (game) {
    const f32 cx = m_X, cy = m_Y - 0.25f;
    const u32 throwerId = m_Net.Record().m_OtherId;
    u32 count = 0;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      const u32 type = object->GetType();
      switch (type) {
        case kLivePlayerNodeType:
          if (LivePlayerNode* player = AsPlayer(object)) {
            // The push is tried before the teams are compared, so a team mate can be moved too but
            // brings no points and no count.
            if (player->HitByForceball(cx, cy, throwerId, m_Net.Has(kBurstOwn) ? 1 : 0) &&
                m_ThrowerTeam != i32(player->GetTeam())) {
              ++count;
              game->AddPlayerPoints(throwerId, kMvpPoints);
            }
          }
          break;
        case kAIFighterNodeType:
        case kPDAGuyNodeType:
        case kGemCatNodeType:
          // Characters count like opposing players: two opponents and one gem cat pushed make a
          // count of 3 and 6 points.
          if (CharacterForcePush(object, cx, cy, throwerId)) {
            ++count;
            game->AddPlayerPoints(throwerId, kMvpPoints);
          }
          break;
        case kAISandwichNodeType:
        case kAIMonsterNodeType:
        // Creatures are pushed without points or count.
        case kAIDucklingNodeType: CreatureForcePush(object, cx, cy); break;
        default:
          // Other force balls and acid bubbles are not moved.
          if ((type >= kFrisbeeNodeType && type <= kIceballNodeType) ||
              (type >= kDartNodeType && type <= kGameBallNodeType))
            ForcePushObject(object, cx, cy);
          break;
      }
    }
    LivePlayerNode* thrower = FindPlayer(ctx, throwerId);
    // The statistic is saved only where the thrower plays locally, so copies elsewhere do not add
    // it again.
    if (count > 0 && thrower && thrower->IsLocal() && g_SaveDataManager)
      g_SaveDataManager->AddStat(kStatPushed, thrower->ControllerSlot(), count);
  }
  if (m_Piece) m_Piece->Explode();
}

void ForceballNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kSpent)) return;
  // The prefix is needed: inside this class the plain name finds the member function, not the
  // helper. The flag is set only if the helper reports a jump.
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY))
    m_Net.Set(kTeleported);
}

bool ForceballNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  static constexpr f32 kFrames[] = {1, 6, 11, 16, 21, 26};
  if (m_Net.Has(kSpent)) return false;
  // The same figures as kLift and kGravity; changing the flight in Move means changing them here,
  // or the prediction drifts from the real path.
  const f32 drop = m_Net.Has(kByHand) ? -0.002f : 0.004f;
  return PredictSampled(kFrames, 6, drop, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

int ForceballNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  // Copies and spent balls ignore everything but deletion; a copy learns of knocks, teleports and
  // bursts from the records.
  if (!m_Net.IsOwner() || m_Net.Has(kSpent)) return 1;
  if (TakeTeleportEvent(m_Net.Context(), id, param, m_X, m_Y, &m_TeleportCell)) return 0;
  if (id == EV_KNOCK) {
    GameObjNode* striker = EventObject<GameObjNode>(param);
    if (!striker) return 1;
    f32 px = 0, py = 0;
    ObjectPosition(striker, &px, &py);
    // Sends the ball away from the striker at 0.1 or more and keeps a higher speed: -0.08 with the
    // striker on the left becomes 0.1, and 0.2 stays 0.2. With equal x it goes left.
    m_VX = m_X > px ? std::fmax(std::fabs(m_VX), 0.1f) : std::fmin(-std::fabs(m_VX), -0.1f);
    m_VY = -0.07f;
    return 1;
  }
  if (IsWeaponHit(id)) {
    // Another weapon bursts the ball; it is not deflected.
    Burst(false);
    return 0;
  }
  return 1;
}

void ForceballNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // Compared with the old flags, so it must be worked out before Replace. The field comes after
  // Replace, as it takes the thrower and kBurstOwn from the new record.
  const bool newlySpent = (r.m_Flags & kSpent) && !m_Net.Has(kSpent);
  m_Net.Replace(r);
  if (newlySpent) {
    if (r.m_Flags & kSwallowed) {
      if (m_Piece) m_Piece->FinishForceExplode();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    } else {
      ApplyField();
      PlaySound(ctx, m_X, m_Y, kSoundExplode);
    }
  }
  // Each spent record winds the timer back to kBurstAt, so the copy stays while the owner still
  // reports the burst and then counts down by itself.
  m_Timer = (r.m_Flags & kSpent) ? kBurstAt : kCopyLife;
}

int ForceballNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, false, m_Net.Has(kByHand) ? kBackDepth : kFlightDepth,
              MapScaleColor(ctx, m_Colour));
  return 0;
}

u32 ForceballNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // m_X is the middle and m_Y the bottom: a ball at 10, 5 covers 9.75 to 10.25 and 4.5 to 5.
  BoxToUnits(m_Net.Context(), m_X - 0.25f, m_X + 0.25f, m_Y - 0.5f, m_Y, mapUnits, x0, x1, y0, y1);
  // A spent ball reports class 0 while its burst is still being drawn.
  return m_Net.Has(kSpent) ? 0 : 8;
}
