// Shared by the playlist tests: a running services stand-in over a temporary player's folder, and
// makers of playlist records, player's playlist files and built-in playlist files.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ProtectedFile.h"
#include "Core/Settings.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"
#include "TestEnv.h"

namespace loadertest {

inline void SetName(char16_t* out, const char* name) {
  for (u32 i = 0; i < kPlaylistNameLength; ++i) out[i] = 0;
  for (u32 i = 0; i + 1 < kPlaylistNameLength && name[i]; ++i) out[i] = char16_t(u8(name[i]));
}
inline std::u16string Wide(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(char16_t(u8(*text)));
  return out;
}

// A record named `name` with `levels` levels of `levelSize` bytes each.
inline std::unique_ptr<PlaylistRecord> MakeRecord(const char* name, u32 levels, u32 levelSize = 64) {
  auto record = std::make_unique<PlaylistRecord>();
  record->m_Version = kPlaylistVersion;
  record->m_LevelCount = u8(levels);
  SetName(record->m_Name, name);
  for (u32 i = 0; i < levels && i < kPlaylistMaxLevels; ++i) {
    const std::string level = "Level" + std::to_string(i + 1);
    SetName(record->m_LevelNames[i], level.c_str());
    record->m_Levels[i].m_Size = levelSize;
    std::memset(record->m_Levels[i].m_Data, int(i + 1), levelSize < kPlaylistLevelDataSize ? levelSize : 0);
  }
  return record;
}

inline std::vector<u8> Bytes(const PlaylistRecord& record) {
  const u8* p = reinterpret_cast<const u8*>(&record);
  return std::vector<u8>(p, p + sizeof record);
}

inline void WriteCloudFile(const std::string& name, const std::vector<u8>& bytes) {
  std::ofstream out(CloudFolder() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A built-in playlist file as the data generator makes it.
inline std::vector<u8> MakeBuiltInFile(const char* name, const PlaylistRecord& record) {
  u8 key[kProtectedKeySize];
  BuildPlaylistKey(name, key);
  return WriteProtectedFile(reinterpret_cast<const u8*>(&record), kPlaylistRecordSize, kPlaylistRecordSize, key);
}

// Runs the listing to its end; the last answer.
inline i32 ListAll(PlatformContent& content, u32 flags, u32 maxSteps = 200) {
  content.StartListing(0, flags);
  i32 answer = PlatformContent::kListBusy;
  for (u32 i = 0; i < maxSteps && answer == PlatformContent::kListBusy; ++i) answer = content.UpdateListing();
  return answer;
}

// Lists, selects the playlist by name and loads it; the load's answer, or -1 when it is not listed.
inline i32 LoadByName(PlatformContent& content, u32 flags, const char* name) {
  ListAll(content, flags);
  const i32 index = content.FindPlaylist(Wide(name).c_str());
  if (index < 0) return -1;
  content.SetSelection(index);
  content.BeginLoad(0);
  return content.UpdateLoad();
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ReloadSettings();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
  }
  void TearDown() override { PlatformServices::Shutdown(); }

  ScopedTempHome m_Home;
};

}  // namespace loadertest
