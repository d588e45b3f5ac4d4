// The program's settings place: key = value lines in ConfigFolder()/settings.conf, each key with a
// built-in default. Keys and fixed values the game builds in are read through here, so one file can
// change them for the program and the data generator alike.
#pragma once
#include <string>

#include "Core/Types.h"

// The value of the key, or the default when the file does not set it.
std::string GetSetting(const char* key, const std::string& defaultValue);
u64 GetSettingU64(const char* key, u64 defaultValue);
// Forgets the values read so far (tests change the file or CAPERWICK_HOME between cases).
void ReloadSettings();
