// The sources of the built-in playlists: data/levels/Playlists.list read into playlists of level
// texts, each a file of data/levels or a level of the seeded level maker. The generator compiles
// them into playlist files; the census counts what they hold.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

struct PlaylistSource {
  std::string name;
  std::vector<std::string> levels;  // paths under data/levels without ".txt", or "@" and a generate line
  std::string script;
  int line = 0;
};

// Reads the list's text; false (with the line named on stderr, `shown` naming the file) for a line
// that is not "playlist", "level", "generate" or "script".
bool ReadPlaylistList(const std::string& text, const std::string& shown, std::vector<PlaylistSource>* out);

// The text of a "generate" line's level: "story CHAPTER LEVEL [coop] [challenge]" (chapter 1..8,
// level 0..14) or "arena MODE VARIANT". False for anything else.
bool GeneratedLevelText(const std::string& args, std::string* text);

// The text of a playlist entry: a generated level, or the file under `levels` (data/levels).
bool PlaylistLevelText(const std::filesystem::path& levels, const std::string& entry, std::string* text);

}  // namespace datagen
