// The game of a couch session: one to four players on one machine, computer players in arena
// modes, and the host of the level editor. It builds its own cameras and map, loads levels straight
// from the playlist store, creates the players of the joined controller slots, keeps the number of
// computer players in step with the humans, binds the local pause menu, switches between editing a
// level and test-playing it, and keeps the four trading-post slots itself.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/Game/GameNode.h"

class EditorCameraNode;
class LocalSessionNode;
class ObjectNode;
class PlatformContent;

// The level editor and its pause menu as the local game sees them. The editor lives above the game
// world, so the game reaches it through this table, which the editor fills when it starts its first
// game (InstallGameEditor). Without a table the game edits the map with no editor on it.
class GameEditorHooks {
 public:
  virtual ~GameEditorHooks() = default;
  // The editor (it joins the game's object lists itself); null when it could not be made.
  virtual ObjectNode* NewEditor(PlatformRenderer* renderer, SessionNode* session, GameNode* game,
                                EditorCameraNode* camera, MapNode* map, i32 owner) = 0;
  virtual void ResetCursors(ObjectNode* editor) = 0;
  virtual void ResumeEditing(ObjectNode* editor) = 0;
  virtual bool IsEditorPlayerSlot(ObjectNode* editor, u32 slot) = 0;
  virtual ObjectNode* NewEditorPauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game,
                                         MapNode* map, PlatformContent* content, i32 selection, i32 owner) = 0;
  virtual void ResetEditorPauseMenu(ObjectNode* menu) = 0;
  virtual i32 GetEditorPauseMenuSelection(ObjectNode* menu) = 0;
};
extern GameEditorHooks* g_GameEditor;

class LocalGameNode : public GameNode {
 public:
  static constexpr u32 kTradeSlots = 4;

  // With playlist content and a game type other than the editor, the level flow starts at state 4
  // (the first level loads there); otherwise the editor starts at once.
  LocalGameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup, PlatformContent* content);
  ~LocalGameNode() override;

  // Base update, level flow, then every level object once a level is loaded.
  int Update(f32 dt) override;

  void OpenPauseMenu(u32 controllerSlot) override;
  void ClosePauseMenu() override;
  void ShowPrisonerNotice() override;
  void AskExitDoor(i32 controllerSlot) override;
  bool IsEditorTest() const override { return m_Editing != 0; }
  bool IsEditorPlayerSlot(u32 controllerSlot) const override;
  // Refused while 0 < time left < 6.0 s, for a slot of 4 or more and for a taken slot.
  bool ClaimTradeSlot(u32 tradeSlot, u32 playerId) override;
  // 1 when the id owns the slot, else 2.
  u32 GetTradeSlotState(u32 tradeSlot, u32 playerId) override;
  void ReleaseTradeSlot(u32 tradeSlot, u32 playerId) override;
  u32* GetTradeSlotOwner(u32* out, u32 tradeSlot) override;
  i32 ResetTradeSlots() override;
  // Into the level editor: with loadFromPlaylist the level to edit is the test-played copy when
  // there is one, else the playlist's level of the current index; without it a new map. Asked for
  // while the level's objects are stepping (a player reached the exit in test play), the switch
  // waits until they have stepped.
  void EnterEditMode(bool loadFromPlaylist) override;
  // In edit mode: test play of the edited map, which is copied into the game's own scratch level
  // (never into a playlist's level, so test play changes no playlist). Otherwise the level of the
  // current index.
  void LoadCurrentLevel() override;
  void RestartLevel() override;
  // The level editor's map operations (edit mode only).
  void ResetEditorMap(const GameSetup* setup) override;
  bool LoadEditorLevel(u32 levelIndex, const u8* data, u32 size, const char16_t* name) override;
  u32 GetEditorMapData(const u8** data, u32* size) override;

  // A slot that joined during the game gets its player (not while editing).
  void AddPlayer(u32 controllerSlot);
  // Computer players an arena level of this set-up gets.
  u32 CountComputerPlayers() const;
  // After players changed teams or joined: teams from the set-up, computer players brought to the
  // wanted number, the map's team colours again.
  void RebalanceBots();
  // What the player set-up menu changed, applied when the pause menu resumes the game.
  void ApplyPlayerSetup();
  // Copies the edited map into the destination (size in: its room and stored size; out: the map's
  // size) and ends the editor and its camera.
  void ExportEditorMap(u8* destination, u32* size);

  ObjectNode* GetPauseMenu() const { return m_PauseMenu; }
  ObjectNode* GetEditorPauseMenu() const { return m_EditorPauseMenu; }
  ObjectNode* GetEditor() const { return m_Editor; }
  EditorCameraNode* GetEditorCamera() const { return m_EditorCamera; }
  // The copy of the edited map that test play runs on.
  const PlaylistLevelRecord& GetTestLevel() const { return m_EditorScratchLevel; }

 private:
  // Loads map data (null: the special level of the current index) and builds the level around it.
  void LoadLevel(const u8* data, u32 size, const char16_t* name);
  void SetupEditMode(const u8* data, u32 size, i32 levelIndex, const char16_t* name);
  // Brings the computer players to CountComputerPlayers: parked ones brought back first, then new
  // ones made; those beyond the count are taken out of the level.
  void MatchBotCount();

  ObjectNode* m_PauseMenu = nullptr;
  ObjectNode* m_EditorPauseMenu = nullptr;
  EditorCameraNode* m_EditorCamera = nullptr;
  ObjectNode* m_Editor = nullptr;
  u8 m_EditorFirstEntry = 1;
  u8 m_UpdatingObjects = 0;
  u8 m_EditModePending = 0;
  char16_t m_EditorLevelName[16] = {};
  i32 m_SavedPlaylistSelection = -1;
  u32 m_TradeOwners[kTradeSlots] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};
