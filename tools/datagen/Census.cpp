// datagen --census: what the built-in playlists put in the players' way. Per playlist of
// data/levels/Playlists.list (and the boss halls), the distinct creature, mechanism and weapon kinds
// its levels hold, its items, terrain and mode objects, and its level sizes; per chapter what it
// brings that no earlier chapter had; and whether the eight chapters, with their boss halls, use
// every kind of object a level can spawn. The answer is false when a chapter from the second on
// holds fewer than three creature kinds or four mechanism kinds, or when a kind is left out.
#include "Census.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "Datagen.h"
#include "LevelCatalogue.h"
#include "LevelGen.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "PlaylistSources.h"

namespace datagen {

namespace {

struct Tally {
  int levels = 0;
  std::map<std::string, int> sizes, looks;
  std::set<std::string> creatures, bosses, mechanisms, weapons, items, terrain, modes;
};

void Merge(const Tally& from, Tally* into) {
  into->levels += from.levels;
  for (const auto& [size, count] : from.sizes) into->sizes[size] += count;
  for (const auto& [look, count] : from.looks) into->looks[look] += count;
  for (auto [dst, src] : {std::pair{&into->creatures, &from.creatures}, {&into->bosses, &from.bosses},
                          {&into->mechanisms, &from.mechanisms}, {&into->weapons, &from.weapons},
                          {&into->items, &from.items}, {&into->terrain, &from.terrain}, {&into->modes, &from.modes}})
    dst->insert(src->begin(), src->end());
}

void Add(const levelgen::LevelContents& c, Tally* t) {
  ++t->levels;
  ++t->sizes[std::to_string(c.width) + "x" + std::to_string(c.height)];
  t->creatures.insert(c.creatures.begin(), c.creatures.end());
  t->bosses.insert(c.bosses.begin(), c.bosses.end());
  t->mechanisms.insert(c.mechanisms.begin(), c.mechanisms.end());
  t->weapons.insert(c.weapons.begin(), c.weapons.end());
  t->items.insert(c.items.begin(), c.items.end());
  t->terrain.insert(c.terrain.begin(), c.terrain.end());
  t->modes.insert(c.modes.begin(), c.modes.end());
}

// The names in catalogue order (weapons in their own numbering).
std::string List(const std::set<std::string>& names, bool weapons = false) {
  std::vector<std::string> ordered;
  if (weapons) {
    for (u32 w = 0; w < levelgen::kWeaponCount; ++w)
      if (names.count(levelgen::WeaponName(w))) ordered.push_back(levelgen::WeaponName(w));
  } else {
    for (const levelgen::CatalogueEntry& e : levelgen::Catalogue())
      if (names.count(e.name) && std::find(ordered.begin(), ordered.end(), e.name) == ordered.end())
        ordered.push_back(e.name);
  }
  std::string text;
  for (const std::string& n : ordered) text += (text.empty() ? "" : ", ") + n;
  return text.empty() ? "-" : text;
}

void Print(FILE* out, const std::string& name, const Tally& t) {
  std::string sizes;
  for (const auto& [size, count] : t.sizes)
    sizes += (sizes.empty() ? "" : ", ") + size + (count > 1 ? " x" + std::to_string(count) : "");
  std::fprintf(out, "%s: %d levels (%s)\n", name.c_str(), t.levels, sizes.c_str());
  std::string looks;
  for (const auto& [look, count] : t.looks) looks += (looks.empty() ? "" : "; ") + look + (count > 1 ? " x" + std::to_string(count) : "");
  std::fprintf(out, "  looks (%zu): %s\n", t.looks.size(), looks.c_str());
  std::fprintf(out, "  creatures (%zu): %s\n", t.creatures.size(), List(t.creatures).c_str());
  if (!t.bosses.empty()) std::fprintf(out, "  bosses (%zu): %s\n", t.bosses.size(), List(t.bosses).c_str());
  std::fprintf(out, "  mechanisms (%zu): %s\n", t.mechanisms.size(), List(t.mechanisms).c_str());
  std::fprintf(out, "  weapons (%zu): %s\n", t.weapons.size(), List(t.weapons, true).c_str());
  std::fprintf(out, "  items: %s\n", List(t.items).c_str());
  std::fprintf(out, "  terrain: %s\n", List(t.terrain).c_str());
  if (!t.modes.empty()) std::fprintf(out, "  mode objects: %s\n", List(t.modes).c_str());
}

bool Count(const std::string& text, const std::string& what, Tally* t) {
  MapTextLevel level;
  std::string error;
  levelgen::LevelContents contents;
  if (!CompileMapText(text, &level, &error) ||
      !levelgen::ReadLevelContents(level.m_MapData.data(), u32(level.m_MapData.size()), &contents)) {
    std::fprintf(stderr, "datagen: census: %s does not compile (%s)\n", what.c_str(), error.c_str());
    return false;
  }
  Add(contents, t);
  // The look: block style, background gradient and pattern, backdrop and foreground.
  const std::vector<u8>& d = level.m_MapData;
  ++t->looks["style " + std::to_string(d[kMapStyleByte]) + " gradient " + std::to_string(d[kMapGradientByte]) +
             " pattern " + std::to_string(d[kMapPatternByte]) + " backdrop " + std::to_string(d[kMapBackdropByte]) +
             " foreground " + std::to_string(d[kMapForegroundByte])];
  return true;
}

}  // namespace

bool RunCensus(const std::filesystem::path& source, FILE* out) {
  const std::filesystem::path from = source / "data" / "levels";
  std::string list;
  if (!ReadFile(from / "Playlists.list", &list)) {
    std::fprintf(stderr, "datagen: census: no %s\n", (from / "Playlists.list").c_str());
    return false;
  }
  std::vector<PlaylistSource> playlists;
  if (!ReadPlaylistList(list, "Playlists.list", &playlists)) return false;

  bool ok = true;
  std::map<std::string, Tally> tallies;
  for (const PlaylistSource& p : playlists) {
    Tally& t = tallies[p.name];
    for (const std::string& entry : p.levels) {
      std::string text;
      if (!PlaylistLevelText(from, entry, &text) || !Count(text, p.name + " " + entry, &t)) ok = false;
    }
  }
  // The boss halls, read whole by the game: the first seven chapters' and the last one's.
  Tally halls[2];
  const char* const kHalls[2] = {"Lobby/BossHall", "Lobby/VaultBossHall"};
  for (int i = 0; i < 2; ++i) {
    std::string text;
    if (!ReadFile(from / (std::string(kHalls[i]) + ".txt"), &text) || !Count(text, kHalls[i], &halls[i])) ok = false;
  }

  std::fprintf(out, "# The chapters\n\n");
  std::set<std::string> seen;  // what the chapters so far have shown, creatures, mechanisms and weapons
  Tally campaign;
  for (int chapter = 1; chapter <= 8; ++chapter) {
    const std::string name = "Campaign" + std::to_string(chapter);
    Tally t = tallies[name];
    // The chapter's boss, fought in its boss hall (the halls themselves are listed below).
    const Tally& hall = halls[chapter == 8 ? 1 : 0];
    t.bosses.insert(hall.bosses.begin(), hall.bosses.end());
    Print(out, name + " (chapter " + std::to_string(chapter) + ", its boss in the " +
                   (chapter == 8 ? "vault's boss hall)" : "boss hall)"), t);
    std::set<std::string> fresh;
    for (const std::set<std::string>* s : {&t.creatures, &t.mechanisms})
      for (const std::string& n : *s)
        if (seen.insert(n).second) fresh.insert(n);
    std::set<std::string> freshWeapons;
    for (const std::string& w : t.weapons)
      if (seen.insert("weapon " + w).second) freshWeapons.insert(w);
    std::fprintf(out, "  new in this chapter: %s; weapons %s\n", List(fresh).c_str(), List(freshWeapons, true).c_str());
    const auto planned = levelgen::ChapterIntroductions(chapter - 1);
    for (const std::string& n : planned)
      if (!t.creatures.count(n) && !t.mechanisms.count(n) && !t.items.count(n) && !t.terrain.count(n)) {
        std::fprintf(out, "  MISSING: the chapter's plan brings %s, which none of its levels holds\n", n.c_str());
        ok = false;
      }
    if (chapter >= 2 && (t.creatures.size() < 3 || t.mechanisms.size() < 4)) {
      std::fprintf(out, "  SHORT: a chapter from the second on holds at least 3 creature and 4 mechanism kinds\n");
      ok = false;
    }
    std::fprintf(out, "\n");
    Merge(t, &campaign);
  }

  std::fprintf(out, "# The eight chapters together\n\n");
  Print(out, "Campaign1..8", campaign);
  // Every creature, boss and mechanism kind (and every weapon) in the story. The mode objects are the
  // arenas' and the store's door guards the store's; a trigger wall opens only to a level's trigger
  // script, which no built-in level has.
  std::vector<std::string> missing;
  for (const levelgen::CatalogueEntry& e : levelgen::Catalogue()) {
    const bool counted = e.kind == levelgen::ThingKind::kCreature || e.kind == levelgen::ThingKind::kBoss ||
                         e.kind == levelgen::ThingKind::kMechanism;
    if (!counted || std::string(e.name) == "trigger wall") continue;
    const bool found = campaign.creatures.count(e.name) || campaign.bosses.count(e.name) || campaign.mechanisms.count(e.name);
    if (!found) missing.push_back(e.name);
  }
  for (u32 w = 0; w < levelgen::kWeaponCount; ++w)
    if (!campaign.weapons.count(levelgen::WeaponName(w))) missing.push_back(std::string("the ") + levelgen::WeaponName(w));
  if (missing.empty()) {
    std::fprintf(out, "  every creature, boss, mechanism and weapon a level can hold is in the story\n\n");
  } else {
    std::string text;
    for (const std::string& m : missing) text += (text.empty() ? "" : ", ") + m;
    std::fprintf(out, "  MISSING from the story: %s\n\n", text.c_str());
    ok = false;
  }

  std::fprintf(out, "# The other built-in playlists\n\n");
  for (const PlaylistSource& p : playlists) {
    if (p.name.rfind("Campaign", 0) == 0 && p.name.find("Hub") == std::string::npos && p.name.find("CoOp") == std::string::npos)
      continue;
    Print(out, p.name, tallies[p.name]);
  }
  Print(out, "BossHall", halls[0]);
  Print(out, "VaultBossHall", halls[1]);
  return ok;
}

bool PrintGeneratedLevel(const std::string& args, FILE* out) {
  std::string text;
  if (!GeneratedLevelText(args, &text)) {
    std::fprintf(stderr, "datagen: cannot generate \"%s\"\n", args.c_str());
    return false;
  }
  std::fputs(text.c_str(), out);
  return true;
}

}  // namespace datagen
