// Where a player is placed when it is made and whenever it respawns (the team's start, the last
// checkpoint, a teammate's recent path, or a safe cell near the action), the reset every placement
// ends with, the hub's side entrances, the deaths and walks the game orders, and the player's level
// book-keeping.
#include <algorithm>
#include <cmath>

#include "Core/Log.h"
#include "Core/Math.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/Map/SpawnSearchOrder.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// Past this offset of the search order the search ends at the next cell that could hold a player,
// once it has a candidate.
constexpr u32 kSearchOffsetLimit = 75;
// While this bit is set in the game flags, MarkSectionVisited returns before it sets a mark.
constexpr u8 kGameFlagNoVisits = 0x20;

}  // namespace

// The result tells whether a real start or a searched cell was found. It is false while the map is
// still loading, without a map, and when the search fell back to the middle of the map.
// ResetForRespawn runs on each of these paths, so the player is in a fresh state even when the
// answer is false.
bool LivePlayerNode::SetToStart() {
  bool placed = false;
  if (m_Context.map && !m_Context.map->IsLoaded()) {
    // A joining machine makes its players before the host's level has reached its map. There is
    // nowhere to stand yet: the player waits where it is, and its first step on the level that
    // arrives (a new section) places it on its team's start.
    ResetForRespawn();
  } else if (m_Context.map) {
    placed = SetToTeamStart();
    // SetToTeamStart may already have written a position and chosen an entry state before it
    // failed. The search places the player again and repeats the reset, so its result replaces
    // both.
    if (!placed) placed = SetToRandomMapSafe(true, 0);
  } else {
    LogError("Tried to set to start, but didn't have a map yet! This is a problem!!!\n");
    m_CurX = m_CurY = 2.0f;
    ResetForRespawn();
  }
  SetDown(true);
  m_SpawnArmed = 0;
  // Teammates respawn on these points through SetToTeammateTrail, so the whole trail is filled
  // with the new position. Otherwise it would still lead to places from before this start.
  for (auto& point : m_Trail) {
    point[0] = m_CurX;
    point[1] = m_CurY;
  }
  m_SpawnTimer = 40.0f;
  return placed;
}

// Writes the position and runs the reset even when PickStarts finds nothing, so a caller that gets
// false has to place the player again, as SetToStart and PlaceAfterDeath do. Without a map the
// position stays as it was.
bool LivePlayerNode::SetToTeamStart() {
  bool placed = false;
  if (m_Context.map) {
    GameNode* game = m_Context.game;
    // An index of -1 names no particular start. Level 0 of a hub playlist gives each player its
    // own index, while other levels use the game's entry index, read as signed so that a stored
    // 0xFF also becomes -1.
    i32 index = -1;
    if (game && game->IsHubPlaylist() && game->GetLevelIndex() == 0)
      index = i32(GetStartIndex());
    else if (game)
      index = i8(game->GetEntryStartIndex());
    f32 x = 0, y = 0;
    placed = m_Context.map->PickStarts(&x, &y, i32(GetTeam()), index);
    m_CurX = x;
    // Rows grow downward. The small lift keeps the feet just above a row boundary: a start at y 7
    // becomes 6.998, which truncates to row 6 rather than to the floor's row 7.
    m_CurY = y - 0.002f;
  }
  ResetForRespawn();
  return placed;
}

// Gives a player's place among the starts, 0 when there is no game or the campaign player mode is
// below 2.
u32 LivePlayerNode::GetStartIndex() {
  GameNode* game = m_Context.game;
  if (!game || game->GetCampaignPlayerMode() < 2) return 0;
  SessionNode* session = m_Context.session;
  // Host and client have to agree on the numbers. On the host its own player gives true == true,
  // so 0, and the remote one gives 1. On the client its own player gives false == true, so 1, and
  // the host's player gives 0.
  if (session && session->IsOnline()) return session->IsHost() == (m_IsLocal != 0) ? 0 : 1;
  u32 cursor = 0, before = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    // Offline the index is the number of player objects listed ahead of this one, so the third in
    // the game's list gets 2.
    if (object == this) break;
    ++before;
  }
  return before;
}

// Returns false before it touches the player when there is no map or no checkpoint, so the caller
// can go on to its next choice.
bool LivePlayerNode::SetToCheckpoint() {
  f32 column = 0, row = 0;
  if (!m_Context.map || !m_Context.map->GetCheckpointPosition(&column, &row)) return false;
  // The half moves the player from the column's left edge to its centre, so column 12 gives x
  // 12.5.
  m_CurX = column + 0.5f;
  m_CurY = row - 0.002f;
  ResetForRespawn();
  return true;
}

// Takes the first trail point, in stored order, that has no danger near it, going through the
// other players in the game's order. The teams are not compared. When no point will do, the player
// is left as it was and the result is false.
bool LivePlayerNode::SetToTeammateTrail() {
  GameNode* game = m_Context.game;
  if (!game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* other = AsPlayer(object);
    if (!other || other == this) continue;
    for (const auto& point : other->m_Trail) {
      if (IsNearDanger(point[0], point[1])) continue;
      m_CurX = point[0];
      m_CurY = point[1];
      ResetForRespawn();
      return true;
    }
  }
  return false;
}

// Tests whether a player standing with its feet at x, y would touch something harmful. Both
// coordinates are in map cells, and y is the bottom of the body. Without a game nothing counts as
// near.
bool LivePlayerNode::IsNearDanger(f32 x, f32 y) {
  GameNode* game = m_Context.game;
  if (!game) return false;
  auto overlaps = [x, y](f32 x0, f32 x1, f32 y0, f32 y1, f32 mv, f32 mh) {
    // The body is taken as 0.6 wide and 0.95 high, and mv and mh widen the object's box vertically
    // and sideways. With a box from x 10 to 12 and mh 4.5, a player at x 16 is near, because 15.7
    // is below 16.5, while one at x 17 is not, because 16.7 is above it. Edges that merely touch
    // do not overlap.
    return y > y0 - mv && y - 0.95f < y1 + mv && x + 0.3f > x0 - mh && x - 0.3f < x1 + mh;
  };
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    // A player is no danger to itself.
    if (object == this) continue;
    f32 x0, x1, y0, y1;
    const u32 type = object->GetType();
    switch (type) {
      case kLivePlayerNodeType: {
        LivePlayerNode* player = AsPlayer(object);
        // Players that cannot be hit at the moment do not block a spot.
        if (!player || !player->CanBeHit()) continue;
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        if (overlaps(x0, x1, y0, y1, 0, 0)) return true;
        break;
      }
      case kAIFighterNodeType:
      case kPDAGuyNodeType:
      case kGemCatNodeType:
      case kAISandwichNodeType:
      case kRollingRockNodeType:
      case kBoatNodeType:
      case kWonderWozzleNodeType:
      case kSideFloaterNodeType:
      case kAIDucklingNodeType:
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        if (overlaps(x0, x1, y0, y1, 0, 0)) return true;
        break;
      case kHorseNodeType:
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        y1 += 0.25f;
        // The wide margin holds only in the horse mode. In other modes a horse blocks a spot only
        // by direct overlap, which the next test checks.
        if (MapGameMode() == kGameModeHorse && overlaps(x0, x1, y0, y1, 4.0f, 5.5f)) return true;
        if (overlaps(x0, x1, y0, y1, 0, 0)) return true;
        break;
      case kBlobBossNodeType:
      case kCatBomberNodeType:
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        if (overlaps(x0, x1, y0, y1, 4.0f, 4.5f)) return true;
        break;
      case kAIMonsterNodeType:
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        if (overlaps(x0, x1, y0, y1, 1.0f, 2.0f)) return true;
        break;
      case kAISawbladeNodeType:
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        // The margin is sideways only: a spot beside the blade is refused, but one above or below
        // it is allowed as long as the boxes do not overlap.
        if (overlaps(x0, x1, y0, y1, 0, 1.5f)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// Picks a box of interest, then walks the fixed search order outward from its centre and collects
// cells that can hold a player. False does not mean the player was left alone: with a map but no
// usable cell it is still placed in the middle and reset. Only a missing map leaves it untouched.
bool LivePlayerNode::SetToRandomMapSafe(bool nearTeamStart, u32 spare) {
  (void)spare;  // callers pass 0 or 1; the search does not look at it
  MapNode* map = m_Context.map;
  GameNode* game = m_Context.game;
  if (!map) return false;
  const i32 width = i32(map->GetWidth()), height = i32(map->GetHeight());
  // Together with the lower limit of 1 this keeps the outermost ring of cells out of the search: a
  // map 40 wide allows columns 1 to 38.
  const i32 lastColumn = width - 2, lastRow = height - 2;
  const u32 team = GetTeam();

  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  u32 players = 0;
  if (nearTeamStart) {
    f32 sx = 0, sy = 0;
    // The result is not looked at, so if no start is written the box lies around 0, 0. It is 10
    // cells wide and 8 high around the start.
    map->PickStarts(&sx, &sy, i32(team), game ? i8(game->GetEntryStartIndex()) : -1);
    x0 = sx - 5, x1 = sx + 5, y0 = sy - 4, y1 = sy + 4;
  } else {
    // The box over the other local humans, or the camera's view.
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game && game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      LivePlayerNode* other = AsPlayer(object);
      // Only humans on this machine shape the box. Bots and remote players are left out.
      if (!other || other == this || !other->m_IsLocal || other->IsBot()) continue;
      f32 a0, a1, b0, b1;
      other->GetBounds(&a0, &a1, &b0, &b1, true);
      if (players == 0) {
        x0 = a0, x1 = a1, y0 = b0, y1 = b1;
      } else {
        x0 = std::min(x0, a0), x1 = std::max(x1, a1), y0 = std::min(y0, b0), y1 = std::max(y1, b1);
      }
      ++players;
    }
    if (players > 0) {
      // The box is never smaller than 10 by 8 cells, and it grows evenly so its centre stays put:
      // a width of 2 gains 4 on each side. This also keeps the divisors of the score below well
      // above zero.
      if (x1 - x0 < 10.0f) {
        const f32 grow = (10.0f - (x1 - x0)) * 0.5f;
        x0 -= grow, x1 += grow;
      }
      if (y1 - y0 < 8.0f) {
        const f32 grow = (8.0f - (y1 - y0)) * 0.5f;
        y0 -= grow, y1 += grow;
      }
    } else if (m_Context.camera) {
      FloatRect view;
      m_Context.camera->GetViewRect(&view);
      // Shrinking the view to 70 percent before the conversion leaves the outer parts of the
      // screen outside the box.
      view.ScaleAboutCenter(0.7f);
      x0 = map->WorldToMapX(view.left), x1 = map->WorldToMapX(view.right);
      y0 = map->WorldToMapY(view.top), y1 = map->WorldToMapY(view.bottom);
      // The conversion to map rows can turn top and bottom around. The score divides by the box
      // height, which must not be negative.
      if (y0 > y1) std::swap(y0, y1);
    } else {
      x0 = 0, x1 = f32(width), y0 = 0, y1 = f32(height);
    }
  }

  const f32 exactX = (x0 + x1) * 0.5f, exactY = (y0 + y1) * 0.5f;
  const i32 cx = i32(exactX), cy = i32(exactY);
  const f32 boxWidth = x1 - x0, boxHeight = y1 - y0;
  // The number of good candidates to pass over, which makes the place vary. The random 0 to 19 is
  // divided by the number of local humans found plus one: nobody gives 0 to 19, one gives 0 to 9,
  // three give 0 to 4. Without a game it is 0, so the first good cell wins.
  const u32 target = (game ? game->Rand() % 20 : 0) / (players + 1);

  i32 takenColumn = 0, takenRow = 0;
  bool found = false, taken = false;
  f32 bestScore = 0;
  u32 candidates = 0;
  for (u32 k = 0; k < kSpawnSearchOrderSize && !taken; ++k) {
    const i32 c = cx + kSpawnSearchOrder.entries[k].dx, r = cy + kSpawnSearchOrder.entries[k].dy;
    if (c < 1 || c > lastColumn || r < 1 || r > lastRow) continue;
    bool jet = false, lava = false;
    // The cell below is the footing, so it must pass the probe and be neither jet nor lava. The
    // cell itself is checked next.
    if (!map->ProbeCell(c, r + 1, &jet, &lava, false, false) || jet || lava) continue;
    if (!map->IsOpenForPath(c, r, kMoveDown, false, false)) continue;
    // This stands ahead of the danger test, which goes through all the game's objects. While there
    // is no candidate the search runs on to the end of the table.
    if (found && k > kSearchOffsetLimit) break;
    if (map->IsBadSpawnSpot(c, r, team)) continue;
    // The feet are tested at the bottom of the cell, so the body covers nearly the full height of
    // row r.
    if (IsNearDanger(f32(c) + 0.5f, f32(r) + 1.0f)) continue;
    // The count rises with each good cell, so a target of 3 takes the fourth one at once, whatever
    // its score.
    if (candidates++ == target) {
      takenColumn = c, takenRow = r;
      found = taken = true;
      break;
    }
    // Used when the search ends before the target is reached: the lowest score wins, as the larger
    // of the two distances measured against the box size. With a 10 by 8 box centred on 20, 10,
    // cell 23, 12 scores the larger of 0.3 and 0.25, so 0.3.
    const f32 score = std::max(std::fabs(exactX - f32(c)) / boxWidth, std::fabs(exactY - f32(r)) / boxHeight);
    if (!found || score < bestScore) {
      bestScore = score;
      takenColumn = c, takenRow = r;
      found = true;
    }
  }
  if (found) {
    m_CurX = f32(takenColumn) + 0.5f;
    // The feet start inside row r, 0.2 above the floor, so the half-cell look down in
    // ResetForRespawn lands in row r + 1.
    m_CurY = f32(takenRow) + 0.8f;
    ResetForRespawn();
    return true;
  }
  LogError("Failed to find an okay start in SetToRandomMapSafe, setting to middle of map!\n");
  m_CurX = f32(width >> 1) + 0.5f;
  // A map 20 high gives 9.9, which is still in row 9. None of the cell checks are applied to this
  // spot.
  m_CurY = f32(height >> 1) - 0.1f;
  ResetForRespawn();
  return false;
}

// Tries the placements in order of preference, and each one that succeeds has already done the
// reset. The last resort is the search near the other local players or the camera's view.
bool LivePlayerNode::PlaceAfterDeath() {
  GameNode* game = m_Context.game;
  const u32 mode = MapGameMode();
  if (mode == kGameModeStory || mode == kGameModeChallenge) {
    const GameSetup* setup = game ? game->GetSetup() : nullptr;
    u32 players = 0, cursor = 0;
    GameObjNode* object = nullptr;
    while (game && game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++players;
    // A teammate's trail comes before the checkpoint, but only in the main story with at least two
    // player objects. The count includes this player.
    if (setup && setup->m_GameType == kGameTypeMainStory && players >= 2 && SetToTeammateTrail()) return true;
    if (SetToCheckpoint()) return true;
    if (SetToTeamStart()) return true;
    return SetToRandomMapSafe(false, 1);
  }
  // A bot killed by a blast goes back to its team's start rather than to a cell near the action.
  if (mode == kGameModeHorse || (IsBot() && GetKillCause() == kKilledBlast)) {
    if (SetToTeamStart()) return true;
    return SetToRandomMapSafe(false, 1);
  }
  return SetToRandomMapSafe(false, 1);
}

// The position must be set before this runs: the entry state depends on the block under the
// player, and the light starts at the player's place.
void LivePlayerNode::ResetForRespawn() {
  if (m_WeaponFlags[0]) ReleasePaperAirplanes();
  if (m_LoopSfx != -1) {
    if (g_AudioNode) g_AudioNode->StopSfx(m_LoopSfx);
    m_LoopSfx = -1;
  }
  PlayerStateMsg& s = m_StateMsg;
  // Masks without a tilde keep the named bits and clear the others, while those with one clear
  // only the named bits. So the out-of-play bit survives a respawn, and SetOutOfPlay has to change
  // it.
  s.m_Air &= psm::kSendGapMask;
  s.m_Finish &= u8(~(psm::kOnHorse | psm::kPushed));
  s.m_Slot &= psm::kSlotMask;
  s.m_Life &= u8(psm::kOutOfPlay | psm::kWeaponSwapShown);
  s.m_Status &= u8(~(psm::kTrading | psm::kSpecialExit));
  SetFacingRight(true);
  s.m_Effects &= u8(~psm::kJetMask);
  s.m_Door &= u8(~(psm::kGrabTried | psm::kOnBoat));
  m_VelX = m_VelY = 0;
  m_GoldMsg.m_Gold = 0;
  m_GoldMsg.m_HandedIn = 0;
  m_GoldMsg.m_Taken = 0;
  s.m_Attacker = kNoId;
  s.m_Teleport = 0xFFFF;
  m_DeathFlag = 0;

  // A hub entrance sets its own state and facing, so the start-block test and the spawn sound are
  // skipped for it.
  if (!ChooseHubEntry()) {
    const MapNode* map = m_Context.map;
    // Looks half a cell below the feet: a start at 6.998 gives 7.498 and so reads row 7, the block
    // stood on.
    const bool onStartBlock = map && map->GetBlock(i32(m_CurX), i32(m_CurY + 0.5f)) == 1;
    SetState(onStartBlock ? PS_CageClimb : PS_ZapIn);
    Sound(kSfxSpawn);
  }

  s.m_Status &= u8(~psm::kStatusMask);
  m_LightX = m_CurX;
  m_LightY = m_CurY;
  m_LightVelX = m_LightVelY = 0;
  m_IndicatorAngle = 0;
  m_AirTime = 0;
  m_StatusTimer = m_StatusTime = 0;
  m_KnockX = m_KnockY = 0;
  m_StunTimer = m_StunWork = 0;
  m_StunFlag = 0;
  m_Teleport = Teleport{};
  m_DeathWork[0] = m_DeathWork[1] = m_DeathWork[2] = 0;
  m_Step.deathStatCounted = 0;
  m_HorseId = m_PushSource = m_BiteId = kNoId;
  if (m_Puppet) m_Puppet->SetWingMode1(false);
  // ForceDeath leaves its mark in the door field until this point. Both five-bit fields go back to
  // 0x1F, which is -1 in signed form, and clearing the flag makes this happen once per forced
  // death.
  if (m_ForcedDeath) {
    s.m_Door = u8((s.m_Door & ~psm::kDoorMask) | 0x1F);
    s.m_Finish = u8((s.m_Finish & ~psm::kFinishedMask) | 0x1F);
    m_ForcedDeath = 0;
  }
}

// Matches the level the player came from with the current one to choose the side it enters by.
// Returns true only when it has set a state.
bool LivePlayerNode::ChooseHubEntry() {
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  const i32 level = MapLevelId();
  const i32 from = i32(m_LastLevelId);
  // Zero means nothing chosen yet. That works because state 0 is the idle stand, which is never an
  // entrance.
  u32 state = 0;
  i32 facing = 0;  // 1 right, -1 left
  auto choose = [&](u32 s, i32 f) {
    state = s;
    facing = f;
  };
  if (setup && setup->m_GameType == kGameTypeMainStory && game->IsHubPlaylist() && level >= 0 && level <= 12) {
    switch (level) {
      case 1:
      case 2:
      case 3:
      case 4:
        // Coming from the level before, the player walks in facing right, and from the level
        // after, facing left. For level 3 that means right from 2 and left from 4.
        if (from == level - 1)
          choose(PS_WalkIn, 1);
        else if (from == level + 1)
          choose(PS_WalkIn, -1);
        break;
      case 5:
        if (from == 4) choose(PS_WalkIn, 1);
        break;
      case 7:
        if (from == 8) choose(PS_WalkIn, -1);
        break;
      case 8:
        if (from == 7)
          choose(PS_WalkIn, 1);
        else if (from == 9)
          choose(PS_WalkIn, -1);
        break;
      case 9:
        if (from == 8 || from == 10) choose(PS_WalkIn, 1);
        break;
      case 10:
        if (from == 9) choose(PS_WalkIn, -1);
        break;
      case 12:
        // A facing of 0 leaves the direction ResetForRespawn has just set, which is right.
        choose(GetStartIndex() != 0 ? PS_YouMadeIt2 : PS_YouMadeIt, 0);
        break;
      default:
        break;
    }
    // Runs only if no neighbouring level matched, so a side entrance takes precedence over arrival
    // from the lobby.
    if (!state && level >= 1 && level <= 5 && from == GameNode::kLobbyLevel) choose(PS_WallIdleIn, 1);
  }
  if (!state && level == GameNode::kLobbyLevel && setup && game) {
    const i32 entry = i8(game->GetEntryStartIndex());
    if ((setup->m_IsStory && entry == 0) || (!setup->m_IsStory && entry == -1)) choose(PS_WallIdleIn, 1);
  }
  if (!state) return false;
  if (facing != 0) SetFacingRight(facing > 0);
  SetState(state);
  return true;
}

// ---- deaths and walks the game orders -------------------------------------------------------------

void LivePlayerNode::KillIfHittable() {
  // Set even when the player cannot be hit. In that case no death state starts, but the player is
  // still put down and loses its attacker.
  m_KilledByGame = 1;
  if (CanBeHit()) {
    if (IsOnBoat()) {
      SetState(PS_Drowning);
      if (GetStatusEffect() == kStatusSpiked) SetStatusEffect(0, 0);
      if (m_Boat) BoatStartSinking(m_Boat);
    } else if (m_State != PS_Suicide) {
      SetState(PS_Suicide);
      Sound(kSfxSuicide);
      m_Dying = 1;
    }
  }
  SetDown(true);
  m_StateMsg.m_Attacker = kNoId;
}

// Unlike KillIfHittable this does not ask whether the player can be hit. The door mark and the
// flag are set first and stay until the next ResetForRespawn, even when the early return below
// skips the death itself.
void LivePlayerNode::ForceDeath() {
  // Door -2 with the down bit: bits 0-5 are 0b111110.
  m_StateMsg.m_Door = u8((m_StateMsg.m_Door & 0xC0) | 0x3E);
  m_ForcedDeath = 1;
  m_StateMsg.m_Attacker = kNoId;
  if (GetStatusEffect() == kStatusSpiked) SetStatusEffect(0, 0);
  GameNode* game = m_Context.game;
  // In campaign play the death state starts only after ResetSection has set m_LevelReentry. Until
  // then just the marks are left.
  if (game && game->IsCampaignPlay() && m_LevelReentry == 0) return;
  if (IsOnBoat()) {
    SetState(PS_Drowning);
    if (m_Boat) BoatStartSinking(m_Boat);
  } else if (m_State != PS_Suicide) {
    // A player still waiting to spawn is put back into play before it dies. The bit is cleared
    // directly, so the camera's targets do not change here.
    if (m_State == PS_WaitingToSpawn) m_StateMsg.m_Life &= u8(~psm::kOutOfPlay);
    SetState(PS_Suicide);
    Sound(kSfxSuicide);
    m_Dying = 1;
  }
}

void LivePlayerNode::EnterDoorWalk() {
  SetFacingRight(false);
  m_CurY -= 0.2f;
  // 0x1E is -2 in the five-bit door field, the same code ForceDeath writes, but here the bits
  // outside the mask keep their values.
  m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | 0x1E);
  SetState(PS_DoorWalk);
  Sound(kSfxDoor);
}

// ---- levels -------------------------------------------------------------------------------------

void LivePlayerNode::ResetSection() {
  // Forgets the previous level, so ChooseHubEntry has no neighbour to match for the next entrance.
  m_LastLevelId = kNoId;
  m_LevelReentry = 1;
}

// Records the section change once per level: after the finish field holds this level, a second
// call skips the progress and only reports the held statistic.
void LivePlayerNode::OnSectionChanged() {
  GameNode* game = m_Context.game;
  const i32 level = MapLevelId();
  if (level != GetFinishedLevel()) {
    m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | 0x1F);
    m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
    // Tells the game whether the player was in a level-end state when the section changed, or was
    // merely carried along.
    const u8 ended = (m_State == PS_LevelEnd || m_State == PS_BlankLevelEnd || m_State == PS_GoldenExit) ? 1 : 0;
    if (game) game->SetPlayerProgress(Id(), i8(level), -1, ended, GetTeam());
    if (m_IsLocal) SetOutOfPlay(1);
    MarkSectionVisited(level);
  }
  ReportPendingStat();
}

// Sets the visited mark of a playlist level 0..14 that the door signs show, except in the main
// story's campaign, in challenge rounds and while the game keeps no visits.
void LivePlayerNode::MarkSectionVisited(i32 level) {
  const GameNode* game = m_Context.game;
  if (!game || level < 0 || level > 14) return;
  const GameSetup* setup = game->GetSetup();
  const bool campaignMainStory = setup && setup->m_GameType == kGameTypeMainStory && game->IsCampaignPlay();
  if (campaignMainStory || MapGameMode() == kGameModeChallenge || (game->GetGameFlags() & kGameFlagNoVisits)) return;
  // One bit per level, so level 3 sets 0x8 and level 14 sets 0x4000. The range check above keeps
  // the shift valid.
  m_VisitedLevels |= 1u << level;
}

// The statistic held for the next level change: a local player counts it in the save data, the
// host's copy of a remote player sends it to the owner's machine.
void LivePlayerNode::ReportPendingStat() {
  if (m_PendingStat == 0) return;
  if (m_IsLocal) {
    if (g_SaveDataManager) g_SaveDataManager->AddStat(kStatSectionPending, ControllerSlot(), m_PendingStat);
  } else {
    m_StatMsg.m_Amount = m_PendingStat;
    m_StatMsgPending = 1;
  }
  // Cleared on both paths so the amount is not counted again at the next change. A local amount is
  // also dropped when there is no save data manager.
  m_PendingStat = 0;
}

// The player entered a section: it counts as visited and the held statistic is reported.
void LivePlayerNode::RecordSectionEntry(i32 section) {
  MarkSectionVisited(section);
  ReportPendingStat();
}

// Progress is recorded once per level and only on the owner's machine, whereas the save flags are
// set on each local call and the message flag on every copy of the player.
void LivePlayerNode::FinishLevel() {
  GameNode* game = m_Context.game;
  if (m_IsLocal) {
    const i32 level = MapLevelId();
    if (level != GetFinishedLevel()) {
      m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
      if (game) game->SetPlayerProgress(Id(), i8(level), i8(GetDoorCode()), 1, GetTeam());
      SetOutOfPlay(1);
    }
    // Controller slots from 4 up do not reach the save data.
    if (ControllerSlot() < 4 && g_SaveDataManager && game)
      g_SaveDataManager->SetLevelFlags(ControllerSlot(), 1, game->GetCampaignPlayerMode(),
                                       game->IsCoopCampaign() ? 1 : 0, game->GetSettingsHub());
  }
  m_LevelFlagsMsg.m_Flags |= 1;
}

// Records the same progress as FinishLevel, but the player stays in play and neither the save data
// nor the level flags message is touched.
void LivePlayerNode::NoteLevelFinished() {
  if (!m_IsLocal) return;
  const i32 level = MapLevelId();
  if (level == GetFinishedLevel()) return;
  m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
  if (m_Context.game) m_Context.game->SetPlayerProgress(Id(), i8(level), i8(GetDoorCode()), 1, GetTeam());
}

// Only the owner's machine changes the bit, and calls for remote players do nothing. Bots get the
// bit but are neither added to nor removed from the camera's targets.
void LivePlayerNode::SetOutOfPlay(u8 out) {
  if (!m_IsLocal) return;
  SetByteBits(&m_StateMsg.m_Life, psm::kOutOfPlay, out != 0);
  if (IsBot()) return;
  GameCameraNode* camera = m_Context.camera;
  if (!camera) return;
  if (out) {
    GameNode* game = m_Context.game;
    // In an online co-op campaign a player who is out of play stays a camera target, so the view
    // does not lose it.
    const bool keepInView = game && game->IsCoopCampaign() && m_Context.session && m_Context.session->IsOnline();
    if (!keepInView) camera->RemoveTarget(this);
  } else {
    camera->AddTarget(this);
  }
}
