// The playlist store every playlist menu works through: it lists the 33 built-in playlists (enciphered
// game-data files) and the player's own playlists (cloud files, one per playlist, with an optional
// JPEG preview beside it), loads one into its record, edits, saves and deletes the player's. Each
// operation is a small state machine stepped once per frame by the menu that owns the store.
// It also holds the override text (byte count and bytes) that the asset factory applies for the
// length of a game; empty unless set.
#pragma once
#include <memory>

#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Types.h"
#include "Online/PlaylistRecord.h"

class ObjectNode;

// Copies at most size - 1 characters of a UTF-16 name as 8-bit text, keeping the low byte of each:
// A..Z become a..z, and every character a cloud file name cannot hold (anything but a..z, 0..9, '_',
// '-' and '.', among them " * / : < > ? \ |), and a leading '.', becomes '_'. Always terminated.
void SanitizeFileName(char* out, u32 size, const char16_t* name);

class PlatformContent final : public UGCShareSource {
 public:
  // States of the store.
  enum : u32 {
    kListBuiltIn = 0,
    kListUserFiles = 1,
    kListUserNames = 2,
    kLoadUser = 3,
    kLoadBuiltIn = 4,
    kLevelBuiltIn = 5,
    kLevelUser = 6,
    kCreated = 7,  // also: a level was rejected
    kLevelSet = 8,
    kMarkedForSave = 9,
    kDeletePending = 10,
    kLevelRemoved = 11,
  };
  // UpdateListing answers.
  enum : i32 { kListBusy = 0, kListDone = 1, kListBadState = 2, kListNoUserFile = 3 };
  // UpdateLoad answers (and the writers' 1 ok, 2 failed).
  enum : i32 { kLoadWithLevels = 1, kLoadFailed = 2, kLoadNoLevels = 4 };

  static constexpr const char* kCorruptName = "CorruptPlaylist";
  static constexpr u32 kFileNameLength = 260;

  struct UserFile {
    char m_FileName[kFileNameLength] = {};
    char16_t m_DisplayName[kPlaylistNameText] = {};
    u32 m_Size = 0;
  };

  explicit PlatformContent(ObjectNode* owner = nullptr);
  ~PlatformContent();
  PlatformContent(const PlatformContent&) = delete;
  PlatformContent& operator=(const PlatformContent&) = delete;

  // Listing and selection. flags bit 0: the built-in playlists; bit 1: then the player's.
  void StartListing(i32 caller, u32 flags);
  i32 UpdateListing();
  u32 GetPlaylistCount() const { return m_BuiltInCount + m_UserCount; }
  const char16_t* GetPlaylistName(i32 index) const;  // null outside the list
  i32 FindPlaylist(const char16_t* name) const;      // case-insensitive, built-in first; -1
  i32 GetSelection() const { return m_Selection; }
  void SetSelection(i32 index);
  void SelectNext(bool wrap);
  void SelectPrevious(bool wrap);
  void SelectForward(u32 steps);
  void SelectBack(u32 steps);
  const char16_t* GetSelectedPlaylistName() const { return GetPlaylistName(m_Selection); }
  bool UserFileExists(const char16_t* name) const;
  u32 GetBuiltInCount() const { return m_BuiltInCount; }
  u32 GetUserCount() const { return m_UserCount; }

  // Loading and reading.
  void BeginLoad(i32 caller);
  void ResetPlaylist(i32 caller) { BeginLoad(caller); }
  i32 UpdateLoad();
  void StartLoad(i32 caller, u32 levelIndex);
  // 1 when the chosen level is one of the playlist's and its data fits its record, else 2.
  i32 GetLoadStatus() const;
  u32 GetLevelCount() const;
  const char16_t* GetLevelName(u32 index) const;
  const u8* GetLevelData(u32 index) const;
  u32 GetLevelDataSize(u32 index) const;
  void SetLevelDataSize(u32 index, u32 size);
  i32 FindLevel(const char16_t* name) const;
  u64 GetPublishedFileId() const override { return m_Record ? m_Record->m_PublishedFileId : 0; }
  const char* GetTriggerScript() const { return m_Record->m_Script; }
  // Copies a whole record in (a Workshop download); true when it has levels.
  bool CopyRecord(i32 caller, const u8* record);
  const PlaylistRecord& GetRecord() const { return *m_Record; }
  // The record, or null when the store could not make one.
  const PlaylistRecord* FindRecord() const { return m_Record.get(); }
  PlaylistRecord* FindRecord() { return m_Record.get(); }
  const char* GetCurrentFileName() const { return m_CurrentFileName; }

  // Creating and editing the player's playlists.
  void CreatePlaylist(i32 caller, const char16_t* name, u64 authorId);
  void SetLevel(u32 index, const char16_t* name, const u8* data, u32 size, bool keepCount);
  void SwapLevels(u32 a, u32 b);
  void RemoveLevel(i32 caller, u32 index);
  void MarkForSave() { m_State = kMarkedForSave; }
  void DeleteSelected(i32 caller);

  // Writing: 1 ok, 2 failed.
  [[nodiscard]] i32 SaveUnchanged();
  [[nodiscard]] i32 SaveWithLevel();
  [[nodiscard]] i32 SaveMarked();
  [[nodiscard]] i32 SavePublishedId(u64 id) override;
  i32 UpdateDelete();
  [[nodiscard]] i32 WritePreviewImage(const u8* data, u32 size);
  void MakePreviewFileName(char* outName16, char* outTitle16, char* outPreview30) const;

  u32 GetState() const { return m_State; }
  ObjectNode* GetOwner() const { return m_Owner; }
  i32 GetCaller() const { return m_Caller; }
  bool IsBuiltInLoaded() const { return m_BuiltInLoaded; }

  // The asset override text.
  const u8* GetOverrideText() const { return m_OverrideText; }
  u32 GetOverrideSize() const { return m_OverrideSize; }
  // Keeps a copy of the text (on the calling thread's heap); false when there is no memory.
  bool SetOverrideText(const u8* bytes, u32 size);

  // Releases the user-file array.
  void FreeLists();

 private:
  void ClearRecord();
  [[nodiscard]] i32 LoadUser();
  [[nodiscard]] i32 LoadBuiltIn();
  [[nodiscard]] i32 WriteRecord();
  bool IsUserSelection() const;

  ObjectNode* m_Owner = nullptr;
  i32 m_Caller = -1;
  u32 m_State = kListUserFiles;
  u32 m_LevelIndex = 0;
  i32 m_Selection = 0;
  u32 m_BuiltInCount = 0;
  u32 m_UserCount = 0;
  std::unique_ptr<UserFile[]> m_UserFiles;
  u32 m_ListCursor = 0;
  bool m_IncludeUser = false;
  bool m_BuiltInLoaded = false;  // the record came from a built-in file
  std::unique_ptr<PlaylistRecord> m_Record;
  char m_CurrentFileName[kFileNameLength] = {};

  u32 m_OverrideSize = 0;
  u8* m_OverrideText = nullptr;
};
