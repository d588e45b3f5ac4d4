/*
 * Flies a thrown dart on the machine that owns it and replays it elsewhere from records. The
 * owner's Update runs Move, which sweeps sideways and then vertically; struck objects go to
 * HitObject, blocking walls to StickOrFall, and the outcome is kept as record flags that SendIfDue
 * passes on. A copy's Update does not call Move: ProcessMsg places the dart and plays the effect
 * of a newly set flag. Once kSpent is set the flight is over, and the owner's node lingers briefly
 * before deleting itself.
 */
#include "Nodes/GameNodes/Objects/Weapons/DartNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using namespace projectile;

namespace {

// Speeds are map units per sixtieth of a second, since Move multiplies them by dt * 60: 0.175 is
// 10.5 units per second. y grows downward, so gravity is added and a rising dart has a negative
// speed.
constexpr f32 kLaunchX = 0.175f;
constexpr f32 kGravity = 0.002f, kFallenGravity = 0.003f, kMaxFall = 0.8f;
constexpr f32 kFanRange = 5, kFanScale = 0.1f;
constexpr f32 kHalfBand = 0.25f;
constexpr f32 kRest = 0.005f;
constexpr TeleportExits kExits{-0.2f, 0.75f, 0.0f};

constexpr i32 kSoundImpact = 149, kSoundStuck = 150, kSoundDeflect = 151;
constexpr u32 kStatStruck = 44, kStatStruckSomeone = 51;
constexpr u32 kMvpPoints = 4, kKillScore = 3;

// The range depends on the order of the type numbers: a new type numbered between missile and
// iceball would be sent EV_HIT_DART as well.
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

DartPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateDartPiece() : nullptr; }

}  // namespace

// A refused start or registration returns early, with no piece and no record sent. In a solid cell
// x = 5.3 becomes 4.9 when facing right and 6.1 when facing left, so the first sweep starts in
// front of the block and not inside it.
DartNode::DartNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight) : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kDartNodeType, throwerId, x, y, 0)) return;
  m_Net.Record().m_Extra[0] = facingRight ? kFacingRight : 0;
  m_ThrowerId = throwerId;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  // Thrown from inside a solid cell: it starts just outside that cell on the thrower's side.
  if (context.map && !context.map->IsOpenForObject(i32(x), i32(y)))
    m_X = facingRight ? std::floor(x) - 0.1f : std::floor(x) + 1.1f;
  m_VX = facingRight ? kLaunchX : -kLaunchX;
  m_VY = context.game->RandFloat(-0.06f, -0.04f);
  m_RemoveTimer = kOwnerRemoval;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  m_Net.SendNow(m_X, m_Y);
}

DartNode::DartNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kDartNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_RemoveTimer = kCopyRemoval;
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
  if (m_Piece) {
    if (m_Net.Has(kDeflected)) m_Piece->ShowDartMiss();
    else if (m_Net.Has(kFellOff)) m_Piece->ShowDartFall();
    else if (m_Net.Has(kStuck)) m_Piece->SetMainFrameTo1();
  }
  // The record has a single id field, the thrower's until a strike and the victim's after it. A
  // copy that starts from a struck record therefore keeps kNoId as its thrower, and applies the
  // hit here because ProcessMsg will not see it as new.
  if (!m_Net.Has(kStruck)) {
    m_ThrowerId = r.m_OtherId;
    LookUpThrower(context, m_ThrowerId, &m_ThrowerTeam, &m_Colour);
  } else {
    if (LivePlayerNode* victim = FindPlayer(context, r.m_OtherId)) {
      if (victim->HitByFrisbeeOrDart(m_X, m_Y, m_Net.Has(kStruckLeft) ? 1 : 0) == 1) CountStat(victim, kStatStruck);
    }
    PlaySound(context, m_X, m_Y, kSoundImpact);
    ShowSmack(context, m_X, m_Y);
  }
}

DartNode::~DartNode() {
  m_Net.Release(this);
  delete m_Piece;
}

int DartNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen) {
    if (!m_Net.IsOwner()) {
      // Each accepted record sets this back to 1.3 seconds, so a copy whose owner falls silent
      // removes itself. No member may be touched after delete this, hence the immediate return.
      m_RemoveTimer -= dt;
      if (m_RemoveTimer <= 0) {
        delete this;
        return 0;
      }
      if (m_Piece) m_Piece->Update(dt);
    } else {
      // The spent dart lives 0.3 seconds longer, undrawn, so that SendIfDue below can still carry
      // the final flags to the copies.
      if (m_Net.Has(kSpent)) {
        m_RemoveTimer -= dt;
        if (m_RemoveTimer <= 0) {
          delete this;
          return 0;
        }
      } else if (m_Net.Has(kStuck)) {
        // The cell just ahead of the tip: x = 7.9 facing right gives column 8, x = 6.1 facing left
        // gives column 5. If that block disappears, the dart drops before its 12 seconds are over.
        const i32 column = IsFacingRight() ? i32(m_X) + 1 : i32(m_X) - 1;
        const u8 wall = ctx.map ? ctx.map->GetBlock(column, i32(m_Y)) : 0;
        m_StuckTime += dt;
        if (m_StuckTime > kStuckSeconds || wall == 0) {
          // Out of the wall, backward.
          m_Net.Clear(kStuck);
          m_Net.Set(kFellOff);
          if (m_Piece) m_Piece->ShowDartFall();
          PlaySound(ctx, m_X, m_Y, kSoundImpact);
          m_VY = 0.05f;
          m_VX = IsFacingRight() ? -0.03f : 0.03f;
          MarkChanged();
        }
      } else {
        Move(dt);
        MarkChanged();
      }
      if (m_Piece) m_Piece->Update(dt);
      if (!m_Net.Has(kSpent)) {
        // A missing piece counts as finished; otherwise a deflected or fallen dart without
        // graphics would wait for an animation that cannot end.
        const bool missDone = !m_Piece || m_Piece->IsDartMissDone();
        const bool fallDone = !m_Piece || m_Piece->IsDartFallDone();
        bool spent = (m_Net.Has(kDeflected) && missDone) || (m_Net.Has(kFellOff) && fallDone);
        if (!m_Net.Has(kStuck))
          spent = spent || (std::fabs(m_VX) < kRest && std::fabs(m_VY) < kRest) || m_CeilingTime > kCeilingSeconds;
        if (spent) m_Net.Set(kSpent);
      }
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    }
  }
  if (!m_Net.Has(kSpent) && ctx.map) {
    const bool right = IsFacingRight();
    ctx.map->TouchSecretPaths(m_X, m_Y + 0.1f, right ? 0.5f : 0.0f, right ? 0.0f : 0.5f, 0.2f);
  }
  return 0;
}

void DartNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  // A teleporter met by a sweep arrives through OnEvent, which notes its cell here. The jump waits
  // until both axes have written their positions, because stop.to would overwrite one made in mid
  // sweep.
  m_TeleportCell = -1;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  const bool facingRight = IsFacingRight();
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, kFanRange, &ax, &ay, kFanScale);

  const AxisStrike strike = [this](GameObjNode* object, u32 side) {
    HitObject(object, side);
    return false;
  };
  const f32 tx = m_VX + ax;
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    m_VX = 0;
  } else {
    const bool right = tx > 0;
    // Leading with the tip along its facing, with the tail when it goes backward.
    const bool tipFirst = right == facingRight;
    // The sweep follows the leading end and the result is turned back into a tip position. Facing
    // right with the tip at 5.0, a dart blown back by 0.05 leads with its tail at 4.45, ends at
    // 4.40 and gets m_X = 4.40 + 0.55 = 4.95.
    const f32 lead = tipFirst ? m_X : TailX();
    const AxisStop stop = StepSideways(ctx, this, m_Y - kHalfBand, m_Y + kHalfBand, 0, lead, tx * k, m_VY, strike);
    if (stop.object) {
      // 30 percent of the speed comes back, 0.175 turning into -0.0525. The kick, animation and
      // sound below belong to the first object only, as kDeflected stays set.
      m_VX = -0.3f * m_VX;
      if (!m_Net.Has(kDeflected)) {
        m_VY -= 0.03f;
        if (m_Piece) m_Piece->ShowDartMiss();
        m_Net.Set(kDeflected);
        PlaySound(ctx, m_X, m_Y, kSoundDeflect);
      }
    } else if (stop.block) {
      StickOrFall(!right);
      m_VX = -0.3f * m_VX;
    } else {
      m_VX = tx;
    }
    m_X = tipFirst ? stop.to : (facingRight ? stop.to + kLength : stop.to - kLength);
  }

  m_VY += m_Net.Has(kFellOff) ? kFallenGravity : kGravity;
  if (m_VY > kMaxFall) m_VY = kMaxFall;
  m_OnSlideTile = 0;
  // Vertically the dart's band is centred on its position and runs its length behind the tip.
  const f32 ty = m_VY + ay;
  const bool down = ty > 0;
  const f32 x0 = facingRight ? m_X - kLength : m_X, x1 = facingRight ? m_X : m_X + kLength;
  const AxisStop stop = StepUpDown(ctx, this, x0, x1, m_Y, kHalfBand, kHalfBand, ty * k, down, m_VX, strike);
  if (!stop.Any()) {
    m_VY = ty;
  } else {
    m_VY = down ? 0.0f : 0.02f;
    // Friction per contact: without wind, 0.5 brings 0.175 under the rest limit of 0.005 after six
    // contacts (0.0027), while 0.97 on a slide tile needs 117.
    m_VX *= (!stop.object && m_OnSlideTile) ? 0.97f : 0.5f;
    if (stop.block && !down) m_CeilingTime += dt;
  }
  m_Y = stop.to;
  if (m_TeleportCell >= 0) TakeTeleport();
}

void DartNode::StickOrFall(bool movingLeft) {
  const ObjectContext& ctx = m_Net.Context();
  const bool tipFirst = movingLeft != IsFacingRight();
  const f32 inRow = m_Y - std::floor(m_Y);
  // m_X is still the tip before this step, so the block is looked up half a unit ahead: moving
  // right from 7.85, 8.35 gives column 8. The row test refuses hits near a cell's upper or lower
  // edge: y = 3.05 falls off, y = 3.5 can stick.
  const i32 column = movingLeft ? i32(m_X - 0.5f) : i32(m_X + 0.5f);
  if (tipFirst && inRow > 0.08f && inRow < 0.92f && ctx.map && ctx.map->IsStickySurface(column, i32(m_Y), movingLeft)) {
    m_Net.Set(kStuck);
    if (m_Piece) m_Piece->SetMainFrameTo1();
  } else {
    m_Net.Set(kFellOff);
    if (m_Piece) m_Piece->ShowDartFall();
  }
  PlaySound(ctx, m_X, m_Y, kSoundImpact);
}

// Runs inside a sweep, before the swept coordinate is updated, so the sound and smack appear where
// that step began. For a character, result 1 means the hit took and 2 that a vacuum swallowed the
// dart; other results change nothing.
void DartNode::HitObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  if (IsStruckType(type)) {
    object->OnEvent(EV_HIT_DART, side);
    return;
  }
  // Only a horizontal strike counts.
  if (!IsCharacterType(type) || !(side & (kSideLeft | kSideRight))) return;
  const bool fromRight = (side & kSideLeft) != 0;
  ProjectileRecord& r = m_Net.Record();
  LivePlayerNode* player = AsPlayer(object);
  const u32 result = player ? player->HitByFrisbeeOrDart(m_X, m_Y, fromRight ? 1 : 0)
                            : CharacterClunkHit(object, m_X, m_Y, fromRight, r.m_OtherId);
  if (result == 1) {
    r.m_OtherId = object->NetId();
    m_Net.Set(kStruck);
    m_Net.Put(kStruckLeft, fromRight);
    LivePlayerNode* thrower = FindPlayer(ctx, m_ThrowerId);
    if (player) {
      // Points and kill score need a victim of another team, but the struck stat counts for team
      // mates too. A thrower hit by their own dart earns no stat for striking someone.
      if (m_ThrowerTeam != i32(player->GetTeam())) {
        game->AddPlayerPoints4(m_ThrowerId);
        if (player->IsKillScoringMode() && thrower) {
          game->AddTeamScore(m_ThrowerId, kKillScore);
          ShowKillScore(ctx, thrower, kKillScore);
        }
      }
      CountStat(player, kStatStruck);
    } else {
      game->AddPlayerPoints(m_ThrowerId, kMvpPoints);
    }
    if (thrower && static_cast<GameObjNode*>(thrower) != object) CountStat(thrower, kStatStruckSomeone);
    PlaySound(ctx, m_X, m_Y, kSoundImpact);
    ShowSmack(ctx, m_X, m_Y);
  } else if (result == 2) {
    m_Net.Set(kSpent);
    r.m_Extra[0] = u8(r.m_Extra[0] | kSwallowed);
    PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
  }
}

void DartNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kSpent | kStuck)) return;
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY))
    m_Net.Set(kTeleported);
}

bool DartNode::ForcePush(f32 cx, f32 cy) {
  if (!m_Net.IsOwner() || m_Net.Has(kSpent)) return false;
  return ForcePushSpeeds(cx, cy, m_X, m_Y, 0, 0.4f, &m_VX, &m_VY);
}

bool DartNode::PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  if (m_Net.Has(kSpent)) return false;
  return PredictWindow(m_X, m_Y, m_VX, 0.3f, 0.8f, IsFacingRight(), qx, qy, reach, outX, outY, side);
}

// Returns 0 for an event it has dealt with and 1 for one it leaves alone. Beyond removal and the
// slide tile a copy ignores events, since its state comes from the owner's records.
int DartNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (id == EV_TILE_21) {
    m_OnSlideTile = 1;
    return 0;
  }
  if (!m_Net.IsOwner() || id < EV_WATER || id > EV_HIT_PAPERPLANE) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (id == EV_WATER) {
    // The sweep reports each water cell it meets; one splash.
    if (m_Net.Has(kInWater)) return 0;
    m_Net.Set(kSpent | kInWater);
    ShowWaterSplash(ctx, m_X, m_Y);
    return 0;
  }
  if (TakeTeleportEvent(ctx, id, param, m_X, m_Y, &m_TeleportCell)) return 0;
  if (IsWeaponHit(id)) {
    if (m_Net.Has(kSpent | kInWater)) return 0;
    Deflect(u32(param), &m_VX, &m_VY);
    // Knocked out of its wall, it flies again with the new speeds.
    m_Net.Clear(kStuck);
    return 0;
  }
  return 1;
}

void DartNode::ShowStrikeReplay(const ProjectileRecord& record) {
  const u32 leftward = (record.m_Flags & kStruckLeft) ? 1 : 0;
  ReplayStrike(m_Net.Context(),
               {record.m_OtherId, m_ThrowerId, m_ThrowerTeam, false, kStatStruck, kStatStruckSomeone, kKillScore, kSoundImpact},
               m_X, m_Y, [this, leftward](LivePlayerNode* victim) { return victim->HitByFrisbeeOrDart(m_X, m_Y, leftward); });
}

// m_Net holds the previous record until the end, and Replace must stay last: done earlier, no flag
// would look new and no effect would play. FollowRecord goes first so that effects appear at the
// new position.
void DartNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // The id comparison lets a strike on a second character replay although kStruck was already set.
  if ((r.m_Flags & kStruck) && (!m_Net.Has(kStruck) || r.m_OtherId != m_Net.Record().m_OtherId)) ShowStrikeReplay(r);
  const auto isNew = [&](u8 bit) { return (r.m_Flags & bit) && !m_Net.Has(bit); };
  if (isNew(kSpent)) {
    if (r.m_Flags & kInWater) ShowWaterSplash(ctx, m_X, m_Y);
    if (r.m_Extra[0] & kSwallowed) PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
  } else if (isNew(kStuck)) {
    if (m_Piece) m_Piece->SetMainFrameTo1();
    PlaySound(ctx, m_X, m_Y, kSoundStuck);
  } else if (isNew(kFellOff)) {
    if (m_Piece) m_Piece->ShowDartFall();
    PlaySound(ctx, m_X, m_Y, kSoundImpact);
  } else if (isNew(kDeflected)) {
    if (m_Piece) m_Piece->ShowDartMiss();
    PlaySound(ctx, m_X, m_Y, kSoundDeflect);
  }
  m_Net.Replace(r);
  m_RemoveTimer = kCopyRemoval;
}

int DartNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0 || m_Net.Has(kSpent)) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, IsFacingRight(), kFlightDepth, MapScaleColor(ctx, m_Colour));
  return 0;
}

u32 DartNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const f32 left = IsFacingRight() ? m_X - kLength : m_X, right = IsFacingRight() ? m_X : m_X + kLength;
  BoxToUnits(m_Net.Context(), left, right, m_Y - 0.15f, m_Y + 0.15f, mapUnits, x0, x1, y0, y1);
  return m_Net.Has(kSpent) ? 0 : 1;
}
