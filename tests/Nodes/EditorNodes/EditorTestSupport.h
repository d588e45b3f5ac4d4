// Shared by the editor's tests: the front-end fixture with the platform services over the test's
// player's folder, an editor game started as the entry menus start it (a new level, or a level of a
// stored playlist), pads held and pressed through their raw inputs, levels written in the readable
// level text, and the player's playlists written and read back as files.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/InputMgr.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Platform/VirtualKeys.h"
#include "FrontEndTestSupport.h"
#include "LoaderTestSupport.h"
#include "Nodes/EditorNodes/EditorEntryMenus.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/MenuNodes/GameMenusTable.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"

namespace editortest {

// A level written in the readable level text: header lines, then the grid's rows.
inline std::vector<u8> Level(const std::string& header, const std::vector<std::string>& rows) {
  std::string text = header;
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "grid\n";
  for (const std::string& row : rows) text += row + "\n";
  MapTextLevel level;
  std::string error;
  EXPECT_TRUE(CompileMapText(text, &level, &error)) << error;
  return level.m_MapData;
}

// An adventure level the level check passes: a start, three strawberries and an exit on a floor.
inline std::vector<u8> GoodLevel(char mark = '.') {
  std::string middle = "#.S....*.*.*....E.#";
  middle[13] = mark;
  return Level("mode story", {"###################", "#.................#", "#.................#", middle,
                              "###################"});
}

// Writes a playlist file of the player's own with the levels given (name, data).
inline void StorePlaylist(const char* name, const std::vector<std::pair<const char*, std::vector<u8>>>& levels) {
  auto record = loadertest::MakeRecord(name, 0);
  record->m_LevelCount = u8(levels.size());
  for (u32 i = 0; i < levels.size(); ++i) {
    loadertest::SetName(record->m_LevelNames[i], levels[i].first);
    record->m_Levels[i].m_Size = u32(levels[i].second.size());
    std::memcpy(record->m_Levels[i].m_Data, levels[i].second.data(), levels[i].second.size());
  }
  char file[kPlaylistNameLength];
  SanitizeFileName(file, kPlaylistNameLength, loadertest::Wide(name).c_str());
  loadertest::WriteCloudFile(file, loadertest::Bytes(*record));
}

// The stored record of a playlist file; null when the file is not there.
inline std::unique_ptr<PlaylistRecord> ReadStored(const char* file) {
  std::ifstream in(CloudFolder() / file, std::ios::binary);
  if (!in) return nullptr;
  auto record = std::make_unique<PlaylistRecord>();
  in.read(reinterpret_cast<char*>(record.get()), sizeof(PlaylistRecord));
  return record;
}

inline std::vector<u8> StoredLevel(const PlaylistRecord& record, u32 level) {
  const PlaylistLevelRecord& r = record.m_Levels[level];
  return std::vector<u8>(r.m_Data, r.m_Data + (r.m_Size < kPlaylistLevelDataSize ? r.m_Size : 0));
}

inline std::u16string Name16(const char16_t* text, u32 room = 16) {
  std::u16string out;
  for (u32 i = 0; text && i < room && text[i]; ++i) out.push_back(text[i]);
  return out;
}

class EditorTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    // The menus the local game makes (the pause menu of test play) as the program has them.
    m_Services.Set(g_GameMenus, g_GameMenus);
    m_Services.Set(g_GameEditor, g_GameEditor);
    InstallGameMenus();
    g_EditorLevelDirty = 0;
    for (u32 i = 0; i < kEditorPlayers; ++i) {
      g_EditorMirrorH[i] = g_EditorMirrorV[i] = 0;
      g_EditorPrevMirrorH[i] = g_EditorPrevMirrorV[i] = 0;
    }
  }
  void TearDown() override {
    EndSession();
    FrontEndTest::TearDown();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // The session, and with it the game and the editor's menus.
  void EndSession() {
    if (LocalSessionNode* session = Session()) delete session;
  }
  LocalSessionNode* Session() const {
    for (ObjectNode* node : *UpdateList)
      if (auto* session = dynamic_cast<LocalSessionNode*>(node)) return session;
    return nullptr;
  }
  LocalGameNode* Game() const {
    LocalSessionNode* session = Session();
    return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
  }
  EditorNode* Editor() const { return Game() ? dynamic_cast<EditorNode*>(Game()->GetEditor()) : nullptr; }
  EditorPauseMenuNode* Pause() const {
    return Game() ? dynamic_cast<EditorPauseMenuNode*>(Game()->GetEditorPauseMenu()) : nullptr;
  }
  // The local pause menu of test play.
  LocalPauseMenuNode* PlayPause() const {
    return Game() ? dynamic_cast<LocalPauseMenuNode*>(Game()->GetPauseMenu()) : nullptr;
  }
  bool IsTestPlaying() const { return Game() && !Game()->IsEditorTest(); }
  MapNode* Map() const { return Game() ? Game()->GetMap() : nullptr; }
  template <class T>
  T* Find() const {
    for (ObjectNode* node : *UpdateList)
      if (auto* found = dynamic_cast<T*>(node)) return found;
    return nullptr;
  }

  // A set-up record for an editor game with the pads of `players` joined.
  static GameSetup* Setup(u32 players = 1, u32 width = 30, u32 height = 20) {
    GameSetup* setup = NewGameSetup(0);
    for (u32 i = 0; i < players && i < 4; ++i) setup->m_Players[i].m_Present = 1;
    setup->m_EditorWidth = width;
    setup->m_EditorHeight = height;
    return setup;
  }
  // Starts an editor game on a new map, or on level `level` of the playlist the store has loaded.
  void StartEditor(GameSetup* setup, PlatformContent* store = nullptr, i32 level = 0) {
    setup->m_EditorLevel = level;
    ASSERT_TRUE(StartEditorSession(nullptr, setup, store));
    ASSERT_NE(Game(), nullptr);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_NE(Pause(), nullptr);
  }
  // A new editor game with the level loaded into its map for editing (and the cursors reset).
  void StartOnLevel(const std::vector<u8>& level, u32 players = 1) {
    StartEditor(Setup(players));
    ASSERT_TRUE(Game()->LoadEditorLevel(0, level.data(), u32(level.size()), u"Test"));
    g_EditorLevelDirty = 0;
  }
  // Frames until every joined player's input is read.
  void Settle() {
    for (int i = 0; i < 60 && Editor(); ++i) {
      bool waiting = false;
      for (u32 p = 0; p < kEditorPlayers; ++p) waiting |= Editor()->IsActive(p) && Editor()->GetInputDelay(p) > 0;
      if (!waiting) return;
      Step();
    }
  }

  // Frames with raw inputs held: each pair is (pad, raw input).
  void Hold(std::initializer_list<std::pair<u32, u32>> inputs, u32 frames = 1) {
    const std::vector<std::pair<u32, u32>> held(inputs);
    Step(frames, [&](u32) {
      for (const auto& [pad, raw] : held) m_Input->FeedRawInput(pad, raw, 1.0f);
    });
  }
  // A press of one frame with a frame without it before, so it is an edge.
  void Tap(u32 pad, u32 raw) {
    Step();
    Hold({{pad, raw}});
  }
  // Frames of the d-pad that bring a player's cursor from where it is to the middle of a cell
  // (0.1 cell a frame).
  static u32 FramesTo(f32 from, i32 cell) {
    const f32 d = f32(cell) + 0.5f - from;
    return u32((d < 0 ? -d : d) / 0.1f + 0.5f);
  }
  void MoveTo(u32 pad, i32 x, i32 y) {
    Hold({{pad, f32(x) + 0.5f < g_EditorCursorX[pad] ? kRawDpadLeft : kRawDpadRight}},
         FramesTo(g_EditorCursorX[pad], x));
    Hold({{pad, f32(y) + 0.5f < g_EditorCursorY[pad] ? kRawDpadUp : kRawDpadDown}}, FramesTo(g_EditorCursorY[pad], y));
  }
  i32 CellX(u32 pad) const { return g_EditorCursorCellX[pad]; }
  i32 CellY(u32 pad) const { return g_EditorCursorCellY[pad]; }

  // Steps until the pause menu is in the state (false when the frames run out).
  bool PauseUntil(u32 state, u32 frames = 300) {
    for (u32 i = 0; i < frames; ++i) {
      if (Pause() && Pause()->GetState() == state) return true;
      Step();
    }
    if (Pause() && Pause()->GetState() != state) ADD_FAILURE() << "the pause menu is in state " << Pause()->GetState();
    return Pause() && Pause()->GetState() == state;
  }
  // Frames until the pause menu reads input.
  void PauseReady() {
    for (int i = 0; i < 60 && Pause() && Pause()->GetInputDelay() > 0; ++i) Step();
  }
  // A press on pad 0 once the pause menu reads input.
  void PauseTap(u32 raw) {
    PauseReady();
    Tap(0, raw);
  }
  // The pause menu opened for pad 0 from editing.
  void OpenPause() {
    Settle();
    Tap(0, kRawStart);
    ASSERT_EQ(Pause()->GetState(), EditorPauseMenuNode::kMain);
  }
  // Moves the main menu's selection to the entry with the d-pad.
  void SelectEntry(i32 entry) {
    // The entries by row: the top row 0 1, the middle row 2 3 4 5, the bottom row 6 9.
    for (int guard = 0; guard < 20 && Pause()->GetSelection() != entry; ++guard) {
      const i32 at = Pause()->GetSelection();
      const auto rowOf = [](i32 e) { return e <= 1 ? 0 : e <= 5 ? 1 : 2; };
      u32 raw = kRawDpadRight;
      if (rowOf(entry) > rowOf(at)) raw = kRawDpadDown;
      else if (rowOf(entry) < rowOf(at)) raw = kRawDpadUp;
      else if (entry < at) raw = kRawDpadLeft;
      PauseTap(raw);
    }
    ASSERT_EQ(Pause()->GetSelection(), entry);
  }
};

// Types text into the active text entry (as the window's character messages) and accepts it with
// Enter.
inline void TypeAndEnter(const std::u16string& text) {
  ASSERT_NE(g_KeyboardHelper, nullptr);
  for (char16_t c : text) g_KeyboardHelper->OnChar(c);
  g_KeyboardHelper->OnKeyDown(kVkReturn);
}

}  // namespace editortest
