// Every level of every built-in playlist, loaded from the generated playlist files with the map's own
// code and walked with the path search the computer players use: each start reaches an exit, every
// gem holder, pressure plate and mode goal is reachable, no ground the player can reach is a dead end,
// every gem and every yellow gem on the ground is come to (so both ways of a loop and a side path's
// reward are in reach), a pressure plate's cube is met before the pit its bridge spans, every
// creature is met on the way or harmless to leave, every boss can be beaten by what its hall holds,
// and no kind of block is over its limit. The boss halls have no exit:
// they end only when their boss is beaten. The playlists hold what the level flow walks through:
// fifteen story levels per chapter (the last one reached only by a secret exit that an earlier level
// holds), arena playlists in rounds of three levels of their mode, and every twist stands its player
// on conveyors, ice and crumbling blocks. Broken levels written here show that the check finds each
// fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/ProtectedFile.h"
#include "Nodes/GameNodes/MapFixture.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Online/PlaylistRecord.h"

using namespace maptest;

namespace {

constexpr u32 kUnvisited = 0xFFFFFFFFu;
constexpr u32 kSearchDepth = 1200;

bool IsExit(u8 id) { return (id >= 3 && id <= 6) || id == 111; }
bool IsGemHolder(u8 id) { return id >= 29 && id <= 32; }
bool IsPlainStart(u8 id) { return id == 1 || id == 2; }
bool IsTeamStart(u8 id) { return id == 192 || id == 193; }
bool IsCube(u8 id) { return id == 9 || id == 10; }
constexpr u8 kMonsterBlock = 146;

struct Spot {
  i32 column, row;
  bool operator<(const Spot& o) const { return row != o.row ? row < o.row : column < o.column; }
};

// Walks one loaded level with the map's path search. One search from a cell visits what a mover can
// reach from there in one go; a longer way is a chain of such searches from the ground each one
// reaches, so the walker keeps a graph of standing cells: from each, the cells one search reaches.
class LevelWalker {
 public:
  explicit LevelWalker(MapNode* map) : m_Map(map), m_Width(i32(map->GetWidth())), m_Height(i32(map->GetHeight())) {
    // A closed cell as the goal makes a search visit everything it can reach.
    for (i32 r = 1; r < m_Height - 1 && m_Closed < 0; ++r)
      for (i32 c = 1; c < m_Width - 1 && m_Closed < 0; ++c)
        if (!m_Map->IsOpenForPath(c, r, kMoveLeft, false, false)) m_Closed = Index(c, r);
    // Cells just above lava count as the lava: a path must not run through them. A monster's cell
    // and the cells beside it count as its mouth (one asleep at the bottom of a pit eats whoever
    // falls in, which is a death, not a place to be stranded).
    for (i32 r = 0; r + 1 < m_Height; ++r)
      for (i32 c = 0; c < m_Width; ++c)
        if (m_Map->GetBlock(c, r + 1) == 22) m_Avoid.push_back({u16(c), u16(r), kPathMarkClosed, 0});
    for (i32 r = 0; r < m_Height; ++r)
      for (i32 c = 1; c + 1 < m_Width; ++c)
        if (m_Map->GetBlock(c, r) == kMonsterBlock)
          for (i32 d = -1; d <= 1; ++d) m_Avoid.push_back({u16(c + d), u16(r), kPathMarkClosed, 0});
  }

  i32 Index(i32 column, i32 row) const { return row * m_Width + column; }
  i32 Index(Spot c) const { return Index(c.column, c.row); }
  bool Inside(Spot c) const { return c.column >= 0 && c.row >= 0 && c.column < m_Width && c.row < m_Height; }

  // The cells one search from `from` visits (the cell itself included).
  const std::vector<i32>& Reach(i32 from) {
    auto found = m_Reach.find(from);
    if (found != m_Reach.end()) return found->second;
    std::vector<i32>& cells = m_Reach[from];
    cells.push_back(from);
    if (m_Closed < 0) return cells;
    std::vector<PathNode> out(kSearchDepth);
    m_Map->FindPath(from % m_Width, from / m_Width, kSearchDepth, out.data(), u32(m_Avoid.size()), m_Avoid.data(),
                    m_Closed % m_Width, m_Closed / m_Width, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (i32 cell = 0; cell < m_Width * m_Height; ++cell) {
      u32 depth = kUnvisited, flags = 0;
      if (cell == from || !m_Map->GetCellSearchInfo(cell, &depth, &flags) || depth == kUnvisited) continue;
      cells.push_back(cell);
      if (flags & kPathOnGround) m_Ground.insert(cell);
    }
    return cells;
  }

  // Every standing cell a chain of searches leads to from the starts, and every cell they visit.
  void Explore(const std::vector<i32>& starts) {
    std::vector<i32> queue(starts.begin(), starts.end());
    for (i32 s : starts) m_Stands.insert(s);
    while (!queue.empty()) {
      const i32 from = queue.back();
      queue.pop_back();
      for (i32 cell : Reach(from)) {
        m_Visited.insert(cell);
        if (m_Ground.count(cell) && m_Stands.insert(cell).second) queue.push_back(cell);
      }
    }
  }
  // The standing cells from which a chain of searches reaches one of the targets.
  std::set<i32> LeadingTo(const std::set<i32>& targets) {
    std::set<i32> good;
    bool grew = true;
    while (grew) {
      grew = false;
      for (i32 from : m_Stands) {
        if (good.count(from)) continue;
        for (i32 cell : Reach(from)) {
          if (targets.count(cell) || (cell != from && good.count(cell))) {
            good.insert(from);
            grew = true;
            break;
          }
        }
      }
    }
    return good;
  }
  const std::set<i32>& Visited() const { return m_Visited; }
  const std::set<i32>& Stands() const { return m_Stands; }
  Spot At(i32 index) const { return {index % m_Width, index / m_Width}; }

 private:
  MapNode* m_Map;
  i32 m_Width, m_Height;
  i32 m_Closed = -1;
  std::vector<PathAvoidCell> m_Avoid;
  std::map<i32, std::vector<i32>> m_Reach;
  std::set<i32> m_Ground, m_Stands, m_Visited;
};

std::string Where(const char* what, Spot c) {
  char text[96];
  std::snprintf(text, sizeof text, "%s at column %d row %d", what, int(c.column), int(c.row));
  return text;
}

// The creatures a level's blocks make: the spawner ids of the walkers, flyers and the rest. The
// wozzle and the horse do nobody harm.
bool IsCreatureBlock(u8 id) { return (id >= 145 && id <= 154) || (id >= 157 && id <= 170) || id == 134 || id == 135 || id == 141; }
bool IsHarmlessCreature(u8 id) { return id == 152 || id == 141; }
constexpr u8 kBossBlock = 204;

// The cells of the open region (the cells something may move through, four-connected) of each cell:
// its region's number, -1 for a closed cell.
std::vector<i32> OpenRegions(MapNode* map) {
  const i32 w = i32(map->GetWidth()), h = i32(map->GetHeight());
  std::vector<i32> region(size_t(w * h), -1);
  i32 next = 0;
  for (i32 start = 0; start < w * h; ++start) {
    if (region[size_t(start)] >= 0 || !map->IsOpenForPath(start % w, start / w, kMoveNone, false, true)) continue;
    std::vector<i32> todo = {start};
    region[size_t(start)] = next;
    while (!todo.empty()) {
      const i32 cell = todo.back();
      todo.pop_back();
      const i32 c = cell % w, r = cell / w;
      for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const i32 n = (r + dr) * w + c + dc;
        if (c + dc < 0 || c + dc >= w || r + dr < 0 || r + dr >= h || region[size_t(n)] >= 0) continue;
        if (!map->IsOpenForPath(c + dc, r + dr, kMoveNone, false, true)) continue;
        region[size_t(n)] = next;
        todo.push_back(n);
      }
    }
    ++next;
  }
  return region;
}

// Every creature the level makes is met by the players or is harmless to leave (harmless of its
// kind, or walled in where nothing the players reach is open to it); every boss can be beaten: a
// laser's beam, a turret's line of fire or a missile robot lies in the air it floats through.
std::vector<std::string> CheckCreatures(MapNode* map, const std::set<i32>& visited) {
  std::vector<std::string> faults;
  const i32 w = i32(map->GetWidth()), h = i32(map->GetHeight());
  const std::vector<i32> region = OpenRegions(map);
  std::set<i32> playersRegions;
  for (i32 cell : visited)
    if (region[size_t(cell)] >= 0) playersRegions.insert(region[size_t(cell)]);
  const auto regionAt = [&](i32 c, i32 r) { return c < 0 || r < 0 || c >= w || r >= h ? -1 : region[size_t(r * w + c)]; };
  for (i32 r = 0; r < h; ++r) {
    for (i32 c = 0; c < w; ++c) {
      const u8 id = map->GetBlock(c, r);
      if (IsCreatureBlock(id) && !IsHarmlessCreature(id)) {
        bool met = false;
        for (i32 dr = -1; dr <= 1 && !met; ++dr)
          for (i32 dc = -1; dc <= 1 && !met; ++dc) met = visited.count((r + dr) * w + c + dc) != 0;
        // A solid spawner (the toaster) opens to the cell above it.
        const i32 own = region[size_t(r * w + c)] >= 0 ? region[size_t(r * w + c)] : regionAt(c, r - 1);
        if (!met && own >= 0 && playersRegions.count(own))
          faults.push_back(Where("a creature out of the players' reach that can come at them", {c, r}));
      }
      if (id != kBossBlock) continue;
      const i32 own = region[size_t(r * w + c)];
      if (!playersRegions.count(own)) faults.push_back(Where("a boss the players never meet", {c, r}));
      bool beatable = false;
      for (i32 rr = 0; rr < h && !beatable; ++rr) {
        for (i32 cc = 0; cc < w && !beatable; ++cc) {
          const u8 source = map->GetBlock(cc, rr);
          const auto into = [&](i32 dc, i32 dr) { return regionAt(cc + dc, rr + dr) == own; };
          beatable = (source == 36 && into(0, 1)) || (source == 38 && into(0, -1)) || (source == 35 && into(1, 0)) ||
                     (source == 37 && into(-1, 0)) || (source == 143 && (into(-1, 0) || into(1, 0))) ||
                     (source == 151 && region[size_t(rr * w + cc)] == own);
        }
      }
      if (!beatable) faults.push_back(Where("a boss with nothing in its hall that can beat it", {c, r}));
    }
  }
  return faults;
}

// A player's view is about fourteen cells wide (the camera's narrowest view at its resting zoom), so
// a turret whose shots fly further than half of it either way fires at players who cannot see it.
constexpr i32 kTurretReach = 7;
constexpr u8 kTurretBlock = 143;

// Every turret's shots, which fly along its row until they meet something solid, stop within the
// reach of a view centred on the turret.
std::vector<std::string> CheckTurrets(MapNode* map) {
  std::vector<std::string> faults;
  const i32 w = i32(map->GetWidth()), h = i32(map->GetHeight());
  for (i32 r = 0; r < h; ++r)
    for (i32 c = 0; c < w; ++c) {
      if (map->GetBlock(c, r) != kTurretBlock) continue;
      for (i32 dir : {-1, 1}) {
        i32 flight = 0;
        for (i32 cc = c + dir; cc >= 0 && cc < w && !BlockInfoOrEmpty(map->GetBlock(cc, r)).solid; cc += dir) ++flight;
        if (flight > kTurretReach)
          faults.push_back(Where(dir < 0 ? "a turret firing left beyond the view" : "a turret firing right beyond the view",
                                 {c, r}));
      }
    }
  return faults;
}

// The gems, and the yellow gems lying on the ground, that no way from a start comes to: a side
// path's gem out of reach, a way of a loop nobody can take. Read from the stored grid: the map turns yellow gems into the
// spots it spawns them at. (A yarn may lie behind a riddle block or a gate, and so may a gem, opened
// by what the path search does not do.)
std::vector<std::string> CheckRewards(const u8* data, const std::set<i32>& visited) {
  std::vector<std::string> faults;
  const i32 w = data[1], h = data[2];
  for (i32 r = 1; r + 1 < h; ++r)
    for (i32 c = 1; c + 1 < w; ++c) {
      const u8 id = data[kMapHeaderSize + u32(r * w + c)];
      // A yellow gem over open air or a cloud may be one a fan or a launcher lifts players to; one
      // lying on solid ground is walked to.
      const bool lying = BlockInfoOrEmpty(data[kMapHeaderSize + u32((r + 1) * w + c)]).solid;
      if (id != 129 && !(id == 132 && lying)) continue;
      // A nook a riddle block or an appearing block seals is opened by touch, a throw or a button.
      const auto sealing = [&](i32 cc) {
        const u8 n = data[kMapHeaderSize + u32(r * w + cc)];
        return (n >= 76 && n <= 87) || n == 198;
      };
      if (sealing(c - 1) || sealing(c + 1)) continue;
      bool met = false;
      for (i32 dr = -1; dr <= 1 && !met; ++dr)
        for (i32 dc = -1; dc <= 1 && !met; ++dc) met = visited.count((r + dr) * w + c + dc) != 0;
      if (!met) faults.push_back(Where(id == 132 ? "a yellow gem no way comes to" : "a gem no way comes to", {c, r}));
    }
  return faults;
}

// The faults of one level's data, empty when it is playable.
std::vector<std::string> CheckLevel(MapNode* map, const u8* data, u32 size) {
  std::vector<std::string> faults;
  const auto fault = [&](const std::string& text) { faults.push_back(text); };
  if (size < kMapHeaderSize || data[0] != 0) return {"not a version-0 level"};
  const u32 width = data[1], height = data[2];
  if (size < kMapHeaderSize + width * height) return {"the grid is cut short"};
  // The limits of each kind, counted on the stored grid (the game would quietly drop the extra blocks).
  u32 counts[kBlockCategoryCount] = {};
  for (u32 i = 0; i < width * height; ++i) {
    const u8 id = data[kMapHeaderSize + i];
    const u8 category = BlockCategoryOf(id);
    if (category == kNoBlockCategory) continue;
    ++counts[category];
    if (IsDoubleCategoryBlock(id)) ++counts[kBlockSecondCategory];
  }
  for (u32 c = 0; c < kBlockCategoryCount; ++c)
    if (counts[c] > kBlockCategories[c].limit)
      fault("block kind " + std::to_string(c) + " holds " + std::to_string(counts[c]) + ", more than " +
            std::to_string(kBlockCategories[c].limit));
  if (map->SetMapData(data, size, 0, false, nullptr) != 0) return {"the map does not load it"};
  if (const u32 problem = map->ValidateLevel()) fault("the level check answers " + std::to_string(problem));

  const u32 mode = map->GetGameMode();
  const bool story = mode == kGameModeStory || mode == kGameModeChallenge;
  std::vector<Spot> starts, exits, holders, onTop, besides;
  for (i32 r = 0; r < i32(height); ++r) {
    for (i32 c = 0; c < i32(width); ++c) {
      const u8 id = map->GetBlock(c, r);
      const Spot above{c, r - 1};
      if (IsPlainStart(id) || IsTeamStart(id)) starts.push_back(above);
      else if (story && IsExit(id)) exits.push_back(above);
      else if (IsGemHolder(id)) holders.push_back({c, r});
      // Things stood on: plates and buttons (unless a movable cube already weighs them down), the
      // secret exit, crowns, stables, goals entered from above.
      else if (((id == 33 || id == 34 || id == 196 || id == 197) && !IsCube(map->GetBlock(c, r - 1))) || id == 26 ||
               id == 202 || id == 203 || id == 194 || id == 195 || id == 188 || id == 189)
        onTop.push_back(above);
      else if (id == 190) besides.push_back({c - 1, r});  // entered from smaller x
      else if (id == 191) besides.push_back({c + 1, r});
    }
  }
  if (starts.empty()) return faults.push_back("no start"), faults;
  if (story && exits.empty()) return faults.push_back("no exit"), faults;

  LevelWalker walk(map);
  std::vector<i32> startCells;
  for (const Spot& start : starts) startCells.push_back(walk.Index(start));
  walk.Explore(startCells);
  const std::set<i32>& visited = walk.Visited();
  // The cells from which a gem holder is touched: beside it, above it, or below it with a jump.
  const auto touching = [&](Spot h) {
    std::set<i32> cells;
    for (const Spot& n : {Spot{h.column - 1, h.row}, Spot{h.column + 1, h.row}, Spot{h.column, h.row - 1},
                          Spot{h.column, h.row + 1}})
      if (walk.Inside(n)) cells.insert(walk.Index(n));
    return cells;
  };
  const auto reached = [&](const std::set<i32>& cells) {
    for (i32 c : cells)
      if (visited.count(c)) return true;
    return false;
  };
  std::set<i32> exitCells;
  for (const Spot& e : exits) exitCells.insert(walk.Index(e));
  if (story) {
    if (!reached(exitCells)) fault("no exit is reached from the starts");
    for (const Spot& h : holders)
      if (!reached(touching(h))) fault(Where("a gem holder cannot be reached", h));
    // No dead ends: from every ground the starts lead to, an exit and every gem holder can still be
    // reached, so no fall or one-way passage strands the player.
    const std::set<i32> toExit = walk.LeadingTo(exitCells);
    for (i32 stand : walk.Stands())
      if (!toExit.count(stand) && !exitCells.count(stand)) {
        fault(Where("a dead end with no way to an exit", walk.At(stand)));
        break;
      }
    for (const Spot& h : holders) {
      const std::set<i32> cells = touching(h);
      if (!reached(cells)) continue;
      const std::set<i32> toHolder = walk.LeadingTo(cells);
      for (i32 stand : walk.Stands())
        if (!toHolder.count(stand) && !cells.count(stand)) {
          fault(Where("a place from which a gem holder is out of reach", walk.At(stand)) + " (" +
                Where("the holder", h) + ")");
          break;
        }
    }
  } else {
    for (const Spot& start : starts) {
      const std::set<i32> one = {walk.Index(start)};
      const std::set<i32> toStart = walk.LeadingTo(one);
      for (const Spot& other : starts)
        if (walk.Index(other) != walk.Index(start) && !toStart.count(walk.Index(other)))
          fault(Where("a start cannot reach another start", other));
    }
  }
  for (const Spot& t : onTop)
    if (!visited.count(walk.Index(t))) fault(Where("a switch or goal cannot be reached", t));
  for (const Spot& t : besides)
    if (!walk.Inside(t) || !visited.count(walk.Index(t))) fault(Where("a goal cannot be reached", t));
  for (const std::string& f : CheckCreatures(map, visited)) fault(f);
  for (const std::string& f : CheckTurrets(map)) fault(f);
  if (story)
    for (const std::string& f : CheckRewards(data, visited)) fault(f);
  // A pressure plate's bridge spans the pit on one side of it (towards larger x for 33) and its cube
  // stands on the other, where the player must come from to push it on: with the pit walled up to
  // its ceiling, the starts still lead to the cube. (A cube met only beyond the pit is a puzzle
  // crossed before it is solved.)
  if (story) {
    const auto at = [&](i32 c, i32 r) { return data[kMapHeaderSize + u32(r) * width + u32(c)]; };
    bool walled = false;
    for (i32 r = 1; r + 1 < i32(height); ++r)
      for (i32 c = 1; c + 1 < i32(width); ++c) {
        if ((at(c, r) != 33 && at(c, r) != 34) || IsCube(at(c, r - 1))) continue;
        const i32 d = at(c, r) == 33 ? 1 : -1;
        i32 cube = -1;
        for (i32 k = 1; k <= 3 && cube < 0; ++k)
          if (c - d * k > 0 && c - d * k + 1 < i32(width) && IsCube(at(c - d * k, r - 1))) cube = c - d * k;
        if (cube < 0) continue;
        std::vector<u8> wall(data, data + size);
        for (i32 x = c + d; x > 0 && x + 1 < i32(width) && !BlockInfoOrEmpty(at(x, r)).solid; x += d)
          for (i32 y = r; y > 0 && !BlockInfoOrEmpty(at(x, y)).solid; --y) wall[kMapHeaderSize + u32(y) * width + u32(x)] = 7;
        walled = true;
        if (map->SetMapData(wall.data(), size, 0, false, nullptr) != 0) continue;
        LevelWalker around(map);
        around.Explore(startCells);
        bool met = false;
        for (i32 x = cube - 1; x <= cube + 1; ++x) met = met || around.Visited().count(around.Index(x, r - 1)) > 0;
        if (!met) fault(Where("a puzzle's cube lies beyond its pit from the starts", {cube, r - 1}));
      }
    if (walled && map->SetMapData(data, size, 0, false, nullptr) != 0) fault("the map does not load it again");
  }
  return faults;
}

std::string Join(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += "  " + f + "\n";
  return text;
}

bool StartsWith(const char* name, const char* prefix) { return std::string(name).rfind(prefix, 0) == 0; }

// The game mode every level of a built-in playlist has, -1 for the hub (its rooms are walked through
// doors, not exits).
i32 PlaylistMode(const char* name) {
  struct Row {
    const char* prefix;
    i32 mode;
  };
  static const Row kRows[] = {{"CampaignHub", -1},      {"Campaign", kGameModeStory},  {"Challenge", kGameModeChallenge},
                              {"Ball", kGameModeBall},  {"ColorWorld", kGameModeColour}, {"GrabGold", kGameModeGold},
                              {"Horse", kGameModeHorse}, {"King", kGameModeKing},     {"PushMatch", kGameModeMuckle},
                              {"Soul", kGameModeSoul}};
  for (const Row& row : kRows)
    if (StartsWith(name, row.prefix)) return row.mode;
  return -2;
}

class LevelPlayability : public MapFixture {
 protected:
  std::vector<std::string> Check(const std::vector<std::string>& rows, const std::string& header = std::string()) {
    MapTextLevel level;
    std::string error;
    EXPECT_TRUE(CompileMapText(LevelText(rows, header), &level, &error)) << error;
    return CheckLevel(m_Map, level.m_MapData.data(), u32(level.m_MapData.size()));
  }
};

}  // namespace

TEST_F(LevelPlayability, EveryBuiltInPlaylistHoldsPlayableLevels) {
  ScopedDataFolder data(DataDir());
  for (const char* name : kBuiltInPlaylistNames) {
    SCOPED_TRACE(name);
    char path[64];
    std::snprintf(path, sizeof path, kBuiltInPlaylistFormat, kBuiltInPlaylistFolder, name);
    u8 key[kProtectedKeySize];
    BuildPlaylistKey(name, key);
    ProtectedFileData file;
    ASSERT_TRUE(ReadProtectedFile(path, key, kPlaylistChecksumMessage, &file));
    ASSERT_TRUE(file.digestMatches && file.BodyAvailable() >= kPlaylistRecordSize);
    auto record = std::make_unique<PlaylistRecord>();
    std::memcpy(record.get(), file.Body(), kPlaylistRecordSize);
    ReleaseProtectedFile(&file);
    const u32 count = record->m_LevelCount;
    ASSERT_LE(count, kPlaylistMaxLevels);

    const i32 mode = PlaylistMode(name);
    ASSERT_GE(mode, -1);
    if (mode == kGameModeStory) {
      EXPECT_EQ(count, kPlaylistMaxLevels) << "a chapter has fifteen levels, the last its secret level";
    } else if (mode >= 0) {
      EXPECT_TRUE(count >= 3 && count % 3 == 0) << count << " levels: an arena playlist is played in rounds of three";
    }

    std::set<std::vector<u8>> seen;
    bool secretExit = false;
    for (u32 i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      const PlaylistLevelRecord& entry = record->m_Levels[i];
      ASSERT_LT(entry.m_Size, kPlaylistLevelDataSize);
      const std::vector<u8> bytes(entry.m_Data, entry.m_Data + entry.m_Size);
      if (mode < 0) {
        // The hub's rooms are found by name; two of them may look alike.
        EXPECT_EQ(m_Map->SetMapData(bytes.data(), u32(bytes.size()), i16(i), false, nullptr), 0u);
        continue;
      }
      EXPECT_TRUE(seen.insert(bytes).second) << "the same level twice";
      ASSERT_GT(bytes.size(), kMapGameModeByte);
      EXPECT_EQ(i32(bytes[kMapGameModeByte]), mode);
      if (i < 14) {
        for (size_t b = kMapHeaderSize; b < bytes.size(); ++b) secretExit |= bytes[b] == 26;
      }
      const std::vector<std::string> faults = CheckLevel(m_Map, bytes.data(), u32(bytes.size()));
      EXPECT_TRUE(faults.empty()) << "level " << i << ":\n" << Join(faults);
    }
    if (mode == kGameModeStory) {
      EXPECT_TRUE(secretExit) << "no level before the last holds the secret exit";
    }
  }
}

// A twist mixes all three kinds of unsteady ground, each met on the way: a level named for it holds
// a conveyor, ice and a crumbling block, every one of them on ground a start leads to.
TEST_F(LevelPlayability, EveryTwistHoldsConveyorsIceAndCrumblingBlocksOnTheWay) {
  ScopedDataFolder data(DataDir());
  u32 twists = 0;
  for (const char* name : kBuiltInPlaylistNames) {
    if (PlaylistMode(name) != kGameModeStory && PlaylistMode(name) != kGameModeChallenge) continue;
    SCOPED_TRACE(name);
    char path[64];
    std::snprintf(path, sizeof path, kBuiltInPlaylistFormat, kBuiltInPlaylistFolder, name);
    u8 key[kProtectedKeySize];
    BuildPlaylistKey(name, key);
    ProtectedFileData file;
    ASSERT_TRUE(ReadProtectedFile(path, key, kPlaylistChecksumMessage, &file));
    ASSERT_TRUE(file.digestMatches && file.BodyAvailable() >= kPlaylistRecordSize);
    auto record = std::make_unique<PlaylistRecord>();
    std::memcpy(record.get(), file.Body(), kPlaylistRecordSize);
    ReleaseProtectedFile(&file);
    for (u32 i = 0; i < record->m_LevelCount && i < kPlaylistMaxLevels; ++i) {
      std::string level;
      for (char16_t ch : record->m_LevelNames[i]) {
        if (ch == 0) break;
        level += ch < 128 ? char(ch) : '?';
      }
      if (level.rfind("Twist ", 0) != 0) continue;
      SCOPED_TRACE(level);
      ++twists;
      const PlaylistLevelRecord& entry = record->m_Levels[i];
      ASSERT_EQ(m_Map->SetMapData(entry.m_Data, entry.m_Size, 0, false, nullptr), 0u);
      std::vector<i32> starts;
      const i32 w = i32(m_Map->GetWidth()), h = i32(m_Map->GetHeight());
      for (i32 r = 1; r < h; ++r)
        for (i32 c = 0; c < w; ++c)
          if (IsPlainStart(m_Map->GetBlock(c, r))) starts.push_back((r - 1) * w + c);
      LevelWalker walk(m_Map);
      walk.Explore(starts);
      // The ground of each kind that a player stands on: the cell over it is visited.
      bool belt = false, ice = false, crumble = false;
      for (i32 r = 1; r < h; ++r)
        for (i32 c = 0; c < w; ++c) {
          if (!walk.Visited().count((r - 1) * w + c)) continue;
          const u8 id = m_Map->GetBlock(c, r);
          belt |= id == 16 || id == 17;
          ice |= id == 21;
          crumble |= id == 71;
        }
      EXPECT_TRUE(belt) << "no conveyor on the way";
      EXPECT_TRUE(ice) << "no ice on the way";
      EXPECT_TRUE(crumble) << "no crumbling block on the way";
    }
  }
  // Every story and co-op chapter from the second has its twist; the first co-op chapter too.
  EXPECT_GE(twists, 15u);
}

// The rooms walked through doors rather than played to an exit: the lobbies the game reads whole and the
// hub's rooms. Every door (and a hub room's exit) can be walked to from a start (a hub room
// entered twice on the way has a floor for each visit, with its own starts and doors), and from
// everywhere a player can get to, some door is still in reach.
TEST_F(LevelPlayability, EveryDoorOfTheLobbiesAndTheHubCanBeReached) {
  ScopedDataFolder data(DataDir());
  const char* const kRooms[] = {
      "Playlists/Lobby/LobbyChapter1", "Playlists/Lobby/LobbyChapter2", "Playlists/Lobby/LobbyChapter3",
      "Playlists/Lobby/LobbyChapter4", "Playlists/Lobby/LobbyChapter5", "Playlists/Lobby/LobbyChapter6",
      "Playlists/Lobby/LobbyChapter7", "Playlists/Lobby/LobbyChapter8", "Playlists/Lobby/FeatureStory",
      "Playlists/Lobby/StoryUGC",      "Playlists/Lobby/ArenaLobby",    "Playlists/Lobby/FeatureArena",
      "Levels/Hub/Home",               "Levels/Hub/FirstHub",           "Levels/Hub/SecondHub",
      "Levels/Hub/ThirdHub",           "Levels/Hub/FourthHub",          "Levels/Hub/FifthHub",
      "Levels/Hub/PlayhouseOutside",   "Levels/Hub/PlayhouseInside1",   "Levels/Hub/PlayhouseInside2",
      "Levels/Hub/GameEndBrimsby",     "Levels/Hub/GameEndBoat"};
  for (const char* name : kRooms) {
    SCOPED_TRACE(name);
    std::ifstream in(DataDir() / name, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(m_Map->SetMapData(bytes.data(), u32(bytes.size()), -3, false, nullptr), 0u);
    LevelWalker walk(m_Map);
    std::vector<i32> starts;
    std::vector<Spot> doors;
    for (i32 r = 0; r < i32(m_Map->GetHeight()); ++r) {
      for (i32 c = 0; c < i32(m_Map->GetWidth()); ++c) {
        const u8 id = m_Map->GetBlock(c, r);
        if (IsPlainStart(id)) starts.push_back(walk.Index(c, r - 1));
        if (id == 108 || id == 113 || id == 117 || id == 120) doors.push_back({c, r});
        if (id == 111) doors.push_back({c, r - 1});
      }
    }
    ASSERT_FALSE(starts.empty());
    ASSERT_FALSE(doors.empty());
    std::set<i32> doorCells, visited;
    for (const Spot& d : doors) doorCells.insert(walk.Index(d));
    for (i32 start : starts) {
      LevelWalker one(m_Map);
      one.Explore({start});
      visited.insert(one.Visited().begin(), one.Visited().end());
      const std::set<i32> out = one.LeadingTo(doorCells);
      for (i32 stand : one.Stands())
        EXPECT_TRUE(out.count(stand) || doorCells.count(stand)) << Where("no door in reach", one.At(stand));
    }
    for (const Spot& d : doors) EXPECT_TRUE(visited.count(walk.Index(d))) << Where("a door cannot be reached", d);
    const std::vector<std::string> creatures = CheckCreatures(m_Map, visited);
    EXPECT_TRUE(creatures.empty()) << Join(creatures);
  }
}

// The boss halls, which the game reads whole, are left only past their boss: no exit, door or
// secret exit stands in them, and the boss's defeat ends the hall. So every place a player can get to
// leads back to the fight (a player knocked about by the boss can always come back), the boss floats
// in the air the players reach, and the hall holds something that beats it.
TEST_F(LevelPlayability, TheBossHallsLeadOnOnlyPastTheirBoss) {
  ScopedDataFolder data(DataDir());
  for (const char* name : {"Playlists/BossHalls/BossHall", "Playlists/BossHalls/VaultBossHall"}) {
    SCOPED_TRACE(name);
    std::ifstream in(DataDir() / name, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(m_Map->SetMapData(bytes.data(), u32(bytes.size()), -5, false, nullptr), 0u);
    EXPECT_EQ(m_Map->GetGameMode(), u32(kGameModeStory));
    LevelWalker walk(m_Map);
    std::vector<i32> starts;
    u32 bosses = 0;
    for (i32 r = 0; r < i32(m_Map->GetHeight()); ++r) {
      for (i32 c = 0; c < i32(m_Map->GetWidth()); ++c) {
        const u8 id = m_Map->GetBlock(c, r);
        if (IsPlainStart(id)) starts.push_back(walk.Index(c, r - 1));
        bosses += id == kBossBlock ? 1 : 0;
        EXPECT_FALSE(IsExit(id) || id == 26 || id == 136 || id == 137) << Where("a way out past the boss", {c, r});
        EXPECT_FALSE(id == 108 || id == 113 || id == 117 || id == 120) << Where("a door", {c, r});
      }
    }
    EXPECT_EQ(bosses, 1u);
    ASSERT_FALSE(starts.empty());
    walk.Explore(starts);
    const std::set<i32> home(starts.begin(), starts.end());
    const std::set<i32> back = walk.LeadingTo(home);
    for (i32 stand : walk.Stands())
      EXPECT_TRUE(back.count(stand) || home.count(stand)) << Where("a place with no way back to the fight", walk.At(stand));
    const std::vector<std::string> creatures = CheckCreatures(m_Map, walk.Visited());
    EXPECT_TRUE(creatures.empty()) << Join(creatures);
  }
}

// Each broken level is found out, with the fault it has.
TEST_F(LevelPlayability, BrokenLevelsAreFoundOut) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    const char* fault;
  };
  const Case cases[] = {
      {"an exit behind a wall too high to jump",
       {"############", "#.....#....#", "#.....#....#", "#.....#....#", "#.....#....#", "#S.GGG#...E#",
        "############"},
       "no exit is reached"},
      {"a gem holder sealed in a room",
       {"############", "#......###.#", "#......#G#.#", "#......###.#", "#S.G.G....E#", "############"},
       "a gem holder cannot be reached"},
      {"a pit that cannot be climbed out of",
       {"##############", "#............#", "#S.G.G.G.....#", "######....##E#", "######....####", "######....####",
        "######....####", "######....####", "##############"},
       "a dead end"},
      {"an exit only over lava",
       {"##############", "#............#", "#............#", "#S.GGG.....#E#", "######LLLLL###", "##############"},
       "no exit is reached"},
      {"a story level with two gems", {"##########", "#S.G.G..E#", "##########"}, "the level check answers 2"},
      {"a fighter on a ledge nobody reaches, above the way",
       {"############", "#...f......#", "#..###.....#", "#..........#", "#..........#", "#..........#",
        "#S.G.G.G..E#", "############"},
       "a creature out of the players' reach"},
      {"a turret on an open floor, firing along all of it",
       {"##############################", "#............................#", "#S.GGG....t.................E#",
        "##############################"},
       "a turret firing right beyond the view"},
      {"a vault under the floor with no mouth",
       {"##############", "#............#", "#S.G.G.G.....#", "##########E###", "####.*Y..#####", "##############"},
       "a gem no way comes to"},
      {"the lower way of a loop walled off from the tunnel's holes",
       {"##################", "#................#", "#S.G.G.G.........#", "#######..####..#E#",
        "#######..#..#..###", "########.#Y.#.####", "##################"},
       "a yellow gem no way comes to"},
      {"a boss in a hall with nothing that hurts it",
       {"############", "#....@.....#", "#..........#", "#S.G.G.G..E#", "############"},
       "a boss with nothing in its hall"},
      {"a plate's cube past the pit its bridge spans, from the start",
       {"##################", "#................#", "#................#", "#E.G.G.G.b......S#",
        "###########=...###", "############^^^###", "##################"},
       "a puzzle's cube lies beyond its pit"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = Check(c.rows, "legend f 145\nlegend @ 204\nlegend t 143\nlegend b 9\n");
    EXPECT_NE(Join(faults).find(c.fault), std::string::npos) << c.what << ":\n" << Join(faults);
  }
  // A level every way of which leads on passes, with a creature on the way, one walled in, a turret
  // in a dip whose rims stop its shots, and a boss a laser's beam meets.
  const std::vector<std::string> good = Check(
      {"####l#######", "#...#####..#", "#...#.f.#..#", "#...#####..#", "#..........#", "#S.G.G.Gf..#",
       "########E###"},
      "legend f 145\nlegend l 36\n");
  EXPECT_TRUE(good.empty()) << Join(good);
  // A bridge over a tunnel: the upper way over the bridge and the lower way under it both lead on,
  // each to its yellow gem; a vault's gem is fetched and the vault climbed out of.
  const std::vector<std::string> loop = Check({"##################", "#................#", "#.........Y......#",
                                               "#S.G.G.G.........#", "#######..####..#E#", "#######........###",
                                               "########.Y....####", "##################"});
  EXPECT_TRUE(loop.empty()) << Join(loop);
  const std::vector<std::string> vault = Check({"################", "#..............#", "#S.G.G.G.......#",
                                                "#########..###E#", "#########.....##", "##########.*Y.##",
                                                "################"});
  EXPECT_TRUE(vault.empty()) << Join(vault);
  const std::vector<std::string> dip = Check({"####################", "#..................#", "#..................#",
                                              "#S.GGG............E#", "#######...t...######", "####################"},
                                             "legend t 143\n");
  EXPECT_TRUE(dip.empty()) << Join(dip);
  // A plate bridge met from its cube's side, walked right to left: the cube is pushed on before the
  // pit is crossed.
  const std::vector<std::string> plate = Check({"##################", "#................#", "#................#",
                                                "#E.G.G.G......b.S#", "#########...&#####", "#########^^^######",
                                                "##################"},
                                               "legend b 9\nlegend & 34\n");
  EXPECT_TRUE(plate.empty()) << Join(plate);
  const std::vector<std::string> hall = Check({"####l#######", "#.....@....#", "#S.G.G.G...#", "########E###"},
                                              "legend l 36\nlegend @ 204\n");
  EXPECT_TRUE(hall.empty()) << Join(hall);
  // An arena whose second start is fenced off.
  const std::vector<std::string> arena = Check(
      {"############", "#....#.....#", "#....#.....#", "#....#.....#", "#....#.....#", "#.1..#...2.#",
       "############"},
      "mode soul\n");
  EXPECT_NE(Join(arena).find("a start cannot reach another start"), std::string::npos) << Join(arena);
}

// The stored data of a level may hold more of a kind than the game keeps; the check counts them.
TEST_F(LevelPlayability, TooManyOfAKindIsAFault) {
  MapTextLevel level;
  std::string error;
  ASSERT_TRUE(CompileMapText(LevelText({"##########", "#S.G.G.G.#", "#........#", "########E#"}), &level, &error))
      << error;
  std::vector<u8> bytes = level.m_MapData;
  const u32 width = bytes[1];
  for (u32 c = 1; c <= 5; ++c) bytes[kMapHeaderSize + 2 * width + c] = 1;  // five more starts: six in all
  const std::vector<std::string> faults = CheckLevel(m_Map, bytes.data(), u32(bytes.size()));
  EXPECT_NE(Join(faults).find("block kind 0 holds 6, more than 4"), std::string::npos) << Join(faults);
}
