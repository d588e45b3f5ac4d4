// Where the level flow goes and how a level opens: the story hub's doors (from hub areas to hub
// areas and chapters), the lobby vote over the next level, the rounds of a challenge level, and
// the start of a level (its music, the rules popup, the act-name sign and the camera view).
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Random.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameHud.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"

namespace {

constexpr i32 kAirHornSound = 185;
constexpr i32 kVoteLeave = -2;
constexpr f32 kRulesPopupSeconds = 4.6f;

// The first rules cue of each game mode and the last (inclusive); mode 0 has two ranges.
struct CueRange {
  i32 lo, hi;
};
// Indexed by the map's game mode, so the order of the rows matters although the cue numbers don't
// ascend.
constexpr CueRange kCueRanges[9] = {{12, 27}, {43, 50}, {51, 58}, {82, 87}, {66, 73},
                                    {74, 81}, {59, 65}, {35, 42}, {28, 34}};
// Replaces the mode 0 row in the main story and in a featured story. The draw retries on 0, so 0
// can stand only if the tries run out.
constexpr CueRange kMainStoryCues = {0, 11};

// The rules popup's clip by game mode (story keeps the plain rules 4).
constexpr u8 kRulesKindOfMode[9] = {4, 0, 2, 3, 1, 5, 6, 7, 8};

}  // namespace

// Each row ties a box in a hub level to a door number and a destination. HubTriggerLocation turns
// a position into the door number, and CalcCampaignPlaylist turns that number into the
// destination: (38, 26) in level 7 is door 0, which leads to kind 0, index 8, entry 2. Both
// searches take the first match, so a door number must stay unique within its hub and level.
const HubDoor kHubDoors[kHubDoorCount] = {
    {0, 7, 37.5f, 39.5f, 25.0f, 26.5f, 0, 0, 8, 2},   {0, 8, 1.5f, 4.5f, 13.0f, 14.5f, 0, 0, 7, 1},
    {0, 8, 26.5f, 28.5f, 13.0f, 14.5f, 1, 0, 9, 1},   {0, 10, 26.5f, 28.5f, 7.0f, 8.5f, 2, 0, 9, 0},
    {0, 10, 3.0f, 10.0f, 4.0f, 10.0f, 3, 0, 0, 0},    {0, 9, 1.5f, 3.5f, 13.0f, 14.5f, 0, 0, 8, 3},
    {0, 9, 1.5f, 3.5f, 6.0f, 7.5f, 1, 0, 10, 1},      {0, 0, 12.5f, 14.5f, 6.0f, 8.5f, 0, 0, 1, 0},
    {0, 12, 3.0f, 40.0f, 1.0f, 30.0f, 0, 0, 13, 0},   {0, 13, 3.0f, 40.0f, 1.0f, 30.0f, 0, 2, 13, 0},
    {0, 1, 11.5f, 13.5f, 10.0f, 11.5f, 0, 1, 0, 0},   {0, 1, 22.5f, 24.5f, 10.0f, 11.5f, 1, 1, 1, 0},
    {0, 1, 32.5f, 34.5f, 10.0f, 11.5f, 2, 0, 2, 0},   {0, 1, 0.5f, 2.5f, 10.0f, 11.5f, 3, 0, 0, 0},
    {0, 2, 10.5f, 12.5f, 10.0f, 11.5f, 0, 1, 2, 0},   {0, 2, 28.5f, 30.5f, 10.0f, 11.5f, 1, 1, 3, 0},
    {0, 2, 36.5f, 38.5f, 10.0f, 11.5f, 2, 0, 3, 1},   {0, 2, 0.5f, 2.5f, 10.0f, 11.5f, 3, 0, 1, 3},
    {0, 3, 7.5f, 9.5f, 10.0f, 11.5f, 0, 1, 4, 0},     {0, 3, 7.5f, 9.5f, 5.0f, 6.5f, 1, 1, 5, 0},
    {0, 3, 36.5f, 39.5f, 10.0f, 11.5f, 2, 0, 4, 0},   {0, 3, 1.5f, 3.5f, 10.0f, 11.5f, 3, 0, 2, 3},
    {0, 4, 10.5f, 12.5f, 10.0f, 11.5f, 0, 1, 6, 0},   {0, 4, 31.5f, 33.5f, 9.0f, 10.5f, 2, 0, 5, 0},
    {0, 4, 0.5f, 2.5f, 10.0f, 11.5f, 3, 0, 3, 3},     {0, 5, 19.5f, 21.5f, 10.0f, 11.5f, 0, 1, 7, 0},
    {0, 5, 0.5f, 2.5f, 10.0f, 11.5f, 3, 0, 4, 2},
};

const char* HubLevelName(u32 hub, u32 level) {
  // Level 10 is the first inside room again; 14 names no level. Each name fits a playlist's level
  // name field (15 units), or the playlist lookup could never find it.
  static const char* const kHub0[15] = {"Home",         "FirstHub",        "SecondHub",      "ThirdHub",
                                        "FourthHub",    "FifthHub",        "CineIntroCount", "PlayhouseOut1",
                                        "PlayhouseIn1", "PlayhouseIn2",    "PlayhouseIn1",   "CineVodaraZuzu1",
                                        "GameEndBrimsby", "GameEndBoat",   nullptr};
  // A negative level index converted to u32 becomes a very large number and is caught by the same
  // test.
  if (hub != 0 || level >= 15) return nullptr;
  return kHub0[level];
}

const char* HubPlaylistName(u32 hub) { return hub == 0 ? "CampaignHub1" : nullptr; }

// ---- hub doors ----------------------------------------------------------------------------------

bool GameNode::HubTriggerLocation(f32 x, f32 y, i32* door) const {
  const u32 hub = GetSettingsHub();
  for (const HubDoor& row : kHubDoors) {
    if (row.hub != hub || row.level != m_LevelIndex) continue;
    // The comparisons are strict, so a point exactly on the edge of a box is outside it.
    if (row.x0 < x && x < row.x1 && row.y0 < y && y < row.y1) {
      if (door) *door = row.door;
      return true;
    }
  }
  m_NetLog.Debug("HubTriggerLocation failed to find a trigger for level %d, x = %f, y = %f\n", int(m_LevelIndex),
                 double(x), double(y));
  return false;
}

// Takes the door number found by HubTriggerLocation. Besides filling kind and index, either of
// which may be null, a match stores the door's entry in m_EntryStartIndex, so this is not a plain
// lookup. Without a match, the outputs and the entry keep their values.
bool GameNode::CalcCampaignPlaylist(i32* kind, i32* index, i32 door) {
  const u32 hub = GetSettingsHub();
  for (const HubDoor& row : kHubDoors) {
    if (row.hub != hub || row.level != m_LevelIndex || row.door != door) continue;
    if (kind) *kind = row.kind;
    if (index) *index = row.index;
    m_EntryStartIndex = u8(row.entry);
    return true;
  }
  m_NetLog.Error("CalcCampaignPlaylist failed to find a trigger for level %d, votedLevel = %d\n", int(m_LevelIndex),
                 door);
  return false;
}

void GameNode::ChooseHubReturn() {
  // The hub flag is set even when no return level is found below.
  m_GameFlags |= kGameFlagHub;
  const u32 hub = GetSettingsHub();
  const u32 c = m_HubIndex;
  i32 level = -1, entry = -1;
  if (hub == 0) {
    switch (c) {
      case 1: level = 1, entry = 2; break;
      case 2: level = 2, entry = 1; break;
      case 3: level = 2, entry = 2; break;
      case 4: level = 3, entry = 2; break;
      case 5: level = 3, entry = 0; break;
      case 6: level = 4, entry = 1; break;
      case 7: level = 5, entry = 1; break;
      // Index 0 and anything above 7 land here, so hub 0 always yields a return level.
      default: level = 1, entry = 1; break;
    }
  } else if (hub == 1 || hub == 2) {
    switch (c) {
      case 0: level = 0, entry = 1; break;
      case 1: level = 0, entry = 2; break;
      case 2: level = 1, entry = 1; break;
      case 3: level = 1, entry = 2; break;
      default: break;
    }
  }
  // Reached with -1 for hubs above 2, or for hubs 1 and 2 with an index above 3; level and entry
  // then stay as they were.
  if (level < 0) return;
  m_LevelIndex = i8(level);
  m_EntryStartIndex = u8(entry);
}

i32 GameNode::ChooseVotedLevel() {
  // One finished player's vote to leave outweighs all other votes, so it is looked for before any
  // counting.
  for (const auto& record : m_Records)
    if (record.IsPresent() && record.m_Finished && record.m_Mark == kVoteLeave) return kVoteLeave;
  // Candidates without a vote take no part; a tie is settled by a draw. The store is counted first and
  // any level with a vote replaces it, so the store is chosen only when no level has a vote.
  i32 best = kStoreLevel;
  u32 bestCount = 0;
  auto offer = [&](i32 candidate, u32 count) {
    if (count == 0) return;
    // Because any voted level displaces the store, 3 votes for the store and 1 for level 2 choose
    // level 2. On a tie the later candidate wins on an odd draw; SharedRandom is advanced only
    // then.
    const bool better = bestCount == 0 || best == kStoreLevel || count > bestCount ||
                        (count == bestCount && (SharedRandom.NextU32() & 1u));
    if (!better) return;
    best = candidate;
    bestCount = count;
  };
  u32 storeVotes = 0;
  for (const auto& record : m_Records)
    if (record.IsPresent() && record.m_Finished && record.m_Mark == kStoreLevel) ++storeVotes;
  offer(kStoreLevel, storeVotes);
  const u32 levels = GetPlaylistLevelCount();
  for (u32 i = 0; i < levels; ++i) {
    u32 votes = 0;
    for (const auto& record : m_Records)
      if (record.IsPresent() && record.m_Finished && record.m_Mark == i32(i)) ++votes;
    offer(i32(i), votes);
  }
  // With no finished votes at all, the current map's level id is the answer.
  if (bestCount == 0) return MapLevelId();
  return best;
}

// ---- challenge rounds ---------------------------------------------------------------------------

bool GameNode::ChooseChallengeTeam() {
  const i32 levelId = MapLevelId();
  bool eligible[2] = {false, false};
  u32 candidates = 0;
  for (const auto& record : m_Records) {
    // Records whose m_Level is already this map's id are passed over, here and in the two other
    // functions that go through the challenge team's records. The three tests have to agree.
    if (!record.IsPresent() || record.m_Level == levelId) continue;
    if (record.m_Team < 2) eligible[record.m_Team] = true;
    ++candidates;
  }
  i32 team = -1;
  // The preferred team is taken without a draw, but only if it still has a candidate.
  if (m_PreferredTeam >= 0 && m_PreferredTeam < 2 && eligible[m_PreferredTeam]) {
    team = m_PreferredTeam;
  } else if (candidates > 0) {
    // The draw is over players, not teams: with three candidates on team 0 and one on team 1, team
    // 0 comes up three times in four. The loop below must skip the same records as the counting
    // loop, or the pick would point at the wrong one.
    i32 pick = RandInt(0, i32(candidates) - 1);
    for (const auto& record : m_Records) {
      if (!record.IsPresent() || record.m_Level == levelId) continue;
      if (pick-- == 0) {
        // A team number outside 0 and 1 counts as team 1.
        team = record.m_Team < 2 ? i32(record.m_Team) : 1;
        break;
      }
    }
  }
  // The team sits in a two-bit field, so the old value is cleared before the new one is ORed in;
  // otherwise 1 followed by 2 would read as 3. The value 3 means that no team was found.
  m_GameFlags &= u8(~(3u << kGameFlagChallengeTeamShift));
  if (team < 0) {
    SetClockRunning(false);
    m_GameFlags |= u8(3u << kGameFlagChallengeTeamShift);
    return false;
  }
  m_GameFlags |= u8(u32(team) << kGameFlagChallengeTeamShift);
  return true;
}

bool GameNode::IsChallengeRoundReady() {
  const u32 team = GetChallengeTeam();
  const i32 levelId = MapLevelId();
  // The round is ready once no candidate of the team has a live player object left. A record whose
  // object can't be found doesn't hold it up.
  bool ready = true;
  for (const auto& record : m_Records) {
    if (!record.IsPresent() || record.m_Team != team || record.m_Level == levelId) continue;
    auto* player = dynamic_cast<LivePlayerNode*>(FindObjectById(record.m_PlayerId));
    if (!player) continue;
    ready = false;
    // Asking for readiness also changes players: once the clock is past -6, those still out of
    // play are brought back. The loop therefore runs to the end instead of stopping at the first
    // player found.
    if (m_LevelClock > -6.0f && player->IsOutOfPlay()) player->SetOutOfPlay(0);
  }
  return ready;
}

void GameNode::StartChallengeRound() {
  // The host only chooses the team here; resetting the players is left to the other machines.
  if (IsHost()) {
    ChooseChallengeTeam();
    return;
  }
  const u32 team = GetChallengeTeam();
  LivePlayerNode* players[kPlayerSlots];
  const u32 count = RegisteredPlayers(players);
  for (u32 i = 0; i < count; ++i) {
    if (players[i]->GetTeam() != team) continue;
    // Going through 1 and then 0 gives the same end state whether or not the player was out of
    // play before; only then is the player moved to the team's start.
    players[i]->SetOutOfPlay(1);
    players[i]->SetOutOfPlay(0);
    players[i]->SetToTeamStart();
  }
}

void GameNode::EndChallengeRoundForTeam() {
  const u32 team = GetChallengeTeam();
  const i32 levelId = MapLevelId();
  for (const auto& record : m_Records) {
    if (!record.IsPresent() || record.m_Team != team || record.m_Level == levelId) continue;
    if (auto* player = dynamic_cast<LivePlayerNode*>(FindObjectById(record.m_PlayerId))) player->OnSectionChanged();
  }
}

// ---- level presentation -------------------------------------------------------------------------

void GameNode::ShowRulesPopup() {
  // The rules clip of m_RulesKind and the narrator's opening cue m_RulesCue (255: none) for 4.6 s,
  // over the count-in; the popup lives in the global lists and ends by itself.
  MakeEffect<MiniTutorialGuyNode>(MemTag::Default, this, kRulesPopupSeconds, u32(m_RulesKind), i8(m_RulesCue));
}

// False while there is no map.
bool GameNode::IsCinematicLevel() const { return m_Map && m_Map->GetIntroKind() != 0; }

const char16_t* GameNode::GetLevelDisplayName() const {
  if (m_LevelIndex < 0 || (IsStoryGame() && IsHubPlaylist())) return nullptr;
  // One buffer serves all calls, so the returned name lasts only until the next call and must not
  // be freed.
  static char16_t s_Name[16];
  u32 n = 0;
  // The name ends at the first dot or after 15 units: "Arena.x" is shown as "Arena".
  for (; n < 15 && m_LevelName[n] && m_LevelName[n] != u'.'; ++n) s_Name[n] = m_LevelName[n];
  s_Name[n] = 0;
  return s_Name;
}

void GameNode::StartLevelMusic() {
  if (!g_GameExists) return;
  PlayMusic(m_MusicId);
  if (IsStoryGame() && IsHubPlaylist() && m_LevelIndex == 13) PlaySfxIfEnabled(kAirHornSound);
}

void GameNode::SetupLevelView() {
  // Reset first so that the previous level's lift doesn't carry over when no case below applies.
  m_CameraLift = 0;
  const i32 level = m_LevelIndex;
  if (level == kLobbyLevel || level == kStoreLevel || level == -5 || level == -6) m_CameraLift = 2.5f;
  if (!m_Setup || m_Setup->m_GameType != kGameTypeMainStory || !IsHubPlaylist()) return;
  if (level == 7 && m_EntryStartIndex == 0 && m_Setup->m_HubIndex == 0) {
    // The map coordinates double as the fallback when there is no map to convert them.
    f32 wx = 10.0f, wy = 20.0f;
    if (m_Map) m_Map->MapToWorld(10.0f, 20.0f, &wx, &wy);
    m_FixedView[0] = wx;
    m_FixedView[1] = wy;
    m_FixedView[2] = 1.0f;
    m_PresentationFlags |= kPresentFixedView;
    m_CameraLift = 2.5f;
  } else if (!(m_Map && m_Map->GetIntroKind() != 0)) {
    m_CameraLift = 2.5f;
  }
}

void GameNode::StartLevelPresentation(u8 act, const char16_t* name) {
  m_ActNumber = act;
  // Cleared as a whole so that a shorter name leaves nothing of the previous one behind.
  std::memset(m_LevelName, 0, sizeof(m_LevelName));
  if (name)
    for (u32 i = 0; i < 15 && name[i]; ++i) m_LevelName[i] = name[i];
  const bool online = m_Session && m_Session->IsOnline();
  // The clock starts below zero as a count-in, a second longer online. The rules popup replaces
  // this value further down.
  m_StartClock = online ? -1.5f : -0.5f;
  // The level editor and a map that isn't loaded get only the act, the name and the start clock;
  // music and rules fields keep their values.
  if (!m_Map || !m_Map->IsLoaded() || (m_Setup && m_Setup->m_GameType == kGameTypeLevelEditor)) return;
  m_RulesCue = 255;

  const i32 level = m_LevelIndex;
  const u32 intro = m_Map->GetIntroKind();
  const bool story = IsStoryGame();
  const bool hub = IsHubPlaylist();
  // The order of this chain matters. The lobby and store are matched before the intro kinds, those
  // before the special negative levels, and the remaining negative levels before the hub and story
  // cases, which can then count on a level of at least 0.
  if (level == kLobbyLevel) {
    if (story) {
      switch (m_HubIndex) {
        case 2: case 3: m_MusicId = 6; break;
        case 4: case 5: m_MusicId = 7; break;
        case 6: m_MusicId = 8; break;
        case 7: m_MusicId = 9; break;
        default: m_MusicId = 5; break;
      }
    } else {
      m_MusicId = 10;
    }
    // Forgetting the last mode in the lobby lets the next arena level keep its rules popup, even
    // if it repeats the mode played before.
    m_ArenaModeSeen = -1;
  } else if (level == kStoreLevel) {
    m_MusicId = 2;
  } else if (intro == 1) {
    m_MusicId = 14;
  } else if (intro == 2) {
    m_MusicId = 0;
  } else if (level == -5) {
    m_MusicId = 15;
  } else if (level == -6) {
    m_MusicId = 16;
  } else if (level < 0) {
    m_MusicId = 0;
  } else if (hub) {
    switch (level) {
      case 0: case 1: m_MusicId = 5; break;
      case 2: m_MusicId = 6; break;
      case 3: m_MusicId = 7; break;
      case 4: m_MusicId = 8; break;
      case 5: m_MusicId = 9; break;
      case 7: case 9: case 13: m_MusicId = 12; break;
      case 8: case 10: m_MusicId = 13; break;
      default: m_MusicId = 0; break;
    }
  } else if (!story) {
    const i32 mode = i32(m_Map->GetGameMode());
    // A mode played twice in a row loses its popup. The flag must be cleared here, before the cue
    // choice, the sign and the music below test it.
    if (mode == m_ArenaModeSeen) m_PresentationFlags &= u8(~kPresentRulesPopup);
    m_ArenaModeSeen = mode;
    m_MusicId = u8(RandInt(20, 30));
  } else if (level == 9 || level == 10) {
    m_MusicId = (m_Setup && m_Setup->m_GameType == kGameTypeMainStory && m_HubIndex == 7) ? 18 : 17;
  } else if (level == 14) {
    m_MusicId = 19;
  } else {
    m_MusicId = u8(RandInt(20, 30));
  }

  const bool playlistLevel = level >= 0 && intro == 0;
  if (playlistLevel) {
    m_RulesKind = 4;
    if (m_PresentationFlags & kPresentRulesPopup) {
      // Modes of 9 and above fall back to 0, which keeps both table lookups in range.
      const u32 mode = m_Map->GetGameMode() < 9 ? m_Map->GetGameMode() : 0;
      m_RulesKind = kRulesKindOfMode[mode];
      CueRange range = kCueRanges[mode];
      if (mode == 0 && m_Setup && (m_Setup->m_GameType == kGameTypeMainStory || IsFeaturedStory()))
        range = kMainStoryCues;
      // A cue above 0 that is neither of the last two; a range too small for that takes its best.
      i32 cue = -1;
      // The limit on tries keeps a range with no acceptable cue from looping forever; the last cue
      // drawn then stands.
      for (u32 tries = 0; tries < 64; ++tries) {
        cue = RandInt(range.lo, range.hi);
        if (cue > 0 && cue != m_RecentRulesCues[0] && cue != m_RecentRulesCues[1]) break;
      }
      // Slot 0 holds the older cue and slot 1 the newer: after 12 and 15, drawing 20 leaves 15 and
      // 20.
      m_RecentRulesCues[0] = m_RecentRulesCues[1];
      m_RecentRulesCues[1] = cue;
      m_RulesCue = u8(cue);
    }
  }
  if (story && !hub && act < 9) {
    // The push and pop must stay paired around the allocation. The new node's pointer isn't kept
    // here.
    PushMemTag(MemTag::Default);
    new ActNameSignNode((m_PresentationFlags & kPresentRulesPopup) ? 4.0f : 1.0f, act, m_LevelName);
    PopMemTag();
  }
  // Music starts at once only without the popup; otherwise just m_MusicId is set by this point and
  // StartLevelMusic isn't called here.
  if (!(m_PresentationFlags & kPresentRulesPopup)) {
    StartLevelMusic();
  } else {
    // Matches kRulesPopupSeconds, so the clock reaches zero as the popup's time runs out; change
    // the two together.
    m_StartClock = -4.6f;
    ShowRulesPopup();
    if (CurtainMgrNode::GetState() == 8) CurtainMgrNode::ShowBlack();
  }
}
