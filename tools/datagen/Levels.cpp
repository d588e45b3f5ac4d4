// Compiles the readable levels under data/levels (see its README) into stored map data: each level is
// written to the GameData path its "output" line names, or else to Levels/ under its own relative
// path without the ".txt". A level that does not compile stops the generator with its line number.
// Then the built-in playlists of data/levels/Playlists.list become enciphered playlist files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "Core/ProtectedFile.h"
#include "Datagen.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "ParTime.h"
#include "PlaylistSources.h"
#include "Online/PlaylistRecord.h"

// Takes each level file through compile, par time, read-back check and write, in that order, and
// stops at the first failure, so files written before a bad level stay in the output folder.
DATAGEN_STEP(Levels, 30) {
  namespace fs = std::filesystem;
  const fs::path from = ctx.source / "data" / "levels";
  std::error_code ec;
  // A source tree without a levels folder counts as success here, though the Playlists step fails
  // when it cannot read its list from there.
  if (!fs::is_directory(from, ec)) return true;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(from, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes the same bad level get reported first on
  // every run.
  std::sort(files.begin(), files.end());

  for (const fs::path& file : files) {
    std::string text, error;
    if (!datagen::ReadFile(file, &text)) return false;
    MapTextLevel level;
    const std::string shown = fs::relative(file, ctx.source).generic_string();
    if (!CompileMapText(text, &level, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", shown.c_str(), error.c_str());
      return false;
    }
    // A story level without a level time of its own gets the par its route earns.
    datagen::SetParTime(&level.m_MapData);
    // What the game will read must translate as it was written.
    std::vector<u8> check(kMapMaxDataSize);
    // The par time is already in the data, so this check covers the bytes that get written. The
    // comparison runs only if the translation succeeds, and looks only at the level's own length,
    // as the buffer is sized for the largest map.
    if (!MapNode::TranslateMapData(level.m_MapData.data(), u32(level.m_MapData.size()), check.data(),
                                   u32(check.size()), false) ||
        !std::equal(level.m_MapData.begin(), level.m_MapData.end(), check.begin())) {
      std::fprintf(stderr, "datagen: %s: the compiled level does not read back\n", shown.c_str());
      return false;
    }
    fs::path target;
    if (!level.m_Output.empty()) {
      target = ctx.out / fs::path(level.m_Output);
    } else {
      // Only the last extension goes: data/levels/a/b.txt becomes Levels/a/b, and c.d.txt becomes
      // Levels/c.d.
      fs::path rel = fs::relative(file, from);
      rel.replace_extension();
      target = ctx.out / "Levels" / rel;
    }
    if (!datagen::WriteFile(target, level.m_MapData.data(), level.m_MapData.size())) return false;
  }
  return true;
}

// Compiles its levels from text again, so it needs nothing that the Levels step wrote.
DATAGEN_STEP(Playlists, 31) {
  namespace fs = std::filesystem;
  const fs::path from = ctx.source / "data" / "levels";
  const fs::path listFile = from / "Playlists.list";
  const std::string shown = fs::relative(listFile, ctx.source).generic_string();
  std::string text;
  if (!datagen::ReadFile(listFile, &text)) return false;
  std::vector<datagen::PlaylistSource> lists;
  if (!datagen::ReadPlaylistList(text, shown, &lists)) return false;

  // The map points into the vector, so lists must not grow or be reordered from here on.
  std::map<std::string, const datagen::PlaylistSource*> byName;
  for (const datagen::PlaylistSource& list : lists) {
    if (!byName.emplace(list.name, &list).second) {
      std::fprintf(stderr, "datagen: %s: line %d: playlist %s given twice\n", shown.c_str(), list.line, list.name.c_str());
      return false;
    }
  }
  // The built-in names drive the loop: each must be in the list, while a listed playlist with
  // another name is not written here.
  for (const char* name : kBuiltInPlaylistNames) {
    auto found = byName.find(name);
    if (found == byName.end()) {
      std::fprintf(stderr, "datagen: %s: the built-in playlist %s is missing\n", shown.c_str(), name);
      return false;
    }
    const datagen::PlaylistSource& list = *found->second;
    // Checked before any copying, since the level count and script length below are used
    // unclamped. A script of exactly kPlaylistScriptSize is already refused.
    if (list.levels.empty() || list.levels.size() > kPlaylistMaxLevels || list.script.size() >= kPlaylistScriptSize) {
      std::fprintf(stderr, "datagen: %s: line %d: a playlist holds 1 to 15 levels and a short script\n",
                   shown.c_str(), list.line);
      return false;
    }
    // The whole record is written later, including slots no level fills, so it must start
    // value-initialised, as make_unique does.
    auto record = std::make_unique<PlaylistRecord>();
    record->m_Version = kPlaylistVersion;
    record->m_LevelCount = u8(list.levels.size());
    // Going through u8 keeps a negative char from sign-extending: byte 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (u32 c = 0; c < kPlaylistNameLength && name[c]; ++c) record->m_Name[c] = char16_t(u8(name[c]));
    std::memcpy(record->m_Script, list.script.data(), list.script.size());
    for (size_t i = 0; i < list.levels.size(); ++i) {
      std::string levelText, error;
      if (!datagen::PlaylistLevelText(from, list.levels[i], &levelText)) {
        std::fprintf(stderr, "datagen: %s: playlist %s: cannot read or generate \"%s\"\n", shown.c_str(), name,
                     list.levels[i].c_str());
        return false;
      }
      MapTextLevel level;
      // These limits guard the unchecked copies below. When only a limit fails, error is normally
      // still empty, which is how the message picks its reason.
      if (!CompileMapText(levelText, &level, &error) || level.m_MapData.size() >= kPlaylistLevelDataSize ||
          level.m_Name.size() >= kPlaylistNameLength) {
        std::fprintf(stderr, "datagen: %s: playlist %s: level %s cannot be used (%s)\n", shown.c_str(), name,
                     list.levels[i].c_str(), error.empty() ? "too big or its name too long" : error.c_str());
        return false;
      }
      datagen::SetParTime(&level.m_MapData);
      for (size_t c = 0; c < level.m_Name.size(); ++c) record->m_LevelNames[i][c] = char16_t(u8(level.m_Name[c]));
      // The stored size tells how much of the level's fixed block is real data.
      record->m_Levels[i].m_Size = u32(level.m_MapData.size());
      std::memcpy(record->m_Levels[i].m_Data, level.m_MapData.data(), level.m_MapData.size());
    }
    // The key is built from the playlist's name, so a reader must use the same name to get the
    // same key.
    u8 key[kProtectedKeySize];
    BuildPlaylistKey(name, key);
    // The record's memory layout is the stored format, so changing a field's size or order changes
    // what readers must expect.
    const std::vector<u8> file =
        WriteProtectedFile(reinterpret_cast<const u8*>(record.get()), kPlaylistRecordSize, kPlaylistRecordSize, key);
    if (!datagen::WriteFile(ctx.out / "Playlists" / (std::string(name) + ".cwp"), file.data(), file.size()))
      return false;
  }
  return true;
}
