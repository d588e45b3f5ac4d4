// The program's settings place: key = value lines in ConfigFolder()/settings.conf, each key with a
// built-in default. Keys and fixed values the game builds in are read through here, so one file can
// change them for the program and the data generator alike.
//
// Nothing the file says is dropped or bent without a line in the log: a file that is not a text file
// the program can read is not used at all (the game runs on the defaults, and the file is left as it
// is), a line that is no "key = value" or names no setting is passed over, and a value a setting
// cannot take is not used (its default is). Each says so once, in one log line naming the file or
// the setting, until the settings are read again.
#pragma once
#include <string>

#include "Core/Types.h"

// The file's name inside ConfigFolder().
inline constexpr const char* kSettingsFileName = "settings.conf";

// The value of the key, or the default when the file does not set it (or sets it to nothing).
std::string GetSetting(const char* key, const std::string& defaultValue);

// A named numeric setting: its key, its built-in value and the values it may take. A value is a
// decimal number or one in hexadecimal after "0x"; anything else, or a number outside least..most,
// is not used: the default is, with a log line.
struct SettingU64 {
  const char* key;
  u64 defaultValue;
  u64 least = 0;
  u64 most = ~u64(0);
};
u64 GetSettingU64(const SettingU64& setting);

// The start values of the key fold of the protected sound files and the built-in playlist files;
// the data generator writes those files with the same values.
inline constexpr SettingU64 kSettingSoundKeyStart{"protected_sound_key_start", 0x6D2B79F5u, 0, 0xFFFFFFFFu};
inline constexpr SettingU64 kSettingPlaylistKeyStart{"protected_playlist_key_start", 0x2545F491u, 0, 0xFFFFFFFFu};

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
// The site whose item pages open after an upload and after a Workshop playlist: "http://" or
// "https://" and a host (with an optional port), no path. Empty (the default) opens none.
inline constexpr SettingText kSettingCommunitySite{"community_site", ""};

// The shared services' database (the Workshop, the leaderboards and the lobby directory of every
// machine pointed at it): a libpq connection text such as "host=h port=5433 dbname=caperwick
// user=caperwick_game". Empty (the default) keeps them on this machine. Its password is the
// services_password setting, else the environment's CAPERWICK_SERVICES_PASSWORD (else libpq's own).
inline constexpr SettingText kSettingServicesDatabase{"services_database", ""};
inline constexpr SettingText kSettingServicesPassword{"services_password", ""};

// A web address of a setting, checked: "scheme://host[:port]" (the scheme "http" or "https"; with
// `schemeOptional`, a bare host is given "http://"), and a path only with `pathAllowed`. Trailing
// slashes are dropped. An address that is none of these is not used: the answer is empty and the log
// says why.
std::string GetSettingWebAddress(const SettingText& setting, bool schemeOptional, bool pathAllowed);

// Says in the log that the setting's value (as the file has it) is not used as written: `what`
// follows the setting and its value, e.g. "is not a port; 27960 is used". Once per setting until the
// settings are read again, however often the value is asked for.
void ReportSetting(const char* key, const std::string& what);

// Forgets the values read so far (tests change the file or CAPERWICK_HOME between cases).
void ReloadSettings();
