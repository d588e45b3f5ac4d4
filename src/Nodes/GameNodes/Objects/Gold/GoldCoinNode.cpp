/*
 * Runs one gold coin, loose or homing, on its owner and on the copies. The constructor picks the
 * kind, and on the owner Update then calls either Move, for falling and bouncing, or StepHoming,
 * for the flight to the safe, before it packs the position and sends the record. The flag bits in
 * that record are the shared state: they choose the branch in Update and tell ProcessMsg on a copy
 * which effect or landing to replay. Once kCollected is set the coin stops and lingers until
 * m_Life runs out.
 */
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"

#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/GoldPieces.h"

namespace {

constexpr f32 kHalf = 0.3f;
constexpr f32 kFallBand = 0.1f;  // half width of the band the fall sweeps
constexpr u32 kSideMapMask = 5, kFallMapMask = 37, kObjectMask = 2;
constexpr f32 kGravity = 0.006f, kFallCap = 0.2f;
constexpr f32 kBounce = 0.85f, kMaxRebound = -0.8f, kRestBelow = 0.02f;
constexpr f32 kPushStep = 0.03f;
constexpr f32 kArrive = 0.1f;  // squared distance at which a homing coin has reached its safe
constexpr f32 kArriveAge = 0.4f;
constexpr f32 kLooseDepth = -720000.0f, kHomingDepth = -740000.0f;
constexpr i32 kSoundLose = 65, kSoundGet = 64;

GoldCoinPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateGoldCoinPiece() : nullptr; }

}  // namespace

// Makes a homing coin if there is a target, a spat coin if neither id is given, and a spilled coin
// otherwise. If StartOwner fails the coin stays unregistered, and the maker has to check that.
GoldCoinNode::GoldCoinNode(const ObjectContext& context, f32 x, f32 y, u32 direction, u32 targetId, u32 creditId)
    : m_X(x), m_Y(y), m_TargetId(targetId) {
  if (!m_Net.StartOwner(context, kGoldCoinNodeType)) return;
  GameNode* game = context.game;
  GoldCoinStateMsg& r = m_Net.Rec();
  r.m_X = projectile::PackCoord(x);
  r.m_Y = projectile::PackCoord(y);
  const f32 s = direction == 4 ? -1.0f : 1.0f;
  if (targetId != kNone) {
    r.m_Flags = kHoming;
    m_CreditId = creditId;
    m_VX = s * game->RandFloat(0.03f, 0.12f);
    m_VY = -game->RandFloat(0.05f, 0.15f);
    // The team travels in the record so that copies can colour the +1 effect without looking up
    // the player. It stays 0 if the player is not found.
    if (LivePlayerNode* player = projectile::FindPlayer(context, creditId)) r.m_Team = u8(player->GetTeam() & 1);
  } else if (creditId == kNone) {
    m_VX = s * game->RandFloat(0.04f, 0.09f);
    m_VY = -game->RandFloat(0.07f, 0.11f);
  } else {
    // A spilled coin ignores direction: chance picks the side, and the throw is stronger than the
    // floater's.
    const bool left = game->RandBool() != 0;
    const f32 speed = game->RandFloat(0.08f, 0.13f);
    m_VX = left ? -speed : speed;
    m_VY = -game->RandFloat(0.1f, 0.2f);
  }
  // On the owner this starts to run down only once the coin is collected, so a loose coin has no
  // time limit of its own.
  m_Life = kOwnerLinger;
  m_Piece = MakePiece();
  projectile::PlaySound(context, m_X, m_Y, kSoundLose);
  m_Net.Register(this);
}

GoldCoinNode::GoldCoinNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kGoldCoinNodeType, record, size)) return;
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  m_Life = kCopyLife;
  m_Piece = MakePiece();
  projectile::PlaySound(context, m_X, m_Y, kSoundLose);
  m_Net.Register(this);
}

GoldCoinNode::~GoldCoinNode() {
  m_Net.Release(this);
  delete m_Piece;
}

u32 GoldCoinNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalf, m_X + kHalf, m_Y - kHalf, m_Y + kHalf, mapUnits, x0, x1, y0,
                         y1);
  return m_Net.IsOwner() && !Has(kCollected | kHoming) ? 1u : 0u;
}

// Works like a gem's step, but most of the motion is scaled by the elapsed time and the coin keeps
// far more of its speed at a bounce.
bool GoldCoinNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return false;
  // Elapsed time in frames of 1/60 s: a dt of 1/30 gives 2.
  const f32 k = dt * 60.0f;

  m_VX = (m_VX + m_Push) * 0.98f;
  m_Push = 0;
  if (m_VX > 0.0001f || m_VX < -0.0001f) {
    const bool right = m_VX > 0;
    const f32 front = right ? m_X + kHalf : m_X - kHalf;
    f32 target = front + m_VX * k;
    bool hit = game->SweepObjectsHorizontal(m_Y - kHalf, m_Y + kHalf, front, &target, right, this, kObjectMask);
    // The object sweep may have used up the whole move; otherwise the map is tested over what is
    // left, and a hit in either one turns the coin round.
    if (target != front)
      hit = map->SweepHorizontal(m_Y - kHalf, m_Y + kHalf, front, &target, right, this, kSideMapMask, -1) || hit;
    m_X = right ? target - kHalf : target + kHalf;
    if (hit) {
      m_VX = -m_VX * kBounce;
      if (m_VY < 0) m_VY = 0;
    }
  }

  if (m_VY < kFallCap) m_VY += kGravity * k;
  if (m_VY <= 0) {
    // Rising: once per step, with no sweep.
    m_Y += m_VY;
    return false;
  }
  const f32 front = m_Y + kHalf;
  f32 target = front + m_VY * k;
  bool hit = map->SweepVertical(m_X - kFallBand, m_X + kFallBand, front, &target, true, this, kFallMapMask, -1);
  GameObjNode* below = nullptr;
  if (target != front) below = game->SweepObjectsVertical(m_X - kFallBand, m_X + kFallBand, front, &target, true, this, kObjectMask);
  m_Y = target - kHalf;
  if (!hit && !below) return false;
  // A fall at 0.1 rebounds at -0.085, while one at 0.02 gives -0.017, too weak to count, and the
  // coin rests. A resting coin keeps touching the floor and returning true, so callers must read
  // m_VY to tell a real bounce.
  m_VY = -m_VY * kBounce;
  if (m_VY < kMaxRebound) m_VY = kMaxRebound;
  if (m_VY > -kRestBelow) m_VY = 0;
  if (below && below->GetType() == kSideFloaterNodeType)
    OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(below));
  return true;
}

// Flies straight at the middle of the safe's box, with no sweep, so walls do not stop it.
void GoldCoinNode::StepHoming() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  GameObjNode* safe = game ? game->FindObjectById(m_TargetId) : nullptr;
  if (!safe) {
    // The safe has gone: the coin goes without a point.
    Set(kCollected);
    return;
  }
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  safe->GetBounds(&x0, &x1, &y0, &y1, true);
  const f32 dx = (x0 + x1) * 0.5f - m_X, dy = (y0 + y1) * 0.5f - m_Y;
  // The comparison is on squared distance: 0.1 means about 0.32 units.
  if (dx * dx + dy * dy >= kArrive) {
    // The step grows with age and limits each axis separately, without overshooting. At age 0.2 s,
    // dx 0.5 and dy -0.01 move the coin by 0.05 and -0.01.
    const f32 s = m_Age < 0.15f ? 0.02f : (m_Age < 0.4f ? 0.05f : 0.08f);
    m_X += dx < -s ? -s : (dx > s ? s : dx);
    m_Y += dy < -s ? -s : (dy > s ? s : dy);
  } else if (m_Age > kArriveAge) {
    game->AddTeamPoint(m_CreditId);
    // Update no longer calls this method once the flag is set, which is what keeps the point from
    // being given twice.
    Set(kCollected);
    MakeEffect<PlusOneFXNode>(MemTag::Default, ctx, m_X, m_Y, game->GetTeamColor(m_Net.Rec().m_Team), 1);
  }
}

int GoldCoinNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const f32 k = dt * 60.0f;
  m_Age += dt;
  if (!m_Net.IsOwner()) {
    // ProcessMsg refills m_Life, so this removes a copy after about 100 frames without a record.
    m_Life -= k;
    if (m_Life <= 0) {
      delete this;
      return 0;
    }
    if (m_Piece) m_Piece->Update(dt);
    // One guessed move on the second step after a record, by half the distance between the last
    // two positions.
    if (m_StepsSinceRecord == 1) {
      m_X += m_VX;
      m_Y += m_VY;
    }
    ++m_StepsSinceRecord;
    return 0;
  }
  if (m_Piece) m_Piece->Update(dt);
  if (Has(kCollected)) {
    m_Life -= k;
    if (m_Life <= 0) {
      delete this;
      return 0;
    }
  } else if (!Has(kHoming)) {
    // The landing bits describe this step alone; left set, they would make copies replay the
    // landing with each record.
    Clear(kLandingMask);
    if (Move(dt)) {
      // m_VY is already the rebound here. Below -0.1 means the coin fell faster than about 0.118,
      // below -0.04 faster than about 0.047; weaker contacts show no landing.
      if (m_VY < -0.1f) {
        if (m_Piece) m_Piece->Land(0);
        Set(2 << 3);
      } else if (m_VY < -0.04f) {
        if (m_Piece) m_Piece->Land(1);
        Set(1 << 3);
      }
    }
    MarkChanged();
  } else {
    StepHoming();
    MarkChanged();
  }
  GoldCoinStateMsg& r = m_Net.Rec();
  r.m_X = projectile::PackCoord(m_X);
  r.m_Y = projectile::PackCoord(m_Y);
  m_Net.SendIfDue(this, 2);
  return 0;
}

int GoldCoinNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_LANDED_ON:
    case EV_BUMPED_BELOW:
    case EV_SIDE_PUSH:
      // Homing coins cannot be picked up, and a collected one does not react twice. kCollectAge is
      // not tested here: a caller that wants the delay asks IsCollectable.
      if (m_Net.IsOwner() && !Has(kHoming | kCollected)) {
        Set(kCollected);
        MakeEffect<SparklesFXNode>(MemTag::Default, ctx, m_X, m_Y, false);
        projectile::PlaySound(ctx, m_X, m_Y, kSoundGet);
      }
      return 0;
    case EV_WATER:
      Set(kCollected | kSplashed);
      MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
      return 0;
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      // Holds the push to one kPushStep per step however many events arrive; Move uses it up.
      if (param == 4 && m_Push > -kPushStep) m_Push -= kPushStep;
      if (param == 8 && m_Push < kPushStep) m_Push += kPushStep;
      return 0;
    default: return 0;
  }
}

void GoldCoinNode::ProcessMsg(const u8* data, u32 size) {
  GoldCoinStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  const f32 x = projectile::UnpackCoord(r.m_X), y = projectile::UnpackCoord(r.m_Y);
  m_VX = (x - m_X) * 0.5f;
  m_VY = (y - m_Y) * 0.5f;
  m_X = x;
  m_Y = y;
  // Compares the new flags with the old record, so it must run before the record is replaced. The
  // splash is tested first because kCollected is set along with it.
  if ((r.m_Flags & kCollected) && !Has(kCollected)) {
    if (r.m_Flags & kSplashed) {
      MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
    } else if (r.m_Flags & kHoming) {
      const u32 colour = ctx.game ? ctx.game->GetTeamColor(r.m_Team) : 0xFFFFFFFFu;
      MakeEffect<PlusOneFXNode>(MemTag::Default, ctx, m_X, m_Y, colour, 1);
    } else {
      MakeEffect<SparklesFXNode>(MemTag::Default, ctx, m_X, m_Y, false);
      projectile::PlaySound(ctx, m_X, m_Y, kSoundGet);
    }
  }
  // The record's numbers and the piece's run opposite ways: 2, the hard landing, plays Land(0),
  // and 1, the soft one, plays Land(1).
  const u32 landing = (r.m_Flags & kLandingMask) >> 3;
  if (m_Piece && landing == 1) m_Piece->Land(1);
  if (m_Piece && landing == 2) m_Piece->Land(0);
  m_Net.Rec() = r;
  m_Life = kCopyLife;
  m_StepsSinceRecord = 0;
}

int GoldCoinNode::Render(int pass, f32 value) {
  (void)value;
  if (Has(kCollected)) return 0;
  if (pass != 0) return 1;
  projectile::DrawPieceAt(m_Net.Context(), m_Piece, m_X, m_Y, false, Has(kHoming) ? kHomingDepth : kLooseDepth,
                          0xFFFFFFFFu);
  return 0;
}
