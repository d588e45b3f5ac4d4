// The running game: it takes over the set-up record and the playlist, owns the map, the camera and
// every level object (update and render lists, the registry of networked objects by id, network
// serials), keeps the player table and the per-player result records, the game's own random
// numbers, object-against-object sweeps, emptying a level, and the factory that turns a level's
// spawner blocks into objects. The local and the online game node derive from it.
#pragma once
#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "Core/Random.h"
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/NetRecords.h"
#include "Nodes/GameNodes/Game/PlayerRecords.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlaylistRecord.h"

class GameHud;
class GemCounterPiece;
class PlatformContent;
struct LeaderboardUpload;

class GameNode;
class GameObjNode;
class LivePlayerNode;
struct GameSetup;

// Set while a game node exists.
extern u8 g_GameExists;
// Set while the game's HUD is to be drawn.
extern u8 g_HudActive;
// While set, objects skip gameplay (the level flow freezes the game between phases of a level).
extern u8 g_GameFrozen;

// Draws the game's HUD one render priority above the game node, so the HUD covers every level
// object.
class GameNodeHudRender : public ObjectNode {
 public:
  static constexpr i32 kRenderPriority = kHudRenderPriority;
  explicit GameNodeHudRender(GameNode* game) : m_Game(game) {}
  // Clears the HUD-active byte and leaves the render list.
  ~GameNodeHudRender() override;
  int Update(f32 dt) override { return 0; }
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }
  u32 RenderCount() const { return m_RenderCount; }

 private:
  GameNode* m_Game;
  u32 m_RenderCount = 0;
};

// Game flags of the game state record.
enum GameFlagBits : u8 {
  kGameFlagAbandoned = 0x01,
  kGameFlagClockRunning = 0x02,
  kGameFlagChapterCard = 0x04,
  kGameFlagHub = 0x08,
  kGameFlagSoloCampaign = 0x10,
  kGameFlagChallengeTeamShift = 6,  // bits 6-7: the team of a challenge round, 3 for none
};

// Presentation flags of the level information record.
enum PresentationFlagBits : u8 {
  kPresentGemCountMask = 0x07,
  kPresentRulesPopup = 0x08,
  kPresentFixedView = 0x10,
  kPresentReplay = 0x20,
  kPresentLobbyFromLevel = 0x40,
};

// LevelState values of the game state record.
enum LevelStateId : u8 {
  kLevelPlaying = 0,
  kLevelLoadPlaylist = 1,
  kLevelLoadPlaylistLevels = 2,
  kLevelCampaignMenuWait = 3,
  kLevelStart = 4,
  kLevelStartClearMarks = 5,
  kLevelCampaignMenu = 6,
  kLevelEndNext = 7,
  kLevelResultsNext = 8,
  kLevelNext = 9,
  kLevelEndToLobby = 10,
  kLevelEndToSequence = 11,
  kLevelResultsToLobby = 12,
  kLevelResultsToSequence = 13,
  kLevelSequenceScore = 14,
  kLevelSequenceDone = 15,
  kLevelEndMatch = 16,
  kLevelResultsMatch = 17,
  kLevelFinalScore = 18,
  kLevelFinalDone = 19,
  kLevelReturnToHub = 20,
  kLevelPlayerMenu = 21,
  kLevelPlayerMenuSkip = 22,
  kLevelSessionEnding = 23,
  kLevelSessionEnd = 24,
  kLevelErrorWait = 25,
};

class GameNode : public ObjectNode {
 public:
  static constexpr u32 kPlayerSlots = 20;
  // A render priority of 6 keeps an object out of the game node's render list: someone else draws it
  // or nothing does.
  static constexpr i32 kNoRenderPriority = 6;
  // The registry grows by this many pairs at a time and never shrinks while the level lives.
  static constexpr u32 kRegistryGrowth = 32;
  // Frames the game ignores input after an unpause that reset the input.
  static constexpr u32 kUnpauseInputCooldown = 10;

  static constexpr i32 kUpdatePriority = kGameUpdatePriority;
  static constexpr i32 kRenderPriority = kGameRenderPriority;
  static constexpr u32 kEndReasonAtStart = 2;
  static constexpr f32 kLevelEndTimeAtStart = 20.0f;
  static constexpr u32 kScorePanelFrames = 300;
  static constexpr u32 kBossBars = 3;
  static constexpr i32 kLowTimeSound = 137;
  static constexpr f32 kLowTimeTickPeriod = 0.5f;
  static constexpr f32 kFirstPlayPauseDelay = 2.0f;
  static constexpr i8 kLobbyLevel = -3;
  static constexpr i8 kStoreLevel = -4;

  // Takes the set-up record (not owned) and the playlist store (made with new; owned until
  // TakePlaylist), puts itself in the global update list at priority 17 and the render list at 0,
  // and its HUD companion at 1.
  GameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup, PlatformContent* playlist = nullptr);
  ~GameNode() override;

  // The base part of the frame (level clock, input cooldown, HUD timers, overlay, first-play pause);
  // the derived nodes then step the object update list and run the level flow. This base steps
  // every node of the object update list in ascending priority itself.
  int Update(f32 dt) override;
  // Lights the level and draws every node of the object render list in ascending priority.
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  // ---- what the derived nodes implement ----
  // Unless the curtains are closing: paused with input reset, and the pause menu for the player.
  virtual void OpenPauseMenu(u32 controllerSlot);
  virtual void ClosePauseMenu() {}
  // The first-play pause's notice, shown by the pause menu.
  virtual void ShowPrisonerNotice() {}
  // An exit door's question (a player used the interact action at it): paused and asked by the
  // pause menu unless the curtains are closing.
  virtual void AskExitDoor(i32 controllerSlot) {}
  // Puts the slot's player into its walk to the exit.
  virtual void SendPlayerToExit(u32 controllerSlot);
  // When the slot has a player: the player node is deleted and the slot cleared.
  virtual void RemovePlayer(u32 controllerSlot);
  // Both game nodes take records; while true, AddPlayerRecord and the map's level build do nothing.
  virtual bool RefusesPlayerRecords() const { return false; }
  virtual bool IsEditorPlayerSlot(u32 controllerSlot) const { return false; }
  // The four trading-post slots (the base game node refuses every claim).
  virtual bool ClaimTradeSlot(u32 tradeSlot, u32 playerId) { return false; }
  virtual u32 GetTradeSlotState(u32 tradeSlot, u32 playerId) { return 0; }
  virtual void ReleaseTradeSlot(u32 tradeSlot, u32 playerId) {}
  virtual u32* GetTradeSlotOwner(u32* out, u32 tradeSlot) {
    *out = 0xFFFFFFFFu;
    return out;
  }
  virtual i32 ResetTradeSlots() { return -1; }
  virtual void EnterEditMode(bool on) {}
  virtual void LoadCurrentLevel() {}
  virtual void RestartLevel() {}

  // The five pointers every object constructor takes; the game node itself is the last.
  ObjectContext Context();
  PlatformRenderer* GetRenderer() const { return m_Renderer; }
  SessionNode* GetSession() const { return m_Session; }
  GameSetup* GetSetup() const { return m_Setup; }
  MapNode* GetMap() const { return m_Map; }
  GameCameraNode* GetCameraView() const { return m_CameraView; }
  // The game node owns the map and the camera view and deletes them with itself.
  void SetMap(MapNode* map) { m_Map = map; }
  void SetCameraView(GameCameraNode* camera) { m_CameraView = camera; }
  // Offline there is only this machine, which decides everything.
  bool IsHost() const;

  // ---- lists and registry ----
  void AddNode(ObjectNode* node, i32 updatePriority, i32 renderPriority);
  void RemoveNode(ObjectNode* node);
  // 0 once the object is listed and registered under its id. 1 when the id is taken already, when
  // its serial is not one the allocator hands out (exhaustion gives 65535), or when the registry
  // cannot grow: the object is then neither listed nor registered.
  [[nodiscard]] u32 RegisterObject(GameObjNode* object, i32 updatePriority, i32 renderPriority);
  // Removes the object's pair (only that object's: a refused object with the same id leaves the
  // registered one alone) and takes the object out of both lists.
  void UnregisterObject(GameObjNode* object);
  GameObjNode* FindObjectById(u32 id) const;
  bool IsObjectRegistered(GameObjNode* object) const;
  // From registry position *cursor, the next object whose type is typeFilter (kAnyObjectType matches
  // all): 0 with *out set and *cursor past it, or 4 at the end with *cursor at the count.
  u32 NextObject(u32* cursor, GameObjNode** out, i32 typeFilter) const;
  u32 RegisteredCount() const { return m_RegistryCount; }
  u32 RegistryCapacity() const { return m_RegistryCapacity; }
  NodeList& ObjectUpdateList() { return m_UpdateObjects; }
  NodeList& ObjectRenderList() { return m_RenderObjects; }

  // ---- network serials ----
  // A free serial 0..4095, handed out round-robin so a freed one is not reused at once; 65535 when
  // all are in use.
  u16 AllocNetSerial();
  // Serials of 4096 and above (65535 among them) are ignored.
  void FreeNetSerial(u16 serial);
  bool IsNetSerialInUse(u16 serial) const { return serial < kNetSerialCount && m_SerialInUse[serial] != 0; }
  u32 NetSerialCursor() const { return m_SerialCursor; }
  // A fresh serial with this machine's peer index. An exhausted allocator yields an id with serial
  // 65535, which RegisterObject refuses.
  u32 NewLocalObjectId();

  // ---- random numbers of the game ----
  MersenneTwister& Random() { return m_Random; }
  u32 Rand();
  u32 RandBool();
  // lo when lo equals hi, else lo + next mod (hi - lo + 1) computed unsigned: both ends included.
  i32 RandInt(i32 lo, i32 hi);
  f32 RandFloat01();
  f32 RandFloat(f32 lo, f32 hi);

  // ---- object queries ----
  // The mover spans [x0, x1] and its edge, at *y, is checked against the boxes of the registered
  // objects whose category shares a bit with mask; positive is a move towards larger map y. A
  // blocking object stops the edge at its face (kept on limit's side); coins and flying gems are
  // offered to a player instead of blocking. Returns the last blocker (null: *y untouched).
  GameObjNode* SweepObjectsVertical(f32 x0, f32 x1, f32 limit, f32* y, bool positive, GameObjNode* self, u32 mask);
  GameObjNode* SweepObjectsHorizontal(f32 y0, f32 y1, f32 limit, f32* x, bool positive, GameObjNode* self, u32 mask);
  bool IsCellFreeOfObjects(i32 column, i32 row, u32 mask);
  GameObjNode* FindNearestSawblade(f32 x, f32 y);

  // ---- emptying a level ----
  // Ends a level for good (the destructor runs it too): empties the player table, tells the object
  // update list that the level is cleared, then deletes every registered object but the map and the
  // game's own records, which the game node keeps (and deletes itself).
  void ClearLevelObjects();
  // Between levels: tells the object update list to delete itself, then deletes what is left but
  // the map, human players and, outside a story game, computer players.
  void DeleteLevelObjects();

  // ---- level-object factory ----
  // The object of a spawner block, made with the game's context at cell position (x, y): null for a
  // type no spawner makes, when memory is short, or when the object could not register.
  GameObjNode* SpawnLevelObject(u32 type, f32 x, f32 y, i32 variant);

  // ---- players (controller slots 0..19) ----
  LivePlayerNode* GetPlayerNode(u32 slot) const { return slot < kPlayerSlots ? m_Players[slot] : nullptr; }
  void SetPlayerNode(u32 slot, LivePlayerNode* player) {
    if (slot < kPlayerSlots) m_Players[slot] = player;
  }
  void ClearPlayerNode(u32 slot) { SetPlayerNode(slot, nullptr); }
  bool LocalPlayersCreated() const { return m_LocalPlayersCreated != 0; }
  void SetLocalPlayersCreated(bool created) { m_LocalPlayersCreated = created ? 1 : 0; }
  // The head stored for the slot in the set-up record; 0 without set-up or for a slot past 19.
  u8 GetPlayerSlotHeadFamily(u32 slot) const;
  u8 GetPlayerSlotHeadIndex(u32 slot) const;
  // The first set-up slot 4..15 not present, now marked present with a team and a random head; -1
  // (nothing changed) when all are taken.
  i32 AllocBotSlot();
  void FreeBotSlot(i32 slot);
  // A computer player in a slot from AllocBotSlot; null when there is none or it could not register.
  LivePlayerNode* AddBotPlayer();
  // Brings a computer player made by AddBotPlayer back into play in the current level, placed by the
  // game mode; nothing for any other player.
  void RespawnBot(LivePlayerNode* bot);
  // Offline the i-th registered player; online 0 is the host's player and 1 the other machine's.
  LivePlayerNode* GetPlayerByIndex(i32 index) const;
  u32 CountHumanPlayers() const;
  void SetAllPlayersOutOfPlay();
  void ReturnAllPlayersToPlay();
  bool AnyPlayerHasInventoryBits(u16 mask) const;
  bool AnyPlayerHasLevelResult() const;
  // For a slot with a player: its team colour, the two money totals and its head.
  bool GetPlayerHudInfo(u32 slot, u32* colour, u32* firstMoney, u32* secondMoney, u8* headFamily, u8* headIndex) const;
  // 0 once the player's record has its user id and display name; 1 when the slot has no player or
  // no record holds its id.
  u32 SetPlayerConnected(u32 slot, bool connected);

  // ---- player records ----
  void InitPlayerRecords();
  // 1 when records are refused; 0 when the player has a record already, when one was filled, and
  // (with a log line) when all 8 are taken and the player goes without.
  u32 AddPlayerRecord(LivePlayerNode* player, u64 userId);
  u32 RemovePlayerRecord(u32 id);
  u32 SetPlayerRecordHead(u32 id, u8 family, u8 index);
  LevelPlayerRecord* GetLevelPlayerRecords() { return m_Records; }
  const LevelPlayerRecord* GetLevelPlayerRecords() const { return m_Records; }
  // The record of the id, or null.
  LevelPlayerRecord* FindPlayerRecord(u32 id);
  void GetPlayerRecordScores(u32 id, u32* teamPoints, u32* levelBest, u32* levelAward) const;
  u8 GetPlayerProgressState(u32 id) const;
  // Records that a player finished (or left) the level with its vote, and on the host starts the
  // countdown to the level's end once the first player finishes.
  void SetPlayerProgress(u32 id, i8 level, i8 mark, u8 finished);
  // While the level clock is positive the player's finish is undone; with no one finished any more
  // the countdown stops.
  void PlayerLeftLevel(u32 id);
  bool IsAnyPlayerFinished() const;
  void ResetPlayerProgress();
  void SetPlayersLevelId();

  // ---- teams, set-up and playlist ----
  u32 GetTeamColor(u32 team) const;
  u32 GetTeamColorLight(u32 team) const;
  u32 GetTeamCount() const;
  u8 GetHubIndex() const { return m_HubIndex; }
  u32 GetSettingsHub() const;
  u32 GetCampaignPlayerMode() const { return (m_GameFlags & kGameFlagSoloCampaign) ? 1 : 2; }
  bool IsStoryGame() const;
  bool IsCoopCampaign() const;
  bool IsCampaignPlay() const;
  // A player died in campaign play and stays out of play for the rest of the level. On the host,
  // once no human player of the level is still playing (each one died here or finished the level),
  // the level ends soon: it is played again unless someone finished it alive.
  void OnCampaignDeath();
  // While held, a death in campaign play is not the campaign's: the player respawns as elsewhere.
  void SetCampaignDeathsHeld(bool held) { m_CampaignDeathHeld = held ? 1 : 0; }
  bool IsCampaignDeathHeld() const { return m_CampaignDeathHeld != 0; }
  bool IsRegularStoryLevel(i32 level) const;
  bool IsFeaturedStory() const;
  bool IsCommunityStory() const;
  // The playlist store of the game (null for a new editor level) and its loaded record.
  PlatformContent* GetPlaylist() const { return m_Playlist; }
  const PlaylistRecord* GetPlaylistRecord() const;
  u32 GetPlaylistLevelCount() const;
  // The name field of entry i (16 units, not always terminated), or null.
  const char16_t* GetPlaylistLevelName(i32 index) const;
  const PlaylistLevelRecord* GetPlaylistLevelEntry(i32 index) const;
  i32 GetPlaylistLevelGameMode(i32 index) const;
  PlatformContent* TakePlaylist();
  u16* GetTeamScores() { return m_TeamScores; }
  bool HasLevelIntro() const;
  bool IsInLobbyLevel() const;
  // The map's block at the cell written again, with all that writing it does.
  void ReapplyBlockAt(u32 x, u32 y);
  void SetTeamExtra(u32 value, u32 team);
  u32 GetTeamExtra(u32 team) const { return team < 2 ? m_TeamExtra[team] : 0; }
  void SetLevelFlag(u32 n);
  u32 GetLevelFlagMask() const { return m_LevelFlagMask; }
  void SetPlayerMenuAllowed() { m_PlayerMenuAllowed = 1; }
  void ClearPlayerMenuAllowed() { m_PlayerMenuAllowed = 0; }
  bool IsPlayerMenuAllowed() const { return m_PlayerMenuAllowed != 0; }
  // Set when a purchase made on another machine changed what the stores show.
  void MarkStoreChanged() { m_StoreChanged = 1; }
  bool IsStoreChanged() const { return m_StoreChanged != 0; }
  void RequestHudRefresh() { m_HudShowAll = 1; }
  bool IsStoryLevel9Or10() const;
  // Opens the gates of hub 0 that the players' inventory bits unlock; returns the gates opened
  // (bit n for gate n).
  u32 OpenHubGates();

  // ---- game state ----
  i8 GetLevelIndex() const { return m_LevelIndex; }
  void SetLevelIndex(i8 level) { m_LevelIndex = level; }
  u8 GetGameFlags() const { return m_GameFlags; }
  bool IsHubPlaylist() const { return (m_GameFlags & kGameFlagHub) != 0; }
  bool IsClockRunning() const { return (m_GameFlags & kGameFlagClockRunning) != 0; }
  void SetClockRunning(bool running);
  f32 GetLevelEndTime() const { return m_LevelEndTime; }
  void SetLevelEndTime(f32 seconds) { m_LevelEndTime = seconds; }
  u8 GetLevelState() const { return m_LevelState; }
  void SetLevelState(u8 state) { m_LevelState = state; }
  u8 GetPresentationFlags() const { return m_PresentationFlags; }
  void SetPresentationFlags(u8 flags) { m_PresentationFlags = flags; }
  u8 GetRulesKind() const { return m_RulesKind; }
  u8 GetMusicId() const { return m_MusicId; }
  u8 GetEntryStartIndex() const { return m_EntryStartIndex; }
  u32 GetEndReason() const { return m_EndReason; }
  i32 GetPreferredTeam() const { return m_PreferredTeam; }
  i32 GetPreviousLevelIndex() const { return m_PreviousLevelIndex; }
  u32 GetScorePanelTimer() const { return m_ScorePanelTimer; }
  void SetScorePanelTimer(u32 frames) { m_ScorePanelTimer = frames; }
  bool AreResultsApplied() const { return m_ResultsApplied != 0; }
  void SetResultsApplied(bool applied) { m_ResultsApplied = applied ? 1 : 0; }
  // The cinematic's subtitles node, owned and deleted once the level index moves on.
  void SetLevelOverlay(ObjectNode* node);
  ObjectNode* GetLevelOverlay() const { return m_LevelOverlay; }
  // Gameplay is paused (pause menu, score screens, a clock held by the host).
  // Paused, the input cooldown running, a level-flow state other than playing, or a menu open.
  bool IsGameplayBlocked() const;
  bool IsEditing() const { return m_Editing != 0; }
  // One bar of the boss bars this frame (at most 3); emptied at each update.
  void AddBossBar(u32 remaining, u32 total);
  u32 GetBossBarCount() const { return m_BossBarCount; }

  // ---- timed HUD and sounds ----
  // The volume the low-time tick played at this call, 0 when none played.
  f32 TickLowTimeSound(f32 dt);
  // Arms the 2-second first-play pause when a local player has not seen it yet.
  void CheckFirstPlayPause();
  f32 GetFirstPlayDelay() const { return m_FirstPlayDelay; }
  GameNodeHudRender* GetHudRender() const { return m_HudRender; }

  // ---- level clock and the level-flow operations the trigger scripts call ----
  // Seconds of the running level; negative before the level runs.
  f32 GetLevelClock() const { return m_LevelClock; }
  // Sets the clock. Negative: kept once as the saved clock (the count-in), clock stopped, paused. 0:
  // unpaused when a saved clock was kept, forgotten, clock stopped. Positive: saved clock forgotten,
  // clock running, unpaused. (Only the host marks the clock running or stopped.)
  void SetLevelClock(f32 seconds);
  // Plays the narrator line named by the text up to its first white space (at most 199 characters),
  // at least a second after the last line.
  virtual void QueueSoundMsg(const char* name);
  // Plays the named clip on the level's foreground pieces (layer 0) or its backdrop (layer 1).
  virtual void QueueGameSignal(u8 layer, const char* name);
  // Raises the level's game signal (1 to 4).
  virtual void PlayCinematic(i32 id);
  // Has the map empty the four-connected region of like blocks at the cell.
  virtual void FloodClearAt(u32 column, u32 row);

  // ---- round start and kind of game ----
  // 0 in the store level's player set-up (states 21 and 22), 1 while playing with a positive menu
  // countdown (*out is the countdown), else 2.
  u32 GetCountdown(f32* out) const;
  u32 GetCountdown() const { return GetCountdown(nullptr); }
  // True for a test game started from the level editor.
  virtual bool IsEditorTest() const { return false; }

  // ---- pausing ----
  // Stores the flag. With resetInput the input states are rolled, so nothing pressed before counts,
  // and unpausing starts a 10-frame wait before the game reads input again.
  void SetPaused(bool paused, bool resetInput);
  bool IsPaused() const { return m_Paused; }
  u32 GetInputCooldown() const { return m_InputCooldown; }

 private:
  struct RegistryPair {
    u32 id;
    GameObjNode* object;
  };

  // Position of the first pair with the id, or -1.
  i32 FindPairIndex(u32 id) const;
  i32 FindPairIndexOf(GameObjNode* object) const;
  void RemovePairAt(u32 index);
  bool GrowRegistry();
  void FreeRegistry();
  // Takes a registered object out of the registry and the lists, then deletes it: the next scan sees
  // the registry changed whatever its destructor does.
  void DeleteRegisteredAt(u32 index);
  void SendToUpdateList(int event);
  void DeleteListedNodes(NodeList& list);
  template <bool Vertical>
  GameObjNode* SweepObjects(f32 a0, f32 a1, f32 limit, f32* pos, bool positive, GameObjNode* self, u32 mask);
  // What the map tells of its level: its id (-1 without a map or before a level is built), whether
  // it has an intro and whether that intro has finished. No level shares progress between its
  // players.
  i32 MapLevelId() const;
  // The game mode of the map's level; -1 without a map.
  i32 MapGameMode() const;
  bool MapHasIntro() const;
  bool MapIntroFinished() const;
  bool MapSharesProgress() const { return false; }
  bool IsLocalPlayer(const LivePlayerNode* player) const;
  i32 TeamColourIndex(u32 team) const;
  // The players of the registry, in registry order (at most kPlayerSlots).
  u32 RegisteredPlayers(LivePlayerNode** out) const;

 protected:
  // Fields the derived nodes and the level flow run.
  u8 m_MenuOpen = 0;
  ObjectNode* m_LevelOverlay = nullptr;
  i32 m_OverlayLevel = -1;
  PlatformContent* m_Playlist = nullptr;
  u32 m_PlaylistLoadIndex = 0;
  u8 m_ChapterCardPending = 0;
  PlaylistLevelRecord m_EditorScratchLevel;
  u8 m_QuitRequested = 0;
  i32 m_PreviousLevelIndex = -1;
  u8 m_SecretExit = 0;
  u8 m_ClockFrozenByLevel = 0;
  u32 m_LevelFlagMask = 0;
  u32 m_ResultsStepCounter = 0;
  f32 m_MenuCountdown = 0;
  f32 m_FirstPlayDelay = 0;
  u32 m_EndReason = kEndReasonAtStart;
  u8 m_EndReasonLocked = 0;
  u8 m_PlayerMenuAllowed = 0;
  u8 m_StoreChanged = 0;
  u8 m_CampaignDeathHeld = 0;
  i32 m_PreferredTeam = -1;
  LevelPlayerRecord m_Records[kPlayerRecordCount];
  u8 m_ResultsApplied = 0;
  f32 m_SavedClock = 0;
  u8 m_ClockSaved = 0;
  u32 m_ScorePanelTimer = 0;
  u32 m_BossBarCount = 0;
  u32 m_BossBarRemaining[kBossBars] = {};
  u32 m_BossBarTotals[kBossBars] = {};
  u32 m_MatchLevelCounter = 0;
  u8 m_HudShowAll = 0;
  u8 m_Editing = 0;
  f32 m_LowTimeTickTimer = 0;
  u32 m_TeamExtra[2] = {};
  u8 m_ChallengeRoundRunning = 0;
  i32 m_RecentRulesCues[2] = {-1, -1};
  // The game state record's fields.
  f32 m_LevelEndTime = kLevelEndTimeAtStart;
  u8 m_LevelState = 0;
  u8 m_HubIndex = 0;
  i8 m_LevelIndex = kLobbyLevel;
  u8 m_StoryBonus = 0;
  u8 m_LevelPickupTakenBefore = 0;
  u8 m_GameFlags = 0;
  u16 m_TeamScores[2] = {};
  // The results record's fields kept here.
  u16 m_TeamWins[2] = {};
  // The level information record's fields.
  f32 m_FixedView[3] = {0, 0, 1.0f};
  f32 m_CameraLift = 0;
  u8 m_ActNumber = 0;
  u8 m_RulesKind = 4;
  u8 m_EntryStartIndex = 255;
  u8 m_RulesCue = 255;
  u8 m_MusicId = 0;
  u8 m_PresentationFlags = 0;
  GameNodeHudRender* m_HudRender = nullptr;

 private:

  PlatformRenderer* m_Renderer = nullptr;
  SessionNode* m_Session = nullptr;
  MapNode* m_Map = nullptr;
  GameCameraNode* m_CameraView = nullptr;
  GameSetup* m_Setup = nullptr;

  NodeList m_UpdateObjects;
  NodeList m_RenderObjects;
  u32 m_RegistryCount = 0;
  RegistryPair* m_Registry = nullptr;
  u32 m_RegistryCapacity = 0;
  u32 m_LocalPlayersCreated = 0;

  LivePlayerNode* m_Players[kPlayerSlots] = {};
  u32 m_SerialCursor = 0;
  u16 m_SerialInUse[kNetSerialCount] = {};
  MersenneTwister m_Random;
  f32 m_LevelClock = 0;
  bool m_Paused = false;
  u32 m_InputCooldown = 0;

 public:
  // ---- what the map's sweeps ask of the game ----
  // In story play with a full playlist (15 levels), marks that the level ends through its secret
  // exit.
  void TakeSecretExit();
  bool IsSecretExitTaken() const { return m_SecretExit != 0; }
  // A checkpoint reached in a challenge level: 10 more seconds while the clock runs (0 < clock < end
  // time), unless the level froze its clock.
  void ExtendEndTime();

  // ---- what the players ask of the game ----
  // Some registered player other than `except` wears that head (its own state record's head).
  bool HasPlayerWithHead(u32 family, i32 index, const GameObjNode* except = nullptr) const;
  // The player's record finishes (or leaves) the level with its vote; the team a player passes is
  // not kept by the records.
  void SetPlayerProgress(u32 id, i8 level, i8 mark, u8 finished, u32 team) { SetPlayerProgress(id, level, mark, finished); }
  // Team and player points. On the host an id with a record adds to that record (0); otherwise 1
  // and, for the team scores, the team of the registered object of that id takes the points.
  u32 AddToTeamScore(u32 team, u32 points);
  u32 AddPlayerTeamPoints(u32 id, u32 points, u8* team);
  u32 AddTeamScore(u32 id, u32 points);
  u32 AddTeamPoint(u32 id) { return AddTeamScore(id, 1); }
  u32 AddPlayerPoints(u32 id, u32 points);
  u32 AddPlayerPoints1(u32 id) { return AddPlayerPoints(id, 1); }
  u32 AddPlayerPoints3(u32 id) { return AddPlayerPoints(id, 3); }
  u32 AddPlayerPoints4(u32 id) { return AddPlayerPoints(id, 4); }
  u32 AddPlayerPoints8(u32 id) { return AddPlayerPoints(id, 8); }
  // Restarts the HUD's score panel: 0 -> 1; 1..59 stay; 60..239 -> 60; 240 and more -> 300 - timer
  // (1 when that is not positive).
  void ShowScorePanel();

  // ==== level flow (LevelFlow.cpp) ====

  // One step of the level flow, by LevelState; the derived node runs it after the base update.
  void LevelFlow(f32 dt);
  // The level clock's step, first in the base update.
  void TickLevelClock(f32 dt);
  f32 GetTimeRemaining() const { return m_LevelEndTime - m_LevelClock; }
  // Less than 2 s left of a positive end time (colour levels wait for their second round, challenge
  // levels end their rounds themselves).
  bool IsTimeUp() const;
  // The host brings the level's end close: 0.5 s before the end time, or a clock of 0.001 with an
  // end time of 0.2.
  void EndLevelSoon();
  // Every present player has finished (the lobby: left through a door or voted; the store: left).
  bool IsLevelComplete() const;
  void SetMenuOpen(bool open, bool resetInput);
  bool IsMenuOpen() const { return m_MenuOpen != 0; }
  // The pause menu's requests.
  void RequestLevelRestart();
  void RequestLevelQuit();
  void RequestPlaylistQuit();
  // The level score screen's replay answer: the same level again (once per level).
  void RequestReplayLevel();
  // The host ends the session: state 24 behind a black fade.
  void EndSession();
  bool IsSessionOverState() const { return m_LevelState == kLevelSessionEnding; }
  bool IsLevelAbandoned() const { return (m_GameFlags & kGameFlagAbandoned) != 0; }
  bool IsQuitRequested() const { return m_QuitRequested != 0; }
  // The level and chapter score screens.
  void OpenLevelScore();
  void OpenSequenceScore();
  ObjectNode* GetLevelScoreMenu() const { return m_LevelScoreMenu; }
  ObjectNode* GetSequenceScoreMenu() const { return m_SequenceScoreMenu; }
  ObjectNode* GetTitleCard() const { return m_TitleCard; }
  ObjectNode* GetPlayerMenu() const { return m_PlayerMenu; }
  u32 GetResultsStepCounter() const { return m_ResultsStepCounter; }
  u32 GetSessionEndFrames() const { return m_SessionEndFrames; }
  bool IsChapterCardPending() const { return m_ChapterCardPending != 0; }
  // The playlist of a chapter (solo or co-op names by the solo-campaign flag), 0..7; null outside.
  const char* ChapterPlaylistName(u32 chapter) const;
  // A level was started, the curtains moved or a level ended: the game state goes out again at once.
  void MarkStateChanged() { m_StateResendCountdown = 0; }
  u32 GetStateResendCountdown() const { return m_StateResendCountdown; }
  void SetStateResendCountdown(u32 frames) { m_StateResendCountdown = frames; }

  // ==== scoring, results and level end (LevelScoring.cpp) ====

  u32 AddTeamScore25(u32 id) { return AddTeamScore(id, 25); }
  u32 ScoreGoal(u32 team, bool passed);
  u32 AddPlayerPoints2(u32 id) { return AddPlayerPoints(id, 2); }
  u32 AddPlayerPoints5(u32 id) { return AddPlayerPoints(id, 5); }
  void RecordFinishTime(u32 team);
  void TallyCapturedSpikes();
  // A story collectible of a player: kinds 0 and 2 a gem, 1 and 4 the yarn, 3 a quip only.
  u32 CollectGem(u32 id, u32 kind, bool flag);
  // The level's one-time pick-up (the yarn of a main or featured story level), kept in the save data
  // of the primary player: whether an earlier play took it, and taking it for a local slot (1 when
  // it was not yet taken; 0 for other slots, other games and levels outside the playlist).
  bool WasLevelPickupTaken(i32 level) const;
  u32 TakeLevelPickup(u32 slot, u32 chapter, u32 level);
  // Set by the map when it built the level without the pick-up taken before: the level's grade then
  // counts it as found.
  void SetLevelPickupTakenBefore(bool taken) { m_LevelPickupTakenBefore = taken ? 1 : 0; }
  void SpawnSparklesAtPlayers(u32 team, bool allCollected);
  void ComputeLevelResults();
  void ComputeChallengeResults();
  void ApplyLevelResults();
  i32 GetWinningTeam() const { return i32(i8(m_ResultByte)) >> 6; }
  u8 GetTeamWins(u32 team) const;
  u8 GetYarnBit(u32 team) const { return team == 0 ? u8((m_StoryBonus >> 6) & 1) : u8(0); }
  u8 GetParBit(u32 team) const { return team == 0 ? u8((m_StoryBonus >> 7) & 1) : u8(0); }
  bool HasLevelBonusItem(u32 team) const { return GetYarnBit(team) != 0; }
  bool IsUnderParTime(u32 team) const { return GetParBit(team) != 0; }
  void GetBestPlayerId(u32* out) const {
    if (out) *out = m_BestPlayerId;
  }
  u8 GetResultByte() const { return m_ResultByte; }
  u8 GetStoryResultByte() const { return m_StoryResultByte; }
  // Grade of the story level just ended: 4 A+, 3 A, 2 B, 1 C (0 outside story).
  u32 GetLevelGrade() const { return (m_StoryResultByte >> 1) & 7u; }
  u32 GetLevelGemCount() const { return m_PresentationFlags & kPresentGemCountMask; }
  u16 GetMatchWins(u32 team) const { return team < 2 ? m_TeamWins[team] : u16(0); }
  i8 GetResultsChapter() const { return m_ResultsChapter; }
  i8 GetResultsLevel() const { return m_ResultsLevel; }
  // The record's challenge time (its team points), the gems it held before the level and those it
  // won (level award and extra award); zeros without a record.
  void GetPlayerResult(u32 id, u32* time, u32* gemsBefore, u32* gemsWon) const;
  void ResetLevelScores();
  void ResetLevelScoresAndMarks();
  void ResetTeamScores(i32 team);
  // Null unless the results are applied and the record is local; *count upload records otherwise
  // (owned by the caller, freed with delete[]).
  LeaderboardUpload* BuildLeaderboardEntry(u32 recordIndex, u32 gameType, u32 flag, u32* count);
  void UploadLevelScores(u32 flag);
  void SetEndReason(u32 reason);
  void ChooseEndReasonByTeam();
  void PlayYarnQuip();
  void PlayAnyQuip();
  void PlayArenaScoreQuip();
  void PlayGemQuip(u32 count, bool flag);
  // The name of the gem quip of an index 0..91 ("quipGEM_01" ...), empty outside.
  static void GemQuipName(u32 index, char* out, u32 size);

  // ==== hub doors, voting, challenge rounds and level presentation (HubVoting.cpp) ====

  void StartLevelPresentation(u8 act, const char16_t* name);
  void StartLevelMusic();
  void SetupLevelView();
  // The level's name cut at its first '.', or null (negative level, a story hub).
  const char16_t* GetLevelDisplayName() const;
  // The door of the hub-door row for the set-up's hub and the current level that holds the point.
  bool HubTriggerLocation(f32 x, f32 y, i32* door) const;
  // The destination of a door (kind 0 a level of the hub, 1 a chapter, 2 the end of the game); also
  // sets the entry start index.
  bool CalcCampaignPlaylist(i32* kind, i32* index, i32 door);
  void ChooseHubReturn();
  i32 ChooseVotedLevel();
  bool ChooseChallengeTeam();
  bool IsChallengeRoundReady();
  void StartChallengeRound();
  void EndChallengeRoundForTeam();
  u32 GetChallengeTeam() const { return u32(m_GameFlags) >> kGameFlagChallengeTeamShift; }
  f32 GetStartClock() const { return m_StartClock; }
  f32 GetCameraLift() const { return m_CameraLift; }
  u8 GetActNumber() const { return m_ActNumber; }
  u8 GetRulesCue() const { return m_RulesCue; }
  const f32* GetFixedView() const { return m_FixedView; }
  bool IsCinematicLevel() const;

  // ==== HUD (GameHud.cpp) ====

  // Draws the score panel and the money counters; called by the HUD render node.
  void DrawHud();
  GameHud* GetHud() const { return m_Hud; }
  GemCounterPiece* GetGemCounter() const { return m_GemCounter; }

  // ---- thrown weapons and the copies of other machines' objects (GameNodeFactory.cpp) ----
  // What a thrower hands its weapon: its team bit (-1 when it is no player), its id, the throw point
  // and its facing. dropped: a grenade falls from a bomber instead of being lobbed, a force ball is
  // not thrown by hand. autoArm: a paper airplane arms itself after 4 s.
  struct ThrowArgs {
    i32 team = -1;
    u32 throwerId = 0xFFFFFFFFu;
    f32 x = 0, y = 0;
    bool facingRight = true;
    bool dropped = false;
    bool autoArm = false;
  };
  // The projectile of a type 14 to 23, made with the game's context under its memory tag; null for
  // any other type, when memory is short, or when it could not register (no serial left).
  GameObjNode* SpawnThrownObject(u32 type, const ThrowArgs& args);
  // The network factory: the copy of another machine's object from the first record of an id that
  // is not registered, made by the record's type byte under its memory tag. Null for a registered
  // id, a type it does not make, a record too short for its class or of the wrong kind, or a copy
  // that could not register.
  GameObjNode* CreateNetObject(const u8* record, u32 size);

  // ---- who sent the record being handed to an object ----
  // The receive loop names the peer a record came from, and whether that peer is the host, before it
  // hands the record over, and clears it (-1) afterwards; objects check their senders with it.
  void SetRecordSender(i32 peer, bool fromHost) {
    m_RecordSender = peer;
    m_RecordFromHost = fromHost;
  }
  i32 GetRecordSender() const { return m_RecordSender; }
  bool IsRecordFromHost() const { return m_RecordFromHost; }
  // The log of what other machines' records make this game write: each kind of line once, then
  // counted (a member sending bad records every frame must not fill the log). Flushed every frame.
  NetLogLimiter& NetLog() { return m_NetLog; }

  // ---- the level editor's game (a local game of game type 12) ----
  // In edit mode: a new empty map of the record's editor size, the editor's cursors reset.
  virtual void ResetEditorMap(const GameSetup* setup) {}
  // In edit mode: a playlist level (size bytes of data) into the map for editing, the cursors reset;
  // false, with the map unchanged, when the data is no level.
  virtual bool LoadEditorLevel(u32 levelIndex, const u8* data, u32 size, const char16_t* name) { return false; }
  // 0 with the edited map's data (header and grid), 1 without a map.
  virtual u32 GetEditorMapData(const u8** data, u32* size) { return 1; }

 protected:
  // The base part of the frame without the object walk; the derived nodes then run the level flow
  // and step the objects.
  void UpdateBase(f32 dt);
  void UpdateObjects(f32 dt);
  // Deletes the owned menus (title card, score screens, player menu).
  void DeleteGameMenus();
  // The playlist load of a chapter or the hub: the store selects it and starts reading it; false
  // when the store has no such playlist.
  bool SelectPlaylist(const char* name);
  // The hub playlist of the set-up's hub selected again: state 1, or the load error (state 25)
  // when the hub has none.
  u8 ReloadHubPlaylist();
  // The curtains and levels of one state; each a case of LevelFlow.
  void FlowPlaying(f32 dt);
  void FlowLevelComplete();
  void FlowStoryLevelEnd(i32 vote);
  void FlowPlaylistEnd();
  void FlowStay();
  void FlowStartLevel(bool clearMarks);
  void FlowAfterPlayerMenu();
  // The rules popup of a level that opens with one.
  void ShowRulesPopup();

  ObjectNode* m_TitleCard = nullptr;
  ObjectNode* m_SequenceScoreMenu = nullptr;
  ObjectNode* m_LevelScoreMenu = nullptr;
  ObjectNode* m_PlayerMenu = nullptr;
  GameHud* m_Hud = nullptr;
  GemCounterPiece* m_GemCounter = nullptr;
  u32 m_SessionEndFrames = 0;
  u32 m_StateResendCountdown = 0;
  f32 m_StartClock = -0.5f;
  char16_t m_LevelName[16] = {};
  i32 m_ArenaModeSeen = -1;
  // Results record fields.
  u32 m_BestPlayerId = 0xFFFFFFFFu;
  i8 m_ResultsChapter = 0;
  i8 m_ResultsLevel = 0;
  u8 m_ResultByte = 0xC0;
  u8 m_StoryResultByte = 0;
 private:
  i32 m_RecordSender = -1;
  bool m_RecordFromHost = false;
  mutable NetLogLimiter m_NetLog;  // mutable: const queries log what a record made them find
};

// The record log of an object's game (NetLog above); an object without a game logs through one the
// program keeps for them.
NetLogLimiter& RecordLog(GameNode* game);

// One row of the story hub's doors: where a door of a hub area stands and where it leads.
struct HubDoor {
  u32 hub;
  i32 level;
  f32 x0, x1, y0, y1;
  i32 door;
  i32 kind;   // 0 a level of the same hub, 1 a chapter, 2 the end of the game
  i32 index;  // the level or chapter
  i8 entry;   // the entry start index there
};
inline constexpr u32 kHubDoorCount = 27;
extern const HubDoor kHubDoors[kHubDoorCount];
// The hub areas of hub 0 by level index (null where none).
const char* HubLevelName(u32 hub, u32 level);
// The hub playlist of a set-up hub index ("CampaignHub1" for hub 0; null for the others).
const char* HubPlaylistName(u32 hub);
