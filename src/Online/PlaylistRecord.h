// The playlist record: up to 15 levels with a name, 35,600 bytes little-endian. One layout for the
// player's playlist files, the body of the built-in playlist files, Workshop downloads and memory.
#pragma once
#include <cstddef>

#include "Core/Types.h"

inline constexpr u32 kPlaylistMaxLevels = 15;
inline constexpr u32 kPlaylistNameLength = 16;  // UTF-16 units of a name field
// A playlist name of 16 units fills its field without a terminator (so does "ColorWorldVersus");
// copied out as text it needs one more unit.
inline constexpr u32 kPlaylistNameText = kPlaylistNameLength + 1;
inline constexpr u32 kPlaylistLevelDataSize = 2000;  // a level's data is below this
inline constexpr u32 kPlaylistScriptSize = 5004;
inline constexpr u8 kPlaylistVersion = 1;

// One level: the size of its map data, then the data.
struct PlaylistLevelRecord {
  u32 m_Size = 0;  // below kPlaylistLevelDataSize in a well-formed record
  u8 m_Data[kPlaylistLevelDataSize] = {};
};
static_assert(sizeof(PlaylistLevelRecord) == 2004);

struct PlaylistRecord {
  u8 m_Version = 0;
  u8 m_Unused1[2] = {};
  u8 m_LevelCount = 0;  // 0..15 in a well-formed record
  u8 m_Unused4[4] = {};
  u64 m_PublishedFileId = 0;  // 0: never published
  u64 m_AuthorId = 0;
  char16_t m_Name[kPlaylistNameLength] = {};
  char16_t m_LevelNames[kPlaylistMaxLevels][kPlaylistNameLength] = {};
  PlaylistLevelRecord m_Levels[kPlaylistMaxLevels];
  char m_Script[kPlaylistScriptSize] = {};  // 8-bit trigger-script text, zero-terminated

  // Makes the level names and the script end inside their fields, so that a damaged record can be
  // read as text safely (the playlist name is always read with its field's length).
  void TerminateTexts() {
    for (auto& name : m_LevelNames) name[kPlaylistNameLength - 1] = 0;
    m_Script[kPlaylistScriptSize - 1] = 0;
  }
};
static_assert(sizeof(PlaylistRecord) == 35600);
static_assert(offsetof(PlaylistRecord, m_LevelCount) == 3);
static_assert(offsetof(PlaylistRecord, m_PublishedFileId) == 8);
static_assert(offsetof(PlaylistRecord, m_AuthorId) == 16);
static_assert(offsetof(PlaylistRecord, m_Name) == 24);
static_assert(offsetof(PlaylistRecord, m_LevelNames) == 56);
static_assert(offsetof(PlaylistRecord, m_Levels) == 536);
static_assert(offsetof(PlaylistRecord, m_Script) == 30596);

inline constexpr u32 kPlaylistRecordSize = sizeof(PlaylistRecord);

// The built-in playlists, in their index order.
inline constexpr u32 kBuiltInPlaylistCount = 33;
extern const char* const kBuiltInPlaylistNames[kBuiltInPlaylistCount];
// "Playlists\<name>.cwp", the game-data file of a built-in playlist.
inline constexpr const char* kBuiltInPlaylistFolder = "Playlists\\";
inline constexpr const char* kBuiltInPlaylistFormat = "%s%s.cwp";
inline constexpr const char* kPlaylistChecksumMessage = "Encrypted playlist file fails checksum!\n";
// The key of a built-in playlist file, built from the playlist's name.
void BuildPlaylistKey(const char* playlistName, u8* key16);
