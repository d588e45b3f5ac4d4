/*
 * Flies an ice ball on the machine that threw it and mirrors it on the others. The owner's Update
 * runs Move, which hands each object met to HitObject; that spends the ball on a freeze, tells
 * struck objects of the hit, and leaves the outcome in the flags of the network record. Copies
 * test no collisions: ProcessMsg pulls them along with each record and compares its flags with the
 * stored ones, so that freezes, sounds and splashes are replayed once. A spent ball no longer
 * moves and waits for its timer before it deletes itself.
 */
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

constexpr f32 kGravity = 0.0034f, kMaxFall = 0.25f;
constexpr BallShape kShape{4, 0.2f, 0.4f, 0.35f, 0.05f, 0.15f, -0.75f, -0.75f, 1.0f};
constexpr TeleportExits kExits{-0.2f, 0.5f, 0.0f};

constexpr i32 kSoundCrumble = 165;
constexpr u32 kStatFrozen = 47, kStatFroze = 54;
constexpr u32 kMvpPoints = 2, kKillScore = 2;

// Players, AI fighters, the PDA guy and the gem cat are left out because HitObject deals with them
// before it asks here. The types listed only receive EV_HIT_ICEBALL.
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

IceballPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateIceballPiece() : nullptr; }

}  // namespace

IceballNode::IceballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kIceballNodeType, throwerId, x, y, facingRight ? kFacingRight : 0)) return;
  m_ThrowerId = throwerId;
  u32 colour = 0;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &colour);
  const f32 speed = context.game->RandFloat(0.04f, 0.12f);
  m_VX = facingRight ? speed : -speed;
  // Negative is upward. Under kGravity alone a throw of -0.15 climbs for about 44 frames (0.15 /
  // 0.0034) and one of -0.09 for about 26.
  m_VY = context.game->RandFloat(-0.15f, -0.09f);
  m_Timer = kThrowTimer;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
}

IceballNode::IceballNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kIceballNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Timer = kCopyLife;
  if (!m_Net.Register(this)) return;
  // m_OtherId names the thrower until kFroze is set and the victim afterwards, so only here may it
  // be read as the thrower. A copy born after the freeze keeps m_ThrowerId at kNoId.
  if (!m_Net.Has(kFroze)) {
    m_ThrowerId = r.m_OtherId;
    u32 colour = 0;
    LookUpThrower(context, m_ThrowerId, &m_ThrowerTeam, &colour);
  } else {
    // Already frozen someone: the victim's machine freezes him now.
    if (LivePlayerNode* victim = FindPlayer(context, r.m_OtherId)) {
      if (victim->HitByIceball(m_Net.Has(kFacingRight) ? kSideRight : kSideLeft)) CountStat(victim, kStatFrozen);
    }
    PlaySound(context, m_X, m_Y, kSoundCrumble);
  }
  m_Piece = MakePiece();
  if (m_Net.Has(kSpent) && m_Piece) m_Piece->StartSnowHit();
}

IceballNode::~IceballNode() {
  m_Net.Release(this);
  delete m_Piece;
}

int IceballNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 k = dt * 60.0f;
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      // Each record puts this back to kCopyLife, so a copy goes away after about 180 frames, or 3
      // seconds, without one.
      m_Timer -= k;
      if (m_Timer <= 0) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX;
        m_Y += m_VY;
      }
      ++m_Net.FramesSinceRecord();
    } else {
      if (m_Net.Has(kSpent)) {
        if (m_Piece && !m_Piece->IsSnowHitShown()) MarkChanged();
        m_Timer -= k;
        if (m_Timer <= 0) {
          delete this;
          return 0;
        }
      } else {
        MarkChanged();
        m_Timer -= k;
        // Thrown at 160, the ball flies for about 100 frames if it meets nothing, then crumbles
        // and lingers for the last 60. One spent by a hit at 130 lingers for 130 frames instead.
        if (m_Timer < kFlyFrom) {
          m_Net.Set(kSpent);
          if (m_Piece) m_Piece->StartSnowHit();
          PlaySound(ctx, m_X, m_Y, kSoundCrumble);
        } else {
          Move(dt);
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      // The flag has to last until a record carrying it has gone out, or the copies would not
      // learn of the jump.
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    }
  }
  if (!m_Net.Has(kSpent) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.15f, 0.15f, 0.35f);
  return 0;
}

void IceballNode::Move(f32 dt) {
  // Teleport events that arrive during the step only note a cell here. The jump waits until the
  // step is over, and a step that ends early skips both gravity and the jump.
  m_TeleportCell = -1;
  const auto hit = [](GameObjNode* self, GameObjNode* object, u32 side) {
    return static_cast<IceballNode*>(self)->HitObject(object, side);
  };
  if (!BallFlightStep(m_Net.Context(), this, kShape, dt, &m_X, &m_Y, &m_VX, &m_VY, hit)) return;
  if (m_VY < kMaxFall) m_VY += kGravity * dt * 60.0f;
  if (m_TeleportCell >= 0) TakeTeleport();
}

bool IceballNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  ProjectileRecord& r = m_Net.Record();
  if (LivePlayerNode* player = AsPlayer(object)) {
    // A character hit lets the step go on, so the ball can already be spent when it reaches a
    // player in that same step.
    if (m_Net.Has(kSpent)) return true;
    // Spent whether or not the player freezes.
    m_Net.Set(kSpent);
    PlaySound(ctx, m_X, m_Y, kSoundCrumble);
    if (player->HitByIceball(side)) {
      LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
      // A freeze within the team earns no points or score. The stats below ignore teams; a thrower
      // who freezes himself counts as frozen, not as having frozen someone.
      if (m_ThrowerTeam != i32(player->GetTeam())) {
        game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
        if (player->IsKillScoringMode() && thrower) {
          game->AddTeamScore(m_ThrowerId, kKillScore);
          ShowKillScore(ctx, thrower, kKillScore);
        }
      }
      m_Net.Set(kFroze);
      r.m_OtherId = player->NetId();
      CountStat(player, kStatFrozen);
      if (thrower && thrower != player) CountStat(thrower, kStatFroze);
    }
    if (m_Piece) m_Piece->StartSnowHit();
    return true;
  }
  if (type == kAIFighterNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType) {
    // An answer of 1 is a freeze; 2 means the ball was swallowed, which spends it without points.
    // On other answers it stays live and flies on.
    const u32 result = CharacterFreeze(object, side, m_ThrowerId);
    if (result == 1) {
      if (m_Piece) m_Piece->StartSnowHit();
      m_Net.Set(kSpent);
      PlaySound(ctx, m_X, m_Y, kSoundCrumble);
      game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
      m_Net.Set(kFroze);
      r.m_OtherId = object->NetId();
      CountStat(FindPlayer(ctx, m_ThrowerId), kStatFroze);
    } else if (result == 2) {
      if (m_Piece) m_Piece->StartSnowHit();
      m_Net.Set(kSpent | kSwallowed);
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    }
    // The ball rebounds from a character in this step whatever it answered.
    return false;
  }
  if (IsStruckType(type)) object->OnEvent(EV_HIT_ICEBALL, side);
  return false;
}

void IceballNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kSpent)) return;
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY))
    m_Net.Set(kTeleported);
}

bool IceballNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kSpent)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0.2f, 0.5f, &m_VX, &m_VY);
}

bool IceballNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  // Frames ahead to sample. The literal gravity below equals kGravity and has to change with it,
  // or the prediction would leave the real arc.
  static constexpr f32 kFrames[] = {8, 16, 24, 32, 40};
  if (m_Net.Has(kSpent)) return false;
  return PredictSampled(kFrames, 5, 0.0034f, m_X, m_Y, m_VX, m_VY, qx, qy, reach, outX, outY, side);
}

int IceballNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  const ObjectContext& ctx = m_Net.Context();
  // Sinking finishes the hit at once instead of starting it. Copies do nothing here and learn of
  // it from kInWater.
  if (id == EV_WATER) {
    if (m_Net.IsOwner() && !m_Net.Has(kSpent)) {
      m_Net.Set(kSpent | kInWater);
      if (m_Piece) m_Piece->FinishSnowHit();
      ShowWaterSplash(ctx, m_X, m_Y);
    }
    return 0;
  }
  if (id >= EV_TELEPORT_DOWN && id <= EV_TELEPORT_RIGHT) {
    if (m_Net.IsOwner()) TakeTeleportEvent(ctx, id, param, m_X, m_Y, &m_TeleportCell);
    return 0;
  }
  if (IsWeaponHit(id)) {
    // On every machine, spent or not.
    Deflect(u32(param), &m_VX, &m_VY);
    return 0;
  }
  return 1;
}

// Copies redo the freeze, the stats and the score display but add no points or team score, since
// the owner's HitObject has done that. The victim's stat counts only if HitByIceball accepts the
// freeze here as well.
void IceballNode::ShowFreezeReplay(const ProjectileRecord& record) {
  const ObjectContext& ctx = m_Net.Context();
  LivePlayerNode* victim = FindPlayer(ctx, record.m_OtherId);
  if (victim && victim->HitByIceball(m_Net.Has(kFacingRight) ? kSideRight : kSideLeft)) CountStat(victim, kStatFrozen);
  LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
  if (thrower && thrower != victim) CountStat(thrower, kStatFroze);
  if (victim && thrower && m_ThrowerTeam != i32(victim->GetTeam()) && victim->IsKillScoringMode())
    ShowKillScore(ctx, thrower, kKillScore);
  PlaySound(ctx, m_X, m_Y, kSoundCrumble);
}

void IceballNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // Must run before Replace, because the stored record is what tells a new freeze, or a new
  // victim, from one already shown.
  if ((r.m_Flags & kFroze) && (!m_Net.Has(kFroze) || r.m_OtherId != m_Net.Record().m_OtherId)) ShowFreezeReplay(r);
  if ((r.m_Flags & kSpent) && !m_Net.Has(kSpent)) {
    if (r.m_Flags & kInWater) {
      if (m_Piece) m_Piece->FinishSnowHit();
      ShowWaterSplash(ctx, m_X, m_Y);
    } else {
      if (m_Piece) m_Piece->StartSnowHit();
      PlaySound(ctx, m_X, m_Y, kSoundCrumble);
    }
    if (r.m_Flags & kSwallowed) PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
  }
  m_Net.Replace(r);
  m_Timer = kCopyLife;
}

int IceballNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, !m_Net.Has(kFacingRight), kFlightDepth, MapTintValue(ctx));
  return 0;
}

u32 IceballNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - 0.2f, m_X + 0.2f, m_Y - 0.4f, m_Y, mapUnits, x0, x1, y0, y1);
  return m_Net.Has(kSpent) ? 0 : 8;
}
