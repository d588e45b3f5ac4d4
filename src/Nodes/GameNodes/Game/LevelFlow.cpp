// The level flow: the state machine on the game state's LevelState byte that decides, once a frame,
// what the running game does between levels (which level comes next, which curtains, title cards,
// result and score screens show, when scores reset and when the session ends), and the level clock
// it owns. The host decides; a client copies the state from the host's game state record and only
// opens and closes its own menus.
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/SubTitlesNode.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"

// Every use in this file tests it for null. Without it no menu is created and MenuFinished returns
// true, so the states that wait on a menu still move on.
GameMenus* g_GameMenus = nullptr;

namespace {

// This value appears both as a mark in a player's record and as a level index, since
// FlowLevelComplete stores it in m_LevelIndex.
constexpr i8 kVoteLeave = -2;
// The halls are level indices outside the playlist. In a story a lobby vote for level 9 leads to a
// hall first, and finishing the hall sets the index to 9.
constexpr i8 kBossHall = -5;
constexpr i8 kVaultBossHall = -6;
constexpr i32 kMusicLevelScore = 11;
constexpr i32 kSecretExitSound = 141;
constexpr u32 kSaveErrorLevelLoad = 1;
constexpr u32 kEndReasonAbandon = 2;
constexpr u32 kEndReasonTeamA = 6;
constexpr u32 kEndReasonTeamB = 7;

// Curtain states that uncover the screen (and those that cover it).
bool IsCurtainOpenState(u32 state) {
  // Each state from 0 to 12 is in exactly one of the two lists. A higher value is in neither, so
  // FlowPlaying would then neither open nor close the curtain.
  return state == 0 || state == 2 || state == 4 || state == 7 || state == 9 || state == 12;
}
bool IsCurtainClosedState(u32 state) {
  return state == 1 || state == 3 || state == 5 || state == 6 || state == 8 || state == 10 || state == 11;
}

void SetInputMode(u32 mode) {
  if (g_InputMgr) g_InputMgr->SetInputMode(mode);
}

// A missing menu counts as finished; otherwise a host state waiting for it would never be left.
bool MenuFinished(ObjectNode* menu) { return !menu || !g_GameMenus || g_GameMenus->IsFinished(menu); }

void SavePending() {
  if (g_SaveDataManager) g_SaveDataManager->SaveAllIfDirty();
}

// Levels after which an arena playlist returns to the lobby instead of going on.
bool ArenaGoesOn(i32 level) {
  // True sends the arena on to the next index, false sends it to the lobby: after index 1 comes 2,
  // and after index 2 comes the lobby.
  switch (level) {
    case 0: case 1: case 3: case 4: case 6: case 7: case 9: case 10: case 12: case 13: return true;
    default: return false;
  }
}

// The chapter playlists: solo, then co-op (the last two spelled with a capital O).
const char* const kSoloChapters[8] = {"Campaign1", "Campaign2", "Campaign3", "Campaign4",
                                      "Campaign5", "Campaign6", "Campaign7", "Campaign8"};
const char* const kCoopChapters[8] = {"CampaignCoop1", "CampaignCoop2", "CampaignCoop3", "CampaignCoop4",
                                      "CampaignCoop5", "CampaignCoop6", "CampaignCoOp7", "CampaignCoOp8"};

}  // namespace

const char* GameNode::ChapterPlaylistName(u32 chapter) const {
  // The index is unsigned, so a negative one cast by the caller also lands here. The null it
  // returns makes SelectPlaylist fail, which the caller turns into the error state.
  if (chapter >= 8) return nullptr;
  return (m_GameFlags & kGameFlagSoloCampaign) ? kSoloChapters[chapter] : kCoopChapters[chapter];
}

// ---- clock --------------------------------------------------------------------------------------

void GameNode::SetLevelClock(f32 seconds) {
  // The sign of the value picks the phase: negative is the count-in before play, zero is a stopped
  // clock, and positive is play under way. Only the host switches the running flag, while the
  // pause is set on both sides.
  m_LevelClock = seconds;
  const bool host = IsHost();
  if (seconds < 0) {
    // Only the first negative value is kept as the saved start. m_ClockSaved also tells
    // TickLevelClock that a count-in is going on.
    if (!m_ClockSaved) {
      m_SavedClock = seconds;
      m_ClockSaved = 1;
    }
    if (host) SetClockRunning(false);
    m_Paused = true;
  } else if (seconds == 0) {
    // Zero lifts the pause only when it ends a count-in, so a pause set for another reason stays.
    if (m_ClockSaved) m_Paused = false;
    m_ClockSaved = 0;
    if (host) SetClockRunning(false);
  } else {
    m_ClockSaved = 0;
    if (host) SetClockRunning(true);
    m_Paused = false;
  }
}

bool GameNode::IsTimeUp() const {
  const i32 mode = MapGameMode();
  // The first colour round running out is not the end of the level, because TickLevelClock starts
  // round two. An abandoned level gets no second round and so goes on to the time test.
  if (mode == kGameModeColour && m_Map && m_Map->GetColourRound() == 0 && !IsLevelAbandoned()) return false;
  // A challenge reports time up only for the main story type with the clock frozen by the level.
  // In other challenges FlowPlaying closes the curtain itself between rounds.
  if (mode == kGameModeChallenge &&
      !(m_Setup && m_Setup->m_GameType == kGameTypeMainStory && m_ClockFrozenByLevel))
    return false;
  // This turns true two seconds before the end, which gives the curtain time to close: with an end
  // of 60 a clock of 58.5 leaves 1.5 and counts. An end time of 0 or less never counts.
  return m_LevelEndTime > 0 && m_LevelEndTime - m_LevelClock < 2.0f;
}

void GameNode::TickLevelClock(f32 dt) {
  const bool host = IsHost();
  // Outside the count-in the clock moves only in kLevelPlaying, with no pause and no input
  // cooldown left.
  if (!m_ClockSaved) {
    bool runs = IsClockRunning() && !m_Paused && m_InputCooldown == 0 && m_LevelState == kLevelPlaying;
    const bool online = m_Session && m_Session->IsOnline();
    // An overlay or a map event holds the clock only offline. In an online game the time goes on
    // for everybody.
    if (!online && ((g_PlatformDashboard && g_PlatformDashboard->IsOverlayActive()) ||
                    (m_Map && m_Map->IsMapEventRunning())))
      runs = false;
    if (!runs) return;
    m_LevelClock += dt;
    // A client advances its clock too, but the consequences of reaching the end belong to the
    // host.
    if (m_LevelClock < m_LevelEndTime || !host) return;
    const i32 mode = MapGameMode();
    const bool insaneStory = IsStoryGame() && m_Setup->m_GameStyle == kGameStyleInsane;
    if (mode == kGameModeChallenge) {
      if (!(insaneStory && m_ClockFrozenByLevel)) EndChallengeRoundForTeam();
    } else if (!(insaneStory && !IsAnyPlayerFinished())) {
      if (mode == kGameModeColour && m_Map && m_Map->GetColourRound() == 0) {
        // Round two reuses the same end time, so the clock has to go back to 0; left where it is,
        // the new round would end on the next tick.
        m_Map->StartRoundTwo();
        m_LevelClock = 0;
      } else {
        SetPlayersLevelId();
        SetClockRunning(false);
      }
    } else {
      // Nobody made it on the insane story: the level ends and is played again.
      SetPlayersLevelId();
      SetClockRunning(false);
      if (m_Map) m_Map->SkipColourRoundTwo();
      // The replay flag makes FlowLevelComplete take its replay branch, which keeps the current
      // level index instead of choosing a next level.
      m_PresentationFlags |= kPresentReplay;
    }
    return;
  }
  // The count-in before play: a client never reaches 0 by itself.
  const f32 next = m_LevelClock + dt;
  // With the clock at -0.01 and a step of 0.016 the sum is 0.006, which is dropped, so the client
  // stays at -0.01 until something else sets the clock.
  if (!host) {
    if (next < 0) m_LevelClock = next;
    return;
  }
  m_LevelClock = next;
  if (next < 0) return;
  // A story level is played with the clock stopped at 0. The other modes start a hair above 0,
  // because zero stands for a stopped clock.
  if (MapGameMode() == kGameModeStory) {
    m_LevelClock = 0;
    SetClockRunning(false);
  } else {
    m_LevelClock = 0.0001f;
    SetClockRunning(true);
  }
  m_ClockSaved = 0;
  m_Paused = false;
}

void GameNode::EndLevelSoon() {
  // Moves the clock to half a second before the end instead of ending the level directly, so the
  // usual path of time up, curtain and TickLevelClock runs. With an end of 60 the clock jumps to
  // 59.5; a clock already past that is left alone, so time never runs backwards.
  if (!IsHost() || IsLevelAbandoned()) return;
  if (m_LevelClock > 0) {
    const f32 target = m_LevelEndTime - 0.5f;
    if (target > m_LevelClock) SetLevelClock(target);
  } else {
    // With no time running the clock is started here and gets a short end of 0.2. SetLevelClock
    // also ends a count-in and lifts the pause, without which TickLevelClock would not reach that
    // end.
    SetLevelClock(0.001f);
    m_LevelEndTime = 0.2f;
  }
  const i32 levelId = MapLevelId();
  bool someoneLeft = false;
  LivePlayerNode* players[kPlayerSlots];
  const u32 count = RegisteredPlayers(players);
  for (u32 i = 0; i < count; ++i)
    if (players[i]->GetLevelReentry() != 0 && i32(players[i]->GetFinishedLevel()) == levelId) someoneLeft = true;
  // The frozen mark makes FlowPlaying use the alternative curtain and lets a story level close it
  // when time is up. It is left as it was when a registered player with a re-entry pending has
  // finished this same level.
  if (!someoneLeft) {
    m_PresentationFlags &= u8(~kPresentRulesPopup);
    m_ClockFrozenByLevel = 1;
  }
}

// ---- pausing and requests -----------------------------------------------------------------------

bool GameNode::IsGameplayBlocked() const {
  // The platform overlay and the error menu are not part of this test; LevelFlow adds them itself
  // when it works out g_GameFrozen.
  return m_Paused || m_InputCooldown > 0 || m_LevelState != kLevelPlaying || m_MenuOpen;
}

void GameNode::SetMenuOpen(bool open, bool resetInput) {
  m_MenuOpen = open ? 1 : 0;
  if (!resetInput) return;
  if (g_InputMgr) g_InputMgr->BeginFrame();
  // Closing the menu does not hand control back at once: IsGameplayBlocked stays true and
  // TickLevelClock stands still until the cooldown has run down.
  if (!open) m_InputCooldown = kUnpauseInputCooldown;
}

u32 GameNode::GetCountdown(f32* out) const {
  // The time is written whatever the result. The result is 0 in the player menu states, 1 while
  // play has begun with countdown time left, and 2 otherwise; that leftover time is what LevelFlow
  // counts down on a client.
  if (out) *out = m_MenuCountdown;
  if (m_LevelState == kLevelPlayerMenu || m_LevelState == kLevelPlayerMenuSkip) return 0;
  if (m_LevelState == kLevelPlaying && m_MenuCountdown > 0) return 1;
  return 2;
}

void GameNode::RequestLevelRestart() {
  // Besides choosing the replay branch later, this flag lifts the exception in FlowPlaying that
  // lets a story level run out of time without a curtain.
  m_PresentationFlags |= kPresentReplay;
  const bool online = m_Session && m_Session->IsOnline();
  if (!online)
    for (LivePlayerNode* player : m_Players)
      if (player) player->KillIfHittable();
  // Without skipping round two, a colour level in its first round would go on to the second when
  // the time runs out instead of ending.
  if (m_Map) m_Map->SkipColourRoundTwo();
  if (!IsClockRunning()) {
    // Either way the level has about two seconds left, the same span in which IsTimeUp asks for
    // the curtain. A stopped clock is started with an end of 2; one running at 30 gets an end of
    // 32.
    m_LevelEndTime = 2.0f;
    m_LevelClock = 0.0001f;
    m_ClockSaved = 0;
    if (IsHost()) SetClockRunning(true);
    m_Paused = false;
  } else {
    m_LevelEndTime = m_LevelClock + 2.0f;
  }
}

void GameNode::RequestLevelQuit() {
  if (MapGameMode() == kGameModeChallenge && !IsStoryGame()) {
    // A challenge outside the story is not abandoned: its clock jumps to the end, and the next
    // running tick on the host ends the round for the team.
    m_LevelClock = m_LevelEndTime;
    return;
  }
  // The flag stays set until FlowStartLevel begins a level or FlowLevelComplete has dealt with an
  // arena level; until then it can steer the flow back to the lobby.
  m_GameFlags |= kGameFlagAbandoned;
  LivePlayerNode* players[kPlayerSlots];
  const u32 count = RegisteredPlayers(players);
  for (u32 i = 0; i < count; ++i) players[i]->ForceDeath();
}

void GameNode::RequestPlaylistQuit() {
  // A second request is ignored until the first is consumed, either by FlowLevelComplete or by a
  // result screen, which then goes back to the previous level.
  if (m_QuitRequested) return;
  m_QuitRequested = 1;
  for (LivePlayerNode* player : m_Players)
    if (player) player->ResetSection();
  ResetTeamScores(-1);
  m_PresentationFlags |= kPresentReplay;
}

void GameNode::RequestReplayLevel() { RequestPlaylistQuit(); }

void GameNode::EndSession() {
  if (!IsHost()) return;
  // The session is not closed here. LevelFlow waits in this state for the curtain to cover the
  // screen and for some further frames before it reports the session as over.
  m_LevelState = kLevelSessionEnd;
  CurtainMgrNode::FadeToBlack();
  MarkStateChanged();
}

// ---- game records applied by the node -----------------------------------------------------------

void GameNode::QueueGameSignal(u8 layer, const char* name) {
  if (!name || !m_Map) return;
  if (layer == 0)
    m_Map->PlayForegroundClip(name);
  else if (layer == 1)
    m_Map->PlayBackdropClip(name);
}

void GameNode::PlayCinematic(i32 id) {
  LivePlayerNode* players[kPlayerSlots];
  const u32 count = RegisteredPlayers(players);
  // Ids 1 and 3 change the players and also put subtitles over the level, ids 2 and 4 only change
  // the players, and an unknown id does nothing.
  switch (id) {
    case 1:
      for (u32 i = 0; i < count; ++i) players[i]->ReachLevelEnd();
      PushMemTag(MemTag::Default);
      SetLevelOverlay(new SubTitlesNode(3));
      PopMemTag();
      if (g_AudioNode) g_AudioNode->StopMusic();
      break;
    case 2:
      for (u32 i = 0; i < count; ++i) players[i]->FinishLevel();
      break;
    case 3:
      for (u32 i = 0; i < count; ++i) players[i]->EnterYouMadeIt();
      PushMemTag(MemTag::Default);
      SetLevelOverlay(new SubTitlesNode(11));
      PopMemTag();
      g_ClosingCinematicPlayed = 1;
      break;
    case 4:
      for (u32 i = 0; i < count; ++i) players[i]->NoteLevelFinished();
      break;
    default: break;
  }
}

// ---- score screens ------------------------------------------------------------------------------

void GameNode::OpenLevelScore() {
  m_Paused = true;
  if (g_GameMenus && !m_LevelScoreMenu) {
    PushMemTag(MemTag::ScoreboardMenuNode);
    // By now m_LevelIndex already names where the flow goes next, so the level for the score
    // screen comes from MapLevelId.
    m_LevelScoreMenu = g_GameMenus->NewLevelScore(m_Renderer, this, MapLevelId());
    PopMemTag();
  }
  PlayMusic(kMusicLevelScore);
  // The index was moved before this screen opens, so the test means that the lobby is next: scores
  // go up when a run of levels ends, not between two of its levels.
  if (m_LevelIndex == kLobbyLevel) UploadLevelScores(1);
}

void GameNode::OpenSequenceScore() {
  m_Paused = true;
  if (g_GameMenus && !m_SequenceScoreMenu) {
    PushMemTag(MemTag::ScoreboardMenuNode);
    m_SequenceScoreMenu = g_GameMenus->NewSequenceScore(m_Renderer, this, m_LevelIndex);
    PopMemTag();
  }
  UploadLevelScores(1);
}

u8 GameNode::ReloadHubPlaylist() {
  // Returns the next state for the caller to store and leaves m_LevelState alone. A playlist that
  // cannot be selected raises the error menu and leads through kLevelErrorWait to the end of the
  // session.
  if (SelectPlaylist(HubPlaylistName(GetSettingsHub()))) return kLevelLoadPlaylist;
  if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
  return kLevelErrorWait;
}

void GameNode::DeleteGameMenus() {
  delete m_TitleCard;
  // Each pointer is cleared with its menu, because the code that opens menus creates a new one
  // only where the pointer is null.
  m_TitleCard = nullptr;
  delete m_SequenceScoreMenu;
  m_SequenceScoreMenu = nullptr;
  delete m_LevelScoreMenu;
  m_LevelScoreMenu = nullptr;
  delete m_PlayerMenu;
  m_PlayerMenu = nullptr;
  m_MenuCountdown = 0;
}

bool GameNode::SelectPlaylist(const char* name) {
  if (!m_Playlist || !name) return false;
  // At most 31 characters are copied, so the zeroed last element always ends the text. The cast
  // through u8 keeps bytes above 127 from being sign-extended.
  char16_t wide[32] = {};
  for (u32 i = 0; name[i] && i + 1 < 32; ++i) wide[i] = char16_t(u8(name[i]));
  const i32 index = m_Playlist->FindPlaylist(wide);
  if (index < 0) {
    LogError("LevelFlow: no playlist named %s\n", name);
    return false;
  }
  // This only selects and resets. The loading is done by LevelFlow, so a caller must also move to
  // kLevelLoadPlaylist after a true result.
  m_Playlist->SetSelection(index);
  m_Playlist->ResetPlaylist(m_Setup ? m_Setup->m_OwnerPlayer : 0);
  return true;
}

// ---- level end ----------------------------------------------------------------------------------

bool GameNode::IsLevelComplete() const {
  // How a level ends depends on its kind: the lobby and the store wait for every present record, a
  // secret exit ends the level at once, a challenge ends when no further team is chosen, and the
  // rest waits for the human players.
  if (m_Editing || !m_Map) return false;
  const i32 levelId = MapLevelId();
  u32 present = 0;
  if (levelId == kLobbyLevel) {
    bool all = true;
    for (const auto& record : m_Records) {
      if (!record.IsPresent()) continue;
      ++present;
      // One present player's mark to leave ends the lobby immediately, without waiting for the
      // others.
      if (record.m_Level == kLobbyLevel && record.m_Mark == kVoteLeave) return true;
      if (record.m_Level != kLobbyLevel) all = false;
    }
    // With no present record the flag would still be true, so the count keeps an empty table from
    // completing the lobby.
    return present > 0 && all;
  }
  if (levelId == kStoreLevel) {
    bool all = true;
    for (const auto& record : m_Records) {
      if (!record.IsPresent()) continue;
      ++present;
      if (record.m_Level != kStoreLevel) all = false;
    }
    return present > 0 && all;
  }
  if (m_SecretExit) return true;
  if (MapGameMode() == kGameModeChallenge) {
    // The challenge helpers are not const, hence the cast. A round that is ready and has another
    // team to play is not complete; FlowPlaying prepares that team's round instead.
    auto* self = const_cast<GameNode*>(this);
    return self->IsChallengeRoundReady() && !self->ChooseChallengeTeam();
  }
  bool all = true;
  for (const auto& record : m_Records) {
    // Computer players are neither waited for nor counted here, unlike in the lobby and the store.
    if (!record.IsPresent() || record.m_Computer) continue;
    ++present;
    if (record.m_Level != levelId) all = false;
  }
  return present > 0 && all;
}

void GameNode::FlowStay() {
  if (m_Map) m_Map->SkipColourRoundTwo();
  if (!IsClockRunning()) {
    // Staying gives the map another half second on its clock: a clock running at 12 gets an end of
    // 12.5.
    m_LevelEndTime = 0.5f;
    m_LevelClock = 0.0001f;
  } else {
    m_LevelEndTime = m_LevelClock + 0.5f;
  }
  m_EntryStartIndex = 0;
  // The reached levels are wiped so that the lobby no longer counts as complete; otherwise the
  // same vote would be evaluated again on the next frame.
  for (auto& record : m_Records) record.m_Level = -1;
}

void GameNode::FlowPlaylistEnd() {
  const bool online = m_Session && m_Session->IsOnline();
  if (m_LevelIndex == 10) {
    ComputeLevelResults();
    m_LevelState = online ? kLevelNext : kLevelSequenceScore;
    if (m_Setup && m_Setup->m_GameType == kGameTypeMainStory) {
      // The last chapter of hub 0 goes through kLevelNext, where LevelFlow heads for the hub at
      // level index 12 instead of showing the sequence score.
      if (GetSettingsHub() == 0 && m_HubIndex == 7) {
        m_LevelState = kLevelNext;
        CurtainMgrNode::FadeToBlack();
      } else {
        ChooseHubReturn();
        CurtainMgrNode::FadeToBlack();
      }
    } else {
      m_PresentationFlags |= kPresentLobbyFromLevel;
      m_LevelState = kLevelEndToLobby;
      m_LevelIndex = kLobbyLevel;
      CurtainMgrNode::FadeToBlack();
    }
  } else {
    // A playlist that ends before index 10 shows its level score and then returns to the lobby, so
    // a playlist of eight levels ends here with index 8.
    m_PresentationFlags |= kPresentLobbyFromLevel;
    m_LevelState = kLevelEndToLobby;
    m_LevelIndex = kLobbyLevel;
  }
}

void GameNode::FlowStoryLevelEnd(i32 vote) {
  const bool online = m_Session && m_Session->IsOnline();
  const bool hub = IsHubPlaylist();
  // The cases are tried in order and the earlier ones return: a vote to leave, an intro map, the
  // store, then the hub. Only a chapter level reaches the code that records the previous index and
  // steps to the next level.
  if (vote == kVoteLeave) {
    // Leaving a chapter leads back to its lobby, while leaving the hub has nothing above it and
    // ends the session.
    if (!hub) {
      m_PresentationFlags |= kPresentLobbyFromLevel;
      m_LevelIndex = kLobbyLevel;
      m_LevelState = kLevelStart;
    } else {
      m_LevelState = kLevelSessionEnd;
    }
    CurtainMgrNode::FadeToBlack();
    return;
  }
  const u32 intro = m_Map ? m_Map->GetIntroKind() : 0;
  if (intro != 0) {
    m_LevelState = kLevelStart;
    if (intro == 1) {
      // After the count-in: home for a returning player, else the opening movie.
      if (AnyPlayerHasInventoryBits(1)) {
        m_LevelIndex = 0;
        m_EntryStartIndex = 0;
      } else {
        m_LevelIndex = 11;
      }
      m_GameFlags |= kGameFlagHub;
      CurtainMgrNode::FadeToBlack();
    } else {
      // The opening movie leads into the playhouse.
      m_GameFlags |= kGameFlagHub;
      m_LevelIndex = 7;
      m_EntryStartIndex = 0;
      CurtainMgrNode::FadeToWhite();
    }
    return;
  }
  if (vote == kStoreLevel) {
    m_LevelState = kLevelStart;
    m_LevelIndex = kStoreLevel;
    CurtainMgrNode::FadeToBlack();
    return;
  }
  if (hub) {
    i32 kind = 0, index = 0;
    // With no destination for this vote, the hub stays open and the records are reset for another
    // choice.
    if (!CalcCampaignPlaylist(&kind, &index, vote)) {
      FlowStay();
      return;
    }
    // Kind 0 is a level inside the hub, kind 1 a chapter with a playlist of its own, and any other
    // kind ends the session.
    if (kind == 0) {
      CurtainMgrNode::FadeToBlack();
      m_LevelState = kLevelStart;
      m_LevelIndex = i8(index);
    } else if (kind == 1) {
      if (GetSettingsHub() == 0) {
        // The playlist is selected before the chapter index and flags change, so a failure leaves
        // them as they were.
        if (!SelectPlaylist(ChapterPlaylistName(u32(index)))) {
          if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
          m_LevelState = kLevelErrorWait;
          return;
        }
        m_LevelState = kLevelLoadPlaylist;
        m_HubIndex = u8(index);
        m_LevelIndex = kLobbyLevel;
        // The clock and its end are cleared together, so the old level's time cannot count as time
        // up while the chapter loads.
        m_LevelClock = 0;
        m_LevelEndTime = 0;
        m_Paused = true;
        m_GameFlags &= u8(~kGameFlagHub);
        // Two marks cover the card. The flag lasts until the card closes and makes a client open
        // its own; m_ChapterCardPending is cleared earlier, once the first level is loaded behind
        // the card.
        m_GameFlags |= kGameFlagChapterCard;
        m_ChapterCardPending = 1;
        if (g_GameMenus && !m_TitleCard) {
          PushMemTag(MemTag::Default);
          m_TitleCard = g_GameMenus->NewTitleCard(m_Renderer, m_HubIndex, m_Setup ? m_Setup->m_OwnerPlayer : 0);
          PopMemTag();
        }
      } else {
        m_HubIndex = u8(index);
        if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
        m_LevelState = kLevelErrorWait;
      }
    } else {
      CurtainMgrNode::FadeToBlack();
      m_LevelState = kLevelSessionEnding;
      if (online) SetEndReason(kEndReasonAbandon);
    }
    return;
  }

  // Recorded before the index moves, because a result screen restores it when a quit was
  // requested.
  m_PreviousLevelIndex = m_LevelIndex;
  if (m_SecretExit) {
    ComputeLevelResults();
    // The secret exit overrides the normal step, so level 14 follows whichever chapter level was
    // being played. Online the score screen is left out.
    m_LevelIndex = 14;
    m_LevelState = online ? kLevelNext : kLevelSequenceScore;
    CurtainMgrNode::ShowSecret();
    PlaySfxIfEnabled(kSecretExitSound);
    return;
  }
  switch (m_LevelIndex) {
    case 0: case 1: case 3: case 4: case 6: case 7:
      // The index is raised before the check, so FlowPlaylistEnd sees the new value: index 7 of 8
      // levels becomes 8, which is no longer below the count.
      ++m_LevelIndex;
      if (u32(m_LevelIndex) < GetPlaylistLevelCount())
        m_LevelState = kLevelEndNext;
      else
        FlowPlaylistEnd();
      break;
    case 9:
      // The index is set to 10 even when the playlist is too short for it, which makes
      // FlowPlaylistEnd below take its level 10 branch.
      m_LevelIndex = 10;
      if (10 < GetPlaylistLevelCount()) {
        m_LevelState = online ? kLevelNext : kLevelStart;
        // LevelFlow counts this up in kLevelNext, so it must start from 0 or the online wait would
        // be cut short.
        m_ResultsStepCounter = 0;
        ComputeLevelResults();
      }
      // The final level of a chapter follows its boss hall; then as level 10.
      if (!(10 < GetPlaylistLevelCount())) FlowPlaylistEnd();
      break;
    case 10:
      if (IsAnyPlayerFinished()) {
        FlowPlaylistEnd();
      } else {
        // Nobody finished, so level 10 is played again: the request sets the replay flag, and the
        // result screen restores the recorded index, still 10. It is not refused as a repeat,
        // because FlowLevelComplete cleared the earlier one.
        RequestPlaylistQuit();
        m_LevelState = kLevelEndNext;
      }
      break;
    default: FlowPlaylistEnd(); break;
  }
  // The curtains of a level of the chapter.
  switch (m_LevelIndex) {
    case 0: case 3: case 6: case 12: case 13: case 14:
      // The index is already that of the next level here, so the curtain and the rules popup suit
      // the level to come and not the one just played.
      m_PresentationFlags |= kPresentRulesPopup;
      CurtainMgrNode::Close();
      break;
    case kBossHall: case kVaultBossHall: case 9: case 10: CurtainMgrNode::FadeToBlack(); break;
    default: CurtainMgrNode::Close(); break;
  }
}

void GameNode::FlowLevelComplete() {
  // Picks the next state from the kind of level that ended, in a fixed order: replay, level
  // editor, lobby, store, boss halls, arena, story. Each case returns, so the later ones may rely
  // on the earlier ones being ruled out.
  if (m_Map) m_Map->FinishLevel();
  m_PreviousLevelIndex = -1;
  const u8 quitRequested = m_QuitRequested;
  // Cleared after copying, so that a new quit request raised further down this same call is
  // accepted.
  m_QuitRequested = 0;
  // A replay keeps the camera lift, the popup and view flags and the entry start, so the level
  // comes back as it was set up.
  if (!(m_PresentationFlags & kPresentReplay)) {
    m_CameraLift = 0;
    m_PresentationFlags &= u8(~(kPresentRulesPopup | kPresentFixedView));
    m_EntryStartIndex = 255;
  }
  MarkStateChanged();
  const i32 levelId = MapLevelId();
  const bool online = m_Session && m_Session->IsOnline();
  const u32 gameType = m_Setup ? m_Setup->m_GameType : kGameTypeMainStory;

  if (m_PresentationFlags & kPresentReplay) {
    if (MapGameMode() == kGameModeChallenge)
      ResetTeamScores(i32(GetChallengeTeam()));
    else
      ResetTeamScores(-1);
    // A replayed level starts over from its previous index (the score screen's replay).
    if (quitRequested && m_PreviousLevelIndex >= 0) m_LevelIndex = i8(m_PreviousLevelIndex);
    // Replaying the lobby must also clear the marks, or the old votes would still be in the
    // records.
    m_LevelState = levelId == kLobbyLevel ? kLevelStartClearMarks : kLevelStart;
    return;
  }
  if (gameType == kGameTypeLevelEditor) {
    // The editor never advances: play turns back into editing and the state stays at
    // kLevelPlaying.
    EnterEditMode(true);
    CurtainMgrNode::Open();
    ResetTeamScores(-1);
    return;
  }
  if (levelId == kLobbyLevel) {
    m_PresentationFlags &= u8(~kPresentLobbyFromLevel);
    const i32 vote = ChooseVotedLevel();
    // The vote is the level index first, then its cases: a vote to leave (-2) leaves the lobby's
    // index behind, and a stay (-3) keeps it.
    m_LevelIndex = i8(vote);
    if (vote == kVoteLeave) {
      // In the main story, leaving the lobby leads back to the hub; the other game types have no
      // hub and end the session.
      if (gameType == kGameTypeMainStory) {
        ChooseHubReturn();
        CurtainMgrNode::FadeToBlack();
        m_GameFlags |= kGameFlagAbandoned;
        m_LevelState = kLevelReturnToHub;
      } else {
        CurtainMgrNode::FadeToBlack();
        m_LevelState = kLevelSessionEnd;
      }
      return;
    }
    if (vote == kLobbyLevel) {
      FlowStay();
      return;
    }
    i32 next = vote;
    // Level 9 of a story is entered through a hall, and chapter index 7 has a hall of its own. The
    // hall's own completion later moves on to level 9.
    if (IsStoryGame() && next == 9) next = m_HubIndex != 7 ? kBossHall : kVaultBossHall;
    m_LevelIndex = i8(next);
    m_LevelState = kLevelStartClearMarks;
    if (!CurtainMgrNode::IsClosing()) CurtainMgrNode::FadeToBlack();
    // A clock still in its count-in or barely started is cleared with its end time; one that has
    // run longer is kept.
    if (m_LevelClock < 0.1f) {
      m_LevelClock = 0;
      m_LevelEndTime = 0;
    }
    if (next != kStoreLevel && next != kBossHall && next != kVaultBossHall) m_PresentationFlags |= kPresentRulesPopup;
    return;
  }
  if (levelId == kStoreLevel) {
    m_MenuCountdown = 0;
    // The store opens the player menu only offline and where it is allowed. Otherwise the flow
    // passes through a short waiting state and then returns to the lobby as well.
    if (!m_PlayerMenuAllowed || online) {
      m_LevelState = kLevelPlayerMenuSkip;
    } else {
      m_LevelState = kLevelPlayerMenu;
      SetInputMode(0);
      if (g_GameMenus && !m_PlayerMenu) {
        PushMemTag(MemTag::PlayerMenuNode);
        m_PlayerMenu = g_GameMenus->NewPlayerMenu(m_Renderer, m_Setup, this, m_Setup ? u32(m_Setup->m_OwnerPlayer) : 0);
        PopMemTag();
      }
    }
    return;
  }
  if (levelId == kBossHall || levelId == kVaultBossHall) {
    // An abandoned hall goes back to the lobby; a finished one leads into level 9.
    if (!IsLevelAbandoned()) {
      m_PresentationFlags |= kPresentRulesPopup;
      m_LevelIndex = 9;
      m_LevelState = online ? kLevelNext : kLevelStart;
      m_ResultsStepCounter = 0;
      ComputeLevelResults();
    } else {
      m_LevelIndex = kLobbyLevel;
      m_LevelState = kLevelStart;
      m_PresentationFlags &= u8(~kPresentRulesPopup);
      m_PresentationFlags |= kPresentLobbyFromLevel;
    }
    CurtainMgrNode::FadeToBlack();
    return;
  }
  if (GetPlaylistLevelCount() == 0) return;

  if (!IsStoryGame()) {
    // Any team value but 3 means the challenge is not over, so the flow returns to play. The
    // abandoned flag is dropped so that it does not carry over into the next round.
    if (MapGameMode() == kGameModeChallenge && GetChallengeTeam() != 3) {
      m_GameFlags &= u8(~kGameFlagAbandoned);
      m_LevelState = kLevelPlaying;
      return;
    }
    if (!IsLevelAbandoned()) {
      // The counter rises only when m_PlayerMatch is 0 and the level was not abandoned: the first
      // and second level go on, and the third ends the match.
      if (m_Setup && m_Setup->m_PlayerMatch == 0 && ++m_MatchLevelCounter >= 3) {
        m_LevelIndex = kVoteLeave;
        m_LevelState = kLevelEndMatch;
      } else {
        m_PreviousLevelIndex = m_LevelIndex;
        // Both conditions are needed. With six levels, index 4 goes on to 5, and index 5 goes to
        // the lobby although a longer playlist might have an index 6.
        if (ArenaGoesOn(m_LevelIndex) && u32(m_LevelIndex + 1) < GetPlaylistLevelCount()) {
          m_PresentationFlags |= kPresentRulesPopup;
          ++m_LevelIndex;
          m_LevelState = kLevelEndNext;
        } else {
          m_LevelIndex = kLobbyLevel;
          m_LevelState = kLevelEndToLobby;
          m_PresentationFlags &= u8(~kPresentRulesPopup);
          m_PresentationFlags |= kPresentLobbyFromLevel;
        }
      }
      if (MapGameMode() == kGameModeChallenge)
        CurtainMgrNode::CloseFast();
      else
        CurtainMgrNode::Close();
    } else {
      m_PresentationFlags |= kPresentLobbyFromLevel;
      m_LevelState = kLevelStart;
      m_LevelIndex = kLobbyLevel;
      CurtainMgrNode::FadeToBlack();
    }
    m_GameFlags &= u8(~kGameFlagAbandoned);
    return;
  }
  FlowStoryLevelEnd(ChooseVotedLevel());
}

void GameNode::FlowPlaying(f32 dt) {
  if (!m_Map) return;
  const i32 mode = MapGameMode();
  if (mode == kGameModeChallenge) {
    if (!m_ChallengeRoundRunning && IsChallengeRoundReady() &&
        ((m_PresentationFlags & kPresentReplay) || ChooseChallengeTeam())) {
      m_PresentationFlags &= u8(~kPresentFixedView);
      SetLevelClock(m_StartClock);
      // This is set while the change between two rounds is under way, not during the round: the
      // clock returns to its start value and the curtain closes, and once it is closed the level
      // restarts and the mark is cleared.
      m_ChallengeRoundRunning = 1;
      if (!m_ClockFrozenByLevel) {
        m_PresentationFlags |= kPresentRulesPopup;
        CurtainMgrNode::CloseFast();
      } else {
        CurtainMgrNode::CloseAlt();
      }
      MarkStateChanged();
    } else if (m_ChallengeRoundRunning && CurtainMgrNode::IsClosed()) {
      RestartLevel();
      m_ChallengeRoundRunning = 0;
    }
  }
  if (!IsLevelComplete()) {
    const u32 gameType = m_Setup ? m_Setup->m_GameType : kGameTypeMainStory;
    const bool storyWithoutCurtain =
        gameType == kGameTypeMainStory && !(m_PresentationFlags & kPresentReplay) && !m_ClockFrozenByLevel;
    const u32 curtain = CurtainMgrNode::GetState();
    // Asking for an open curtain makes this happen once, because a curtain already in one of the
    // closed states is not told to close again.
    if (IsTimeUp() && !storyWithoutCurtain && IsCurtainOpenState(curtain)) {
      m_Map->ScoreColourBlocks();
      if (m_ClockFrozenByLevel)
        CurtainMgrNode::CloseAlt();
      else
        CurtainMgrNode::Close();
      MarkStateChanged();
    } else if (m_LevelClock < 0 && !m_ChallengeRoundRunning && IsCurtainClosedState(curtain) &&
               (!(m_PresentationFlags & kPresentRulesPopup) || m_LevelClock > -0.75f)) {
      // During the count-in the curtain opens at once, or with the rules popup only in the last
      // 0.75 seconds: it stays shut at -2 and opens at -0.7.
      CurtainMgrNode::Open();
      MarkStateChanged();
    }
    CheckFirstPlayPause();
    return;
  }
  FlowLevelComplete();
}

void GameNode::FlowStartLevel(bool clearMarks) {
  // The old map is finished before the scores are reset and the new level is loaded. Callers wait
  // for a covered screen first, so the change is not seen.
  if (m_Map) m_Map->FinishLevel();
  if (clearMarks)
    ResetLevelScoresAndMarks();
  else
    ResetLevelScores();
  m_GameFlags &= u8(~kGameFlagAbandoned);
  m_LevelState = kLevelPlaying;
  m_Paused = false;
  LoadCurrentLevel();
  if (g_TriggerMgrNode) g_TriggerMgrNode->SetSection(m_LevelIndex);
  MarkStateChanged();
}

void GameNode::FlowAfterPlayerMenu() {
  m_MenuCountdown = 0;
  SetInputMode(1);
  // The store always leads back to the lobby, whether its menu was shown or skipped.
  m_PresentationFlags |= kPresentLobbyFromLevel;
  m_LevelIndex = kLobbyLevel;
  m_LevelState = kLevelStart;
  CurtainMgrNode::FadeToBlack();
  MarkStateChanged();
}

void GameNode::LevelFlow(f32 dt) {
  const bool host = IsHost();
  // The state is read once, so a change made below takes effect in the switch on the next frame;
  // only the freeze test at the end already sees the new value.
  const u8 state = m_LevelState;
  if ((state >= kLevelStart && state <= kLevelFinalDone) || state >= kLevelSessionEnding) m_ScorePanelTimer = 0;
  switch (state) {
    case kLevelStart: case kLevelStartClearMarks: case kLevelCampaignMenu: case kLevelResultsNext: case kLevelNext:
    case kLevelResultsToLobby: case kLevelResultsToSequence: case kLevelSequenceScore: case kLevelSequenceDone:
    case kLevelResultsMatch: case kLevelFinalScore: case kLevelFinalDone: case kLevelSessionEnding:
    case kLevelSessionEnd:
      SavePending();
      break;
    default: break;
  }

  switch (state) {
    case kLevelPlaying:
      if (!host) {
        // A client never gets to finish the host's screens itself, so whatever is still open is
        // removed once play has begun.
        delete m_TitleCard;
        m_TitleCard = nullptr;
        delete m_SequenceScoreMenu;
        m_SequenceScoreMenu = nullptr;
        delete m_LevelScoreMenu;
        m_LevelScoreMenu = nullptr;
        m_MenuCountdown = m_MenuCountdown > dt ? m_MenuCountdown - dt : 0;
        // A client's player menu closes when its user is done or when the time left from the menu
        // state runs out, whichever comes first.
        if (m_PlayerMenu && (MenuFinished(m_PlayerMenu) || m_MenuCountdown == 0)) {
          delete m_PlayerMenu;
          m_PlayerMenu = nullptr;
          m_MenuCountdown = 0;
          SetInputMode(1);
        }
      } else {
        FlowPlaying(dt);
      }
      break;

    case kLevelLoadPlaylist: case kLevelLoadPlaylistLevels: case kLevelCampaignMenuWait: case kLevelCampaignMenu:
      if (!host) {
        if ((m_GameFlags & kGameFlagChapterCard) && !m_TitleCard && g_GameMenus)
          m_TitleCard = g_GameMenus->NewTitleCard(m_Renderer, m_HubIndex, -1);
        break;
      }
      if (state == kLevelLoadPlaylist) {
        // A missing playlist is treated as a failed load, so the flow reaches the error menu
        // instead of waiting here for ever.
        const i32 result = m_Playlist ? m_Playlist->UpdateLoad() : PlatformContent::kLoadFailed;
        if (result == PlatformContent::kLoadWithLevels) {
          m_PlaylistLoadIndex = 0;
          m_LevelState = kLevelLoadPlaylistLevels;
          if (g_TriggerMgrNode) g_TriggerMgrNode->LoadScript(m_Playlist->GetTriggerScript());
          m_Playlist->StartLoad(m_Setup ? m_Setup->m_OwnerPlayer : 0, 0);
        } else if (result == PlatformContent::kLoadFailed || result == PlatformContent::kLoadNoLevels) {
          if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
          m_LevelState = kLevelErrorWait;
        }
      } else if (state == kLevelLoadPlaylistLevels) {
        const i32 status = m_Playlist ? m_Playlist->GetLoadStatus() : 2;
        // Levels load one at a time: with three levels the index runs through 0, 1 and 2, and at 3
        // the playlist is complete. Status 2 is a failure, and any other value means waiting
        // another frame.
        if (status == 1) {
          ++m_PlaylistLoadIndex;
          if (m_PlaylistLoadIndex < GetPlaylistLevelCount()) {
            m_Playlist->StartLoad(m_Setup ? m_Setup->m_OwnerPlayer : 0, m_PlaylistLoadIndex);
          } else {
            m_PresentationFlags &= u8(~kPresentLobbyFromLevel);
            m_LevelFlagMask = 0;
            if (IsHubPlaylist())
              m_LevelState = kLevelStart;
            else
              m_LevelState = m_ChapterCardPending ? kLevelCampaignMenu : kLevelStart;
          }
        } else if (status == 2) {
          if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
          m_LevelState = kLevelErrorWait;
        }
      } else if (state == kLevelCampaignMenuWait) {
        if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
        m_LevelState = kLevelErrorWait;
      } else if (m_TitleCard) {
        // The first level is loaded behind the card as soon as the card allows it, and only once
        // because the pending mark is cleared. The state changes later, when the card itself has
        // finished.
        if (m_ChapterCardPending && g_GameMenus && g_GameMenus->PollTitleCard(m_TitleCard)) {
          m_ChapterCardPending = 0;
          ResetLevelScoresAndMarks();
          m_Paused = false;
          LoadCurrentLevel();
          if (g_TriggerMgrNode) g_TriggerMgrNode->SetSection(m_LevelIndex);
          CurtainMgrNode::Open();
          MarkStateChanged();
        }
        if (MenuFinished(m_TitleCard)) {
          delete m_TitleCard;
          m_TitleCard = nullptr;
          m_GameFlags &= u8(~kGameFlagChapterCard);
          m_LevelState = kLevelPlaying;
        }
      } else {
        // Without a card the chapter's first level starts at once.
        if (m_ChapterCardPending) {
          m_ChapterCardPending = 0;
          ResetLevelScoresAndMarks();
          m_Paused = false;
          LoadCurrentLevel();
          if (g_TriggerMgrNode) g_TriggerMgrNode->SetSection(m_LevelIndex);
          CurtainMgrNode::Open();
        }
        m_GameFlags &= u8(~kGameFlagChapterCard);
        m_LevelState = kLevelPlaying;
      }
      break;

    case kLevelStart: case kLevelStartClearMarks:
      if (!host) {
        if (m_PlayerMenu && MenuFinished(m_PlayerMenu)) {
          delete m_PlayerMenu;
          m_PlayerMenu = nullptr;
        }
        break;
      }
      // Loading waits until the screen is covered. Curtain state 4 is accepted as well, and with
      // no curtains at all there is nothing to wait for.
      if (CurtainMgrNode::IsClosed() || CurtainMgrNode::GetState() == 4 || !CurtainMgrNode::Curtains())
        FlowStartLevel(state == kLevelStartClearMarks);
      break;

    case kLevelEndNext: case kLevelEndToLobby: case kLevelEndToSequence: case kLevelEndMatch:
      if (!host) break;
      if (CurtainMgrNode::IsClosed() || !CurtainMgrNode::Curtains()) {
        // The results are computed before the screen that shows them is opened, and each end state
        // then has a matching results state that remembers where to go.
        ComputeLevelResults();
        OpenLevelScore();
        m_LevelState = state == kLevelEndNext       ? kLevelResultsNext
                       : state == kLevelEndToLobby  ? kLevelResultsToLobby
                       : state == kLevelEndToSequence ? kLevelResultsToSequence
                                                     : kLevelResultsMatch;
      }
      break;

    case kLevelResultsNext: case kLevelResultsToLobby: case kLevelResultsToSequence: case kLevelResultsMatch:
      if (!host) {
        if (!m_LevelScoreMenu && g_GameMenus) m_LevelScoreMenu = g_GameMenus->NewLevelScore(m_Renderer, this, MapLevelId());
        break;
      }
      if (MenuFinished(m_LevelScoreMenu)) {
        delete m_LevelScoreMenu;
        m_LevelScoreMenu = nullptr;
        // A quit requested while the score was showing returns to the level just played instead of
        // going on.
        if (m_QuitRequested) {
          m_LevelIndex = i8(m_PreviousLevelIndex);
          m_QuitRequested = 0;
        }
        if (state == kLevelResultsNext) {
          // A hub playlist is selected and loaded again, while a chapter simply starts its next
          // level.
          m_LevelState = IsHubPlaylist() ? ReloadHubPlaylist() : u8(kLevelStart);
        } else if (state == kLevelResultsToLobby) {
          m_LevelState = kLevelStart;
        } else if (state == kLevelResultsToSequence) {
          m_LevelState = kLevelSequenceScore;
        } else {
          m_LevelState = kLevelFinalScore;
        }
      }
      break;

    case kLevelNext:
      // Counted on every machine, but only the host acts on it: the next level starts once the
      // screen is covered and more than 20 frames have passed.
      ++m_ResultsStepCounter;
      if (!host) break;
      if ((CurtainMgrNode::IsClosed() || !CurtainMgrNode::Curtains()) && m_ResultsStepCounter > 20) {
        if (m_ResultsLevel != 10) {
          FlowStartLevel(false);
        } else if (GetSettingsHub() == 0 && m_HubIndex == 7) {
          m_GameFlags |= kGameFlagHub;
          m_LevelIndex = 12;
          m_EntryStartIndex = 0;
          m_LevelState = kLevelReturnToHub;
        } else {
          m_LevelState = kLevelSequenceScore;
        }
      }
      break;

    case kLevelSequenceScore: case kLevelFinalScore:
      if (!CurtainMgrNode::IsClosed() && CurtainMgrNode::Curtains()) break;
      if (host) {
        OpenSequenceScore();
        CurtainMgrNode::Open();
        m_LevelState = state == kLevelSequenceScore ? kLevelSequenceDone : kLevelFinalDone;
        MarkStateChanged();
      } else {
        delete m_LevelScoreMenu;
        m_LevelScoreMenu = nullptr;
        if (!m_SequenceScoreMenu && g_GameMenus)
          m_SequenceScoreMenu = g_GameMenus->NewSequenceScore(m_Renderer, this, m_LevelIndex);
      }
      break;

    case kLevelSequenceDone:
      if (!host) {
        if (!m_SequenceScoreMenu && g_GameMenus)
          m_SequenceScoreMenu = g_GameMenus->NewSequenceScore(m_Renderer, this, m_LevelIndex);
        break;
      }
      // The fade begins as soon as the tally is done, while the menu is still up, and the closing
      // test keeps it from being started again each frame. The menu itself must finish before the
      // state changes.
      if ((!m_SequenceScoreMenu || !g_GameMenus || g_GameMenus->IsTallyDone(m_SequenceScoreMenu)) &&
          !CurtainMgrNode::IsClosing())
        CurtainMgrNode::FadeToBlack();
      if (MenuFinished(m_SequenceScoreMenu)) {
        delete m_SequenceScoreMenu;
        m_SequenceScoreMenu = nullptr;
        m_LevelState = IsHubPlaylist() ? ReloadHubPlaylist() : u8(kLevelStart);
      }
      break;

    case kLevelFinalDone:
      // Unlike the sequence screen, this fade is also started by a client, because the test stands
      // before the host check.
      if ((!m_SequenceScoreMenu || !g_GameMenus || g_GameMenus->IsTallyDone(m_SequenceScoreMenu)) &&
          !CurtainMgrNode::IsClosing())
        CurtainMgrNode::FadeToBlack();
      if (!host) {
        if (!m_SequenceScoreMenu && g_GameMenus)
          m_SequenceScoreMenu = g_GameMenus->NewSequenceScore(m_Renderer, this, m_LevelIndex);
        break;
      }
      if (MenuFinished(m_SequenceScoreMenu)) {
        delete m_SequenceScoreMenu;
        m_SequenceScoreMenu = nullptr;
        m_Paused = false;
        if (m_Session) m_Session->SetSessionOver(1);
        m_LevelState = kLevelSessionEnding;
        // Starting from 1, the covered frames raise this to 10 on the ninth frame, the first value
        // above 9, and the ending state then reports the session as over.
        m_SessionEndFrames = 1;
        if (m_Setup && m_Setup->m_PlayerMatch == 0) SetEndReason(kEndReasonAbandon);
      }
      break;

    case kLevelReturnToHub:
      if (!host) break;
      if (CurtainMgrNode::IsClosed() || !CurtainMgrNode::Curtains()) {
        if (GetSettingsHub() == 0 && SelectPlaylist(HubPlaylistName(0))) {
          m_GameFlags |= kGameFlagHub;
          m_LevelState = kLevelLoadPlaylist;
        } else {
          if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
          m_LevelState = kLevelErrorWait;
        }
      }
      break;

    case kLevelPlayerMenu:
      if (!host) {
        if (!m_PlayerMenu && g_GameMenus) {
          SetInputMode(0);
          m_PlayerMenu = g_GameMenus->NewPlayerMenu(m_Renderer, m_Setup, this, m_Setup ? u32(m_Setup->m_OwnerPlayer) : 0);
        }
        // Refilled each frame, so a client's menu gets its full ten seconds counted from the first
        // frame of play after the host has left this state.
        m_MenuCountdown = 10.0f;
        break;
      }
      if (MenuFinished(m_PlayerMenu)) {
        delete m_PlayerMenu;
        m_PlayerMenu = nullptr;
        FlowAfterPlayerMenu();
      }
      break;

    case kLevelPlayerMenuSkip:
      if (!host) {
        m_MenuCountdown = 1.0f;
        break;
      }
      // The host counts up from 0 and moves on after 0.4 seconds, whereas a client only holds a
      // fixed value here.
      m_MenuCountdown += dt;
      if (m_MenuCountdown > 0.4f) FlowAfterPlayerMenu();
      break;

    case kLevelSessionEnding:
      UploadLevelScores(1);
      // The frame counter comes after the curtain test, so frames before the screen is covered do
      // not count.
      if ((CurtainMgrNode::IsClosed() || !CurtainMgrNode::Curtains()) && ++m_SessionEndFrames > 9 && m_Session)
        m_Session->SetSessionOver(1);
      break;

    case kLevelSessionEnd:
      UploadLevelScores(1);
      if ((CurtainMgrNode::IsClosed() || !CurtainMgrNode::Curtains()) && ++m_SessionEndFrames > 9 && host &&
          m_Session)
        m_Session->SetSessionOver(1);
      break;

    case kLevelErrorWait:
      // The error menu is closed by the user, or was never there; either way a failed load ends
      // the session and does not try again.
      if (!g_ErrorMenuNode || !g_ErrorMenuNode->IsActive()) {
        m_LevelState = kLevelSessionEnd;
        CurtainMgrNode::CloseFast();
      }
      break;

    default: break;
  }

  const bool online = m_Session && m_Session->IsOnline();
  bool blocked = m_Paused || m_InputCooldown > 0 || m_MenuOpen ||
                 (g_PlatformDashboard && g_PlatformDashboard->IsOverlayActive()) ||
                 (g_ErrorMenuNode && g_ErrorMenuNode->IsActive());
  const bool running = m_LevelState == kLevelPlaying && !(m_LevelClock < 0) && !(m_Map && m_Map->IsMapEventRunning());
  // A pause, menu or overlay freezes the game only offline. Online it is frozen only outside
  // kLevelPlaying, during the count-in or while a map event runs.
  g_GameFrozen = (running && (online || !blocked)) ? 0 : 1;
}
