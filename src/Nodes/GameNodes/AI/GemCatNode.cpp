/*
 * Drives a computer-controlled figure that keeps its distance from the nearest player, closes in
 * to fight once its flights have run out, and gives up a gem when dead. Both constructors prepare
 * the piece before registering: one picks a random face, the other rebuilds the figure from a
 * received record. Update tries to place the gem first and then hands the frame to the shared
 * body, for which the overrides here supply targets, sounds, tint and piece access. ToWire and
 * FromWire must stay exact mirrors, because face, gem kind and release flag share packed bytes of
 * the record.
 */
#include "Nodes/GameNodes/AI/GemCatNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Player/PlayerPiece.h"

using namespace creature;
using namespace fighter;

namespace {
constexpr u32 kEnemyHeads = 6;
}  // namespace

GemCatNode::GemCatNode(const ObjectContext& context, i32 column, i32 row, u32 gemKind)  {
  if (!InitOwner(context, column, row, 0.97f)) return;
  // Cut to four bits because ToWire sends no more than that, so owner and copies hold the same
  // number.
  m_GemKind = gemKind & 0x0F;
  const u32 faces = PlayerPiece::GetEnemyFaceCount();
  // Without a game or any faces the index stays 0, which also avoids asking for a random number up
  // to -1. The mask keeps it within the six bits of the record: an index of 70 would become 6.
  m_Face = context.game && faces > 0 ? u32(context.game->RandInt(0, i32(faces) - 1)) & kWireFaceMask : 0;
  m_Cat = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
  if (m_Cat) {
    m_Cat->SetWingMode1(false);
    m_Cat->SetPlayerState(kIdle);
    m_Cat->SetHead(kEnemyHeads, m_Face);
    m_Cat->SetBackpackGemFrame(m_GemKind);
    m_Cat->SetWingFlagC(1);
  }
  Register();
}

GemCatNode::GemCatNode(const ObjectContext& context, const u8* record, u32 size)  {
  if (!InitCopy(context, record, size)) return;
  m_Cat = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
  if (m_Cat) {
    m_Cat->SetWingMode1(false);
    m_Cat->SetPlayerState(GetState());
    m_Cat->SetHead(kEnemyHeads, m_Face);
    m_Cat->SetBackpackGemFrame(m_GemKind);
    // A copy made after the gem has gone must start with the flag cleared, since FromWire touches
    // the piece only on the change from held to released.
    m_Cat->SetWingFlagC(m_GemReleased ? 0 : 1);
  }
  Register();
}

GemCatNode::~GemCatNode() { delete m_Cat; }

// ---- the record's own layout ----

void GemCatNode::ToWire(FighterStateMsg* r) const {
  // The old flags are saved first because the next statement reuses their byte. Face 5 facing
  // right, for instance, becomes 0x45, and burning with the gem gone gives 0x21 in the first
  // reserved byte. The conversion happens in place, so it must run once per record: a second pass
  // would read packed bits as body flags.
  const u8 f = r->m_Flags;
  r->m_Flags = u8((m_Face & kWireFaceMask) | (f & kFacingRight ? kWireFacingRight : 0) |
                  (f & kStateChanged ? kWireStateChanged : 0));
  r->m_Reserved[0] = u8((f & kBurning ? kWireBurning : 0) | (f & kTarred ? kWireTarred : 0) |
                        (f & kBitten ? kWireBitten : 0) | (f & kSawDeath ? kWireSawDeath : 0) |
                        (f & kLavaBurn ? kWireLavaBurn : 0) | (m_GemReleased ? kWireGemReleased : 0));
  r->m_Reserved[1] = u8(m_GemKind & 0x0F);
}

void GemCatNode::FromWire(FighterStateMsg* r) {
  // Both bytes are copied out before being overwritten below, where the record gets the body's
  // flag layout back and its reserved bytes return to zero.
  const u8 a = r->m_Flags, b = r->m_Reserved[0];
  m_Face = a & kWireFaceMask;
  m_GemKind = r->m_Reserved[1] & 0x0F;
  const bool released = (b & kWireGemReleased) != 0;
  if (released && !m_GemReleased && m_Cat) m_Cat->SetWingFlagC(0);
  m_GemReleased = released ? 1 : 0;
  r->m_Flags = u8((a & kWireFacingRight ? kFacingRight : 0) | (a & kWireStateChanged ? kStateChanged : 0) |
                  (b & kWireBurning ? kBurning : 0) | (b & kWireTarred ? kTarred : 0) | (b & kWireBitten ? kBitten : 0) |
                  (b & kWireSawDeath ? kSawDeath : 0) | (b & kWireLavaBurn ? kLavaBurn : 0));
  r->m_Reserved[0] = r->m_Reserved[1] = 0;
}

// ---- the piece ----

void GemCatNode::PieceShow(u32 state) {
  if (m_Cat) m_Cat->SetPlayerState(state);
}
bool GemCatNode::PieceDone() const { return m_Cat->IsCurrentClipDone(); }
u32 GemCatNode::PieceFrame() const { return m_Cat->GetCurrentClipFrame(); }
void GemCatNode::PieceUpdate(f32 dt) {
  if (m_Cat) m_Cat->Update(dt);
}
BasePiece* GemCatNode::PieceBase() const { return m_Cat; }

u32 GemCatNode::BodyTint(u32 tint) const {
  // The three upper bytes are scaled by 105, 165 and 245 over 256 and the lowest byte passes
  // unchanged, so 0xFFFFFFFF becomes 0x68A4F4FF.
  const u32 r = ((tint >> 24) & 0xFF) * 105 / 256, g = ((tint >> 16) & 0xFF) * 165 / 256,
            b = ((tint >> 8) & 0xFF) * 245 / 256;
  return (r << 24) | (g << 16) | (b << 8) | (tint & 0xFF);
}

// ---- the frame ----

int GemCatNode::Update(f32 dt) {
  // A defeated cat drops its gem: asked every frame, also once its body has vanished, until the
  // map finds a place.
  const ObjectContext& ctx = Ctx();
  // Only the owner places the gem, and the release flag stops a second one. The row is taken half
  // a unit above the feet and truncated: a Y of 7.995 gives row 7.
  if (IsOwner() && !m_GemReleased && IsDead() && ctx.map) {
    if (ctx.map->FindGemReleasePlace(X(), f32(i32(Y() - 0.5f)), m_GemKind, FacingRightFlag())) {
      m_GemReleased = 1;
      if (m_Cat) m_Cat->SetWingFlagC(0);
      MarkChanged();
    }
  }
  return Body::Update(dt);
}

bool GemCatNode::FindTarget() {
  if (m_HitCount > 2 || IsDead()) return false;
  f32 px = 0, py = 0;
  LivePlayerNode* best = NearestTarget(&px, &py);
  if (!best) return false;
  const f32 d2 = (m_X - px) * (m_X - px) + (m_Y - py) * (m_Y - py);
  // A player 6 or more away in squared distance (about 2.45 units) is fled from, and so is a
  // nearer one for the first three counts, 0 to 2. Distant flights raise the count too, so someone
  // who comes close after three of them is approached at once. Approaching resets the count and so
  // grants three new flights.
  if (d2 >= kFleeDistance2 || m_FleeCount <= 2) {
    // Flight: the stuck cells are forgotten, and the cells about the player are closed to this one
    // search, but for those about the cat itself.
    ++m_FleeCount;
    m_AvoidCount = m_AvoidTotal = 0;
    // Closes a block of two by two cells: a player at 5.5, 7.995 closes columns 4 and 5, rows 6
    // and 7. The four by four block about the cat is exempt, so the search does not start walled
    // in.
    const i32 c0 = i32(px - 1.0f), r0 = i32(py - 1.5f);
    const i32 ownC = i32(m_X - 1.0f), ownR = i32(m_Y - 1.5f);
    for (i32 r = r0; r < r0 + 2; ++r) {
      for (i32 c = c0; c < c0 + 2; ++c) {
        if (c >= ownC && c < ownC + 4 && r >= ownR && r < ownR + 4) continue;
        AddTempAvoidCell(c, r, kPathMarkClosed);
      }
    }
    return RequestFleePath(px <= m_X ? 8 : 4, kFleeGoalKind, kFleeNodes);
  }
  m_FleeCount = 0;
  return Approach(best, px, py, m_X - px < 0 ? 2 : 1);
}

bool GemCatNode::RequestFleePath(u32 direction, u32 goalKind, u32 maxNodes) {
  // The jump ability pair by the jumps taken and whether it is falling fast.
  const bool falling = m_VelY >= 0.05f;
  // No jump taken leaves both words 0, even in a fall. One jump gives 1 and 1 while rising, 2 and
  // 1 while falling fast; two jumps give 2 and 2, or 3 and 3.
  u32 jump = 0, air = 0;
  if (m_Jumps == 1) {
    jump = falling ? 2 : 1;
    air = 1;
  } else if (m_Jumps == 2) {
    jump = air = falling ? 3 : 2;
  }
  const u32 s = m_StateMsg.m_State;
  const u32 climb = s == kClimbRight ? kPathWallRight : s == kClimbLeft ? kPathWallLeft : 0;
  return RequestPathTo(i32(m_X), BodyRow(m_Y), maxNodes, direction, goalKind, jump, air, climb, 0,
                       m_MomentumTime != 0 ? 1 : 0, 0, 0, 0, 0);
}

void GemCatNode::Decide() { Combat({false, -1, -1, -1, kSoundTackle}); }

// ---- what differs from the fighter ----

i32 GemCatNode::StrikeSound(u32 state) const {
  if (state == kKarate || state == kUppercut) return kSoundUppercutHit;
  if (state == kTripKick) return kSoundKick;
  return -1;
}

i32 GemCatNode::HitSound(int event) const {
  switch (event) {
    case EV_MELEE_1:
    case EV_MELEE_3:
    case EV_MELEE_4: return kSoundSmacked;
    // Answered here with -1, because the default branch would ask the body for its own sound.
    case EV_MELEE_2:
    case EV_MELEE_5: return -1;
    default: return Body::HitSound(event);
  }
}

i32 GemCatNode::CopyStateSound(u32 state) const {
  switch (state) {
    case kZapped: return kSoundZapDeath;
    case kCrazySpin:
    case kTripped1:
    case kTripped2:
    case kFlyingSmashed: return kSoundSmacked;
    case kStunMove:
    case 46: return kSoundStunned;
    case kSlide: return kSoundTackle;
    case kRagDoll:
    case kKarate:
    case kUppercut:
    case kTripKick:
    case kFlyingSmash: return -1;
    default: return Body::CopyStateSound(state);
  }
}

// Electrocuted, it ends like the spike deaths: on the ground or falling once the clip is done.
void GemCatNode::ZapHandler() {
  if (ClipDone()) SetState(m_OnGround ? kSmashDead : kKnockedOut);
}

u32 GemCatNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // Called for the dead as well, since it fills in the box; just the answer is replaced
  // afterwards.
  const u32 answer = Body::GetBounds(x0, x1, y0, y1, mapUnits);
  if (!IsDead()) return answer;
  return GetState() == kDrowning && ClipFrame() <= 50 ? 1 : 0;
}

int GemCatNode::OnEvent(int id, u64 param) {
  const bool owner = IsOwner();
  switch (id) {
    case EV_PLAYER_STRIKE_A:
    case EV_PLAYER_STRIKE_B: return 0;  // the players' strikes do not reach the cat
    case EV_WATER:
      // No fire-out: a burning cat drowns like any other.
      if (owner && (Flags() & kBurning)) FlagsRef() &= u8(~kBurning);
      return Body::OnEvent(id, param);
    case EV_CONVEYOR:
      // A belt running against its facing holds it where it stands.
      if ((param == 8 && !FacingRight()) || (param == 4 && FacingRight())) {
        m_HoldOnConveyor = 1;
        return 0;
      }
      return Body::OnEvent(id, param);
    case EV_MELEE_3: {
      // Tripped the way the attacker faces, by a player or another character only.
      GameObjNode* source = EventObject<GameObjNode>(param);
      u32 facing = 0;
      // The facing lookup comes last and refuses any source without a facing, so the fire and the
      // hit count below work with a real character.
      if (IsBusy() || IsDead() || !FacingFlagOf(source, &facing)) return 1;
      if (Has(kBurning)) SpreadFire(source);
      if (owner) {
        // Turned to look back at the attacker while the speed carries it the way the attacker
        // faces, so it goes over backwards.
        Face(facing == 0);
        m_VelX = facing ? 0.15f : -0.15f;
        m_FramesSinceTurn = 0;
        SetState(kTripped2);
        PlaySound(Ctx(), m_X, m_Y, kSoundSmacked);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    }
    default: return Body::OnEvent(id, param);
  }
}
