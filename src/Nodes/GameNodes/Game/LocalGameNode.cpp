/*
 * Runs a game on one machine by switching a single map between two states, editing and playing.
 * Each frame runs the base update, then the level flow, then the level's objects, and a switch to
 * editing that an object asks for is held until the objects have stepped. LoadCurrentLevel picks
 * the data source (edited map, special level, hub or playlist) and LoadLevel builds cameras, map,
 * objects, computer players and humans around it in that order. EnterEditMode does the reverse,
 * and the scratch level carries the edited map between the two. Cameras, editor and menus are
 * owned here through raw pointers, so the order in which they are unhooked and deleted matters.
 */
#include "Nodes/GameNodes/Game/LocalGameNode.h"

#include <cstring>
#include <iterator>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/StringUtil.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameHud.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"

GameEditorHooks* g_GameEditor = nullptr;

namespace {

// Marks a free trading-post slot and matches the initial values of m_TradeOwners. A claim made
// under this id would leave the slot looking free.
constexpr u32 kNoOwner = 0xFFFFFFFFu;
constexpr i32 kEditorMusic = 3;

// Touches only the slots present in the set-up. Entering edit mode marks them active and
// ExportEditorMap, which ends the editor, clears them again.
void MarkPresence(const GameSetup* setup, bool active) {
  if (!g_RichPresence || !setup) return;
  for (u32 slot = 0; slot < 4; ++slot) {
    if (!setup->m_Players[slot].m_Present) continue;
    if (active)
      g_RichPresence->SetPlayerActive(slot);
    else
      g_RichPresence->ClearPlayerActive(slot);
  }
}

}  // namespace

LocalGameNode::LocalGameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup,
                             PlatformContent* content)
    : GameNode(renderer, session, setup, content) {
  // Must come before EnterEditMode below, which takes a size other than 0 as a test-played copy to
  // go back to.
  m_EditorScratchLevel.m_Size = 0;
  Random().Seed(GetSystemTimeLow());
  for (u32 slot = 0; slot < kPlayerSlots; ++slot) ClearPlayerNode(slot);
  // A game of the editor type goes to the editor even when it has a playlist, and a game without a
  // playlist goes there whatever its type.
  const bool editor = setup && setup->m_GameType == kGameTypeLevelEditor;
  if (content && !editor) {
    // Nothing is loaded here; the level flow finds this state on a later Update.
    m_LevelState = kLevelStart;
  } else {
    m_LevelState = kLevelPlaying;
    if (content) {
      // The index is set before EnterEditMode, which uses it to look up the playlist level to
      // edit.
      m_LevelIndex = i8(setup ? setup->m_EditorLevel : 0);
      EnterEditMode(true);
    } else {
      m_LevelIndex = 0;
      EnterEditMode(false);
    }
    if (CurtainMgrNode::IsClosing()) CurtainMgrNode::Open();
  }
  if (g_ErrorMenuNode) g_ErrorMenuNode->SetLocalGameNode(this);
  if (g_TriggerMgrNode) g_TriggerMgrNode->SetGameNode(this);
}

// Tears down from the users to the used: the editor before its camera, the level's objects before
// the game camera and the map, and the menus before the playlist's lists are freed.
LocalGameNode::~LocalGameNode() {
  if (g_SaveDataManager) g_SaveDataManager->SaveAllIfDirty();
  if (g_AudioNode) g_AudioNode->StopQuip();
  // The trigger manager is cleared only while it still points here, so a game that has registered
  // itself since keeps its place.
  if (g_TriggerMgrNode && g_TriggerMgrNode->GetGameNode() == this) g_TriggerMgrNode->SetGameNode(nullptr);
  if (g_ErrorMenuNode) g_ErrorMenuNode->ClearLocalGameNode(this);
  ActNameSignNode::DeleteAll();
  delete m_Editor;
  m_Editor = nullptr;
  // The map may still draw through the editor camera, so that pointer is dropped before the camera
  // is deleted.
  if (GetMap()) GetMap()->SetDrawCamera(nullptr);
  delete m_EditorCamera;
  m_EditorCamera = nullptr;
  GameCameraNode* camera = GetCameraView();
  SetCameraView(nullptr);
  // The players and the level's objects go before the camera they were told about.
  ClearLevelObjects();
  delete camera;
  delete GetMap();
  SetMap(nullptr);
  delete m_PauseMenu;
  m_PauseMenu = nullptr;
  delete m_EditorPauseMenu;
  m_EditorPauseMenu = nullptr;
  if (m_Playlist) m_Playlist->FreeLists();
}

int LocalGameNode::Update(f32 dt) {
  UpdateBase(dt);
  LevelFlow(dt);
  if (GetMap() && GetMap()->IsLoaded()) {
    // While this is set, EnterEditMode only leaves a request, because switching at once would
    // delete objects in the middle of their own step.
    m_UpdatingObjects = 1;
    UpdateObjects(dt);
    m_UpdatingObjects = 0;
  }
  // Edit mode asked for by an object of the level (a player at the exit of a test-played level):
  // the objects are gone only now that none of them is stepping.
  if (m_EditModePending) {
    // Cleared before the call, and m_UpdatingObjects is 0 again by now, so this time EnterEditMode
    // goes through.
    m_EditModePending = 0;
    EnterEditMode(true);
  }
  return 0;
}

// ---- pause menu ---------------------------------------------------------------------------------

void LocalGameNode::OpenPauseMenu(u32 controllerSlot) {
  if (CurtainMgrNode::IsClosing()) return;
  SetPaused(true, true);
  if (m_PauseMenu && g_GameMenus) g_GameMenus->OpenPauseMenu(m_PauseMenu, controllerSlot);
}

// Only tells the menu to close; the pause state is not changed here.
void LocalGameNode::ClosePauseMenu() {
  if (m_PauseMenu && g_GameMenus) g_GameMenus->ClosePauseMenu(m_PauseMenu);
}

// With no menu to show the notice there is nothing for a player to dismiss, so the game is
// unpaused instead.
void LocalGameNode::ShowPrisonerNotice() {
  if (m_PauseMenu && g_GameMenus)
    g_GameMenus->ShowPrisonerNotice(m_PauseMenu);
  else
    SetPaused(false, true);
}

void LocalGameNode::AskExitDoor(i32 controllerSlot) {
  if (CurtainMgrNode::IsClosing()) return;
  // Checked before pausing, so that without a menu the game runs on rather than stopping for a
  // question nobody sees.
  if (!m_PauseMenu || !g_GameMenus) return;
  SetPaused(true, true);
  g_GameMenus->AskExitDoor(m_PauseMenu, controllerSlot);
}

bool LocalGameNode::IsEditorPlayerSlot(u32 controllerSlot) const {
  return m_Editing && m_Editor && g_GameEditor && g_GameEditor->IsEditorPlayerSlot(m_Editor, controllerSlot);
}

// ---- trading posts ------------------------------------------------------------------------------

bool LocalGameNode::ClaimTradeSlot(u32 tradeSlot, u32 playerId) {
  const f32 left = GetTimeRemaining();
  // Both ends are open: 5.9 s left refuses a claim, while exactly 6.0 s or 0 does not.
  if (left > 0 && left < 6.0f) return false;
  // A taken slot is refused even to the player who already owns it.
  if (tradeSlot >= kTradeSlots || m_TradeOwners[tradeSlot] != kNoOwner) return false;
  m_TradeOwners[tradeSlot] = playerId;
  return true;
}

u32 LocalGameNode::GetTradeSlotState(u32 tradeSlot, u32 playerId) {
  // A free slot also answers 2, as does a slot number out of range, so 2 does not mean that
  // another player holds it.
  return tradeSlot < kTradeSlots && m_TradeOwners[tradeSlot] == playerId ? 1 : 2;
}

void LocalGameNode::ReleaseTradeSlot(u32 tradeSlot, u32 playerId) {
  // Only the owner can free a slot; a release from anyone else changes nothing.
  if (tradeSlot < kTradeSlots && m_TradeOwners[tradeSlot] == playerId) m_TradeOwners[tradeSlot] = kNoOwner;
}

u32* LocalGameNode::GetTradeSlotOwner(u32* out, u32 tradeSlot) {
  *out = tradeSlot < kTradeSlots ? m_TradeOwners[tradeSlot] : kNoOwner;
  return out;
}

i32 LocalGameNode::ResetTradeSlots() {
  for (auto& owner : m_TradeOwners) owner = kNoOwner;
  // The result is the same on every call and says nothing about the slots.
  return -1;
}

// ---- players ------------------------------------------------------------------------------------

void LocalGameNode::AddPlayer(u32 controllerSlot) {
  // A slot that already has its player is left alone, so calling twice for one slot makes one
  // player.
  if (controllerSlot >= kPlayerSlots || GetPlayerNode(controllerSlot) || m_Editing) return;
  PushMemTag(MemTag::LivePlayerNode);
  auto* player = new LivePlayerNode(Context(), controllerSlot);
  PopMemTag();
  // A player that did not get registered with the game would have no owner, so it is deleted here.
  if (player && !player->IsRegistered()) delete player;
}

// The number depends on the map's game mode, then on the style, then on the joined humans. In a
// mode that allows computer players, three humans get three in the regular and insane styles. In
// versus a lone human gets one opponent and two humans get none.
u32 LocalGameNode::CountComputerPlayers() const {
  const i32 mode = GetMap() ? i32(GetMap()->GetGameMode()) : 0;
  if (mode == kGameModeStory || (mode > kGameModeHorse && mode != kGameModeBall)) return 0;
  const GameSetup* setup = GetSetup();
  if (!setup) return 0;
  const u32 n = setup->CountLocalPlayers();
  if (setup->m_GameStyle == kGameStyleRegular || setup->m_GameStyle == kGameStyleInsane) return n;
  if (setup->m_GameStyle == kGameStyleVersus && n == 1) return 1;
  return 0;
}

// Sets the teams of the existing players first, then the number of computer players, and refreshes
// the map's team colours last so that they reflect the final line-up.
void LocalGameNode::RebalanceBots() {
  GameSetup* setup = GetSetup();
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (!player) continue;
    if (!player->IsBot()) {
      const u32 slot = player->ControllerSlot();
      if (setup && slot < 4 && setup->m_Players[slot].m_Present) {
        const u8 team = setup->m_Players[slot].m_Team;
        player->SetTeam(team);
        // The level record holds its own copy of the team and has to change together with the
        // player.
        if (LevelPlayerRecord* record = FindPlayerRecord(player->Id())) record->m_Team = team;
      }
      continue;
    }
    // Computer players are always put on team 1, whatever the humans chose.
    player->SetTeam(1);
    player->PickUnusedHead();
  }
  MatchBotCount();
  if (GetMap()) GetMap()->RefreshTeamColors();
}

// Sorts the computer players into active and parked ones, then compares the active count with the
// wanted one. With 3 wanted, 1 active and 1 parked, the parked one is respawned and one new one is
// made.
void LocalGameNode::MatchBotCount() {
  const i32 levelId = GetMap() ? GetMap()->GetLevelId() : -1;
  LivePlayerNode* bots[kPlayerSlots];
  u32 botCount = 0, active = 0;
  LivePlayerNode* parked[kPlayerSlots];
  u32 parkedCount = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (!player || !player->IsBot()) continue;
    bots[botCount++] = player;
    // A computer player that finished this level (or was taken out of it) waits here, parked.
    if (player->GetFinishedLevel() == levelId)
      parked[parkedCount++] = player;
    else
      ++active;
  }
  const u32 wanted = CountComputerPlayers();
  while (active < wanted) {
    if (parkedCount > 0) {
      // Brought back: the body is placed again for the game mode and plays.
      LivePlayerNode* bot = parked[--parkedCount];
      RespawnBot(bot);
      bot->SetOutOfPlay(0);
    } else if (!AddBotPlayer()) {
      // Without this exit a failed creation would repeat forever, since the active count would
      // never reach the wanted one.
      break;
    }
    ++active;
  }
  if (active > wanted)
    for (u32 i = wanted; i < botCount; ++i) bots[i]->ForceDeath();
}

void LocalGameNode::ApplyPlayerSetup() {
  // Runs before the save data check, so teams and computer players are settled even when there are
  // no saved heads and weapons to apply.
  RebalanceBots();
  GameSetup* setup = GetSetup();
  if (!setup || !g_SaveDataManager) return;
  for (u32 slot = 0; slot < 4; ++slot) {
    LivePlayerNode* player = GetPlayerNode(slot);
    if (!player) continue;
    player->SetHead(u8(g_SaveDataManager->GetHeadFamily(slot)), u8(g_SaveDataManager->GetHeadIndex(slot)));
    player->SetWeapon(u8(g_SaveDataManager->GetWeapon1(slot)));
  }
}

// ---- levels -------------------------------------------------------------------------------------

void LocalGameNode::LoadCurrentLevel() {
  if (m_Editing) {
    // Test play needs the edited map whole: a map that cannot be copied stays in the editor.
    const u8* data = nullptr;
    u32 size = 0;
    // Tested before anything is torn down, because the export further down ends the editor for
    // good. A map of exactly kPlaylistLevelDataSize bytes is refused too.
    if (!GetMap() || GetMap()->GetMapData(&data, &size) != 0 || size == 0 || size >= kPlaylistLevelDataSize) {
      LogError("LocalGameNode: the edited map cannot be copied for test play; editing goes on\n");
      if (m_EditorPauseMenu && g_GameEditor) g_GameEditor->ResetEditorPauseMenu(m_EditorPauseMenu);
      return;
    }
  }
  if (g_RichPresence && GetSetup()) g_RichPresence->SetLocalGame(GetSetup()->m_GameType);
  bool wasEditing = false;
  // This menu exists only when coming from the editor. Its selection is read before it is deleted,
  // and EnterEditMode hands it to the next editor menu when the game has no playlist.
  if (m_EditorPauseMenu) {
    m_SavedPlaylistSelection = g_GameEditor ? g_GameEditor->GetEditorPauseMenuSelection(m_EditorPauseMenu) : -1;
    delete m_EditorPauseMenu;
    m_EditorPauseMenu = nullptr;
    wasEditing = true;
  } else {
    m_SavedPlaylistSelection = -1;
  }
  // Made once and kept from level to level; EnterEditMode deletes it, so the next test play makes
  // a new one.
  if (!m_PauseMenu && g_GameMenus) {
    PushMemTag(MemTag::LocalPauseMenuNode);
    m_PauseMenu = g_GameMenus->NewLocalPauseMenu(GetRenderer(), GetSession(), this,
                                                 GetSetup() ? GetSetup()->m_OwnerPlayer : 0, wasEditing);
    PopMemTag();
    if (m_PauseMenu) g_GameMenus->HidePauseMenu(m_PauseMenu);
  }

  const i32 level = m_LevelIndex;
  if (m_Editing) {
    // The edit goes into the game's own scratch level, never into the store's copy of a playlist:
    // the editor's lists may have loaded another playlist into the store meanwhile, and an unsaved
    // edit must not reach any playlist. Coming back to editing reloads this copy.
    std::memset(m_EditorLevelName, 0, sizeof m_EditorLevelName);
    // Copies at most 15 characters; the sixteenth stays zero from the memset and ends the name.
    if (const char16_t* name = GetMap()->GetLevelName())
      for (u32 i = 0; i + 1 < std::size(m_EditorLevelName) && name[i]; ++i) m_EditorLevelName[i] = name[i];
    m_EditorScratchLevel.m_Size = 0;
    // A size of 0 tells ExportEditorMap that no size is expected, so it reports the map's size
    // without logging a mismatch.
    u32 size = 0;
    ExportEditorMap(m_EditorScratchLevel.m_Data, &size);
    m_EditorScratchLevel.m_Size = size;
    // The editor and its camera are gone by now, but m_Editing is still set, and LoadLevel relies
    // on that to recognise test play.
    LoadLevel(m_EditorScratchLevel.m_Data, size, m_EditorLevelName);
  } else if (level == kLobbyLevel || level == kStoreLevel || level == -5 || level == -6) {
    // Null data makes LoadLevel take the map's lobby path, which chooses the level by
    // m_LevelIndex.
    LoadLevel(nullptr, 0, nullptr);
  } else if (IsHubPlaylist()) {
    const char* name = HubLevelName(GetSettingsHub(), u32(level));
    i32 index = -1;
    if (name && m_Playlist) {
      char16_t wide[32] = {};
      // Widens the hub name for the playlist search, stopping at 31 characters to keep the
      // terminator. The step through u8 keeps characters above 127 from being sign-extended.
      for (u32 i = 0; name[i] && i + 1 < 32; ++i) wide[i] = char16_t(u8(name[i]));
      index = m_Playlist->FindLevel(wide);
    }
    const PlaylistLevelRecord* entry = GetPlaylistLevelEntry(index);
    if (!entry) {
      LogError("LocalGameNode: the hub has no level %s for index %d\n", name ? name : "(none)", level);
      if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(1);
      // Returning here leaves the previous level's objects in place, since LoadLevel has not run;
      // the level flow goes on from the error state.
      m_LevelState = kLevelErrorWait;
      return;
    }
    LoadLevel(entry->m_Data, entry->m_Size, GetPlaylistLevelName(index));
    OpenHubGates();
  } else {
    const PlaylistLevelRecord* entry = GetPlaylistLevelEntry(level);
    if (!entry) {
      LogError("LocalGameNode: the playlist has no level %d\n", level);
      if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(1);
      m_LevelState = kLevelErrorWait;
      return;
    }
    LoadLevel(entry->m_Data, entry->m_Size, GetPlaylistLevelName(level));
  }

  // The mode is that of the level just loaded, so this can be decided only after LoadLevel.
  if (GetMap() && GetMap()->GetGameMode() == kGameModeChallenge)
    StartChallengeRound();
  else
    ReturnAllPlayersToPlay();
  // A one-time request: LoadLevel keeps the flag, the players' sections are reset here, and the
  // flag is cleared so that the next load leaves them alone.
  if (m_PresentationFlags & kPresentReplay) {
    for (u32 slot = 0; slot < kPlayerSlots; ++slot)
      if (LivePlayerNode* player = GetPlayerNode(slot)) player->ResetSection();
    m_PresentationFlags &= u8(~kPresentReplay);
  }
  m_SecretExit = 0;
}

// An index without a playlist entry goes to LoadLevel as null data and so takes the lobby path.
void LocalGameNode::RestartLevel() {
  SetAllPlayersOutOfPlay();
  const PlaylistLevelRecord* entry = GetPlaylistLevelEntry(m_LevelIndex);
  if (entry)
    LoadLevel(entry->m_Data, entry->m_Size, GetPlaylistLevelName(m_LevelIndex));
  else
    LoadLevel(nullptr, 0, nullptr);
}

// Replaces the current level. The old objects go first, then camera and map are made if missing,
// the map reads its data, and only then are objects, computer players and humans created. The view
// is set last, when there are targets to look at.
void LocalGameNode::LoadLevel(const u8* data, u32 size, const char16_t* name) {
  DeleteLevelObjects();
  // A test-played level keeps the name it was edited under.
  const bool fromEditor = m_Editing != 0;
  if (m_Editing) {
    for (auto& record : m_Records) record.m_Level = -1;
    // Has to be cleared before the players are created below, because AddPlayer refuses while
    // editing.
    m_Editing = 0;
  }
  Random().Seed(GetSystemTimeLow());
  // Editing deletes the game camera, so the first load after it makes a new one; later levels
  // reuse it.
  if (!GetCameraView()) {
    PushMemTag(MemTag::CameraNode);
    SetCameraView(new GameCameraNode(GetRenderer(), GetSession(), this));
    PopMemTag();
  }
  if (m_EditorCamera) m_EditorCamera->Deactivate();
  if (!GetMap()) {
    PushMemTag(MemTag::MapNode);
    SetMap(new MapNode(Context()));
    PopMemTag();
  }
  MapNode* map = GetMap();
  if (!map) return;
  map->SetCameraView(GetCameraView());
  // Back from the editor the map still holds the editor camera as its draw camera, which
  // ExportEditorMap has already deleted.
  map->SetDrawCamera(nullptr);

  if (!data) {
    // Only the main story's lobby is given the hub index; every other special level gets -1.
    const bool storyLobby = m_LevelIndex == kLobbyLevel && GetSetup() && GetSetup()->m_GameType == kGameTypeMainStory;
    map->LoadLobbyLevel(m_LevelIndex, storyLobby ? i32(m_HubIndex) : -1);
  } else if (map->SetMapData(data, size, m_LevelIndex, false, fromEditor ? name : nullptr) != 0) {
    // A level the map cannot read ends the game through the load error.
    LogError("LocalGameNode: level %d could not be loaded\n", int(m_LevelIndex));
    if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(1);
    m_LevelState = kLevelErrorWait;
    // The old objects are already deleted and no new ones are spawned, so nothing of either level
    // is left running.
    return;
  }
  // Special levels have negative indices and are passed as 0; without this, -5 would turn into 251
  // in the cast to u8.
  StartLevelPresentation(u8(m_LevelIndex < 0 ? 0 : m_LevelIndex), name);
  SetLevelClock(m_StartClock);
  // The curtain is opened only when the level had frozen the clock, and the mark is then cleared
  // so that it counts for one load.
  if (m_ClockFrozenByLevel) CurtainMgrNode::Open();
  m_ClockFrozenByLevel = 0;
  m_ChallengeRoundRunning = 0;
  // The gem count shares this byte with the presentation flags: only its own bits are replaced, so
  // the replay and fixed view flags survive the load.
  m_PresentationFlags = u8((m_PresentationFlags & ~kPresentGemCountMask) | (map->GetGemCount() & kPresentGemCountMask));
  FloatRect bounds = map->GetBoundsRect(nullptr, true);
  if (GetCameraView()) GetCameraView()->SetLimits(bounds.left, bounds.right, bounds.top, bounds.bottom, true);
  map->SpawnObjects();
  // The computer players went with the last level's objects; the level gets as many as its game mode
  // asks for (on the lobby each freezes itself, parked and not drawn, after its first frame).
  MatchBotCount();
  // The joined humans are created once per game, at the first level that loads; a slot that joins
  // later needs AddPlayer.
  if (!LocalPlayersCreated() && GetSetup()) {
    for (u32 slot = 0; slot < 4; ++slot)
      if (GetSetup()->m_Players[slot].m_Present && !GetPlayerNode(slot)) AddPlayer(slot);
    SetLocalPlayersCreated(true);
  }
  SetupLevelView();
  if (GameCameraNode* camera = GetCameraView()) {
    if (m_PresentationFlags & kPresentFixedView) {
      // The fixed view is a centre and a half height, and the half width follows from a 16:9
      // picture. A centre of (100, 50) with a half height of 9 gives a half width of about 16, so
      // x runs from 84 to 116 and y from 59 to 41.
      const f32 h = m_FixedView[2], w = h * 1.7777769565582275f;
      camera->SetFixedView(m_FixedView[0] - w, m_FixedView[0] + w, m_FixedView[1] + h, m_FixedView[1] - h);
    } else {
      // Comes after the players are made, so that the camera starts on them instead of travelling
      // from where the last level left it.
      camera->SnapToTargets();
    }
  }
  MarkStateChanged();
}

// ---- the level editor ---------------------------------------------------------------------------

void LocalGameNode::EnterEditMode(bool loadFromPlaylist) {
  // Only the wish to edit is kept, not the argument: Update later calls with loadFromPlaylist
  // true.
  if (m_UpdatingObjects) {
    m_EditModePending = 1;
    return;
  }
  GameSetup* setup = GetSetup();
  if (setup) setup->m_GameType = kGameTypeLevelEditor;
  if (g_RichPresence) g_RichPresence->SetLocalGame(kGameTypeLevelEditor);
  MarkPresence(setup, true);
  const u8* data = nullptr;
  u32 size = 0;
  const char16_t* name = nullptr;
  // The playlist's level is used only when no test-played copy is waiting; otherwise the unsaved
  // edit would be lost on the way back.
  if (loadFromPlaylist && m_Playlist && m_EditorScratchLevel.m_Size == 0) {
    if (const PlaylistLevelRecord* entry = GetPlaylistLevelEntry(m_LevelIndex)) {
      data = entry->m_Data;
      size = entry->m_Size;
      name = GetPlaylistLevelName(m_LevelIndex);
    }
  } else if (loadFromPlaylist) {
    data = m_EditorScratchLevel.m_Data;
    size = m_EditorScratchLevel.m_Size;
    name = m_EditorLevelName;
    // Uses up the copy, so a later entry without test play reads the playlist again. Only the size
    // is cleared: the local size is already taken and the bytes stay valid for SetupEditMode.
    m_EditorScratchLevel.m_Size = 0;
  }
  SetupEditMode(data, size, m_LevelIndex, name);
  delete m_PauseMenu;
  m_PauseMenu = nullptr;
  if (m_EditorPauseMenu) {
    if (g_GameEditor) g_GameEditor->ResetEditorPauseMenu(m_EditorPauseMenu);
  } else if (g_GameEditor) {
    PushMemTag(MemTag::EditorPauseMenuNode);
    // The playlist's own selection wins; the one saved from the last editor menu serves only when
    // there is no playlist.
    const i32 selection = m_Playlist ? m_Playlist->GetSelection() : m_SavedPlaylistSelection;
    m_EditorPauseMenu = g_GameEditor->NewEditorPauseMenu(GetRenderer(), GetSession(), this, GetMap(), m_Playlist,
                                                         selection, setup ? setup->m_OwnerPlayer : 0);
    PopMemTag();
  }
  SetPaused(false, false);
}

// Clears the level and its camera, then makes whatever of editor camera, map and editor is
// missing. The camera and the map come before the editor, which is given both when it is made.
void LocalGameNode::SetupEditMode(const u8* data, u32 size, i32 levelIndex, const char16_t* name) {
  ClearLevelObjects();
  if (GameCameraNode* camera = GetCameraView()) {
    // The game lets go of the camera before it is deleted, so no call in between can reach a dead
    // one.
    SetCameraView(nullptr);
    delete camera;
  }
  if (!m_EditorCamera) {
    PushMemTag(MemTag::CameraNode);
    m_EditorCamera = new EditorCameraNode(GetRenderer(), GetSession(), this);
    PopMemTag();
  }
  if (m_EditorCamera) m_EditorCamera->Activate();
  if (!GetMap()) {
    PushMemTag(MemTag::MapNode);
    SetMap(new MapNode(Context()));
    PopMemTag();
  }
  if (MapNode* map = GetMap()) {
    // The map was given the game camera that has just been deleted, so the pointer must go before
    // the map is used.
    map->SetCameraView(nullptr);
    // The level is drawn through the editor's view while it is edited.
    map->SetDrawCamera(m_EditorCamera);
    // Data the map cannot read leaves an empty map to edit.
    if (size == 0 || map->SetMapData(data, size, i16(levelIndex), true, name) != 0) map->NewMap(GetSetup());
  }
  if (!m_Editor && g_GameEditor) {
    PushMemTag(MemTag::LevelEditorNode);
    m_Editor = g_GameEditor->NewEditor(GetRenderer(), GetSession(), this, m_EditorCamera, GetMap(),
                                       GetSetup() ? GetSetup()->m_OwnerPlayer : 0);
    PopMemTag();
    // The cursors are reset only for the game's first editor; the ones made after test play are
    // not reset.
    if (m_Editor && m_EditorFirstEntry) {
      g_GameEditor->ResetCursors(m_Editor);
      m_EditorFirstEntry = 0;
    }
  }
  if (m_Editor && g_GameEditor) g_GameEditor->ResumeEditing(m_Editor);
  m_Editing = 1;
  SetLevelClock(0);
  InitPlayerRecords();
  PlayMusic(kEditorMusic);
}

// Ends the editor and its camera even when nothing could be copied, so a caller that needs the
// copy must check the map beforehand, as LoadCurrentLevel does.
void LocalGameNode::ExportEditorMap(u8* destination, u32* size) {
  MarkPresence(GetSetup(), false);
  const u8* data = nullptr;
  u32 mapSize = 0;
  if (GetMap() && destination && size && GetMap()->GetMapData(&data, &mapSize) == 0 && data) {
    // An incoming size of 0 accepts any map. An expected 5000 against a map of 6000 is logged, and
    // 6000 is then both reported and copied, if the limit below allows it.
    if (mapSize != *size) {
      if (*size != 0)
        LogError("Editor file data not the right size!!!  dataSize = %d and mapDataSize = %d\n", int(*size),
                 int(mapSize));
      *size = mapSize;
    }
    // Limits only the copy; the reported size stays the map's full size.
    if (mapSize > kPlaylistLevelDataSize) mapSize = kPlaylistLevelDataSize;
    std::memcpy(destination, data, mapSize);
  }
  // The editor was given this camera, so it is deleted first.
  delete m_Editor;
  m_Editor = nullptr;
  delete m_EditorCamera;
  m_EditorCamera = nullptr;
}

void LocalGameNode::ResetEditorMap(const GameSetup* setup) {
  MapNode* map = GetMap();
  if (!m_Editing || !map) return;
  map->NewMap(setup);
  if (m_Editor && g_GameEditor) g_GameEditor->ResetCursors(m_Editor);
}

bool LocalGameNode::LoadEditorLevel(u32 levelIndex, const u8* data, u32 size, const char16_t* name) {
  MapNode* map = GetMap();
  if (!m_Editing || !map || !data || levelIndex >= kPlaylistMaxLevels) return false;
  // A level that cannot be translated leaves the map as it was.
  u8 check[kMapMaxDataSize];
  // A trial run into a scratch buffer whose result is thrown away: it finds unreadable data before
  // SetMapData touches the map being edited.
  if (!MapNode::TranslateMapData(data, size, check, sizeof check, false)) return false;
  if (map->SetMapData(data, size, i16(levelIndex), true, name) != 0) return false;
  // Changed only after the map has accepted the data, so the index keeps naming the level that is
  // being edited when a load fails.
  m_LevelIndex = i8(levelIndex);
  if (m_Editor && g_GameEditor) g_GameEditor->ResetCursors(m_Editor);
  return true;
}

u32 LocalGameNode::GetEditorMapData(const u8** data, u32* size) {
  MapNode* map = GetMap();
  // 0 means success and 1 stands for no map, in which case both outputs are left untouched. Edit
  // mode is not checked here.
  return map ? map->GetMapData(data, size) : 1;
}
