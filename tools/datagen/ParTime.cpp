// Par times of story levels (see ParTime.h). The route is searched on the level's grid, one state per
// cell the body can rest in (standing on ground, or swimming) and set of gem holders already
// touched; the moves are the ones a player on foot has, each costing the frames the player's body
// needs for it.
#include "ParTime.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Map/MapData.h"

namespace datagen {

namespace {

// The player's body: walking speed 0.052 blocks a frame, a jump leaving the ground at 0.18 blocks a
// frame under a gravity of 0.01 (its top 1.6 blocks up after 18 frames; the second jump doubles
// both), falls no faster than 0.15 blocks a frame.
constexpr u32 kWalkFrames = 19;   // frames a block on foot
constexpr u32 kSwimFrames = 38;   // frames a block swimming
constexpr u32 kMaxRise = 3;       // rows a second jump lifts the feet
// Frames off the ground of a jump that lands `rise` rows higher (0: the same row), and the columns
// it carries the body across at walking speed with the second jump (the body's width included).
constexpr u32 kJumpAir[kMaxRise + 1] = {36, 29, 45, 50};
constexpr i32 kJumpReach[kMaxRise + 1] = {4, 4, 3, 2};
// What a good player spends beyond the bare route: creatures to wait out or jump, timed mechanisms,
// a missed jump now and then. The route is the least any player needs; par is this many times it.
constexpr u32 kMarginPercent = 200;
constexpr size_t kMaxHolders = 8;

bool IsStart(u8 b) { return b == 1 || b == 2; }
bool IsExit(u8 b) { return (b >= 3 && b <= 6) || b == 111; }
bool IsHolder(u8 b) { return b >= 29 && b <= 32; }
bool IsWater(u8 b) { return b == kBlockWater0 || b == kBlockWater1; }
// Ground that kills whoever lands on it: lava and the spikes.
bool IsDeadly(u8 b) { return b == 22 || (b >= 47 && b <= 54); }

// Frames to fall `rows` rows from rest.
u32 FallFrames(u32 rows) {
  if (rows == 0) return 0;
  // Gravity reaches the fall's top speed after 15 frames and 1.125 rows.
  const double d = double(rows);
  if (d <= 1.125) return u32(std::ceil(std::sqrt(200.0 * d)));
  return 15 + u32(std::ceil((d - 1.125) / 0.15));
}

class RouteGrid {
 public:
  RouteGrid(const u8* cells, i32 width, i32 height) : m_Cells(cells), m_W(width), m_H(height) {}

  u8 At(i32 c, i32 r) const {
    if (c < 0 || r < 0 || c >= m_W || r >= m_H) return kBlockPlain0;
    return m_Cells[size_t(r) * size_t(m_W) + size_t(c)];
  }
  // The body may be in the cell: nothing solid there, or water.
  bool Body(i32 c, i32 r) const {
    if (c < 0 || r < 0 || c >= m_W || r >= m_H) return false;
    const u8 b = At(c, r);
    return IsWater(b) || !BlockInfoOrEmpty(b).solid;
  }
  bool Water(i32 c, i32 r) const { return Body(c, r) && IsWater(At(c, r)); }
  // The body can stand in the cell: room for it and safe ground under it.
  bool Stand(i32 c, i32 r) const {
    if (!Body(c, r) || Water(c, r) || r + 1 >= m_H) return false;
    const u8 below = At(c, r + 1);
    return BlockInfoOrEmpty(below).ground && !IsDeadly(below);
  }
  // Where a body let go in (c, r) comes to rest, and the rows it fell; false when it falls onto
  // deadly ground or out of the grid.
  bool Land(i32 c, i32 r, i32* landed, u32* rows) const {
    if (!Body(c, r)) return false;
    for (i32 rr = r; rr < m_H; ++rr) {
      if (!Body(c, rr)) return false;
      if (Stand(c, rr) || Water(c, rr)) {
        *landed = rr;
        *rows = u32(rr - r);
        return true;
      }
    }
    return false;
  }
  i32 Width() const { return m_W; }
  i32 Height() const { return m_H; }

 private:
  const u8* m_Cells;
  i32 m_W, m_H;
};

struct Move {
  i32 column, row;
  u32 frames;
  u32 touched;  // the holders the move's path passes beside
};

class RouteSearch {
 public:
  RouteSearch(const RouteGrid& grid, std::vector<std::pair<i32, i32>> holders)
      : m_Grid(grid), m_Holders(std::move(holders)) {}

  // The holders a body in (c, r) touches: any in the cells around it.
  u32 TouchedAt(i32 c, i32 r) const {
    u32 mask = 0;
    for (size_t i = 0; i < m_Holders.size(); ++i)
      if (std::abs(m_Holders[i].first - c) <= 1 && std::abs(m_Holders[i].second - r) <= 1) mask |= 1u << i;
    return mask;
  }

  // The moves from a resting cell.
  void Moves(i32 c, i32 r, std::vector<Move>* out) const {
    out->clear();
    const RouteGrid& g = m_Grid;
    if (g.Water(c, r)) {
      // Swimming: any way through the water, and out onto a ledge beside or above it.
      static constexpr i32 kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& s : kSteps) {
        const i32 nc = c + s[0], nr = r + s[1];
        if (!g.Body(nc, nr)) continue;
        if (g.Water(nc, nr) || g.Stand(nc, nr)) {
          out->push_back({nc, nr, kSwimFrames, TouchedAt(nc, nr)});
        } else if (s[1] <= 0) {
          i32 landed = 0;
          u32 rows = 0;
          if (g.Land(nc, nr, &landed, &rows)) out->push_back({nc, landed, kSwimFrames + FallFrames(rows), TouchedAt(nc, nr)});
        }
      }
      return;
    }
    for (const i32 d : {-1, 1}) {
      // A step, or a walk off the edge and the fall.
      i32 landed = 0;
      u32 rows = 0;
      if (g.Land(c + d, r, &landed, &rows))
        out->push_back({c + d, landed, kWalkFrames + FallFrames(rows), TouchedAt(c + d, r)});
      // Jumps: up to kMaxRise rows, across to kJumpReach columns, through open air, then the fall
      // from where the jump comes down.
      for (u32 rise = 0; rise <= kMaxRise; ++rise) {
        const i32 top = r - i32(rise) - (rise == 0 ? 1 : 0);
        bool clear = true;
        u32 touched = 0;
        for (i32 rr = r - 1; rr >= top && clear; --rr) {
          clear = g.Body(c, rr);
          touched |= TouchedAt(c, rr);
        }
        if (!clear) continue;
        for (i32 dx = 1; dx <= kJumpReach[rise]; ++dx) {
          const i32 nc = c + d * dx;
          if (!g.Body(nc, top)) break;
          touched |= TouchedAt(nc, top);
          if (rise == 0 && dx == 1) continue;  // no quicker than the step
          const i32 lr = r - i32(rise);
          if (!g.Body(nc, lr)) break;
          if (!g.Land(nc, lr, &landed, &rows)) continue;
          const u32 air = std::max(u32(dx) * kWalkFrames, kJumpAir[rise]);
          out->push_back({nc, landed, air + FallFrames(rows), touched | TouchedAt(nc, landed)});
        }
      }
    }
  }

  // The frames of the quickest route from (c, r) that touches every holder, in whichever order is
  // quickest, and then stands on an exit; 0 when there is none. One state per resting cell and set
  // of holders touched.
  u32 From(i32 c, i32 r) const {
    const i32 w = m_Grid.Width(), h = m_Grid.Height();
    const u32 bits = u32(m_Holders.size()), all = (1u << bits) - 1;
    std::vector<u32> best((size_t(w) * size_t(h)) << bits, UINT32_MAX);
    using Item = std::pair<u32, size_t>;  // frames, state
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const auto key = [&](i32 cc, i32 rr, u32 mask) { return ((size_t(rr) * size_t(w) + size_t(cc)) << bits) | mask; };
    i32 sr = 0;
    u32 fell = 0;
    if (!m_Grid.Land(c, r, &sr, &fell)) return 0;
    const size_t first = key(c, sr, TouchedAt(c, sr));
    best[first] = FallFrames(fell);
    open.push({best[first], first});
    std::vector<Move> moves;
    while (!open.empty()) {
      const auto [frames, state] = open.top();
      open.pop();
      if (frames != best[state]) continue;
      const u32 mask = u32(state & all);
      const size_t cell = state >> bits;
      const i32 cc = i32(cell % size_t(w)), rr = i32(cell / size_t(w));
      if (mask == all && m_Grid.Stand(cc, rr) && IsExit(m_Grid.At(cc, rr + 1))) return frames;
      Moves(cc, rr, &moves);
      for (const Move& m : moves) {
        const size_t next = key(m.column, m.row, mask | m.touched);
        const u32 f = frames + m.frames;
        if (f < best[next]) {
          best[next] = f;
          open.push({f, next});
        }
      }
    }
    return 0;
  }

 private:
  const RouteGrid& m_Grid;
  std::vector<std::pair<i32, i32>> m_Holders;
};

}  // namespace

u32 RouteFrames(const u8* data, u32 size) {
  if (!data || size < kMapHeaderSize || data[0] != 0) return 0;
  const i32 w = data[kMapWidthByte], h = data[kMapHeightByte];
  if (w == 0 || h == 0 || size < kMapHeaderSize + u32(w) * u32(h)) return 0;
  const RouteGrid grid(data + kMapHeaderSize, w, h);
  std::vector<std::pair<i32, i32>> holders, starts;
  bool exit = false;
  for (i32 r = 0; r < h; ++r)
    for (i32 c = 0; c < w; ++c) {
      const u8 b = grid.At(c, r);
      if (IsHolder(b)) holders.push_back({c, r});
      if (IsStart(b)) starts.push_back({c, r - 1});  // the player appears standing on its start
      if (IsExit(b)) exit = true;
    }
  if (holders.empty() || holders.size() > kMaxHolders || starts.empty() || !exit) return 0;
  const RouteSearch search(grid, holders);
  u32 longest = 0;
  for (const auto& [c, r] : starts) {
    const u32 frames = search.From(c, r);
    if (frames == 0) return 0;
    longest = std::max(longest, frames);
  }
  return longest;
}

u32 ParSeconds(u32 frames) { return (frames * kMarginPercent / 100 + 59) / 60; }

bool SetParTime(std::vector<u8>* mapData) {
  if (!mapData || mapData->size() < kMapHeaderSize) return false;
  std::vector<u8>& d = *mapData;
  if (d[kMapGameModeByte] != kGameModeStory || d[kMapLevelTimeByte] != 0) return false;
  const u32 frames = RouteFrames(d.data(), u32(d.size()));
  if (frames == 0) return false;
  const u32 seconds = ParSeconds(frames);
  d[kMapLevelTimeByte] = u8(std::min<u32>(seconds > 15 ? seconds - 15 : 0, 255));
  return true;
}

}  // namespace datagen
