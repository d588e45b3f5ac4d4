/*
 * Runs one loose gem on the machine that owns it and on the copies. On the owner, Update calls
 * Move, packs the new position into the record held by m_Net and sends it. OnEvent feeds conveyor
 * and platform pushes into the next Move, or sets kGone, which ends the movement while the record
 * goes on being sent until m_Countdown runs out. On a copy, ProcessMsg takes position and flags
 * from the records, and Update only fills in between them. y grows downward and speeds are in
 * units per frame.
 */
#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"

#include "Core/Random.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/GemPieces.h"

namespace {

constexpr f32 kHalfWidth = 0.3f, kHalfHeight = 0.49f;
// Falling tests a narrower band than the gem's width, so a gem slips off a ledge once its middle
// 0.2 has left it.
constexpr f32 kFallBand = 0.1f;
constexpr u32 kSideMapMask = 5, kFallMapMask = 37, kObjectMask = 2;
constexpr f32 kGravity = 0.006f, kGravityBelow = 0.2f;
constexpr f32 kWallBounce = 0.25f, kFloorBounce = 0.25f, kRestAbove = -0.02f;
constexpr f32 kPushStep = 0.03f;
constexpr i32 kSoundLose = 65, kSoundGet = 64;
constexpr u32 kCarriedGem = 3;  // the gem kind a catcher is handed

GemPiece* MakePiece() {
  GemPiece* piece = g_AssetFactory ? g_AssetFactory->CreateGemPiece() : nullptr;
  if (piece) piece->SetGemTypeFrame(3);
  return piece;
}

}  // namespace

// The gem rises about 1.56 units in 23 frames before gravity turns it. If StartOwner fails the gem
// stays unregistered, which the maker can ask through IsRegistered.
FlyingGemNode::FlyingGemNode(const ObjectContext& context, f32 x, f32 y) : m_X(x), m_Y(y - 0.8f) {
  if (!m_Net.StartOwner(context, kFlyingGemNodeType)) return;
  m_VY = -0.14f;
  m_VX = SharedRandom.RandomFloat(-0.2f, 0.2f);
  m_Countdown = kOwnerLinger;
  m_Net.Rec().m_X = projectile::PackCoord(m_X);
  m_Net.Rec().m_Y = projectile::PackCoord(m_Y);
  m_Piece = MakePiece();
  projectile::PlaySound(context, m_X, m_Y, kSoundLose);
  m_Net.Register(this);
}

// Both speeds stay 0 here, so a new copy stands still until ProcessMsg has a second position to
// compare with.
FlyingGemNode::FlyingGemNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kFlyingGemNodeType, record, size)) return;
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  m_Countdown = kCopyLife;
  m_Piece = MakePiece();
  projectile::PlaySound(context, m_X, m_Y, kSoundLose);
  m_Net.Register(this);
}

FlyingGemNode::~FlyingGemNode() {
  m_Net.Release(this);
  delete m_Piece;
}

u32 FlyingGemNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHalfHeight, m_Y + kHalfHeight,
                         mapUnits, x0, x1, y0, y1);
  return m_Net.IsOwner() && !IsGone() && m_Age >= kPickupAge ? 1u : 0u;
}

void FlyingGemNode::Move() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;

  m_VX = (m_VX + m_Push) * 0.98f;
  // A push counts for one step; a conveyor or platform has to send its event again to keep the gem
  // moving.
  m_Push = 0;
  if (m_VX > 0.0001f || m_VX < -0.0001f) {
    const bool right = m_VX > 0;
    const f32 edge = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    // The sweeps get target by pointer, and the gem is placed at whatever they leave there.
    f32 target = edge + m_VX;
    bool hit =
        game->SweepObjectsHorizontal(m_Y - kHalfHeight, m_Y + kHalfHeight, edge, &target, right, this, kObjectMask) !=
        nullptr;
    // With no way left to go the map test is skipped. The earlier hit stands last in the
    // expression so that it cannot short-circuit the map sweep, which may shorten the move
    // further.
    if (target != edge)
      hit = map->SweepHorizontal(m_Y - kHalfHeight, m_Y + kHalfHeight, edge, &target, right, this, kSideMapMask, -1) ||
            hit;
    m_X = right ? target - kHalfWidth : target + kHalfWidth;
    if (hit) {
      m_VX = -m_VX * kWallBounce;
      if (m_VY < 0) m_VY = 0;
    }
  }

  if (m_VY < kGravityBelow) m_VY += kGravity;
  if (m_VY <= 0) {
    m_Y += m_VY;
    return;
  }
  // Only a falling gem is tested against floors. The map goes first, so objects are tested over
  // the distance it left.
  const f32 edge = m_Y + kHalfHeight;
  f32 target = edge + m_VY;
  const bool hit = map->SweepVertical(m_X - kFallBand, m_X + kFallBand, edge, &target, true, this, kFallMapMask, -1);
  GameObjNode* below = nullptr;
  if (target != edge)
    below = game->SweepObjectsVertical(m_X - kFallBand, m_X + kFallBand, edge, &target, true, this, kObjectMask);
  m_Y = target - kHalfHeight;
  if (!hit && !below) return;
  // A fall at 0.2 rebounds at -0.05; one at 0.06 gives -0.015, which is above kRestAbove and
  // becomes 0. A resting gem still gains 0.006 each frame and tests the floor again, so it drops
  // if the floor goes, and halving m_VX on each contact soon stops its slide.
  m_VY = -m_VY * kFloorBounce;
  if (m_VY > kRestAbove) m_VY = 0;
  m_VX *= 0.5f;
  if (below && below->GetType() == kSideFloaterNodeType)
    OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(below));
}

int FlyingGemNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  m_Age += dt;
  if (!m_Net.IsOwner()) {
    // Every record resets the countdown, so a copy whose records stop removes itself. Testing for
    // 0 first keeps the unsigned counter from wrapping.
    if (m_Countdown == 0 || --m_Countdown == 0) {
      delete this;
      return 0;
    }
    // Moves the copy once, on the second frame after a record, to bridge the gap to the next one.
    // If x went from 10.0 to 10.2, m_VX is 0.1 and this frame shows 10.3.
    if (m_FramesSinceRecord == 1) {
      m_X += m_VX;
      m_Y += m_VY;
    }
    ++m_FramesSinceRecord;
    return 0;
  }
  // A gone gem stays for a while so that its record, now with kGone set, can still reach the
  // copies.
  if (IsGone()) {
    if (m_Countdown == 0 || --m_Countdown == 0) {
      delete this;
      return 0;
    }
  } else {
    Move();
    MarkChanged();
  }
  m_Net.Rec().m_X = projectile::PackCoord(m_X);
  m_Net.Rec().m_Y = projectile::PackCoord(m_Y);
  m_Net.SendIfDue(this, 2);
  return 0;
}

int FlyingGemNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  const bool owner = m_Net.IsOwner();
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_LANDED_ON:
    case EV_SIDE_PUSH: {
      // Testing IsGone makes the first catch the only one. The gem's age is not tested here;
      // GetBounds and IsCollectable report it to the others.
      if (!owner || IsGone()) return 1;
      // Without a catcher the gem still goes, and nobody gets it.
      if (GameObjNode* catcher = EventObject<GameObjNode>(param)) catcher->OnEvent(EV_PICKUP_GEM, kCarriedGem);
      m_Net.Rec().m_Flags |= kGone;
      MakeEffect<SparklesFXNode>(MemTag::Default, ctx, m_X, m_Y, false);
      projectile::PlaySound(ctx, m_X, m_Y, kSoundGet);
      return 0;
    }
    case EV_WATER:
      if (!owner) return 1;
      m_Net.Rec().m_Flags |= kGone | kInWater;
      MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
      return 0;
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      if (!owner) return 1;
      // The test comes before the change, so repeated events in one step add up to a single push:
      // 0 becomes -0.03, and a second event leaves it there. 4 pushes toward -x, 8 toward +x.
      if (param == 4 && m_Push > -kPushStep) m_Push -= kPushStep;
      if (param == 8 && m_Push < kPushStep) m_Push += kPushStep;
      return 0;
    default: return 1;
  }
}

void FlyingGemNode::ProcessMsg(const u8* data, u32 size) {
  FlyingGemStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  const f32 x = projectile::UnpackCoord(r.m_X), y = projectile::UnpackCoord(r.m_Y);
  // Half the jump between two records, taken before the position is overwritten; Update uses it
  // for its one in-between move.
  m_VX = (x - m_X) * 0.5f;
  m_VY = (y - m_Y) * 0.5f;
  m_X = x;
  m_Y = y;
  // The effect plays when kGone is new, so the old flags must still be in m_Net here; storing r
  // earlier would silence the catch and the splash.
  if ((r.m_Flags & kGone) && !IsGone()) {
    if (r.m_Flags & kInWater) {
      MakeEffect<WaterSplashNode>(MemTag::Default, ctx, m_X, m_Y);
    } else {
      MakeEffect<SparklesFXNode>(MemTag::Default, ctx, m_X, m_Y, false);
      projectile::PlaySound(ctx, m_X, m_Y, kSoundGet);
    }
  }
  m_Net.Rec() = r;
  m_Countdown = kCopyLife;
  m_FramesSinceRecord = 0;
}

int FlyingGemNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  if (IsGone()) return 0;
  projectile::DrawPieceAt(m_Net.Context(), m_Piece, m_X - 0.5f, m_Y - 0.15f, false, -740000.0f, 0xFFFFFFFFu);
  return 0;
}
