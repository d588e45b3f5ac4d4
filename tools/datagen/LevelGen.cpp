// The seeded level maker (see LevelGen.h). Story levels are one run from a start on the left to an
// exit in the floor on the right, with three gem holders on the way; the stretch between is drawn
// from the lessons of the level's place in its chapter (steps, spiked pits, pools, cloud hops,
// conveyors, crumbling bridges, ice, lava) and from the chapter's own hazards. The sizes are those a
// player can take: a climb is one or two blocks (the second jump reaches three), a pit at most three
// blocks wide (a running jump carries about two and a half, the second jump nearly four), and every
// drop is low enough to be climbed back, so no fall strands a player away from a gem holder.
// Arenas are mirrored rooms of floating tiers two blocks apart, with the blocks their mode needs.
#include "LevelGen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace levelgen {
namespace {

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

using Grid = std::vector<std::string>;

Grid Box(int width, int height) {
  Grid g(size_t(height), std::string(size_t(width), '.'));
  for (int c = 0; c < width; ++c) g[0][size_t(c)] = g[size_t(height - 1)][size_t(c)] = '#';
  for (int r = 0; r < height; ++r) g[size_t(r)][0] = g[size_t(r)][size_t(width - 1)] = '#';
  return g;
}

void Put(Grid& g, int c, int r, char ch) {
  if (r > 0 && r + 1 < int(g.size()) && c > 0 && c + 1 < int(g[0].size())) g[size_t(r)][size_t(c)] = ch;
}
char Get(const Grid& g, int c, int r) { return g[size_t(r)][size_t(c)]; }

// The look of each chapter: block style, background, palette.
struct ChapterLook {
  int style, gradient, pattern;
  const char* colours;
  const char* roman;
};
constexpr ChapterLook kLooks[8] = {
    {0, 3, 0, "1 2 3 4", "I"},     {1, 5, 1, "3 4 5 6", "II"},   {2, 8, 2, "5 6 7 8", "III"},
    {3, 12, 3, "7 8 9 10", "IV"},  {4, 15, 4, "9 10 11 12", "V"}, {5, 18, 5, "11 12 13 14", "VI"},
    {6, 21, 6, "13 14 15 16", "VII"}, {7, 24, 7, "15 16 17 18", "VIII"},
};

// What a stretch of the run can hold.
enum Feature { kStepUp, kStepDown, kSpikePit, kPool, kLavaPit, kCloudHop, kConveyor, kCrumble, kIce, kSpike, kFeatureCount };

// The lessons of the fifteen places of a chapter: the level's name and the features it teaches
// (the first one leads, the rest come in smaller measure).
struct Lesson {
  const char* name;
  std::vector<Feature> features;
};
const Lesson kLessons[15] = {
    {"Easy Does It", {kStepDown}},
    {"Step Lively", {kStepUp, kStepDown}},
    {"Mind the Gap", {kSpikePit, kStepUp, kStepDown}},
    {"Up and Over", {kStepUp, kSpike, kStepDown}},
    {"Wet Feet", {kPool, kStepUp, kStepDown}},
    {"Cloud Hop", {kCloudHop, kSpikePit, kStepDown}},
    {"Moving Floor", {kConveyor, kSpike, kStepUp}},
    {"Crumble Way", {kCrumble, kStepUp, kStepDown}},
    {"Slippery Run", {kIce, kSpikePit, kStepDown}},
    {"Last Stand", {kSpikePit, kCloudHop, kCrumble, kPool, kStepUp}},
    {"Final Run", {kCloudHop, kConveyor, kSpikePit, kIce, kStepUp}},
    {"Hot Trot", {kLavaPit, kStepUp, kStepDown}},
    {"Long Leap", {kSpikePit, kPool, kCloudHop}},
    {"Odd Path", {kConveyor, kIce, kCrumble, kSpike}},
    {"Hidden Cove", {kStepUp, kStepDown}},
};
// The hazard each chapter brings into all of its levels after the first.
constexpr Feature kChapterHazard[8] = {kSpike, kCloudHop, kCrumble, kIce, kLavaPit, kConveyor, kPool, kSpikePit};

struct Run {
  Grid g;
  int width, height;
  std::vector<int> floor;   // top row of the floor in each column
  std::vector<bool> flat;   // a column where a gem holder or checkpoint may go
};

// Solid from row `top` down in a column; the rows above it emptied.
void Column(Run& run, int c, int top, char surface = '#') {
  for (int r = 1; r < run.height - 1; ++r)
    Put(run.g, c, r, r < top ? '.' : (r == top ? surface : (r > top + 1 && surface == '#' ? '%' : '#')));
  run.floor[size_t(c)] = top;
}

// Lays one feature from column c at floor height h; answers the next free column and updates h.
int LayFeature(Run& run, Rng& rng, Feature f, int c, int* h, int maxGap, int chapter) {
  const int lowest = run.height - 3, highest = 5;
  switch (f) {
    case kStepUp: {
      const int up = (*h - 2 >= highest && rng.Chance(chapter > 0 ? 60 : 35)) ? 2 : 1;
      if (*h - up < highest) return LayFeature(run, rng, kStepDown, c, h, maxGap, chapter);
      *h -= up;
      for (int i = 0; i < 3; ++i) Column(run, c + i, *h);
      return c + 3;
    }
    case kStepDown: {
      const int down = std::min(rng.Range(1, 2), lowest - *h);
      if (down <= 0) return LayFeature(run, rng, kStepUp, c, h, maxGap, chapter);
      *h += down;
      for (int i = 0; i < 3; ++i) Column(run, c + i, *h);
      return c + 3;
    }
    case kSpikePit:
    case kPool:
    case kLavaPit: {
      if (*h + 2 > run.height - 2) *h = run.height - 4;
      const int w = rng.Range(2, maxGap);
      const char hazard = f == kSpikePit ? '^' : (f == kPool ? 'W' : 'L');
      Column(run, c, *h);
      for (int i = 1; i <= w; ++i) Column(run, c + i, *h + 1, hazard);
      Column(run, c + w + 1, *h);
      return c + w + 2;
    }
    case kCloudHop: {
      // A wide spiked pit with a cloud to stand on half way.
      if (*h + 2 > run.height - 2) *h = run.height - 4;
      const int w = 5;
      Column(run, c, *h);
      for (int i = 1; i <= w; ++i) Column(run, c + i, *h + 1, '^');
      for (int i = 2; i <= 4; ++i) Put(run.g, c + i, *h - 2, '-');
      Column(run, c + w + 1, *h);
      return c + w + 2;
    }
    case kCrumble: {
      // A bridge of crumbling blocks over spikes two rows down.
      if (*h + 3 > run.height - 2) *h = run.height - 5;
      const int w = rng.Range(3, 4);
      Column(run, c, *h);
      for (int i = 1; i <= w; ++i) {
        Column(run, c + i, *h + 2, '^');
        Put(run.g, c + i, *h, 'M');
      }
      Column(run, c + w + 1, *h);
      return c + w + 2;
    }
    case kConveyor:
    case kIce: {
      const int w = rng.Range(4, 6);
      const char surface = f == kIce ? 'I' : (rng.Chance(50) ? '<' : '>');
      for (int i = 0; i < w; ++i) Column(run, c + i, *h, surface);
      return c + w;
    }
    case kSpike: {
      Column(run, c, *h);
      Column(run, c + 1, *h);
      Put(run.g, c + 1, *h - 1, '^');
      Column(run, c + 2, *h);
      return c + 3;
    }
    default: return c;
  }
}

// A cloud stair from a flat stretch up to a ledge with the secret exit.
void AddSecretStair(Run& run, int c, int h) {
  for (int step = 0; step < 3; ++step) {
    const int row = h - 2 - 2 * step;
    for (int i = 0; i < 2; ++i) Put(run.g, c + 2 * step + i, row, '-');
  }
  Put(run.g, c + 6, h - 6, '-');
  Put(run.g, c + 7, h - 6, 'Q');
}

std::string Header(const std::string& name, const char* mode, const ChapterLook& look, int time) {
  std::string text = "name " + name + "\nmode " + mode + "\nstyle " + std::to_string(look.style) + "\ngradient " +
                     std::to_string(look.gradient) + "\npattern " + std::to_string(look.pattern) +
                     "\nforeground 44\ncolours " + look.colours + "\n";
  if (time > 0) text += "time " + std::to_string(time) + "\n";
  return text;
}

std::string Text(const std::string& header, const Grid& g) {
  std::string text = header + "grid\n";
  for (const std::string& row : g) text += row + "\n";
  return text;
}

}  // namespace

std::string StoryLevel(int chapter, int level, bool coop, bool challenge) {
  chapter = std::clamp(chapter, 0, 7);
  level = std::clamp(level, 0, 14);
  Rng rng(uint32_t(chapter * 1000 + level * 37 + (coop ? 500 : 0) + (challenge ? 250 : 0)));
  const bool finale = level == 9 || level == 10;
  Run run;
  run.width = 40;
  run.height = finale ? 16 : 14;
  run.g = Box(run.width, run.height);
  run.floor.assign(size_t(run.width), run.height - 1);
  run.flat.assign(size_t(run.width), false);
  const Lesson& lesson = kLessons[level];
  // The first chapter keeps pits to what one running jump clears; later ones need the second jump.
  const int maxGap = chapter == 0 ? 2 : 3;

  const bool firstOfAll = chapter == 0 && level == 0;
  int h = firstOfAll ? 5 : run.height - 4;
  for (int c = 1; c <= 4; ++c) Column(run, c, h);
  int c = 5;
  bool secretPlaced = level != 4;
  int featureCount = 0;
  while (c < run.width - 12) {
    // A flat run between features, where holders and checkpoints may stand.
    const int gap = rng.Range(2, 3);
    for (int i = 0; i < gap; ++i) {
      Column(run, c, h);
      run.flat[size_t(c)] = true;
      ++c;
    }
    if (!secretPlaced && c > run.width / 3 && h >= 8 && c + 8 < run.width - 8) {
      for (int i = 0; i < 8; ++i) Column(run, c + i, h);
      AddSecretStair(run, c, h);
      c += 8;
      secretPlaced = true;
      continue;
    }
    Feature f = lesson.features[0];
    const int roll = rng.Range(0, 99);
    if (roll >= 55) f = lesson.features[size_t(rng.Range(0, int(lesson.features.size()) - 1))];
    // Runs that start low mostly climb.
    if (f == kStepDown && h > run.height / 2 && rng.Chance(60)) f = kStepUp;
    if (chapter > 0 && level > 0 && roll < 30) f = kChapterHazard[chapter];
    // The first level of the whole campaign is walked with nothing but the run to the right.
    if (chapter == 0 && level == 0) f = kStepDown;
    if (f == kStepDown && h >= run.height - 4 && !(chapter == 0 && level == 0)) f = kStepUp;
    if (chapter == 0 && level == 0 && h >= run.height - 3) {
      Column(run, c, h);
      run.flat[size_t(c)] = true;
      ++c;
      continue;
    }
    const int before = c;
    c = LayFeature(run, rng, f, c, &h, maxGap, chapter);
    if (c == before) ++c;
    ++featureCount;
  }
  if (!secretPlaced) {
    // A level with no room on the way for the stair gets it at the end.
    for (int i = 0; i < 8 && c < run.width - 5; ++i) Column(run, c++, h);
    AddSecretStair(run, c - 8, h);
  }
  // The end: flat to the exit in the floor.
  while (c < run.width - 1) {
    Column(run, c, h);
    if (c < run.width - 4) run.flat[size_t(c)] = true;
    ++c;
  }
  (void)featureCount;

  // A rock roof that follows the ground seven rows up, so the run reads as a passage; it leaves
  // every jump and the secret stair their room.
  for (int x = 1; x < run.width - 1; ++x) {
    int ground = run.floor[size_t(x)];
    for (int n = std::max(1, x - 2); n <= std::min(run.width - 2, x + 2); ++n) ground = std::min(ground, run.floor[size_t(n)]);
    for (int r = 1; r <= ground - 9 && Get(run.g, x, r) == '.'; ++r) Put(run.g, x, r, '%');
  }

  // Start, exit, checkpoint.
  // The start pads stand on the ground.
  Put(run.g, 2, run.floor[2] - 1, 'S');
  if (coop) Put(run.g, 4, run.floor[4] - 1, 's');
  Put(run.g, run.width - 3, run.floor[size_t(run.width - 3)], 'E');

  // Three gem holders in the walking row of flat columns, spread along the run.
  std::vector<int> spots;
  for (int x = 6; x < run.width - 4; ++x)
    if (run.flat[size_t(x)] && Get(run.g, x, run.floor[size_t(x)] - 1) == '.' &&
        Get(run.g, x, run.floor[size_t(x)] - 2) == '.')
      spots.push_back(x);
  std::vector<int> holders;
  for (int k = 1; k <= 3 && !spots.empty(); ++k) {
    int pick = spots[std::min(spots.size() - 1, spots.size() * size_t(k) / 4)];
    for (int tries = 0; tries < 8 && std::any_of(holders.begin(), holders.end(), [&](int o) { return std::abs(o - pick) < 2; }); ++tries)
      pick = spots[size_t(rng.Range(0, int(spots.size()) - 1))];
    holders.push_back(pick);
  }
  for (int x : holders) Put(run.g, x, run.floor[size_t(x)] - 1, 'G');
  // A checkpoint half way along, in the floor of a flat column without a holder.
  for (int x = run.width / 2; x < run.width - 6; ++x) {
    if (!run.flat[size_t(x)] || std::find(holders.begin(), holders.end(), x) != holders.end() ||
        std::find(holders.begin(), holders.end(), x - 1) != holders.end() ||
        std::find(holders.begin(), holders.end(), x + 1) != holders.end())
      continue;
    if (chapter == 0 && level == 0) break;
    Put(run.g, x, run.floor[size_t(x)], 'C');
    break;
  }
  // Loose gems and yellow gems above the flat ground, taken with a jump; the secret level has more.
  const int gems = level == 14 ? 4 : (level == 0 ? 0 : rng.Range(1, 3));
  const int yellows = level == 14 ? 12 : rng.Range(2, 5);
  int placed = 0, placedYellow = 0;
  for (int tries = 0; tries < 200 && (placed < gems || placedYellow < yellows); ++tries) {
    const int x = rng.Range(5, run.width - 5);
    const int r = run.floor[size_t(x)] - 2;
    if (!run.flat[size_t(x)] || r < 2 || Get(run.g, x, r) != '.' || Get(run.g, x, r + 1) != '.') continue;
    if (placed < gems) {
      Put(run.g, x, r, '*');
      ++placed;
    } else {
      Put(run.g, x, r, 'Y');
      ++placedYellow;
    }
  }

  const ChapterLook& look = kLooks[chapter];
  std::string name = std::string(lesson.name) + " " + look.roman;
  if (name.size() > 14) name = lesson.name;
  return Text(Header(name, challenge ? "challenge" : "story", look, challenge ? 40 + 5 * (level % 4) : 0), run.g);
}

std::string ArenaLevel(const std::string& mode, int variant) {
  uint32_t modeSeed = 0;
  for (char ch : mode) modeSeed = modeSeed * 31u + uint32_t(uint8_t(ch));
  Rng rng(modeSeed + uint32_t(variant) * 7919u);
  const int width = 36, height = 18, half = width / 2;
  Grid g = Box(width, height);
  const int floorRow = height - 3;
  for (int c = 1; c < width - 1; ++c)
    for (int r = floorRow; r < height - 1; ++r) Put(g, c, r, '#');
  // Bumps on the floor, mirrored.
  // (clear of the starts, goals, stables and pools nearer the walls).
  const int bumps = rng.Range(0, 1);
  for (int b = 0; b < bumps; ++b) {
    const int x = rng.Range(15, half - 2);
    Put(g, x, floorRow - 1, '%');
    Put(g, width - 1 - x, floorRow - 1, '%');
  }
  // Tiers two rows apart, alternating between the sides and the middle.
  struct Tier {
    int row, from, to;
  };
  std::vector<Tier> tiers;
  for (int t = 0; t < 5; ++t) {
    const int row = floorRow - 2 - 2 * t;
    const bool sides = t % 2 == 0;
    int from, to;
    // A side tier ends two to four columns short of the middle tier's start, so each is reached
    // with a jump from the one below it.
    if (sides) {
      from = rng.Range(1, 3);
      to = rng.Range(half - 9, half - 8);
    } else {
      from = rng.Range(half - 6, half - 5);
      to = half - 1;
    }
    tiers.push_back({row, from, to});
    const char block = rng.Chance(40) ? '-' : (t % 2 ? '%' : '#');
    for (int x = from; x <= to; ++x) {
      // The lowest side tier is clouds, so players under it can jump up through it.
      const char ch = t == 0 ? '-' : block;
      Put(g, x, row, ch);
      Put(g, width - 1 - x, row, ch);
    }
  }
  // Team starts on the floor, two a side.
  Put(g, 3, floorRow, '1');
  Put(g, 6, floorRow, '1');
  Put(g, width - 4, floorRow, '2');
  Put(g, width - 7, floorRow, '2');

  std::string legend, modeWord = mode;
  if (mode == "king") {
    // Crowns on the top middle tier.
    const Tier& top = tiers[3];
    for (int x = top.to - 1; x <= top.to; ++x) {
      Put(g, x, top.row, 'K');
      Put(g, width - 1 - x, top.row, 'K');
    }
  } else if (mode == "horse") {
    legend = "legend a 194\nlegend b 195\n";
    Put(g, 9, floorRow, 'a');
    Put(g, width - 10, floorRow, 'b');
  } else if (mode == "ball") {
    legend = "legend @ 187\nlegend o 188\nlegend p 189\n";
    Put(g, half, 2, '@');
    // Team 0 scores in goal 0 on the far side.
    Put(g, width - 10, floorRow, 'o');
    Put(g, 9, floorRow, 'p');
  } else if (mode == "gold" || mode == "soul") {
    // Yellow gems along the top tiers to chase.
    for (int x = tiers[4].from + 1; x < tiers[4].to; x += 2) {
      Put(g, x, tiers[4].row - 1, 'Y');
      Put(g, width - 1 - x, tiers[4].row - 1, 'Y');
    }
  }
  // Pools in the floor corners of some arenas.
  if (rng.Chance(30) && mode != "horse" && mode != "ball") {
    for (int x = 12; x <= 13; ++x) {
      Put(g, x, floorRow, 'W');
      Put(g, width - 1 - x, floorRow, 'W');
    }
  }
  static const char* const kNames[15] = {"Twin Towers", "Crossing",  "Switchback", "Balcony",  "Upper Deck",
                                         "Shelves",     "The Court", "Overhang",   "Terraces", "Catwalks",
                                         "Ledges",      "Gallery",   "Mezzanine",  "Loft",     "Rafters"};
  ChapterLook look = kLooks[size_t(variant % 8)];
  look.style = (variant + int(modeSeed % 5u)) % 9;
  std::string header = "name " + std::string(kNames[variant % 15]) + "\nmode " + modeWord + "\nstyle " +
                       std::to_string(look.style) + "\ngradient " + std::to_string((look.gradient + int(modeSeed % 7u)) % 28) +
                       "\npattern " + std::to_string(look.pattern) + "\nforeground 44\ncolours " + look.colours + "\n" + legend;
  return Text(header, g);
}

}  // namespace levelgen
