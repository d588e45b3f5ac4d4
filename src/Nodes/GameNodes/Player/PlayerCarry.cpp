// What a player carries (gold coins, its own soul and others' souls, a flying gem, one held block,
// rock or ball), how it picks things up, what it drops on entering a state, and the gold it hands
// into a safe. Only the host makes the coins, souls and gems a player drops.
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// Limits the coin objects made by one full drop, not the gold lost.
constexpr u32 kMaxCoinSpill = 25;
constexpr u32 kKnockSpill = 3;
constexpr u32 kBlockOneWay = 20;

// Using floor keeps the result from 0 up to 1 for negative input too: -0.25 gives 0.75.
f32 Frac(f32 v) { return v - std::floor(v); }

}  // namespace

// ---- what entering a state drops ----------------------------------------------------------------

void LivePlayerNode::DropCarriedOnState(u32 state, u8 facing) {
  // The state's flags decide what falls. Gold is changed here on the host alone, while the
  // own-soul mark is cleared on whichever machine runs this and only the host spawns the soul.
  const u32 flags = PlayerStateFlags(state);
  const u32 mode = MapGameMode();
  const bool host = IsHost();

  if (mode == kGameModeGold && host && m_GoldMsg.m_Gold > 0) {
    bool spilled = false;
    if (flags & kStateDropsGold) {
      // With 40 gold, 25 coins appear and the count still goes to zero, so the other 15 are gone.
      const u32 n = m_GoldMsg.m_Gold < kMaxCoinSpill ? m_GoldMsg.m_Gold : kMaxCoinSpill;
      for (u32 i = 0; i < n; ++i) {
        const bool left = m_Context.game && m_Context.game->RandBool();
        SpawnGoldCoin(left ? m_CurX - 0.25f : m_CurX + 0.25f, m_CurY - 0.6f, left ? 4 : 8, kNoId);
      }
      m_GoldMsg.m_Gold = 0;
      spilled = true;
    } else if (flags & (kStateKnockGold | kStateKnockGoldBack)) {
      // Knocks spill on the facing side; the spins and knock-backs behind.
      bool right = facing != 0;
      // A player facing right who is knocked by a back-spilling state drops coins on the left.
      if (flags & kStateKnockGoldBack) right = !right;
      // The gold test stops the loop early: a player with 2 coins spills 2, not 3.
      for (u32 i = 0; i < kKnockSpill && m_GoldMsg.m_Gold > 0; ++i) {
        --m_GoldMsg.m_Gold;
        SpawnGoldCoin(right ? m_CurX + 0.25f : m_CurX - 0.25f, m_CurY - 0.6f, right ? 8 : 4, kNoId);
      }
      spilled = true;
    }
    if (spilled) m_GoldSendDelay = 3;
  }

  if (mode == kGameModeSoul) {
    if (flags & kStateDropsSouls) {
      // Clearing the mark before spawning means a second dropping state cannot release the same
      // soul again.
      if (m_HasOwnSoul) {
        m_HasOwnSoul = 0;
        if (host) SpawnOwnSoul();
      }
      if (m_SoulsMsg.m_Count && host) ReleaseCarriedSouls(m_SoulsMsg.m_Count);
    } else if (state == PS_HeadClunked) {
      if (m_SoulsMsg.m_Count) {
        if (host) ReleaseCarriedSouls(1);
      } else if (m_HasOwnSoul) {
        m_HasOwnSoul = 0;
        if (host) SpawnOwnSoul();
      }
    }
  }

  // The local player clears its gem bit and wing flag, while the host makes the gem object. A
  // hosting local player does both.
  if ((flags & kStateDropsGem) && (m_StateMsg.m_Back & psm::kFlyingGem)) {
    if (m_IsLocal) {
      m_StateMsg.m_Back &= u8(~psm::kFlyingGem);
      if (m_Puppet) m_Puppet->SetWingFlagC(0);
    }
    if (host) SpawnFlyingGem(m_CurX, m_CurY);
  }
}

// ---- souls --------------------------------------------------------------------------------------

void LivePlayerNode::SpawnOwnSoul() {
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  // Bots leave no soul in the versus style, and the next test does the same for players who have
  // left the session.
  if (IsBot() && setup && setup->m_GameStyle == kGameStyleVersus) return;
  if (m_Context.session && m_Context.session->IsPlayerGone(NetObjectPeer(Id()), ControllerSlot())) return;
  SpawnSoul(m_CurX, m_CurY, Id());
}

// Releases from the front, so the souls held longest go first. Asking for more than are held does
// nothing. With 5 held and a count of 2, entries 2 to 4 move to 0 to 2 and the count becomes 3.
void LivePlayerNode::ReleaseCarriedSouls(u16 count) {
  PlayerSoulsMsg& souls = m_SoulsMsg;
  if (count > souls.m_Count || souls.m_Count > PlayerSoulsMsg::kMaxSouls) return;
  GameNode* game = m_Context.game;
  for (u32 i = 0; i < count; ++i) {
    GameObjNode* soul = game ? game->FindObjectById(souls.m_Entries[i].m_SoulId) : nullptr;
    // A soul whose object can no longer be found gets no replacement, yet its entry is still
    // removed below.
    if (soul) SpawnSoul(m_CurX, m_CurY, SoulOwner(soul));
  }
  for (u32 i = count; i < souls.m_Count; ++i) souls.m_Entries[i - count] = souls.m_Entries[i];
  souls.m_Count = u16(souls.m_Count - count);
  m_SoulsSendDelay = 20;
}

u32 LivePlayerNode::AddCarriedSoul(u32 soulId, u32 value) {
  if (m_IsLocal) Stat(kStatSoulTaken);
  PlayerSoulsMsg& souls = m_SoulsMsg;
  // A full list stores nothing and returns its unchanged count; otherwise the result is the one
  // from AddTeamPoint, or 1 without a game.
  if (souls.m_Count >= PlayerSoulsMsg::kMaxSouls) return souls.m_Count;
  souls.m_Entries[souls.m_Count] = {soulId, value};
  ++souls.m_Count;
  ++souls.m_Taken;
  m_SoulsSendDelay = 20;
  return m_Context.game ? m_Context.game->AddTeamPoint(Id()) : 1;
}

// Removes the first match and closes the gap, keeping the order that ReleaseCarriedSouls relies
// on. An unknown id changes nothing, and m_Taken is not lowered.
void LivePlayerNode::RemoveCarriedSoul(u32 soulId) {
  PlayerSoulsMsg& souls = m_SoulsMsg;
  for (u32 i = 0; i < souls.m_Count && i < PlayerSoulsMsg::kMaxSouls; ++i) {
    if (souls.m_Entries[i].m_SoulId != soulId) continue;
    for (u32 j = i + 1; j < souls.m_Count; ++j) souls.m_Entries[j - 1] = souls.m_Entries[j];
    --souls.m_Count;
    m_SoulsSendDelay = 20;
    return;
  }
}

void LivePlayerNode::ResetSouls() {
  m_HasOwnSoul = 1;
  // Zeroing the count is enough: old entries stay in the array, but the loops here stop at the
  // count.
  m_SoulsMsg.m_Count = 0;
  m_SoulsMsg.m_Taken = 0;
  if (m_Indicator) m_Indicator->SetAngle(0, 0);
}

void LivePlayerNode::SparkleCarriedSouls() {
  if (!m_SoulsMsg.m_Count || !m_Context.game || m_Context.game->RandBool()) return;
  for (u32 i = 0; i < m_SoulsMsg.m_Count && i < PlayerSoulsMsg::kMaxSouls; ++i)
    SpawnEffect(Effect::SoulSparkle, m_CurX, m_CurY, 0, 0, m_SoulsMsg.m_Entries[i].m_SoulId);
}

// ---- gold and the gem ---------------------------------------------------------------------------

void LivePlayerNode::SpawnGoldTrail() {
  GameNode* game = m_Context.game;
  // Roughly one call in four goes on to draw the trail.
  if (!m_GoldMsg.m_Gold || !game || game->Rand() % 4 != 0) return;
  // More gold gives a denser trail, up to 30 tries. Each try is skipped only when its roll is 0,
  // which grows rarer as n rises.
  const i32 n = m_GoldMsg.m_Gold < 30 ? i32(m_GoldMsg.m_Gold) : 30;
  for (i32 i = 0; i < n; ++i)
    if (game->RandInt(0, 3 + n) != 0) SpawnEffect(Effect::GoldTrail, m_CurX, m_CurY);
}

// Hands over one coin at a time while the player stays near the given point. Leaving range or
// running out of gold restarts the 1.25 wait, so each new approach begins with a full delay.
void LivePlayerNode::GiveGold(f32 x, f32 y, f32 dt, u32 safeId) {
  const f32 dx = x - m_CurX, dy = y - m_CurY;
  // Compares squared distances to avoid a square root: offsets of 2 and 2 give 8, inside the limit
  // of 10.89, while 3 and 2 give 13, outside it.
  if (!m_GoldMsg.m_Gold || dx * dx + dy * dy > 3.3f * 3.3f) {
    m_GoldGiveTimer = 1.25f;
    return;
  }
  if (m_GoldGiveTimer > 0) {
    m_GoldGiveTimer -= dt;
    // The call that runs the timer down still returns; the coin leaves on the next one.
    return;
  }
  // This coin carries the safe's id, unlike spilled coins, which pass kNoId.
  SpawnGoldCoin(m_CurX, m_CurY, IsFacingRight() ? 1 : 0, safeId);
  --m_GoldMsg.m_Gold;
  // Stops at 255 instead of going past it.
  if (m_GoldMsg.m_HandedIn < 255) ++m_GoldMsg.m_HandedIn;
  m_GoldGiveTimer = 1.25f;
  m_GoldSendDelay = 3;
  if (m_IsLocal) Stat(kStatCoinHandedIn);
}

void LivePlayerNode::CollectCarriedGem() {
  if (!m_IsLocal || !(m_StateMsg.m_Back & psm::kFlyingGem)) return;
  m_StateMsg.m_Back &= u8(~psm::kFlyingGem);
  if (m_Puppet) m_Puppet->SetWingFlagC(0);
  Stat(kStatGemCollected);
}

// ---- held blocks --------------------------------------------------------------------------------

bool LivePlayerNode::TryPickUpBlock(u32 cell) {
  MapNode* map = m_Context.map;
  if (!map || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  const u8 block = map->GetBlockAtIndex(i32(cell));
  if (block != 9 && block != 10) return false;
  map->SetBlockAtIndex(i32(cell), 0);
  SetByteBits(&m_HeldMsg.m_Hold, PlayerHeldMsg::kSecondBlock, block == 10);
  // Kind 2 means held on the right and 1 on the left; PutDownBlock reads the side from this, not
  // from the current facing.
  SetHoldKind(IsFacingRight() ? 2 : 1);
  m_HeldSendDelay = 4;
  return true;
}

void LivePlayerNode::PutDownBlock() {
  MapNode* map = m_Context.map;
  const u32 kind = GetHoldKind();
  if (!map || (kind != 1 && kind != 2)) return;
  const f32 px = kind == 1 ? m_CurX - 0.8f : m_CurX + 0.8f, py = m_CurY - 0.5f;
  const i32 c = i32(px), r = i32(py);
  // The alternatives lie on the side the drop point leans to. At x 5, y 7.7 with kind 2, the point
  // is 5.8, 7.2, so the tries run (5,7), (6,7), (5,6), (6,6).
  const i32 c2 = Frac(px) > 0.5f ? c + 1 : c - 1;
  const i32 r2 = Frac(py) > 0.5f ? r + 1 : r - 1;
  const i32 tries[4][2] = {{c, r}, {c2, r}, {c, r2}, {c2, r2}};
  // If no candidate is clear, the block goes into the first cell anyway.
  i32 column = c, row = r;
  for (const auto& t : tries) {
    if (map->IsClearForDrop(t[0], t[1])) {
      column = t[0], row = t[1];
      break;
    }
  }
  map->SetBlock(column, row, (m_HeldMsg.m_Hold & PlayerHeldMsg::kSecondBlock) ? 10 : 9);
  SetHoldKind(0);
  m_HeldSendDelay = 4;
}

// ---- rocks and the ball -------------------------------------------------------------------------

bool LivePlayerNode::FindRockInFront(GameObjNode** out) {
  GameNode* game = m_Context.game;
  if (!game || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  // A single point ahead of the player must lie strictly inside the rock's bounds; touching an
  // edge is not enough.
  const f32 p = IsFacingRight() ? m_CurX + 0.75f : m_CurX - 0.75f, py = m_CurY - 0.5f;
  u32 cursor = 0;
  GameObjNode* rock = nullptr;
  while (game->NextObject(&cursor, &rock, kRollingRockNodeType) == 0) {
    f32 x0, x1, y0, y1;
    rock->GetBounds(&x0, &x1, &y0, &y1, true);
    // Rocks with flag 0x4 set are passed over.
    if (x0 < p && p < x1 && y0 < py && py < y1 && !(ObjectFlags(rock) & 0x4)) {
      if (out) *out = rock;
      return true;
    }
  }
  return false;
}

bool LivePlayerNode::TryGrabRock(GameObjNode* rock) {
  if (!rock || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  // Both the hold kind and the held id must be free, since blocks use a kind without an id.
  if (GetHoldKind() != 0 || m_HeldMsg.m_HeldId != kNoId) return false;
  const f32 p = IsFacingRight() ? m_CurX + 0.75f : m_CurX - 0.75f;
  f32 x0, x1, y0, y1;
  rock->GetBounds(&x0, &x1, &y0, &y1, true);
  // Reach is tested again here, with a stricter lower limit than FindRockInFront: the rock must
  // extend beyond m_CurY - 0.2.
  if (!(x0 < p && p < x1 && y0 < m_CurY - 0.5f && m_CurY - 0.2f < y1)) return false;
  // The rock must accept with zero before anything is recorded, so a refusal leaves the player's
  // hands empty.
  if (rock->OnEvent(EV_ROCK_GRAB, EventParam(this)) != 0) return false;
  m_HeldMsg.m_HeldId = rock->NetId();
  SetHoldKind(3);
  m_HeldSendDelay = 4;
  return true;
}

void LivePlayerNode::ReleaseCarriedRock(u32 state) {
  if (GetHoldKind() != 3 || m_HeldMsg.m_HeldId == kNoId) return;
  GameObjNode* rock = m_Context.game ? m_Context.game->FindObjectById(m_HeldMsg.m_HeldId) : nullptr;
  if (rock) {
    // The plain release is the default; EV_ROCK_31 needs the toss state and two clear cells ahead.
    int event = EV_ROCK_30;
    if (state == PS_TossGem && m_Context.map) {
      const MapNode* map = m_Context.map;
      const i32 row = i32(m_CurY - 1.1f);
      const f32 frac = m_CurX - f32(i32(m_CurX));
      i32 front = i32(m_CurX), next;
      if (IsFacingRight()) {
        // Close to a cell's edge the check starts one column further on. Facing right at x 5.95 it
        // tests columns 6 and 7, at x 5.5 columns 5 and 6.
        if (frac >= 0.9f) ++front;
        next = front + 1;
      } else {
        if (frac <= 0.1f) --front;
        next = front - 1;
      }
      auto clear = [&](i32 column) {
        // The one-way block is accepted by its number, whatever IsPassable answers for it.
        return map->IsPassable(column, row, false) || map->GetBlock(column, row) == kBlockOneWay;
      };
      if (clear(front) && clear(next)) event = EV_ROCK_31;
    }
    rock->OnEvent(event, EventParam(this));
  }
  // The hold is cleared even when the rock object was not found, so the player cannot stay stuck
  // holding a missing rock.
  m_HeldMsg.m_HeldId = kNoId;
  SetHoldKind(0);
  m_HeldSendDelay = 4;
}

bool LivePlayerNode::FindBallInReach(GameObjNode** out) {
  GameNode* game = m_Context.game;
  if (!game || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  u32 cursor = 0;
  GameObjNode* ball = nullptr;
  while (game->NextObject(&cursor, &ball, kGameBallNodeType) == 0) {
    // Either of the two bits in 0x9 rules a ball out.
    if (ObjectFlags(ball) & 0x9) continue;
    f32 x0, x1, y0, y1;
    ball->GetBounds(&x0, &x1, &y0, &y1, true);
    // Reach is a box around the player, 0.62 to each side, so unlike rocks the ball need not be in
    // front.
    if (m_CurX - 0.62f < x1 && m_CurX + 0.62f > x0 && m_CurY - 1.1f < y1 && m_CurY - 0.2f > y0) {
      if (out) *out = ball;
      return true;
    }
  }
  return false;
}

bool LivePlayerNode::TryPickUpBall(GameObjNode* ball) {
  if (!ball || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  if (GetHoldKind() != 0 || m_HeldMsg.m_HeldId != kNoId) return false;
  f32 x0, x1, y0, y1;
  ball->GetBounds(&x0, &x1, &y0, &y1, true);
  // The same box as in FindBallInReach, tested again because the ball is passed in by the caller.
  if (!(m_CurX - 0.62f < x1 && m_CurX + 0.62f > x0 && m_CurY - 1.1f < y1 && m_CurY - 0.2f > y0)) return false;
  if (ball->OnEvent(EV_BALL_PICKUP, EventParam(this)) != 0) return false;
  m_HeldMsg.m_HeldId = ball->NetId();
  SetHoldKind(4);
  m_HeldSendDelay = 4;
  return true;
}

// Only the host releases the ball. The loss group is checked first, so a state in both sets counts
// as a loss, not a pass.
void LivePlayerNode::ReleaseBallOnState(u32 state) {
  if (!IsHost()) return;
  if (InStateGroup(state, kStateBallLost))
    ReleaseHeldObject(EV_BALL_LOOSE);
  else if (state >= PS_Pass && state <= PS_BallKick)
    ReleaseHeldObject(EV_BALL_PASS + int(state - PS_Pass));
}

void LivePlayerNode::ReleaseHeldObject(int eventId) {
  if (m_HeldMsg.m_HeldId != kNoId) {
    GameObjNode* object = m_Context.game ? m_Context.game->FindObjectById(m_HeldMsg.m_HeldId) : nullptr;
    // The object hears of the release while m_HeldId still names it; the id is cleared afterwards,
    // whether or not the object was found.
    if (object) object->OnEvent(eventId, EventParam(this));
    m_HeldMsg.m_HeldId = kNoId;
  }
  SetHoldKind(0);
  m_HeldSendDelay = 4;
  if (m_Puppet) m_Puppet->SetWingFlagB(0);
}

// ---- boats --------------------------------------------------------------------------------------

bool LivePlayerNode::FindBoatInFront(GameObjNode** out) {
  GameNode* game = m_Context.game;
  if (!game || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  // Same probe distance as for rocks, but the boat must span the band from m_CurY - 0.3 to m_CurY
  // - 0.1.
  const f32 p = IsFacingRight() ? m_CurX + 0.75f : m_CurX - 0.75f;
  u32 cursor = 0;
  GameObjNode* boat = nullptr;
  while (game->NextObject(&cursor, &boat, kBoatNodeType) == 0) {
    f32 x0, x1, y0, y1;
    boat->GetBounds(&x0, &x1, &y0, &y1, true);
    if (x0 < p && p < x1 && y0 < m_CurY - 0.3f && m_CurY - 0.1f < y1) {
      if (out) *out = boat;
      return true;
    }
  }
  return false;
}

// The side comes from the argument, not from facing. It needs the kGrabTried bit and empty hands,
// and returns null when no boat fits.
GameObjNode* LivePlayerNode::FindBoatToPush(u8 toRight) {
  GameNode* game = m_Context.game;
  if (!game || IsOnBoat() || !(m_StateMsg.m_Door & psm::kGrabTried)) return nullptr;
  if (GetHoldKind() != 0 || m_HeldMsg.m_HeldId != kNoId) return nullptr;
  // The host's own player reaches 0.75; in other cases the probe goes 0.1 further.
  const f32 reach = (m_IsLocal && IsHost()) ? 0.75f : 0.85f;
  const f32 p = toRight ? m_CurX + reach : m_CurX - reach;
  u32 cursor = 0;
  GameObjNode* boat = nullptr;
  while (game->NextObject(&cursor, &boat, kBoatNodeType) == 0) {
    f32 x0, x1, y0, y1;
    boat->GetBounds(&x0, &x1, &y0, &y1, true);
    if (x0 < p && p < x1 && y0 < m_CurY - 0.3f && m_CurY - 0.1f < y1) return boat;
  }
  return nullptr;
}
