// The game of the level editor: a local game (game type 12) that switches between editing its map
// and test-playing it. Editing, it owns the editor node and the editor camera in its own lists and
// the editor's pause menu; test play builds the edited map for play with its objects and the joined
// players at their starts, and a start press of the set-up's owner comes back to editing. The map
// is exported into the game's own scratch level for test play, never into a playlist entry, so a
// test play cannot overwrite a level of any playlist; coming back reloads that copy, so the edit is
// exactly as it was.
//
// This is the editor's least form of the local game: the local game node with its level flow (the
// local pause menu, scores, the set-up's bots) is not part of the game yet. The session makes it
// through StartEditorSession.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/Game/GameNode.h"

class EditorCameraNode;
class EditorNode;
class EditorPauseMenuNode;
class GameCameraNode;
class LocalSessionNode;
class PlatformContent;

class EditorGameNode : public GameNode {
 public:
  // Takes the store (the playlist the editor game was started on, or null for a new level) and
  // opens the editor on its level m_EditorLevel, else on a new empty map of the record's size.
  EditorGameNode(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup, PlatformContent* store);
  ~EditorGameNode() override;
  EditorGameNode(const EditorGameNode&) = delete;
  EditorGameNode& operator=(const EditorGameNode&) = delete;

  // The local session's game factory for editor games.
  static GameNode* Create(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup,
                          PlatformContent* store);

  // In test play, the owner's start comes back to editing before the objects step.
  int Update(f32 dt) override;
  // Into edit mode (from test play, or at the start): the editor node, its camera and the pause menu
  // are made (or reset); the game is left unpaused. Leaving edit mode is LoadCurrentLevel.
  void EnterEditMode(bool on) override;
  // In edit mode: test play of the edited map. The editor node, its camera and the pause menu (the
  // caller) are deleted; the pause menu's remembered playlist goes to the next one.
  void LoadCurrentLevel() override;
  void ResetEditorMap(const GameSetup* setup) override;
  bool LoadEditorLevel(u32 levelIndex, const u8* data, u32 size, const char16_t* name) override;
  u32 GetEditorMapData(const u8** data, u32* size) override;
  bool IsEditorTest() const override { return m_Editing != 0; }

  EditorNode* GetEditor() const { return m_Editor; }
  EditorPauseMenuNode* GetPauseMenu() const { return m_PauseMenu; }
  EditorCameraNode* GetEditorCamera() const { return m_EditorCamera; }
  PlatformContent* GetStore() const { return m_Store; }
  bool IsTestPlaying() const { return m_TestPlaying != 0; }
  // The exported copy test play runs on.
  const PlaylistLevelRecord& GetTestLevel() const { return m_EditorScratchLevel; }

 private:
  void StartTestPlay();
  void EndTestPlay();
  void BindReturnKey(bool bind);

  LocalSessionNode* m_LocalSession;
  PlatformContent* m_Store = nullptr;
  EditorNode* m_Editor = nullptr;
  EditorCameraNode* m_EditorCamera = nullptr;
  EditorPauseMenuNode* m_PauseMenu = nullptr;
  GameCameraNode* m_TestCamera = nullptr;
  i32 m_KeptPlaylistIndex = -1;
  char16_t m_LevelName[16] = {};
  u8 m_EditorMade = 0;
  u8 m_TestPlaying = 0;
  u8 m_ReturnKeyBound = 0;
};
