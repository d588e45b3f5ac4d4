/*
 * Flies a soul through the level and ends it once it is taken. On the owning machine Update ages
 * the soul, moves it, turns it at random and switches its speed phase, then offers the record for
 * sending. Copies take position and phase from records and only animate the piece. A grab arrives
 * as an event at the owner, while copies notice it when a record first shows the taken phase. From
 * then on both sides count down and delete themselves.
 */
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"

#include <cmath>

#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/PickupPieces.h"

namespace {
constexpr f32 kPi = 3.14159265f;
constexpr f32 kHalfWidth = 0.5f, kHeight = 0.9f;
constexpr f32 kSweepHalf = 0.6f;
constexpr u32 kVerticalMask = 33, kSideMask = 1;
constexpr u32 kOwnerRemove = 60, kCopyRemove = 120;
constexpr i32 kSoundLose = 67, kSoundCapture = 66;
constexpr u8 kMaxAge = 120;
}  // namespace

SoulNode::SoulNode(const ObjectContext& context, LivePlayerNode* owner, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, kSoulNodeType)) return;
  GameNode* game = context.game;
  SoulStateMsg& r = m_Net.Rec();
  r.m_X = x;
  r.m_Y = y;
  const bool right = game->RandBool() != 0;
  const u32 team = owner ? owner->GetTeam() & 1 : 0;
  r.m_Flags = u8((right ? kRight : 0) | kFast | (team << 3));
  r.m_LevelX = r.m_LevelY = 250;
  m_OwnerId = owner ? owner->NetId() : kNone;
  r.m_Owner = m_OwnerId;
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateSoulPiece() : nullptr;
  const f32 u = game->RandFloat01();
  // The angle's sign must agree with kRight, because Move picks the leading side from the flag and
  // the direction from m_DirX. The start heads between straight sideways and about 33 degrees off
  // vertical, always upward or level.
  TurnBy(right ? kPi / 2 - u : -(kPi / 2 - u));
  projectile::PlaySound(context, x, y, kSoundLose);
  m_Net.Register(this, 6, 1);
}

SoulNode::SoulNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kSoulNodeType, record, size)) return;
  const SoulStateMsg& r = m_Net.Rec();
  // In a taken record m_Owner names the taker, so m_OwnerId stays kNone here and no piece is made.
  if (IsTaken()) {
    m_RemoveTime = kCopyRemove;
  } else {
    m_OwnerId = r.m_Owner;
    m_Piece = g_AssetFactory ? g_AssetFactory->CreateSoulPiece() : nullptr;
  }
  projectile::PlaySound(context, r.m_X, r.m_Y, kSoundLose);
  m_Net.Register(this, 6, 1);
}

SoulNode::~SoulNode() {
  m_Net.Release(this);
  delete m_Piece;
}

u32 SoulNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const SoulStateMsg& r = m_Net.Rec();
  projectile::BoxToUnits(m_Net.Context(), r.m_X - kHalfWidth, r.m_X + kHalfWidth, r.m_Y - kHeight, r.m_Y, mapUnits, x0,
                         x1, y0, y1);
  return r.m_Age >= kGrabAge && !IsTaken() ? 4u : 0u;
}

// The direction (0, -1) turned by the angle about the z axis: upward and sideways.
void SoulNode::TurnBy(f32 angle) {
  // Angle 0 is straight up and pi/2 is straight right; y grows downward.
  m_DirX = std::sin(angle);
  m_DirY = -std::cos(angle);
}

void SoulNode::Move(u32 targetLevel) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  SoulStateMsg& r = m_Net.Rec();
  // Speed drifts one level per step, so slowing from 255 to 50 takes 205 steps.
  if (r.m_LevelX < targetLevel) ++r.m_LevelX;
  else if (r.m_LevelX > targetLevel) --r.m_LevelX;
  if (r.m_LevelY < targetLevel) ++r.m_LevelY;
  else if (r.m_LevelY > targetLevel) --r.m_LevelY;
  if (!map) return;
  // Level 255 gives 0.1 per step, level 50 about 0.02.
  const f32 sx = f32(r.m_LevelX) / 255.0f * 0.1f, sy = f32(r.m_LevelY) / 255.0f * 0.1f;

  const bool down = m_DirY > 0;
  const f32 frontY = down ? r.m_Y : r.m_Y - kHeight;
  f32 targetY = frontY + m_DirY * sy;
  if (map->SweepVertical(r.m_X - kSweepHalf, r.m_X + kSweepHalf, frontY, &targetY, down, this, kVerticalMask, -1)) {
    // A bounce halves the speed on that axis, 250 to 125, and the drift above then wins it back.
    r.m_LevelY = u8(r.m_LevelY / 2);
    m_DirY = -m_DirY;
    m_TurnAge = 0;
  }
  // Uses the direction from before the bounce, since targetY belongs to the edge that led the
  // sweep: the bottom going down, the top going up.
  r.m_Y = down ? targetY : targetY + kHeight;

  const bool right = (r.m_Flags & kRight) != 0;
  const f32 frontX = right ? r.m_X + kSweepHalf : r.m_X - kSweepHalf;
  f32 targetX = frontX + m_DirX * sx;
  if (map->SweepHorizontal(r.m_Y - kHeight, r.m_Y, frontX, &targetX, right, this, kSideMask, -1)) {
    m_DirX = -m_DirX;
    r.m_LevelX = u8(r.m_LevelX / 2);
    // Flips together with m_DirX to keep flag and direction in step.
    r.m_Flags ^= kRight;
    m_TurnAge = 0;
  }
  r.m_X = right ? targetX - kSweepHalf : targetX + kSweepHalf;
}

void SoulNode::Take(u32 takerId) {
  SetPhase(kTaken);
  m_RemoveTime = kOwnerRemove;
  // Overwrites the owner in the record; m_OwnerId still holds the original one.
  m_Net.Rec().m_Owner = takerId;
}

int SoulNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  if (IsTaken()) {
    if (m_RemoveTime <= 1) {
      // Nothing may touch the object after this, hence the immediate return.
      delete this;
      return 0;
    }
    --m_RemoveTime;
  }
  if (!m_Net.IsOwner()) {
    if (m_Piece) m_Piece->Update(dt);
    return 0;
  }
  SoulStateMsg& r = m_Net.Rec();
  if (r.m_Age < kMaxAge) ++r.m_Age;
  if (!IsTaken() && game) {
    LivePlayerNode* owner = projectile::FindPlayer(ctx, m_OwnerId);
    const GameSetup* setup = game->GetSetup();
    // With its owner gone, or a bot in the versus style, the soul leaves without a taker.
    if (!owner || (owner->IsBot() && setup && setup->m_GameStyle == kGameStyleVersus)) {
      Take(kNone);
    } else {
      Move(IsFast() ? 255 : 50);
      // Once 30 steps have passed since the last turn, each step has a 1 in 64 chance of a new
      // one.
      if (++m_TurnAge > 30 && (game->Rand() & 63) == 0) {
        // From 0.25 to pi - 0.25, nearly up to nearly down, without changing sides.
        f32 a = game->RandFloat01() * (kPi - 0.5f) + 0.25f;
        if (!(r.m_Flags & kRight)) a = -a;
        TurnBy(a);
        r.m_LevelY = u8(r.m_LevelY / 2);
        m_TurnAge = 0;
      }
      if (m_PhaseTime > 0) --m_PhaseTime;
      if (m_PhaseTime == 0) {
        SetPhase(IsFast() ? kSlow : kFast);
        // The first phase lasts 120 steps, later ones 300 to 599.
        m_PhaseTime = 300 + game->Rand() % 300;
        m_TurnAge = 0;
      }
    }
    MarkChanged();
  }
  if (m_Piece) m_Piece->Update(dt);
  // Also reached while taken, so the taken phase can still go out during the countdown.
  m_Net.SendIfDue(this, 2);
  return 0;
}

int SoulNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  // A refused grab returns 1, an accepted one 0; a second grab is refused because the first set
  // the taken phase.
  if (id != EV_SOUL_GRAB || !m_Net.IsOwner() || IsTaken()) return 1;
  const ObjectContext& ctx = m_Net.Context();
  GameObjNode* grabber = EventObject<GameObjNode>(param);
  const u32 takerId = grabber ? grabber->NetId() : kNone;
  Take(takerId);
  if (GameObjNode* owner = ctx.game ? ctx.game->FindObjectById(m_OwnerId) : nullptr)
    owner->OnEvent(EV_SOUL_TAKEN, takerId);
  projectile::PlaySound(ctx, m_Net.Rec().m_X, m_Net.Rec().m_Y, kSoundCapture);
  return 0;
}

void SoulNode::ProcessMsg(const u8* data, u32 size) {
  SoulStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  // Compares the new record with the stored one, so event, sound and countdown happen once; the
  // record must therefore be stored last.
  if ((r.m_Flags & kPhaseMask) == kTaken && !IsTaken()) {
    if (GameObjNode* owner = ctx.game ? ctx.game->FindObjectById(m_OwnerId) : nullptr)
      owner->OnEvent(EV_SOUL_TAKEN, r.m_Owner);
    m_RemoveTime = kCopyRemove;
    projectile::PlaySound(ctx, r.m_X, r.m_Y, kSoundCapture);
  }
  m_Net.Rec() = r;
}

int SoulNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0 || IsTaken() || !m_Piece) return 0;
  const ObjectContext& ctx = m_Net.Context();
  const u32 colour = ctx.game ? ctx.game->GetTeamColor(Team()) : 0xFFFFFFFFu;
  projectile::DrawPieceAt(ctx, m_Piece, m_Net.Rec().m_X, m_Net.Rec().m_Y, false, -720000.0f, colour);
  return 0;
}
