// Small pieces the level makers share: a seeded number source, a level grid of characters and the
// readable level text of data/levels/README.md it is written out as.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace leveltext {

// A small xorshift generator: the same seed always gives the same numbers on every machine.
class Rng {
 public:
  explicit Rng(uint32_t seed) : m_State(seed * 2654435761u + 0x9E3779B9u) {
    for (int i = 0; i < 4; ++i) Next();
  }
  uint32_t Next() {
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return m_State;
  }
  int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }  // lo..hi inclusive
  bool Chance(int percent) { return int(Next() % 100u) < percent; }

 private:
  uint32_t m_State;
};

// One string per row, top row first, one character per block.
using Grid = std::vector<std::string>;

// A header's lines, the `grid` line and the rows.
inline std::string GridText(const std::string& header, const Grid& g) {
  std::string text = header + "grid\n";
  for (const std::string& row : g) text += row + "\n";
  return text;
}

// An empty room walled in by plain blocks.
inline Grid Box(int width, int height) {
  Grid g(size_t(height), std::string(size_t(width), '.'));
  for (int c = 0; c < width; ++c) g[0][size_t(c)] = g[size_t(height - 1)][size_t(c)] = '#';
  for (int r = 0; r < height; ++r) g[size_t(r)][0] = g[size_t(r)][size_t(width - 1)] = '#';
  return g;
}

// Writes a block inside the border; the border and cells outside the grid are left alone.
inline void PutIn(Grid& g, int c, int r, char ch) {
  if (r > 0 && r + 1 < int(g.size()) && c > 0 && c + 1 < int(g[0].size())) g[size_t(r)][size_t(c)] = ch;
}

}  // namespace leveltext
