// The program's settings place: key = value lines in ConfigFolder()/settings.conf, each key with a
// built-in default. Keys and fixed values the game builds in are read through here, so one file can
// change them for the program and the data generator alike.
#pragma once
#include <string>

#include "Core/Types.h"

// The value of the key, or the default when the file does not set it.
std::string GetSetting(const char* key, const std::string& defaultValue);
u64 GetSettingU64(const char* key, u64 defaultValue);

// A named numeric setting: its key and its built-in value.
struct SettingU64 {
  const char* key;
  u64 defaultValue;
};
inline u64 GetSettingU64(const SettingU64& setting) { return GetSettingU64(setting.key, setting.defaultValue); }

// The start values of the key fold of the protected sound files and the built-in playlist files;
// the data generator writes those files with the same values.
inline constexpr SettingU64 kSettingSoundKeyStart{"protected_sound_key_start", 0x6D2B79F5u};
inline constexpr SettingU64 kSettingPlaylistKeyStart{"protected_playlist_key_start", 0x2545F491u};

// Forgets the values read so far (tests change the file or CAPERWICK_HOME between cases).
void ReloadSettings();
