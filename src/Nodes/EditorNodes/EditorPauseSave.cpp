// Saving from the editor's pause menu: the level is checked, named through the text entry (a new
// playlist is named and written first when the player asks for one), and written into a slot of
// the chosen playlist; a used slot, or a name that a level of the playlist already has, asks before
// it is overwritten.
#include <cstring>

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/StringTable.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Online/PlatformContent.h"
#include "Pieces/Menus/MenuDialogPieces.h"

namespace {
constexpr u32 kTextPlaylistTitle = 233;
constexpr u32 kTextPlaylistPrompt = 234;
constexpr u32 kTextLevelTitle = 235;
constexpr u32 kTextLevelPrompt = 236;

const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }

// True when the name holds nothing but blanks (up to its terminator or its 16th unit).
bool IsBlank(const char16_t* name, u32 length) {
  for (u32 i = 0; i < length && name[i]; ++i)
    if (name[i] != u' ') return false;
  return true;
}
}  // namespace

void EditorPauseMenuNode::BeginSave() {
  // A level that lacks what its game mode needs is never written.
  m_ProblemCode = m_Map ? m_Map->ValidateLevel() : 0;
  if (m_ProblemCode != 0) {
    PlayUiSound(kUiSoundCannot);
    m_State = kRefused;
    m_InputDelay = kMenuInputDelay;
    return;
  }
  StartListing(kPurposeSave);
}

void EditorPauseMenuNode::BeginNameEntry(u32 state) {
  std::memset(m_Name, 0, sizeof m_Name);
  m_State = state;
  const bool playlist = state == kPlaylistNameEntry;
  if (!m_TextEntry) {
    m_State = playlist ? kEmptyPlaylistName : kEmptyLevelName;
    return;
  }
  m_TextEntry->Begin(m_Controller, 0, m_Name, kNameLength, TextA(playlist ? kTextPlaylistTitle : kTextLevelTitle),
                     TextA(playlist ? kTextPlaylistPrompt : kTextLevelPrompt));
}

void EditorPauseMenuNode::UpdateNameEntry(f32 dt) {
  const i32 result = m_TextEntry ? m_TextEntry->Update(dt) : KeyboardHelper::kCancelled;
  if (result == KeyboardHelper::kCancelled) {
    m_InputDelay = kMenuInputDelay;
    ReturnToMenu();
    return;
  }
  if (result != KeyboardHelper::kAccepted) return;
  if (m_State == kPlaylistNameEntry) JudgePlaylistName();
  else JudgeLevelName();
}

void EditorPauseMenuNode::JudgePlaylistName() {
  m_Selection = 0;
  if (m_Name[0] == 0) {
    m_State = kEmptyPlaylistName;
  } else if (IsBlank(m_Name, kNameLength)) {
    m_State = kBlankPlaylistName;
  } else if (m_Store && m_Store->UserFileExists(m_Name)) {
    // Names that differ only in letter case or in characters a file name cannot hold are the same.
    m_State = kPlaylistExists;
  } else {
    m_State = kCreate;
    UpdateCreate();
  }
}

void EditorPauseMenuNode::JudgeLevelName() {
  m_Selection = 0;
  if (m_Name[0] == 0) {
    m_State = kEmptyLevelName;
    return;
  }
  if (IsBlank(m_Name, kNameLength)) {
    m_State = kBlankLevelName;
    return;
  }
  if (m_Store) m_RememberedIndex = u32(m_Store->GetSelection());
  const i32 found = m_Store ? m_Store->FindLevel(m_Name) : -1;
  if (found >= 0) {
    m_SlotIndex = u32(found);
    m_State = kAskOverwriteName;
    m_Selection = 1;
    if (m_ConfirmPiece) {
      m_ConfirmPiece->SetMainFrame(4);
      m_ConfirmPiece->ShowOverwrite(1);
    }
    return;
  }
  m_State = kStoreLevel;
  UpdateStoreLevel();
}

void EditorPauseMenuNode::UpdateCreate() {
  if (!m_Store) {
    m_State = kNewPlaylistFailed;
    return;
  }
  if (m_State == kCreate) m_State = kCreateRecord;
  if (m_State == kCreateRecord) {
    const u64 user = g_PlatformDashboard ? g_PlatformDashboard->GetUserId() : 0;
    m_Store->CreatePlaylist(m_Controller, m_Name, user);
    m_LevelCount = 0;
    m_State = kWriteNewPlaylist;
    return;
  }
  // The new, empty playlist is written before its first level is named.
  if (m_Store->SaveUnchanged() == 1) {
    m_SlotIndex = 0;
    BeginNameEntry(kLevelNameEntry);
  } else {
    m_State = kNewPlaylistFailed;
  }
}

void EditorPauseMenuNode::UpdateStoreLevel() {
  if (!m_Store) {
    m_State = kLevelWriteFailed;
    return;
  }
  if (m_State == kStoreLevel) m_State = kCopyLevel;
  if (m_State == kCopyLevel) {
    const u8* data = nullptr;
    u32 size = 0;
    if (!m_Map || m_Map->GetMapData(&data, &size) != 0) {
      PlayUiSound(kUiSoundCannot);
      m_State = kLevelWriteFailed;
      return;
    }
    // A slot of 15 or more, or data of 2,000 bytes or more, is refused and the write then fails.
    m_Store->SetLevel(m_SlotIndex, m_Name, data, size, false);
    m_State = kWritePlaylist;
    return;
  }
  if (m_Store->SaveWithLevel() == 1) {
    m_State = kSaved;
    g_EditorLevelDirty = 0;
  } else {
    m_State = kLevelWriteFailed;
  }
}

void EditorPauseMenuNode::UpdateOverwrite() {
  const i32 before = m_Selection;
  bool accept = false, back = false;
  if (Pressed(kMenuDown) && m_Selection == 0) m_Selection = 1;
  else if (Pressed(kMenuUp) && m_Selection == 1) m_Selection = 0;
  else if (Pressed(kMenuAccept)) accept = true;
  else if (Pressed(kMenuBack) || WasRightClicked()) back = true;
  if (WasMouseMoved()) {
    if (IsMouseOver(kYesArea)) m_Selection = 0;
    else if (IsMouseOver(kNoArea)) m_Selection = 1;
  }
  if (WasLeftClicked()) {
    if (WasClickedIn(kYesArea)) m_Selection = 0, accept = true;
    else if (WasClickedIn(kNoArea)) m_Selection = 1, back = true;
    else if (WasClickedIn(kAcceptPromptArea)) accept = true;
    else if (WasClickedIn(kBackPromptArea)) back = true;
  }
  if (m_Selection != before) {
    if (m_ConfirmPiece) m_ConfirmPiece->ShowOverwrite(m_Selection == 1 ? 1 : 0);
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  }
  if (back || (accept && m_Selection == 1)) {
    ReturnToMenu();
    return;
  }
  if (!accept) return;
  const u8* data = nullptr;
  u32 size = 0;
  if (!m_Game || m_Game->GetEditorMapData(&data, &size) != 0 || !m_Store) {
    PlayUiSound(kUiSoundCannot);
    m_State = kLevelWriteFailed;
    return;
  }
  m_RememberedIndex = u32(m_Store->GetSelection());
  // An overwritten level keeps the name it had.
  char16_t name[kNameLength] = {};
  if (const char16_t* old = m_Store->GetLevelName(m_SlotIndex))
    for (u32 i = 0; i + 1 < kNameLength && old[i]; ++i) name[i] = old[i];
  m_Store->SetLevel(m_SlotIndex, name, data, size, true);
  m_State = kWritePlaylist;
}

void EditorPauseMenuNode::UpdateSaveNotice() {
  const bool accept = Pressed(kMenuAccept) || WasClickedIn(kAcceptPromptArea);
  const bool back = !accept && (Pressed(kMenuBack) || WasClickedIn(kBackPromptArea) || WasRightClicked());
  switch (m_State) {
    case kSaved:
      if (!accept) return;
      g_EditorLevelDirty = 0;
      if (m_InvitationTaken) ExitEditor();
      else ReturnToMenu();
      return;
    case kBlankPlaylistName:
    case kBlankLevelName:
      if (accept) BeginNameEntry(m_State == kBlankPlaylistName ? kPlaylistNameEntry : kLevelNameEntry);
      else if (back) ReturnToMenu();
      return;
    default:
      if (accept || back) ReturnToMenu();
      return;
  }
}
