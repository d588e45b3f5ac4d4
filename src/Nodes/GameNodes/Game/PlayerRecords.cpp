// The game node's players, its per-player result records, and the small accessors of teams, set-up
// and playlist.
#include "Nodes/GameNodes/Game/PlayerRecords.h"

#include <cstring>

#include "Core/Log.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Online/SaveDataManager.h"
#include "Online/PlatformContent.h"

namespace {
// Renderer layout from (red, green, blue, alpha): alpha in the low byte, then red, green, blue.
constexpr u32 Rgba(u32 r, u32 g, u32 b, u32 a) { return a | (r << 8) | (g << 16) | (b << 24); }

// Entry n here pairs with entry n of the light table, since both are read with the same colour
// index, so a reordering must be done in both. As a packing example, the first entry, Rgba(101,
// 143, 180, 255), becomes 0xB48F65FF.
constexpr u32 kTeamColours[kTeamColourCount] = {
    Rgba(101, 143, 180, 255), Rgba(171, 148, 255, 255), Rgba(69, 37, 245, 255),
    Rgba(37, 157, 255, 255),  Rgba(97, 255, 255, 255),  Rgba(116, 241, 1, 255),
    Rgba(255, 153, 60, 255),  Rgba(189, 92, 189, 255),  Rgba(255, 255, 255, 255),
};
constexpr u32 kTeamColoursLight[kTeamColourCount] = {
    Rgba(163, 187, 209, 255), Rgba(204, 190, 254, 255), Rgba(144, 123, 249, 255),
    Rgba(123, 196, 254, 255), Rgba(35, 215, 215, 255),  Rgba(40, 160, 96, 255),
    Rgba(243, 200, 165, 255), Rgba(215, 155, 215, 255), Rgba(215, 215, 215, 255),
};

constexpr u32 kFirstBotSlot = 4;
// AllocBotSlot indexes the set-up's m_Players up to this slot with no further range check, so it
// must stay below GameSetup::kPlayerSlots.
constexpr u32 kLastBotSlot = 15;
constexpr u32 kBotHeadFamilies = 4;  // sphere, triangle, block, cylinder
}  // namespace

u32 TeamColourOfIndex(i32 colourIndex) {
  return (colourIndex >= 0 && u32(colourIndex) < kTeamColourCount) ? kTeamColours[colourIndex] : kTeamColours[0];
}

u32 TeamColourLightOfIndex(i32 colourIndex) {
  return (colourIndex >= 0 && u32(colourIndex) < kTeamColourCount) ? kTeamColoursLight[colourIndex]
                                                                    : kTeamColoursLight[0];
}

// ---- what the map tells -------------------------------------------------------------------------

i32 GameNode::MapLevelId() const { return m_Map ? m_Map->GetLevelId() : -1; }
bool GameNode::MapHasIntro() const { return m_Map && m_Map->GetIntroKind() != 0; }
bool GameNode::MapIntroFinished() const { return m_Map && m_Map->IsIntroFinished(); }

// Without a map the result is -1, which keeps "no map" apart from mode 0, a real mode that callers
// test for.
i32 GameNode::MapGameMode() const {
  return m_Map ? MapNode::GetMapDataGameMode(m_Map->GetMapDataBytes(), kMapMaxDataSize) : -1;
}

// A player is local when the peer part of its network id equals this machine's peer index. Without
// a session that index is taken as 0.
bool GameNode::IsLocalPlayer(const LivePlayerNode* player) const {
  u32 id = const_cast<LivePlayerNode*>(player)->NetId();
  u8 peer = m_Session ? m_Session->GetLocalPeerIndex() : 0;
  return NetObjectPeer(id) == peer;
}

// Fills `out` in registry order and returns how many entries were written. The caller's array
// needs room for kPlayerSlots pointers, and entries past the returned count are left unset.
u32 GameNode::RegisteredPlayers(LivePlayerNode** out) const {
  u32 n = 0;
  for (u32 i = 0; i < m_RegistryCount && n < kPlayerSlots; ++i) {
    GameObjNode* object = m_Registry[i].object;
    if (object->GetType() != kLivePlayerNodeType) continue;
    if (auto* player = dynamic_cast<LivePlayerNode*>(object)) out[n++] = player;
  }
  return n;
}

// ---- players ------------------------------------------------------------------------------------

void GameNode::RemovePlayer(u32 controllerSlot) {
  LivePlayerNode* player = GetPlayerNode(controllerSlot);
  if (!player) return;
  if (m_Session) m_Session->RemoveLocalPlayer(controllerSlot);
  delete player;
  ClearPlayerNode(controllerSlot);
}

u8 GameNode::GetPlayerSlotHeadFamily(u32 slot) const {
  return (m_Setup && slot < GameSetup::kPlayerSlots) ? m_Setup->m_Players[slot].m_HeadFamily : 0;
}

u8 GameNode::GetPlayerSlotHeadIndex(u32 slot) const {
  return (m_Setup && slot < GameSetup::kPlayerSlots) ? m_Setup->m_Players[slot].m_HeadIndex : 0;
}

i32 GameNode::AllocBotSlot() {
  if (!m_Setup) return -1;
  for (u32 slot = kFirstBotSlot; slot <= kLastBotSlot; ++slot) {
    GameSetupPlayer& p = m_Setup->m_Players[slot];
    // The lowest free seat wins: with 4 and 5 taken, the bot gets 6.
    if (p.m_Present) continue;
    // A local game puts its bots on team 1, while other modes draw team 0 or 1. RandInt's upper
    // bound is treated as inclusive, which is why the draws below subtract one from their counts.
    p.m_Team = m_Setup->m_OnlineMode == kOnlineModeLocal ? 1 : u8(RandInt(0, 1));
    // This reserves the seat, so a caller that fails to fill it must hand it back through
    // FreeBotSlot.
    p.m_Present = 1;
    p.m_HeadFamily = u8(RandInt(0, i32(kBotHeadFamilies) - 1));
    u32 count = SaveDataManager::GetFamilyHeadCount(p.m_HeadFamily);
    // A family with no heads would ask for the range 0 to -1, so it gets index 0 instead.
    p.m_HeadIndex = count > 0 ? u8(RandInt(0, i32(count) - 1)) : 0;
    return i32(slot);
  }
  return -1;
}

void GameNode::FreeBotSlot(i32 slot) {
  // The range test ignores the -1 of a failed allocation and keeps slots 0 to 3 from being
  // released here. Only the present mark is cleared; AllocBotSlot overwrites team and head when
  // the seat is next used.
  if (m_Setup && slot >= i32(kFirstBotSlot) && slot <= i32(kLastBotSlot)) m_Setup->m_Players[slot].m_Present = 0;
}

LivePlayerNode* GameNode::AddBotPlayer() {
  // The seat is claimed before the node is built, and each failure below gives it back. Otherwise
  // it would stay marked present with no bot in it, and AllocBotSlot would skip it from then on.
  i32 slot = AllocBotSlot();
  if (slot < 0) return nullptr;
  PushMemTag(MemTag::BadGuyNode);
  auto* bot = new BadGuyNode(Context(), u32(slot));
  PopMemTag();
  if (!bot) {
    FreeBotSlot(slot);
    return nullptr;
  }
  // Nothing in this method registers the bot, so the lookup relies on construction having done so.
  // Finding another node, or none, under the slot means the bot was not accepted.
  if (GetPlayerNode(u32(slot)) != bot) {
    // Refused by the registry: the slot goes back.
    delete bot;
    FreeBotSlot(slot);
    return nullptr;
  }
  return bot;
}

void GameNode::RespawnBot(LivePlayerNode* bot) {
  // The cast gives null for a null pointer and for a player that is not a BadGuyNode, so both are
  // ignored.
  if (auto* mind = dynamic_cast<BadGuyNode*>(bot)) mind->Respawn();
}

LivePlayerNode* GameNode::GetPlayerByIndex(i32 index) const {
  if (index < 0) return nullptr;
  LivePlayerNode* players[kPlayerSlots];
  u32 n = RegisteredPlayers(players);
  // Offline, the index simply counts registered players in registry order. Online it names a side
  // instead, so only 0 and 1 have a meaning.
  if (!m_Session || !m_Session->IsOnline()) return u32(index) < n ? players[index] : nullptr;
  if (index > 1) return nullptr;
  // Index 0 is the host's player: here on the host, the other machine's on a client.
  bool wantLocal = (index == 0) == IsHost();
  // On a client, index 1 gives false == false, so the local player is wanted; on the host it gives
  // false == true, so the remote one is. If a side has several players, the first in the registry
  // is returned.
  for (u32 i = 0; i < n; ++i)
    if (IsLocalPlayer(players[i]) == wantLocal) return players[i];
  return nullptr;
}

u32 GameNode::CountHumanPlayers() const {
  LivePlayerNode* players[kPlayerSlots];
  u32 n = RegisteredPlayers(players), humans = 0;
  for (u32 i = 0; i < n; ++i)
    if (!players[i]->IsBot()) ++humans;
  return humans;
}

void GameNode::SetAllPlayersOutOfPlay() {
  LivePlayerNode* players[kPlayerSlots];
  const u32 n = RegisteredPlayers(players);
  for (u32 i = 0; i < n; ++i) players[i]->SetOutOfPlay(true);
}

void GameNode::ReturnAllPlayersToPlay() {
  LivePlayerNode* players[kPlayerSlots];
  const u32 n = RegisteredPlayers(players);
  for (u32 i = 0; i < n; ++i) players[i]->SetOutOfPlay(false);
}

bool GameNode::AnyPlayerHasInventoryBits(u16 mask) const {
  LivePlayerNode* players[kPlayerSlots];
  const u32 n = RegisteredPlayers(players);
  // One shared bit is enough, so a mask of several bits asks for any of them, and a mask of 0
  // matches nobody.
  for (u32 i = 0; i < n; ++i)
    if (players[i]->GetInventoryBits() & mask) return true;
  return false;
}

bool GameNode::AnyPlayerHasLevelResult() const {
  // A negative level index has to be turned away here, because the cast to u32 below would make it
  // a huge index.
  if (!IsStoryGame() || m_LevelIndex < 0) return false;
  LivePlayerNode* players[kPlayerSlots];
  const u32 n = RegisteredPlayers(players);
  const u8 solo = GetCampaignPlayerMode() == 1 ? 1 : 0;
  for (u32 i = 0; i < n; ++i)
    if (players[i]->GetLevelResult(m_HubIndex, u32(m_LevelIndex), solo) != 0) return true;
  return false;
}

void GameNode::ReapplyBlockAt(u32 x, u32 y) {
  if (m_Map) m_Map->ReapplyBlockAt(x, y);
}

bool GameNode::GetPlayerHudInfo(u32 slot, u32* colour, u32* firstMoney, u32* secondMoney, u8* headFamily,
                                u8* headIndex) const {
  const LivePlayerNode* player = GetPlayerNode(slot);
  // No output is written on this path, so callers must not read them after a false result.
  if (!player) return false;
  if (colour) *colour = GetTeamColor(player->GetTeam());
  // The money totals of the slot's save data: gems, then yarn (0 for computer players).
  const u32 controller = player->ControllerSlot();
  // Save data is asked only for controllers 0 to 3; bot seats start at 4 and so show zero for both
  // totals.
  const bool saved = g_SaveDataManager && controller < 4;
  if (firstMoney) *firstMoney = saved ? g_SaveDataManager->GetGems(controller) : 0;
  if (secondMoney) *secondMoney = saved ? g_SaveDataManager->GetYarn(controller) : 0;
  if (headFamily) *headFamily = u8(player->GetHeadFamily());
  if (headIndex) *headIndex = u8(player->GetHeadIndex());
  return true;
}

u32 GameNode::SetPlayerConnected(u32 slot, bool connected) {
  LivePlayerNode* player = GetPlayerNode(slot);
  if (!player) return 1;
  // The player's name is refreshed even when the record lookup below fails, so a result of 1 does
  // not mean that nothing changed.
  player->RefreshName(connected ? 1 : 0);
  LevelPlayerRecord* record = FindPlayerRecord(player->NetId());
  if (!record) return 1;
  // The name is the slot's own: the record's position in the table says nothing of whose it is.
  if (g_PlatformDashboard) record->m_UserId = g_PlatformDashboard->GetUserId();
  const std::u16string name = SlotDisplayName(slot);
  u32 n = 0;
  // The bound keeps one place for the terminator. With kNameLength at 33, a name of 40 units is
  // cut to 32, and the zero goes into m_Name[32].
  for (; n + 1 < LevelPlayerRecord::kNameLength && n < name.size(); ++n) record->m_Name[n] = name[n];
  record->m_Name[n] = 0;
  return 0;
}

// ---- player records -----------------------------------------------------------------------------

void GameNode::InitPlayerRecords() {
  for (auto& record : m_Records) record = LevelPlayerRecord{};
  m_TeamScores[0] = m_TeamScores[1] = 0;
  m_TeamExtra[0] = m_TeamExtra[1] = 0;
  m_TeamWins[0] = m_TeamWins[1] = 0;
  m_StoryBonus = 0;
  m_ResultsApplied = 0;
}

LevelPlayerRecord* GameNode::FindPlayerRecord(u32 id) {
  // Unused records all carry kFree as their id, so searching for it would return an empty record
  // as if it were a player's.
  if (id == LevelPlayerRecord::kFree) return nullptr;
  for (auto& record : m_Records)
    if (record.m_PlayerId == id) return &record;
  return nullptr;
}

u32 GameNode::AddPlayerRecord(LivePlayerNode* player, u64 userId) {
  if (RefusesPlayerRecords()) return 1;
  if (!player) return 1;
  u32 id = player->NetId();
  // A player that already has a record keeps it untouched, scores included, and the call counts as
  // a success. This also keeps ids unique, which FindPlayerRecord depends on as it stops at the
  // first match.
  if (FindPlayerRecord(id)) return 0;
  for (auto& record : m_Records) {
    if (record.IsPresent()) continue;
    // RemovePlayerRecord only marks a record free, so the previous player's scores and name are
    // still in it and must be wiped before reuse.
    record = LevelPlayerRecord{};
    u32 slot = player->ControllerSlot();
    const GameSetupPlayer* seat = (m_Setup && slot < GameSetup::kPlayerSlots) ? &m_Setup->m_Players[slot] : nullptr;
    record.m_PlayerId = id;
    record.m_UserId = userId;
    record.m_Local = IsLocalPlayer(player) ? 1 : 0;
    record.m_Team = seat ? seat->m_Team : 0;
    record.m_HeadFamily = seat ? seat->m_HeadFamily : 0;
    record.m_HeadIndex = seat ? seat->m_HeadIndex : 0;
    if (!record.m_Local) {
      // Another machine's player: its controller slot is that machine's, so this set-up's seat says
      // nothing about it; the session knows its team, and the player's own records its head.
      const i32 team = m_Session ? m_Session->GetPlayerTeam(NetObjectPeer(id), slot) : -1;
      record.m_Team = u8(team >= 0 ? u32(team) : player->GetTeam());
      record.m_HeadFamily = u8(player->GetHeadFamily());
      record.m_HeadIndex = u8(player->GetHeadIndex());
    }
    // The colour is taken after the remote player's team has been settled; computed earlier, it
    // would follow this machine's seat.
    record.m_TeamColour = GetTeamColor(record.m_Team);
    record.m_ControllerSlot = u8(slot);
    record.m_Computer = player->IsBot() ? 1 : 0;
    if (m_Session)
      m_Session->GetPlayerName(NetObjectPeer(id), slot, record.m_Name, LevelPlayerRecord::kNameLength);
    // The last unit is forced to zero so that the name ends inside the array however much the
    // session wrote. Without a session the name stays empty from the reset above.
    record.m_Name[LevelPlayerRecord::kNameLength - 1] = 0;
    return 0;
  }
  NetLog().Error("AddPlayerRecord: all %u records are in use; player 0x%x has none\n", kPlayerRecordCount, id);
  return 0;
}

u32 GameNode::RemovePlayerRecord(u32 id) {
  LevelPlayerRecord* record = FindPlayerRecord(id);
  if (!record) return 1;
  // Other records keep their positions, so pointers to them remain valid after a removal.
  record->m_PlayerId = LevelPlayerRecord::kFree;
  return 0;
}

u32 GameNode::SetPlayerRecordHead(u32 id, u8 family, u8 index) {
  LevelPlayerRecord* record = FindPlayerRecord(id);
  if (!record) return 1;
  record->m_HeadFamily = family;
  record->m_HeadIndex = index;
  return 0;
}

void GameNode::GetPlayerRecordScores(u32 id, u32* teamPoints, u32* levelBest, u32* levelAward) const {
  const LevelPlayerRecord* record = const_cast<GameNode*>(this)->FindPlayerRecord(id);
  // Each output may be null, and an unknown id reads as zeros. The const_cast above only reaches
  // the non-const lookup; the record is not changed.
  if (teamPoints) *teamPoints = record ? record->m_TeamPoints : 0;
  if (levelBest) *levelBest = record ? record->m_LevelBest : 0;
  if (levelAward) *levelAward = record ? record->m_LevelAward : 0;
}

u8 GameNode::GetPlayerProgressState(u32 id) const {
  const LevelPlayerRecord* record = const_cast<GameNode*>(this)->FindPlayerRecord(id);
  return record ? record->m_Finished : 0;
}

// Stores the progress first, on whichever machine this runs, and then lets the host alone judge
// whether the level should end, start its countdown or carry on.
void GameNode::SetPlayerProgress(u32 id, i8 level, i8 mark, u8 finished) {
  // Without shared progress an unknown id ends the call before the host's check. With it, the id
  // is not used: each present record takes the same values.
  if (!MapSharesProgress()) {
    LevelPlayerRecord* record = FindPlayerRecord(id);
    if (!record) return;
    record->m_Level = level;
    record->m_Mark = mark;
    record->m_Finished = finished;
  } else {
    for (auto& record : m_Records) {
      if (!record.IsPresent()) continue;
      record.m_Level = level;
      record.m_Mark = mark;
      record.m_Finished = finished;
    }
  }
  if (!m_Map || !IsHost()) return;

  // In a strict game an unfinished player holds the level up only while it is in play.
  const bool strict = IsStoryGame() && m_Setup && m_Setup->m_GameStyle == kGameStyleInsane;
  bool allDone = true;
  for (const auto& record : m_Records) {
    if (!record.IsPresent() || record.m_Finished) continue;
    if (strict) {
      // A record whose player object cannot be found gives null here and still holds the level up;
      // only a player known to be out of play is passed over.
      auto* player = dynamic_cast<LivePlayerNode*>(FindObjectById(record.m_PlayerId));
      if (player && player->IsOutOfPlay()) continue;
    }
    allDone = false;
  }

  if (!allDone) {
    // The countdown is already running, so a second finisher must not restart it.
    if (m_LevelClock > 0) return;
    const i32 levelId = MapLevelId();
    // Outside the lobby only the store and maps of mode 0 start a countdown. The mark is zeroed
    // for them, so a mark of -2 can shorten the countdown in the lobby alone.
    if (levelId != kLobbyLevel) {
      if (levelId != kStoreLevel && MapGameMode() != 0) return;
      mark = 0;
    }
    if (finished) {
      // The clock starts just above zero because a running countdown is recognised by m_LevelClock
      // > 0. With an end time of 10 it has 9.999 left to run; with 0.05 it is over almost at once.
      m_LevelEndTime = mark == -2 ? 0.05f : 10.0f;
      SetLevelClock(0.001f);
    }
    return;
  }
  // In a strict game the records still unfinished here belong to players out of play. They are
  // given the finisher's level but are not marked finished, and this branch leaves the clock
  // running.
  if (strict) {
    for (auto& record : m_Records)
      if (record.IsPresent() && !record.m_Finished) record.m_Level = level;
  } else {
    SetClockRunning(false);
  }
}

void GameNode::PlayerLeftLevel(u32 id) {
  if (!(m_LevelClock > 0)) return;
  LevelPlayerRecord* record = FindPlayerRecord(id);
  if (!record) return;
  record->m_Finished = 0;
  record->m_Level = -1;
  record->m_Mark = -1;
  // When the last finished player steps back, a clock of 0 cancels the countdown, and
  // SetPlayerProgress can then start a new one.
  if (!IsAnyPlayerFinished()) SetLevelClock(0);
}

bool GameNode::IsAnyPlayerFinished() const {
  for (const auto& record : m_Records)
    if (record.IsPresent() && record.m_Finished) return true;
  return false;
}

void GameNode::ResetPlayerProgress() {
  if (!m_Map || !MapHasIntro()) return;
  for (auto& record : m_Records) {
    if (!record.IsPresent()) continue;
    // m_Level is an i8, so level ids have to fit in -128 to 127 to survive the cast.
    record.m_Level = i8(MapLevelId());
    record.m_Finished = 0;
    record.m_Mark = -1;
  }
}

void GameNode::SetPlayersLevelId() {
  if (!m_Map) return;
  for (auto& record : m_Records)
    if (record.IsPresent()) record.m_Level = i8(MapLevelId());
  // The records are all updated before the first player is told, so a player's reaction never
  // meets a half-updated table. Unlike ResetPlayerProgress, this leaves the finished state and
  // mark alone.
  LivePlayerNode* players[kPlayerSlots];
  const u32 count = RegisteredPlayers(players);
  for (u32 i = 0; i < count; ++i) players[i]->OnSectionChanged();
}

// ---- teams, set-up and playlist -----------------------------------------------------------------

i32 GameNode::TeamColourIndex(u32 team) const {
  // The session's colour index of the team, else the set-up's; a team without one takes its number.
  i32 index = -1;
  // Only teams 0 and 1 can have a chosen colour. Team 5 uses index 5, while team 9 gives index 9,
  // which is past the table and ends up as entry 0.
  if (team < 2) {
    if (m_Session) index = m_Session->GetTeamColorIndex(i32(team));
    if (index < 0 && m_Setup) index = m_Setup->m_TeamColour[team];
  }
  return index >= 0 ? index : i32(team);
}

u32 GameNode::GetTeamColor(u32 team) const { return TeamColourOfIndex(TeamColourIndex(team)); }
u32 GameNode::GetTeamColorLight(u32 team) const { return TeamColourLightOfIndex(TeamColourIndex(team)); }

u32 GameNode::GetTeamCount() const { return m_Setup ? m_Setup->m_NumTeams : 2; }
u32 GameNode::GetSettingsHub() const { return m_Setup ? m_Setup->m_HubIndex : 0; }
bool GameNode::IsStoryGame() const { return m_Setup && m_Setup->m_IsStory; }
// IsStoryGame has to come first, since it holds the null check that the m_Setup access after it
// needs.
bool GameNode::IsCoopCampaign() const { return IsStoryGame() && m_Setup->m_GameStyle == kGameStyleInsane; }

bool GameNode::IsCampaignPlay() const {
  if (!m_Setup || m_Setup->m_GameStyle != kGameStyleInsane) return false;
  i32 mode = MapGameMode();
  // A missing map reports mode -1 and so fails both comparisons.
  return mode == 0 || mode == 7;
}

void GameNode::OnCampaignDeath() {
  if (!IsHost()) return;
  const i32 levelId = MapLevelId();
  LivePlayerNode* players[kPlayerSlots];
  const u32 count = RegisteredPlayers(players);
  for (u32 i = 0; i < count; ++i) {
    const LivePlayerNode* player = players[i];
    // A human player with a re-entry value other than 0 who has not finished this level keeps it
    // going. Bots never do, so the level ends once no such human is left.
    if (!player->IsBot() && player->GetLevelReentry() != 0 && player->GetFinishedLevel() != levelId) return;
  }
  EndLevelSoon();
}

bool GameNode::IsRegularStoryLevel(i32 level) const {
  return IsStoryGame() && m_Setup->m_GameStyle == kGameStyleRegular && level != 10;
}

bool GameNode::IsFeaturedStory() const { return IsStoryGame() && m_Setup->m_GameType == kGameTypeFeatured; }
bool GameNode::IsCommunityStory() const { return IsStoryGame() && m_Setup->m_GameType == kGameTypeCommunity; }

const PlaylistRecord* GameNode::GetPlaylistRecord() const { return m_Playlist ? m_Playlist->FindRecord() : nullptr; }

u32 GameNode::GetPlaylistLevelCount() const {
  const PlaylistRecord* record = GetPlaylistRecord();
  if (!record) return 0;
  // A damaged record may claim more levels than it has room for.
  return record->m_LevelCount < kPlaylistMaxLevels ? record->m_LevelCount : kPlaylistMaxLevels;
}

const char16_t* GameNode::GetPlaylistLevelName(i32 index) const {
  // The count is 0 when there is no record, so passing this test also proves that the record
  // dereferenced below exists.
  if (index < 0 || u32(index) >= GetPlaylistLevelCount()) return nullptr;
  return GetPlaylistRecord()->m_LevelNames[index];
}

const PlaylistLevelRecord* GameNode::GetPlaylistLevelEntry(i32 index) const {
  if (index < 0 || u32(index) >= GetPlaylistLevelCount()) return nullptr;
  return &GetPlaylistRecord()->m_Levels[index];
}

i32 GameNode::GetPlaylistLevelGameMode(i32 index) const {
  const PlaylistLevelRecord* entry = GetPlaylistLevelEntry(index);
  if (!entry || entry->m_Size == 0) return -1;
  // The stored size may exceed the data array, so it is cut to the array's length before the map
  // data is read.
  u32 size = entry->m_Size < kPlaylistLevelDataSize ? entry->m_Size : kPlaylistLevelDataSize;
  return MapNode::GetMapDataGameMode(entry->m_Data, size);
}

// Hands the playlist over and forgets it, so the caller becomes responsible for it. From then on
// the playlist getters here act as if none were loaded.
PlatformContent* GameNode::TakePlaylist() {
  PlatformContent* playlist = m_Playlist;
  m_Playlist = nullptr;
  return playlist;
}

bool GameNode::HasLevelIntro() const { return m_Map && MapHasIntro(); }
bool GameNode::IsInLobbyLevel() const { return m_Map && MapLevelId() == kLobbyLevel; }

void GameNode::SetTeamExtra(u32 value, u32 team) {
  if (team < 2) m_TeamExtra[team] = value;
}

void GameNode::SetLevelFlag(u32 n) {
  // Shifting a 32-bit value by 32 or more is undefined, so such flag numbers are dropped before
  // the shift.
  if (n >= 32) return;
  const u32 bit = 1u << n;
  // This must be worked out before the bit is set, or no flag would ever count as new. Flag 0
  // never does, though its bit is still recorded.
  const bool isNew = n != 0 && (m_LevelFlagMask & bit) == 0 && (m_PresentationFlags & kPresentLobbyFromLevel);
  m_LevelFlagMask |= bit;
  if (m_Map) m_Map->OnLevelFlag(n, isNew);
}

bool GameNode::IsStoryLevel9Or10() const {
  return IsStoryGame() && !IsHubPlaylist() && (m_LevelIndex == 9 || m_LevelIndex == 10);
}

u32 GameNode::OpenHubGates() {
  if (m_HubIndex != 0) return 0;
  struct GateRule {
    i8 level;
    u8 bit;
    u8 gate;
  };
  // Each rule reads level, inventory bit, gate. On level 1, a player holding bit 2 opens gate 1
  // and the result is 2; if bit 1 is held as well, by the same player or another, both gates open
  // and the result is 3.
  static constexpr GateRule kRules[] = {{1, 1, 0}, {1, 2, 1}, {2, 3, 0}, {2, 4, 1}, {3, 5, 1},
                                        {3, 6, 0}, {4, 7, 0}, {5, 8, 0}};
  u32 opened = 0;
  for (const GateRule& rule : kRules)
    if (rule.level == m_LevelIndex && AnyPlayerHasInventoryBits(u16(1u << rule.bit))) opened |= 1u << rule.gate;
  for (u32 gate = 0; gate < 2; ++gate)
    if ((opened & (1u << gate)) && m_Map) m_Map->OpenGate(gate);
  return opened;
}

// ---- game state ---------------------------------------------------------------------------------

void GameNode::SetClockRunning(bool running) {
  if (running)
    m_GameFlags |= kGameFlagClockRunning;
  else
    m_GameFlags &= u8(~kGameFlagClockRunning);
}

void GameNode::SetLevelOverlay(ObjectNode* node) {
  // The node owns its overlay: a replaced one is deleted, and passing null removes it. Setting the
  // same node again must skip the delete, or the pointer stored next would be dangling.
  if (m_LevelOverlay && m_LevelOverlay != node) delete m_LevelOverlay;
  m_LevelOverlay = node;
  m_OverlayLevel = node ? m_LevelIndex : -1;
}

void GameNode::AddBossBar(u32 remaining, u32 total) {
  // Bars beyond kBossBars are dropped, and such a call does not open the score panel either.
  if (m_BossBarCount >= kBossBars) return;
  m_BossBarRemaining[m_BossBarCount] = remaining;
  m_BossBarTotals[m_BossBarCount] = total;
  ++m_BossBarCount;
  // The bar is drawn on the score panel, which this keeps open while the boss is fought.
  ShowScorePanel();
}

// ---- timed HUD and sounds -----------------------------------------------------------------------

f32 GameNode::TickLowTimeSound(f32 dt) {
  if (g_GameFrozen || !m_Map || !(m_LevelClock > 0)) return 0;
  m_LowTimeTickTimer -= dt;
  if (m_LowTimeTickTimer > 0) return 0;
  // The timer is rearmed before the volume is known, so silent checks also come only once per
  // period.
  m_LowTimeTickTimer = kLowTimeTickPeriod;
  f32 volume = 0;
  const f32 left = m_LevelEndTime - m_LevelClock;
  // The sound swells as time runs out: 20 left gives 0, 5 left gives 0.75 and 0 left gives 1. With
  // more time left, mode 7 also fades it out over the level's start, so a clock of 4 gives 0.6.
  if (left < 20.0f)
    volume = (20.0f - left) / 20.0f;
  else if (MapGameMode() == 7 && m_LevelClock < 10.0f)
    volume = (10.0f - m_LevelClock) / 10.0f;
  // Once the clock has passed the end time, `left` is negative and the formula exceeds 1; 2 past
  // the end would give 1.1.
  if (volume > 1.0f) volume = 1.0f;
  if (!(volume > 0)) return 0;
  // The volume is returned even when sound is off, so the result tells that a tick was due, not
  // that it was heard.
  if (g_AudioNode && g_AudioNode->IsSoundEnabled()) g_AudioNode->PlaySfx(kLowTimeSound, volume);
  return volume;
}

void GameNode::CheckFirstPlayPause() {
  // A delay other than 0 means the pause has already been set up, so it is not armed again.
  if (m_FirstPlayDelay != 0) return;
  // With an end time set, the pause is skipped in the last 5: an end of 60 allows it at clock 54
  // but not at 56. An end time of 0 or less sets no such limit.
  if (m_LevelEndTime > 0 && !(m_LevelEndTime - m_LevelClock > 5.0f)) return;
  if (!g_SaveDataManager) return;
  // One present player in slots 0 to 3 whose flag is not set is enough to arm the delay for the
  // whole game.
  for (u32 slot = 0; slot < 4; ++slot)
    if (m_Players[slot] && !g_SaveDataManager->GetFlagBit4(slot)) m_FirstPlayDelay = kFirstPlayPauseDelay;
}
