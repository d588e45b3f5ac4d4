// datagen --census: what the built-in playlists put in the players' way. Per playlist of
// data/levels/Playlists.list (and the boss halls), the distinct creature, mechanism and weapon kinds
// its levels hold, its items, terrain and mode objects, and its level sizes; per chapter what it
// brings that no earlier chapter had; and whether the eight chapters, with their boss halls, use
// every kind of object a level can spawn. The answer is false when a chapter from the second on
// holds fewer than three creature kinds or four mechanism kinds, or when a kind is left out.
//
// Then the campaign's levels one by one (the story and co-op chapters and the challenges): per
// playlist the threats a level holds (fewest, median), the hostile kinds met, the largest likeness of
// two levels' solid cells, creatures no route reaches, pressure plates weighed down at load or whose
// cube is met only beyond their pit, made crumbling bridges with less than two rows of air under
// them, how many made levels are not stacked floors, and names used twice; each with the floor it
// must meet (see CampaignFloors). And whether each level holds what
// its name promises (see NamePromises): a "Slippery" level has ice, a "Tower" is tall.
#include "Census.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Datagen.h"
#include "LevelCatalogue.h"
#include "ArenaGen.h"
#include "LevelGen.h"
#include "Nodes/GameNodes/Map/BlockTable.h"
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

// ---- the campaign's levels one by one ----

// What one level of the campaign is, as the floors read it.
struct LevelFacts {
  std::string name;
  int index = 0;
  int width = 0, height = 0;
  std::vector<bool> solid;  // per cell, row by row
  int threats = 0;
  std::set<std::string> hostile;  // the kinds of the creatures that hurt
  int unreachable = 0;            // creatures that hurt in a place no route from a start reaches
  int solved = 0;                 // pressure plates a cube weighs down at load
  int wrongWay = 0;               // pressure plates whose cube lies beyond the pit they bridge
  int shallow = 0;                // crumbling bridges with less than two rows of air under them
  std::set<std::string> holds;    // every creature, mechanism, item and terrain kind it holds
  std::string route;              // the level maker's route ("floors", "tower", ...), empty when written
};

// The creatures that do a player no harm.
bool IsHarmlessCreature(const std::string& name) { return name == "wonder wozzle" || name == "horse"; }

// The kind a hostile creature is counted as: every PDA guy is one kind, whatever he carries.
std::string HostileKind(const std::string& name) { return name.rfind("PDA ", 0) == 0 ? "PDA guy" : name; }

// The cells a player can get to from the starts, each with the steps it takes to get there (-1 for
// a cell out of reach): a flood fill over the open cells, where a player standing on ground walks a
// cell either way and jumps up to three rows and three columns through open air, and one in the air
// falls straight or a column aside. Water holds a swimmer up.
std::vector<int> ReachableCells(const u8* grid, int w, int h) {
  const auto id = [&](int c, int r) { return c < 0 || r < 0 || c >= w || r >= h ? u8(7) : grid[r * w + c]; };
  const auto open = [&](int c, int r) { return c >= 0 && r >= 0 && c < w && r < h && BlockInfoOrEmpty(id(c, r)).open; };
  const auto stands = [&](int c, int r) { return BlockInfoOrEmpty(id(c, r + 1)).ground || IsWaterBlock(id(c, r)); };
  std::vector<int> steps(size_t(w * h), -1);
  std::vector<int> todo;  // a queue: cells in the order of their steps
  size_t next = 0;
  int from = 0;
  const auto visit = [&](int c, int r) {
    if (!open(c, r) || steps[size_t(r * w + c)] >= 0) return;
    steps[size_t(r * w + c)] = from;
    todo.push_back(r * w + c);
  };
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (id(c, r) == 1 || id(c, r) == 2 || id(c, r) == 192 || id(c, r) == 193) visit(c, r - 1);
  while (next < todo.size()) {
    const int cell = todo[next++];
    const int c = cell % w, r = cell / w;
    from = steps[size_t(cell)] + 1;
    if (!stands(c, r)) {
      for (int dc = -1; dc <= 1; ++dc)
        if (open(c + dc, r)) visit(c + dc, r + 1);
      continue;
    }
    visit(c - 1, r);
    visit(c + 1, r);
    // A jump: straight up through open cells, then across at that height.
    for (int up = 1; up <= 3 && open(c, r - up); ++up) {
      visit(c, r - up);
      for (int dir : {-1, 1})
        for (int dc = 1; dc <= 3 && open(c + dir * dc, r - up); ++dc) visit(c + dir * dc, r - up);
    }
  }
  return steps;
}

LevelFacts ReadFacts(const MapTextLevel& level, const levelgen::LevelContents& contents, int index) {
  LevelFacts f;
  f.name = level.m_Name;
  f.index = index;
  for (const auto* kinds : {&contents.creatures, &contents.mechanisms, &contents.items, &contents.terrain})
    f.holds.insert(kinds->begin(), kinds->end());
  const std::vector<u8>& d = level.m_MapData;
  f.width = d[kMapWidthByte];
  f.height = d[kMapHeightByte];
  const u8* grid = d.data() + kMapHeaderSize;
  const int w = f.width, h = f.height;
  f.solid.resize(size_t(w * h));
  for (int i = 0; i < w * h; ++i) f.solid[size_t(i)] = BlockInfoOrEmpty(grid[i]).solid != 0;
  const std::vector<int> steps = ReachableCells(grid, w, h);
  const auto stepsTo = [&](int c, int r) { return c >= 0 && r >= 0 && c < w && r < h ? steps[size_t(r * w + c)] : -1; };
  const auto near = [&](int c, int r) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (stepsTo(c + dc, r + dr) >= 0) return true;
    return false;
  };
  const auto at = [&](int c, int r) { return c < 0 || r < 0 || c >= w || r >= h ? u8(7) : grid[r * w + c]; };
  const auto isCube = [&](int c, int r) { return at(c, r) == 9 || at(c, r) == 10; };
  // Open air, not a hazard a fall ends in (spikes, lava, water).
  const auto air = [&](int c, int r) {
    const u8 id = at(c, r);
    return BlockInfoOrEmpty(id).open && !BlockInfoOrEmpty(id).solid && id != 47 && id != 53 && id != 22 && id != 11 && id != 12;
  };
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const u8 id = grid[r * w + c];
      // A pressure plate's bridge spans the pit on one side of it (towards larger x for 33); its cube
      // stands on the other side, where the player must come from to push it on before crossing. The
      // first step beside the cube must come before the first on the pit's far rim.
      if ((id == 33 || id == 34) && !isCube(c, r - 1)) {
        const int d = id == 33 ? 1 : -1;
        int cube = -1;
        for (int k = 1; k <= 3 && cube < 0; ++k)
          if (isCube(c - d * k, r - 1)) cube = c - d * k;
        int rim = c + d;
        while (rim >= 0 && rim < w && !BlockInfoOrEmpty(at(rim, r)).solid) rim += d;
        const int toRim = stepsTo(rim, r - 1);
        int toCube = -1;
        for (int side : {-1, 1})
          if (cube >= 0 && stepsTo(cube + side, r - 1) >= 0 && (toCube < 0 || stepsTo(cube + side, r - 1) < toCube))
            toCube = stepsTo(cube + side, r - 1);
        if (cube >= 0 && toRim >= 0 && (toCube < 0 || toRim < toCube)) ++f.wrongWay;
      }
      // A crumbling bridge: the first block of a run, the rows of air under each of its blocks.
      if (id == 71 && at(c - 1, r) != 71) {
        int least = h;
        for (int cc = c; at(cc, r) == 71; ++cc) {
          int rows = 0;
          while (air(cc, r + 1 + rows)) ++rows;
          least = std::min(least, rows);
        }
        if (least < 2) ++f.shallow;
      }
    }
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const u8 id = grid[r * w + c];
      const levelgen::CatalogueEntry* e = levelgen::CatalogueOf(id);
      if ((id == 33 || id == 34) && r > 0 && (grid[(r - 1) * w + c] == 9 || grid[(r - 1) * w + c] == 10)) ++f.solved;
      if (!e) continue;
      const std::string name = e->name;
      const bool creature = e->kind == levelgen::ThingKind::kCreature;
      const bool threat = (creature && !IsHarmlessCreature(name)) || name == "turret" || name == "missile robot" ||
                          name == "laser" || name == "rolling rock";
      if (!threat) continue;
      ++f.threats;
      if (!creature) continue;
      f.hostile.insert(HostileKind(name));
      // A solid spawner (the toaster) opens to the cell above it.
      if (!near(c, r) && !near(c, r - 1)) ++f.unreachable;
    }
  }
  return f;
}

// |A and B| / |A or B| of two levels' solid cells, the levels laid over each other at their top-left.
double Likeness(const LevelFacts& a, const LevelFacts& b) {
  int both = 0, either = 0;
  const int w = std::max(a.width, b.width), h = std::max(a.height, b.height);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const bool in_a = c < a.width && r < a.height && a.solid[size_t(r * a.width + c)];
      const bool in_b = c < b.width && r < b.height && b.solid[size_t(r * b.width + c)];
      both += in_a && in_b;
      either += in_a || in_b;
    }
  return either ? double(both) / either : 0.0;
}

// ---- what a level's name promises ----

// A word (or two) of a level's name and what a level so named must hold: at least one of the kinds
// of each group, a height of at least `rows`, or at least `kinds` kinds of mechanism and terrain.
struct NamePromise {
  const char* words;  // one or two words, matched whole and in any case
  const char* promise;
  std::vector<std::vector<const char*>> groups;
  int rows = 0;
  int kinds = 0;
};

// Every word of the campaign's names that promises something a level can be checked for. A phrase of
// two words is matched before its single words ("Ice Ball" is the thrower, not ice). Words of a shape
// (Hop, Gap, Leap, Steps, Double), of a mood (Easy, Stroll) and the chapters' place words promise
// nothing the cells can show; the census lists them as unread.
const std::vector<NamePromise>& NamePromises() {
  static const std::vector<NamePromise> table = {
      {"Ice Ball", "a PDA guy with an ice ball", {{"PDA guy with an ice ball"}}},
      {"Hang Saw", "a hanging saw blade", {{"hanging saw blade"}}},
      {"Gem Cat", "a gem cat", {{"gem cat"}}},
      {"Cube Gate", "a movable cube and an appearing block", {{"movable cube"}, {"appearing block"}}},
      {"Slippery", "ice", {{"ice"}}},
      {"Ice", "ice", {{"ice"}}},
      {"Wet", "water", {{"water"}}},
      {"Water", "water", {{"water"}}},
      {"Swim", "water", {{"water"}}},
      {"Pool", "water", {{"water"}}},
      {"Pools", "water", {{"water"}}},
      {"Lava", "lava", {{"lava"}}},
      {"Tar", "tar", {{"tar"}}},
      {"Cloud", "clouds", {{"cloud"}}},
      {"Clouds", "clouds", {{"cloud"}}},
      {"Conveyor", "conveyors", {{"conveyor"}}},
      {"Belt", "conveyors", {{"conveyor"}}},
      {"Crumble", "crumbling blocks", {{"crumbling block"}}},
      {"Crumbling", "crumbling blocks", {{"crumbling block"}}},
      {"Spike", "spikes", {{"spikes"}}},
      {"Spikes", "spikes", {{"spikes"}}},
      {"Sharp", "spikes", {{"spikes"}}},
      {"Checkpoint", "checkpoints", {{"checkpoint"}}},
      {"Checkpoints", "checkpoints", {{"checkpoint"}}},
      {"Tower", "a tall level", {}, 24},
      {"Tall", "a tall level", {}, 24},
      {"Summit", "a tall level", {}, 24},
      {"Twist", "ground with a twist: conveyors, ice and crumbling blocks", {{"conveyor"}, {"ice"}, {"crumbling block"}}},
      {"Mixed", "a mix of at least three mechanism and terrain kinds", {}, 0, 3},
      {"Together", "a mix of at least three mechanism and terrain kinds", {}, 0, 3},
      {"Gauntlet", "a mix of at least three mechanism and terrain kinds", {}, 0, 3},
      {"Laser", "lasers", {{"laser"}}},
      {"Turret", "turrets", {{"turret"}}},
      {"Missile", "missile robots", {{"missile robot"}}},
      {"Jet", "jet launchers", {{"jet launcher"}}},
      {"Switch", "a switched jet launcher", {{"switched jet launcher"}}},
      {"Floater", "side floaters", {{"side floater"}}},
      {"Boat", "a boat", {{"boat"}}},
      {"Boulder", "rolling rocks", {{"rolling rock"}}},
      {"Bars", "climbing bars", {{"climbing bar"}}},
      {"Riddle", "riddle blocks", {{"riddle block"}}},
      {"Plate", "a pressure plate", {{"pressure plate"}}},
      {"Fan", "fans", {{"fan"}}},
      {"Warp", "teleporters", {{"teleporter"}}},
      {"Shuffle", "shuffle blocks", {{"shuffle block"}}},
      {"Catapult", "catapults", {{"catapult"}}},
      {"Wings", "wings", {{"wings"}}},
      {"Wozzle", "a wonder wozzle", {{"wonder wozzle"}}},
      {"Horse", "a horse", {{"horse"}}},
      {"Duckling", "ducklings", {{"duckling"}}},
      {"Monster", "a monster", {{"monster"}}},
      {"Saw", "saw blades", {{"saw blade", "hanging saw blade"}}},
      {"Fighter", "fighters", {{"fighter"}}},
      {"Toaster", "toasters", {{"toaster"}}},
      {"Bomber", "cat bombers", {{"cat bomber"}}},
      {"Brawler", "PDA brawlers", {{"PDA brawler"}}},
      {"Frisbee", "a PDA guy with a frisbee", {{"PDA guy with a frisbee"}}},
      {"Grenade", "a PDA guy with a grenade", {{"PDA guy with a grenade"}}},
      {"Boomerang", "a PDA guy with a boomerang", {{"PDA guy with a boomerang"}}},
      {"Dodgeball", "a PDA guy with a dodgeball", {{"PDA guy with a dodgeball"}}},
      {"Fireball", "a PDA guy with a fireball", {{"PDA guy with a fireball"}}},
      {"Gust", "a PDA guy with a fan", {{"PDA guy with a fan"}}},
      {"Dart", "a PDA guy with a dart", {{"PDA guy with a dart"}}},
      {"Force", "a PDA guy with a force ball", {{"PDA guy with a force ball"}}},
      {"Vacuum", "a PDA guy with a vacuum", {{"PDA guy with a vacuum"}}},
      {"Plane", "a PDA guy with a paper plane", {{"PDA guy with a paper plane"}}},
      {"Hugger", "a PDA guy with a wall hugger", {{"PDA guy with a wall hugger"}}},
      {"Acid", "a PDA guy with an acid bubble", {{"PDA guy with an acid bubble"}}},
  };
  return table;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      word += ch;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The promises a level's name makes that the level does not keep ("clouds"), and the words of the
// name that promise nothing the census reads, added to *unread.
std::vector<std::string> BrokenPromises(const LevelFacts& f, std::set<std::string>* unread) {
  const std::vector<std::string> words = Words(f.name);
  std::vector<bool> used(words.size(), false);
  std::vector<std::string> broken;
  // Two-word phrases first, so that their words are not read again on their own.
  for (int pass = 2; pass >= 1; --pass) {
    for (const NamePromise& p : NamePromises()) {
      const std::vector<std::string> phrase = Words(p.words);
      if (int(phrase.size()) != pass) continue;
      for (size_t i = 0; i + phrase.size() <= words.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < phrase.size() && match; ++k) match = !used[i + k] && Lower(words[i + k]) == Lower(phrase[k]);
        if (!match) continue;
        for (size_t k = 0; k < phrase.size(); ++k) used[i + k] = true;
        bool kept = f.height >= p.rows;
        for (const auto& group : p.groups) {
          bool any = false;
          for (const char* kind : group) any = any || f.holds.count(kind);
          kept = kept && any;
        }
        if (p.kinds > 0) {
          int kinds = 0;
          for (const levelgen::CatalogueEntry& e : levelgen::Catalogue())
            if ((e.kind == levelgen::ThingKind::kMechanism || e.kind == levelgen::ThingKind::kTerrain) && f.holds.count(e.name))
              ++kinds;
          kept = kept && kinds >= p.kinds;
        }
        if (!kept) broken.push_back(p.promise);
      }
    }
  }
  for (size_t i = 0; i < words.size(); ++i)
    if (!used[i]) unread->insert(words[i]);
  return broken;
}

struct Pair {
  double likeness = 0;
  std::string a, b;
};

Pair MostAlike(const std::vector<const LevelFacts*>& levels, const std::vector<std::string>& labels) {
  Pair best;
  for (size_t i = 0; i < levels.size(); ++i)
    for (size_t j = i + 1; j < levels.size(); ++j) {
      const double l = Likeness(*levels[i], *levels[j]);
      if (l > best.likeness) best = {l, labels[i], labels[j]};
    }
  return best;
}

// The floors every campaign playlist meets.
struct CampaignFloors {
  static constexpr int kMinThreats = 2;         // in every level
  static constexpr int kMedianThreats = 4;      // a playlist's median
  static constexpr size_t kHostileKinds = 3;    // chapters 2 to 8, story and co-op
  static constexpr double kMaxLikeness = 0.85;  // any two levels of the whole campaign
  static constexpr int kOtherRoutes = 4;        // routes that are not stacked floors, a made chapter
};

// Whether a playlist's levels are the campaign's: the chapters, co-op chapters and the challenges.
bool IsCampaignPlaylist(const std::string& name) {
  return (name.rfind("Campaign", 0) == 0 && name.find("Hub") == std::string::npos) || name.rfind("Challenge", 0) == 0;
}
// The chapter's number of a story or co-op chapter playlist, 0 for the challenges.
int ChapterOf(const std::string& name) {
  const size_t digit = name.find_first_of("0123456789");
  return digit == std::string::npos ? 0 : std::atoi(name.c_str() + digit);
}

// Prints one playlist's facts and answers whether they meet the floors.
bool PrintCampaignPlaylist(FILE* out, const std::string& name, const std::vector<LevelFacts>& levels) {
  bool ok = true;
  const int chapter = ChapterOf(name);
  std::vector<int> threats;
  std::set<std::string> hostile;
  int unreachable = 0, solved = 0, wrongWay = 0, shallow = 0;
  std::vector<const LevelFacts*> all;
  std::vector<std::string> labels;
  for (const LevelFacts& f : levels) {
    threats.push_back(f.threats);
    hostile.insert(f.hostile.begin(), f.hostile.end());
    unreachable += f.unreachable;
    solved += f.solved;
    wrongWay += f.wrongWay;
    // (The first chapter's written ditches are its own.)
    shallow += f.route.empty() ? 0 : f.shallow;
    all.push_back(&f);
    labels.push_back("level " + std::to_string(f.index));
  }
  std::sort(threats.begin(), threats.end());
  const int least = threats.empty() ? 0 : threats.front();
  const int median = threats.empty() ? 0 : threats[threats.size() / 2];
  std::string kinds;
  for (const std::string& k : hostile) kinds += (kinds.empty() ? "" : ", ") + k;
  const Pair alike = MostAlike(all, labels);
  std::fprintf(out, "%s: %zu levels\n", name.c_str(), levels.size());
  std::fprintf(out, "  threats per level: fewest %d, median %d\n", least, median);
  std::fprintf(out, "  hostile kinds (%zu): %s\n", hostile.size(), kinds.empty() ? "-" : kinds.c_str());
  std::fprintf(out, "  largest likeness of two levels: %.2f (%s, %s)\n", alike.likeness, alike.a.c_str(), alike.b.c_str());
  std::fprintf(out, "  creatures no route reaches: %d; puzzles solved at load: %d; met from beyond their pit: %d\n",
               unreachable, solved, wrongWay);
  std::fprintf(out, "  made crumbling bridges with less than two rows of air under them: %d\n", shallow);
  // The shapes of the made levels: how many are not floors stacked and joined by shafts.
  int made = 0, other = 0;
  std::string routes;
  for (const LevelFacts& f : levels) {
    if (f.route.empty()) continue;
    ++made;
    if (f.route == "floors") continue;
    ++other;
    routes += (routes.empty() ? "" : ", ") + ("level " + std::to_string(f.index)) + " " + f.route;
  }
  if (made > 0) std::fprintf(out, "  routes that are not stacked floors: %d (%s)\n", other, routes.empty() ? "-" : routes.c_str());
  if (chapter >= 1 && made == int(levels.size()) && other < CampaignFloors::kOtherRoutes) {
    std::fprintf(out, "  SHORT: a chapter the maker makes holds at least %d levels that are not stacked floors\n",
                 CampaignFloors::kOtherRoutes);
    ok = false;
  }
  if (least < CampaignFloors::kMinThreats || median < CampaignFloors::kMedianThreats) {
    std::fprintf(out, "  SHORT: every level holds at least %d threats and the median level %d\n",
                 CampaignFloors::kMinThreats, CampaignFloors::kMedianThreats);
    ok = false;
  }
  if (chapter >= 2 && hostile.size() < CampaignFloors::kHostileKinds) {
    std::fprintf(out, "  SHORT: chapters 2 to 8 meet at least %zu hostile kinds\n", CampaignFloors::kHostileKinds);
    ok = false;
  }
  if (unreachable > 0 || solved > 0) {
    std::fprintf(out, "  OUT OF PLAY: every creature can meet the player and every puzzle starts unsolved\n");
    ok = false;
  }
  if (wrongWay > 0) {
    std::fprintf(out, "  WRONG WAY: every puzzle's cube lies on the side of its pit the player comes from\n");
    ok = false;
  }
  if (shallow > 0) {
    std::fprintf(out, "  SHALLOW: every made crumbling bridge has two rows of air under it, so that a fall reads as one\n");
    ok = false;
  }
  return ok;
}

// The campaign's levels, playlist by playlist, and the floors across all of them: the largest
// likeness of any two levels and the names used twice.
bool PrintCampaign(FILE* out, const std::vector<std::pair<std::string, std::vector<LevelFacts>>>& playlists) {
  bool ok = true;
  std::fprintf(out, "# The campaign's levels\n\n");
  std::vector<const LevelFacts*> all;
  std::vector<std::string> labels;
  std::map<std::string, std::vector<std::string>> names;
  std::vector<std::string> broken;
  std::set<std::string> unread;
  // A kind the table names that the catalogue does not know could never be found.
  for (const NamePromise& p : NamePromises())
    for (const auto& group : p.groups)
      for (const char* kind : group) {
        bool known = false;
        for (const levelgen::CatalogueEntry& e : levelgen::Catalogue()) known = known || std::string(e.name) == kind;
        if (!known) {
          std::fprintf(out, "  NAME TABLE: \"%s\" promises \"%s\", which no level can hold\n", p.words, kind);
          ok = false;
        }
      }
  for (const auto& [name, levels] : playlists) {
    if (!PrintCampaignPlaylist(out, name, levels)) ok = false;
    for (const LevelFacts& f : levels) {
      all.push_back(&f);
      labels.push_back(name + " level " + std::to_string(f.index));
      names[f.name].push_back(labels.back());
      for (const std::string& promise : BrokenPromises(f, &unread))
        broken.push_back("\"" + f.name + "\" (" + labels.back() + ") promises " + promise + ", which it does not hold");
    }
  }
  const Pair alike = MostAlike(all, labels);
  std::fprintf(out, "\nThe campaign: %zu levels\n", all.size());
  std::fprintf(out, "  largest likeness of two levels: %.2f (%s, %s)\n", alike.likeness, alike.a.c_str(), alike.b.c_str());
  if (alike.likeness > CampaignFloors::kMaxLikeness) {
    std::fprintf(out, "  TOO ALIKE: no two levels share more than %.2f of their solid cells\n", CampaignFloors::kMaxLikeness);
    ok = false;
  }
  int repeated = 0, tooLong = 0;
  for (const auto& [name, where] : names) {
    if (name.size() > 15 || name.empty()) {
      std::fprintf(out, "  NAME: \"%s\" (%s) is not 1 to 15 characters\n", name.c_str(), where.front().c_str());
      ++tooLong;
    }
    if (where.size() < 2) continue;
    std::string text;
    for (const std::string& w : where) text += (text.empty() ? "" : ", ") + w;
    std::fprintf(out, "  REPEATED NAME: \"%s\" in %s\n", name.c_str(), text.c_str());
    ++repeated;
  }
  std::fprintf(out, "  repeated names: %d\n", repeated);
  std::fprintf(out, "  names that miss their promise: %zu\n", broken.size());
  for (const std::string& b : broken) std::fprintf(out, "  BROKEN PROMISE: %s\n", b.c_str());
  std::string words;
  for (const std::string& w : unread) words += (words.empty() ? "" : ", ") + w;
  std::fprintf(out, "  words of names that promise nothing the census reads: %s\n\n", words.c_str());
  return ok && repeated == 0 && tooLong == 0 && broken.empty();
}

// The route of a playlist entry the level maker makes ("@story CHAPTER LEVEL [coop] [challenge]"),
// empty for any other entry.
std::string MadeRoute(const std::string& entry) {
  std::istringstream in(entry.rfind("@", 0) == 0 ? entry.substr(1) : std::string());
  std::string kind, word;
  int chapter = 0, level = 0;
  if (!(in >> kind >> chapter >> level) || kind != "story") return {};
  bool coop = false, challenge = false;
  while (in >> word) {
    coop = coop || word == "coop";
    challenge = challenge || word == "challenge";
  }
  return levelgen::RouteName(chapter - 1, level, coop, challenge);
}

bool Count(const std::string& text, const std::string& what, Tally* t, std::vector<LevelFacts>* facts = nullptr) {
  MapTextLevel level;
  std::string error;
  levelgen::LevelContents contents;
  if (!CompileMapText(text, &level, &error) ||
      !levelgen::ReadLevelContents(level.m_MapData.data(), u32(level.m_MapData.size()), &contents)) {
    std::fprintf(stderr, "datagen: census: %s does not compile (%s)\n", what.c_str(), error.c_str());
    return false;
  }
  Add(contents, t);
  if (facts) facts->push_back(ReadFacts(level, contents, int(facts->size())));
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
  std::vector<std::pair<std::string, std::vector<LevelFacts>>> campaignLevels;
  for (const PlaylistSource& p : playlists) {
    Tally& t = tallies[p.name];
    std::vector<LevelFacts>* facts = nullptr;
    if (IsCampaignPlaylist(p.name)) facts = &campaignLevels.emplace_back(p.name, std::vector<LevelFacts>()).second;
    for (const std::string& entry : p.levels) {
      std::string text;
      if (!PlaylistLevelText(from, entry, &text) || !Count(text, p.name + " " + entry, &t, facts)) {
        ok = false;
        continue;
      }
      if (facts && !facts->empty()) facts->back().route = MadeRoute(entry);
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
  std::fprintf(out, "\n");
  if (!PrintCampaign(out, campaignLevels)) ok = false;

  // Every arena level has a layout of its own.
  std::vector<std::string> arenaTexts;
  for (const std::string& mode : levelgen::ArenaModes())
    for (int v = 0; v < levelgen::kArenaVariants; ++v) arenaTexts.push_back(levelgen::ArenaLevel(mode, v));
  const int distinct = levelgen::DistinctArenaLayouts(arenaTexts);
  std::fprintf(out, "# The arenas\n\n  arena layouts: %d distinct of %zu\n", distinct, arenaTexts.size());
  if (distinct != int(arenaTexts.size())) {
    std::fprintf(out, "  SHARED LAYOUT: two arena levels have one layout\n");
    ok = false;
  }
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
