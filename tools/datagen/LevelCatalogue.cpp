// The kinds of things a level's blocks hold (see LevelCatalogue.h).
#include "LevelCatalogue.h"

#include <algorithm>
#include <set>

#include "Nodes/GameNodes/Map/MapData.h"

namespace levelgen {

namespace {

// Names the things that block ids stand for and takes a census of the things in a level's map
// bytes. BuildCatalogue makes the table, Catalogue keeps it for the life of the program, and
// CatalogueOf finds the row whose id range holds a block. ReadLevelContents looks up each block of
// a map that way, collects the names without repeats and lists them in catalogue order. The order
// of the rows therefore decides the order of the names in a census.
constexpr ThingKind C = ThingKind::kCreature, B = ThingKind::kBoss, M = ThingKind::kMechanism, I = ThingKind::kItem,
                    T = ThingKind::kTerrain, O = ThingKind::kMode;

std::vector<CatalogueEntry> BuildCatalogue() {
  std::vector<CatalogueEntry> rows = {
      // Creatures, the harmless first.
      {C, "wonder wozzle", 152, 152, true, -1},
      {C, "horse", 141, 141, true, -1},
      {C, "duckling", 153, 154, true, -1},
      {C, "monster", 146, 146, true, -1},
      {C, "saw blade", 149, 149, true, -1},
      {C, "hanging saw blade", 150, 150, true, -1},
      {C, "fighter", 145, 145, true, -1},
      {C, "gem cat", 134, 135, true, -1},
      {C, "toaster", 148, 148, true, -1},
      {C, "cat bomber", 147, 147, true, -1},
      {C, "PDA brawler", 170, 170, true, -1},
  };
  // The PDA guys that carry a weapon: blocks 157..169 in the block order, each with its item.
  static constexpr i8 kPdaItems[13] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 7, 10, 11, 12};
  static const char* const kPdaNames[13] = {
      "PDA guy with a frisbee",  "PDA guy with a grenade",  "PDA guy with a boomerang", "PDA guy with a dodgeball",
      "PDA guy with a fireball", "PDA guy with an ice ball", "PDA guy with a fan",     "PDA guy with a dart",
      "PDA guy with a force ball", "PDA guy with a vacuum",  "PDA guy with a paper plane", "PDA guy with a wall hugger",
      "PDA guy with an acid bubble"};
  // The item numbers do not simply follow the block ids: block 164 carries item 8 (dart), 165 item
  // 9 (force ball) and 166 item 7 (vacuum). They index WeaponName's table, so the names here, the
  // item list and that table have to be changed together.
  for (u8 i = 0; i < 13; ++i) rows.push_back({C, kPdaNames[i], u8(157 + i), u8(157 + i), true, kPdaItems[i]});
  const std::vector<CatalogueEntry> rest = {
      {B, "blob boss", 204, 204, true, -1},
      // Mechanisms: the objects first, then the block machines.
      {M, "spikes", 47, 54, true, -1},
      {M, "turret", 143, 143, true, -1},
      {M, "missile robot", 151, 151, true, -1},
      {M, "laser", 35, 38, true, -1},
      {M, "jet launcher", 14, 15, true, -1},
      {M, "switched jet launcher", 200, 201, true, -1},
      {M, "side floater", 18, 19, true, -1},
      {M, "boat", 144, 144, true, -1},
      {M, "rolling rock", 142, 142, true, -1},
      {M, "conveyor", 16, 17, false, -1},
      {M, "crumbling block", 71, 75, false, -1},
      {M, "checkpoint", 106, 107, false, -1},
      {M, "climbing bar", 55, 62, false, -1},
      {M, "riddle block", 76, 87, false, -1},
      {M, "pressure plate", 33, 34, false, -1},
      {M, "fan", 39, 46, false, -1},
      {M, "catapult", 100, 105, false, -1},
      {M, "teleporter", 63, 70, false, -1},
      {M, "movable cube", 9, 10, false, -1},
      {M, "trigger button", 196, 197, false, -1},
      {M, "appearing block", 198, 199, false, -1},
      {M, "shuffle block", 88, 99, false, -1},
      {M, "trigger wall", 25, 25, false, -1},
      // Items picked up.
      {I, "gem", 129, 129, false, -1},
      {I, "yellow gem", 132, 132, false, -1},
      {I, "yarn", 130, 130, false, -1},
      {I, "wings", 138, 138, false, -1},
      {I, "jet pack", 139, 139, false, -1},
      {I, "whirlybird", 140, 140, false, -1},
      // Ground that acts on whoever stands on it.
      {T, "water", 11, 12, false, -1},
      {T, "tar", 13, 13, false, -1},
      {T, "cloud", 20, 20, false, -1},
      {T, "ice", 21, 21, false, -1},
      {T, "lava", 22, 22, false, -1},
      // What the arena modes are played over.
      {O, "crown block", 202, 203, false, -1},
      {O, "team stable", 194, 195, true, -1},
      {O, "ball spawner", 187, 187, true, -1},
      {O, "goal", 188, 191, false, -1},
      {O, "team start", 192, 193, false, -1},
      {O, "store door guard", 113, 113, true, -1},
  };
  // Added after the weapon carriers, so that those stay among the creatures and ahead of the boss.
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

}  // namespace

const std::vector<CatalogueEntry>& Catalogue() {
  // Built at the first call and not changed afterwards, so the row pointers that CatalogueOf hands
  // out stay valid.
  static const std::vector<CatalogueEntry> rows = BuildCatalogue();
  return rows;
}

// Both ends of a range are included, and the first matching row wins. No two ranges overlap at
// present; a new row that overlapped an earlier one would be hidden for the shared ids. Null means
// a block that the catalogue does not list.
const CatalogueEntry* CatalogueOf(u8 id) {
  for (const CatalogueEntry& e : Catalogue())
    if (id >= e.first && id <= e.last) return &e;
  return nullptr;
}

const char* WeaponName(u32 weapon) {
  static const char* const kNames[kWeaponCount] = {"frisbee",   "grenade",    "boomerang",   "dodgeball", "fireball",
                                                   "ice ball",  "fan",        "vacuum",      "dart",      "force ball",
                                                   "paper plane", "wall hugger", "acid bubble"};
  // The unsigned parameter makes one comparison enough, but a row's -1 must be tested before the
  // cast, as ReadLevelContents does, or it would come back as "none".
  return weapon < kWeaponCount ? kNames[weapon] : "none";
}

bool ReadLevelContents(const u8* data, u32 size, LevelContents* out) {
  // The header's size is checked before its bytes are read. All the checks come before the first
  // write to *out, so a refused map leaves the caller's contents as they were.
  if (!data || size < kMapHeaderSize || data[0] != 0) return false;
  const u32 width = data[kMapWidthByte], height = data[kMapHeightByte];
  // The sides are single bytes, so their product is at most 65025 and cannot overflow. A map of 40
  // by 20 needs 800 bytes after the header; extra bytes at the end are accepted and ignored.
  if (width == 0 || height == 0 || size < kMapHeaderSize + width * height) return false;
  // The first six sets are indexed by the numeric value of the kind and the last holds the
  // weapons, so a kind with the value 6 or more would need a larger array.
  std::set<std::string> found[7];
  for (u32 i = 0; i < width * height; ++i) {
    const CatalogueEntry* e = CatalogueOf(data[kMapHeaderSize + i]);
    if (!e) continue;
    found[u32(e->kind)].insert(e->name);
    // A weapon carrier counts twice: block 166 adds "PDA guy with a vacuum" to the creatures and
    // "vacuum" to the weapons.
    if (e->weapon >= 0) found[6].insert(WeaponName(u32(e->weapon)));
  }
  // The kinds' lists in catalogue order rather than by name, so a census reads like the catalogue.
  const auto ordered = [](const std::set<std::string>& names, ThingKind kind) {
    // Walks the catalogue and keeps the names that were found, since the set itself would give
    // them alphabetically.
    std::vector<std::string> list;
    for (const CatalogueEntry& e : Catalogue())
      if (e.kind == kind && names.count(e.name)) list.push_back(e.name);
    return list;
  };
  out->creatures = ordered(found[u32(ThingKind::kCreature)], ThingKind::kCreature);
  out->bosses = ordered(found[u32(ThingKind::kBoss)], ThingKind::kBoss);
  out->mechanisms = ordered(found[u32(ThingKind::kMechanism)], ThingKind::kMechanism);
  out->items = ordered(found[u32(ThingKind::kItem)], ThingKind::kItem);
  out->terrain = ordered(found[u32(ThingKind::kTerrain)], ThingKind::kTerrain);
  out->modes = ordered(found[u32(ThingKind::kMode)], ThingKind::kMode);
  // The other lists are replaced by assignment, but this one is appended to, so results from an
  // earlier call have to be cleared first. Its order is that of the weapon numbers.
  out->weapons.clear();
  for (u32 w = 0; w < kWeaponCount; ++w)
    if (found[6].count(WeaponName(w))) out->weapons.push_back(WeaponName(w));
  out->width = int(width);
  out->height = int(height);
  return true;
}

}  // namespace levelgen
