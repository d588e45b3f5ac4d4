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

// A named text setting: its key and its built-in value.
struct SettingText {
  const char* key;
  const char* defaultValue;
};
inline std::string GetSetting(const SettingText& setting) { return GetSetting(setting.key, setting.defaultValue); }

// The web service of the news and the feature configuration: a host name or address, optionally
// with ":port" and a leading "http://" or "https://". Empty (the default) means there is none, and
// every request to it fails.
inline constexpr SettingText kSettingWebServiceHost{"web_service_host", ""};
// The 28-byte key of the feature configuration answer, as 56 hex digits; the service enciphers its
// answer with the same key.
inline constexpr SettingText kSettingFeatureConfigKey{"feature_config_key",
                                                      "62d53e4fc0b49b2b2ee1987d96a0aa38ada94dffb3c6cd86852591fb"};

// Forgets the values read so far (tests change the file or CAPERWICK_HOME between cases).
void ReloadSettings();
