// The built-in playlists' sources (see PlaylistSources.h).
#include "PlaylistSources.h"

#include <cstdio>
#include <sstream>

#include "ArenaGen.h"
#include "Datagen.h"
#include "LevelGen.h"

namespace datagen {

// Entry lines attach to the playlist opened last, so one that comes before the first "playlist"
// line is rejected, as is a key without a value. On false, `out` keeps whatever was read before
// the bad line.
bool ReadPlaylistList(const std::string& text, const std::string& shown, std::vector<PlaylistSource>* out) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of a CRLF ending, which would otherwise become part of the value or
    // make a blank line look filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    // Only the first space splits: "generate story 1 0" gives the value "story 1 0". Without a
    // space the whole line is the key.
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (key == "playlist" && !value.empty()) {
      out->push_back({value, {}, {}, number});
    } else if ((key == "level" || key == "generate" || key == "script") && !out->empty() && !value.empty()) {
      // Levels add up in list order, while a later script replaces an earlier one. The "@" is what
      // PlaylistLevelText tells generated entries by.
      if (key == "level") out->back().levels.push_back(value);
      else if (key == "generate") out->back().levels.push_back("@" + value);
      else out->back().script = value;
    } else {
      std::fprintf(stderr, "datagen: %s: line %d: expected playlist, level, generate or script\n", shown.c_str(), number);
      return false;
    }
  }
  return true;
}

bool GeneratedLevelText(const std::string& args, std::string* text) {
  std::istringstream in(args);
  std::string kind, word;
  in >> kind;
  if (kind == "story") {
    int chapter = 0, level = -1;
    if (!(in >> chapter >> level) || chapter < 1 || chapter > 8 || level < 0 || level > 14) return false;
    bool coop = false, challenge = false;
    while (in >> word) {
      if (word == "coop") coop = true;
      else if (word == "challenge") challenge = true;
      else return false;
    }
    *text = levelgen::StoryLevel(chapter - 1, level, coop, challenge);
    return true;
  }
  if (kind == "arena") {
    std::string mode;
    int variant = -1;
    // The last read must fail: a word left after the variant makes the line invalid.
    if (!(in >> mode >> variant) || variant < 0 || variant >= levelgen::kArenaVariants || (in >> word)) return false;
    *text = levelgen::ArenaLevel(mode, variant);
    return !text->empty();
  }
  return false;
}

bool PlaylistLevelText(const std::filesystem::path& levels, const std::string& entry, std::string* text) {
  if (!entry.empty() && entry[0] == '@') return GeneratedLevelText(entry.substr(1), text);
  return ReadFile(levels / (entry + ".txt"), text);
}

}  // namespace datagen
