// The arena maker (see ArenaGen.h).
//
// Each mode has three rooms drawn below as their left halves, from the left wall to the middle
// column; the right half is the left one mirrored, so both teams meet the same room. A variant is a
// room and the designer's choice of its optional parts (the lower-case letters of the drawing): a
// perch, a shelf, a bump in the floor, a pit filled in. The drawings use these characters:
//
//   .  air            #  rock           %  rock of the second colour   -  cloud (jumped up through)
//   W  water          L  lava           ^  spikes                      I  ice
//   M  crumbling      S  a team start   K  a crown                     H  a team's stable
//   G  a basket (a team's goal, on a pillar)   $  the ball spawner (middle column)   Y  a yellow gem
//   a..h  rock when the variant names the letter, air otherwise
//   i..o  cloud when the variant names the letter, air otherwise
//   x..z  air when the variant names the letter, rock otherwise
//
// The left half is team 0's: its starts, its stable and the goal team 1 scores in (team 0 scores in
// its goal on the far side).
#include "ArenaGen.h"

#include <set>
#include <sstream>

#include "LevelText.h"

namespace levelgen {
namespace {

using leveltext::Grid;

struct Room {
  std::vector<const char*> half;  // the left half's rows, top row first, the middle column last
};

struct Variant {
  int room;
  const char* options;  // the optional parts built
  const char* name;     // at most 15 characters, unique among the arenas
};

struct ModeRooms {
  const char* mode;
  Room rooms[3];
  Variant variants[kArenaVariants];
};

// ---- the rooms ----
//
// Heights a player takes: a jump up two rows (a cloud's row two above the ground stood on, or a
// ledge's end beside it), three with the second jump; a fall is always climbed back.

const ModeRooms kModes[] = {
    // Ball: the spawner hangs over the middle of the floor and drops each ball onto it; the baskets
    // stand on pillars with open air above them to the roof, shot at from the floor and the steps
    // on either side of them. Nothing hangs low over the floor a shot is taken from, so a throw is
    // never cut short by a ledge or a cloud overhead, and no ledge a ball could roll off lies above
    // a basket, so a ball left alone never drops in. The players' starts stand on a block two high
    // between the basket and the middle, out of reach of the balls that roll about below them.
    {"ball",
     {
         // The court: a flat floor between the baskets and a stair at each wall.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#a...............$",
             "#%a...............",
             "#%%......G..SS....",
             "#%%%.....#..##b...",
             "##################",
             "##################",
             "##################",
         }},
         // The terraces: the floor climbs in wide steps to each wall, the baskets stand at their
         // foot.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#e...............$",
             "#%ee..............",
             "#%%%......G..SS...",
             "#%%%%%%...#..##.c.",
             "##################",
             "##################",
             "##################",
         }},
         // The sunken court: the middle of the floor is a dip the balls roll into and rest in, the
         // baskets stand on its rims.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#k...............$",
             "#%k......G.SS.....",
             "#%%...e..#.##.....",
             "#############.....",
             "##################",
             "##################",
         }},
     },
     {{0, "", "Centre Court"},  {1, "", "Terrace Court"}, {2, "", "Sunken Court"}, {0, "b", "Bump Court"},
      {1, "c", "Step Court"},    {2, "k", "Sunken Stair"},  {0, "a", "High Stair"},  {1, "e", "Upper Terrace"},
      {2, "e", "Rim Court"},     {0, "ab", "Tall Court"},  {1, "ce", "Top Terrace"}, {2, "ek", "Deep Court"}}},

    // King of the hill: the crowns on the highest ground in the middle, in sight of the whole room
    // and climbed to from both sides, so the team that holds them is fought from below and beside.
    {"king",
     {
         // The summit: a zigzag of clouds up each side to the crowned peak.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#............--KKK",
             "#.................",
             "#...iiii..%%%%....",
             "#.................",
             "#..------.........",
             "#.................",
             "#aa......-----....",
             "#.................",
             "#...------........",
             "#..........b......",
             "###S####S#########",
             "##################",
             "##################",
         }},
         // The towers: a cloud ladder up each wall's tower to a bridge with the crowns at its
         // middle, and steps up the middle of the floor to meet it from below.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#...........iiii..",
             "#.................",
             "#%%%.---------KKKK",
             "#%%%..............",
             "#%%%--........---.",
             "#%%%..............",
             "#%%%--......---...",
             "#%%%..............",
             "#%%%--...---...a..",
             "#%%%.......b......",
             "####S####S########",
             "##################",
             "##################",
         }},
         // The perches: crowns on a high perch over the middle and on a lower one at each side.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#...............KK",
             "#.................",
             "#.KK%........---..",
             "#.................",
             "#cc...---....---..",
             "#.................",
             "#...---....---....",
             "#.................",
             "#jjj...----.......",
             "#.........b.......",
             "###S#####S########",
             "##################",
             "##################",
         }},
     },
     {{0, "", "The Summit"},    {1, "", "Crown Bridge"},  {2, "", "Three Perches"}, {0, "i", "Cloud Summit"},
      {1, "i", "Bridge Cloud"},  {2, "b", "Perch Hollow"}, {0, "a", "Summit Ledge"}, {1, "a", "Tower Perch"},
      {2, "j", "Perch Steps"},   {0, "ib", "Summit Hump"}, {1, "ab", "Tower Hump"},  {2, "jbc", "Perch Ladder"}}},

    // Grab the gold: the yellow gems strung along the ways up and across the room, so the players
    // race along routes that cross.
    {"gold",
     {
         // The gallery: clouds up to a long high walk, gems along it and on the ledges.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#......Y.....Y....",
             "#....-----...-----",
             "#.Y...............",
             "#%%%..jjj...---...",
             "#.................",
             "#...----....----..",
             "#........Y........",
             "#aa.....----......",
             "#.................",
             "#..----......---..",
             "#.........Y...b...",
             "###S#######S######",
             "##################",
             "##################",
         }},
         // The steps: the floor climbs in steps to a hill in the middle; clouds over the slopes.
         {{
             "##################",
             "#.................",
             "#.................",
             "#............iii..",
             "#.........Y.......",
             "#........---......",
             "#......Y.....Y....",
             "#aa...---...---...",
             "#..Y.............Y",
             "#.---.........----",
             "#.................",
             "#...---...........",
             "#..........Y..####",
             "#.---.....########",
             "#.....xS##########",
             "###S##############",
             "##################",
             "##################",
         }},
         // The towers: a rock tower in each half with cloud ladders up both its faces, gems on its
         // top, on the ledges and out over the middle.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.....iii.........",
             "#.................",
             "#......Y......Y...",
             "#.....%%%...-----.",
             "#.....%%%--.......",
             "#.Y...%%%.........",
             "#%%%..%%%--.---...",
             "#.....%%%.........",
             "#...--%%%--....Y..",
             "#cc...%%%.....---.",
             "#...--%%%--.......",
             "#.b...%%%.........",
             "###S##%%%###S#####",
             "##################",
             "##################",
         }},
     },
     {{0, "", "Gold Gallery"},  {1, "", "Gold Hill"},     {2, "", "Gold Towers"},  {0, "b", "Gallery Hurdle"},
      {1, "a", "Hill Shelf"},    {2, "b", "Tower Hurdle"},  {0, "a", "Gallery Shelf"}, {1, "i", "Hill Cloud"},
      {2, "i", "Tower Cloud"},   {0, "bj", "Gallery Steps"}, {1, "ix", "Hill Notch"},  {2, "bic", "Tower Shelf"}}},

    // Capture the horse: each team's stable on the floor of its half, open to the floor on both
    // sides and under a way across from above, so a rider comes at it from more than one side.
    {"horse",
     {
         // The paddock: a flat floor with hurdles, clouds over the stables.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#..........iiiii..",
             "#.................",
             "#.---.......---...",
             "#.................",
             "#aa..---......---.",
             "#.................",
             "#.......----.---..",
             "#.................",
             "#....b......#.....",
             "###S####H####S####",
             "##################",
             "##################",
         }},
         // The plateau: each stable on a mound with a step up from either side.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#aaa...........kkk",
             "#.................",
             "#...---.......---.",
             "#.................",
             "#%%.......---.....",
             "#.................",
             "#...---...........",
             "#.............---.",
             "#.......#H#.......",
             "#......#####..c...",
             "###S###########S##",
             "##################",
             "##################",
         }},
         // The corral: each stable at the bottom of a dip in the floor, entered from either rim;
         // a tower at each wall with a cloud ladder.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#...........jjjjj.",
             "#.................",
             "#....----....----.",
             "#.................",
             "#%%%..............",
             "#%%%..ee...---....",
             "#%%%..............",
             "#%%%--............",
             "#%%%........---...",
             "#%%%.......d......",
             "#####S.....####S##",
             "########H#########",
             "##################",
         }},
     },
     {{0, "", "The Paddock"},   {1, "", "The Plateau"},   {2, "", "The Corral"},   {0, "i", "Paddock Cloud"},
      {1, "k", "Plateau Cloud"}, {2, "j", "Corral Cloud"},  {0, "b", "Paddock Hurdle"}, {1, "c", "Plateau Hurdle"},
      {2, "d", "Corral Hurdle"}, {0, "ia", "Paddock Shelf"}, {1, "ca", "Plateau Shelf"}, {2, "jde", "Corral Shelf"}}},

    // Colour the world: rock where the ways cross, so the blocks the players paint are the ones they
    // meet each other on, and few clouds (a cloud takes no paint).
    {"colour",
     {
         // The crossroads: short rock platforms staggered up to a middle top.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.......aaa.......",
             "#.................",
             "#...###.......####",
             "#.................",
             "#..........###....",
             "#.##..............",
             "#......###....dd..",
             "#.................",
             "#...###.....###...",
             "#........b........",
             "###S#######S######",
             "##################",
             "##################",
         }},
         // The pillars: rock pillars of four heights rising from the floor, floating blocks above.
         {{
             "##################",
             "#.................",
             "#.................",
             "#..............iii",
             "#.................",
             "#.................",
             "#cc...........####",
             "#.................",
             "#..###....###.....",
             "#.................",
             "#......##.........",
             "#......##....##...",
             "#..##..##....##.##",
             "#..##..##.xx.##.##",
             "#..##..##.##.##.##",
             "#S####S###########",
             "##################",
             "##################",
         }},
         // The bridges: long rock bridges on three heights with gaps to jump through.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#..aaa............",
             "#.................",
             "#.................",
             "#%%%%%%...%%%%xxx%",
             "#.................",
             "#.................",
             "#....%%%%%%%%.....",
             "#.................",
             "#.................",
             "#.%%%......%%%....",
             "#.......b.........",
             "###S#######S######",
             "##################",
             "##################",
         }},
     },
     {{0, "", "Crossroads"},    {1, "", "Paint Pillars"},  {2, "", "Paint Bridges"}, {0, "a", "High Crossing"},
      {1, "x", "Low Pillars"},   {2, "a", "Bridge Perch"},   {0, "b", "Crossing Hump"}, {1, "c", "Pillar Shelf"},
      {2, "b", "Bridge Hump"},   {0, "ad", "Crossing Top"},  {1, "xi", "Pillar Cloud"}, {2, "abx", "Broken Bridge"}}},

    // Muckle: spiked pits in the floor with ledges and clouds at their edges, to knock the other
    // team over and in.
    {"muckle",
     {
         // The spike pit: a pit in the middle of the floor and one in each half under a cloud.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#..........iiii...",
             "#....aa...........",
             "#.............----",
             "#%%%..............",
             "#............---..",
             "#....---..........",
             "#.........####....",
             "#.---.............",
             "#..........b......",
             "####S##..###S###..",
             "#######^^#######^^",
             "##################",
         }},
         // The islands: the floor broken into islands by spiked pits, ledges over the pits.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.......kkk....jjj",
             "#.................",
             "#....%%%.....----.",
             "#.................",
             "#%%%....%%%...---.",
             "#.................",
             "#....---....---...",
             "#.................",
             "#.---....---......",
             "#..............b..",
             "###S#..##S#..#####",
             "#####^^####^^#####",
             "##################",
         }},
         // The ramparts: the floor climbs in steps to each wall; a spiked trench on each side of
         // the middle.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#.................",
             "#.............iii.",
             "#.................",
             "#cc.....----...---",
             "#.................",
             "#%%%%.......---...",
             "#.................",
             "#....---..........",
             "#............---..",
             "###S#.............",
             "#####S###......b..",
             "###########..#####",
             "###########^^#####",
             "##################",
         }},
     },
     {{0, "", "Spike Pit"},     {1, "", "Spike Islands"}, {2, "", "Ramparts"},      {0, "i", "Pit Cloud"},
      {1, "j", "Island Cloud"},  {2, "i", "Rampart Cloud"}, {0, "b", "Pit Hump"},     {1, "b", "Island Hump"},
      {2, "b", "Rampart Hump"},  {0, "ia", "Pit Ledges"},  {1, "bk", "Island Ledge"}, {2, "ibc", "Rampart Ledge"}}},

    // Soul snatcher: the yellow gems spread over the room's ways, up high, down in wells and inside
    // rings, so the players cross each other's paths.
    {"soul",
     {
         // The ring: a rock ring over the middle, entered from below, with gems on it and in it.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#...........iii...",
             "#.........Y....Y..",
             "#.........%%%%%%%%",
             "#.........%.......",
             "#jjj..---.%...Y...",
             "#.........%.......",
             "#..---....%%%%%...",
             "#.Y...............",
             "#.---.........---.",
             "#.................",
             "#.......b.........",
             "###S#######S######",
             "##################",
             "##################",
         }},
         // The wells: a gem at the bottom of a well in each half, clouds up to a high walk.
         {{
             "##################",
             "#.................",
             "#.................",
             "#...........jjj...",
             "#....Y.......Y....",
             "#...----....---iii",
             "#.................",
             "#..---.....---....",
             "#.Y...............",
             "#%%%....----......",
             "#.................",
             "#....---..........",
             "#.................",
             "#..---.....----...",
             "#........b........",
             "###S##...###S#####",
             "######.Y.#########",
             "##################",
         }},
         // The ziggurat: a stepped mound in the middle with a gem on its top, clouds up the sides.
         {{
             "##################",
             "#.................",
             "#.................",
             "#.................",
             "#...............Y.",
             "#.............----",
             "#............Y....",
             "#..iii......---...",
             "#.Y.......Y.......",
             "#%%%.....---......",
             "#.................",
             "#aa..---.........Y",
             "#..............###",
             "#.---........#####",
             "#.....b...Y.######",
             "###S#####S########",
             "##################",
             "##################",
         }},
     },
     {{0, "", "Soul Ring"},     {1, "", "Soul Wells"},    {2, "", "Ziggurat"},      {0, "i", "Ring Cloud"},
      {1, "i", "Well Walk"},     {2, "i", "Ziggurat Cloud"}, {0, "b", "Ring Hump"},   {1, "b", "Well Hump"},
      {2, "b", "Ziggurat Hump"}, {0, "ij", "Ring Shelf"},  {1, "bj", "Well Ledge"},  {2, "iba", "Ziggurat Shelf"}}},
};

// ---- building ----

const ModeRooms* FindMode(const std::string& mode) {
  for (const ModeRooms& m : kModes)
    if (mode == m.mode) return &m;
  return nullptr;
}

bool Named(const char* options, char letter) {
  for (const char* p = options; *p; ++p)
    if (*p == letter) return true;
  return false;
}

// The level character of a drawing's character in the left half (right = false) or its mirror.
char LevelChar(char c, bool right, const char* options) {
  switch (c) {
    case 'S': return right ? '2' : '1';
    case 'H': return right ? ')' : '(';
    case 'G': return right ? ',' : ';';
    case '$': return '$';
    case '<': return right ? '>' : '<';
    case '>': return right ? '<' : '>';
    default: break;
  }
  if (c >= 'a' && c <= 'h') return Named(options, c) ? '#' : '.';
  if (c >= 'i' && c <= 'o') return Named(options, c) ? '-' : '.';
  if (c >= 'x' && c <= 'z') return Named(options, c) ? '.' : '#';
  return c;
}

// The room of a variant, mirrored about its middle column; empty when the drawing's rows differ in
// length.
Grid BuildRoom(const Room& room, const char* options) {
  Grid g;
  const size_t half = std::string(room.half[0]).size();
  for (const char* row : room.half) {
    const std::string left(row);
    if (left.size() != half) return {};
    std::string line(half * 2 - 1, '.');
    for (size_t c = 0; c < half; ++c) {
      line[c] = LevelChar(left[c], false, options);
      line[half * 2 - 2 - c] = LevelChar(left[c], c + 1 < half, options);
    }
    g.push_back(line);
  }
  return g;
}

int ModeIndex(const std::string& mode) {
  const std::vector<std::string>& modes = ArenaModes();
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i] == mode) return int(i);
  return -1;
}

}  // namespace

const std::vector<std::string>& ArenaModes() {
  static const std::vector<std::string> modes = {"ball", "colour", "gold", "horse", "king", "muckle", "soul"};
  return modes;
}

std::string ArenaLevel(const std::string& mode, int variant) {
  const ModeRooms* rooms = FindMode(mode);
  const int modeIndex = ModeIndex(mode);
  if (!rooms || modeIndex < 0 || variant < 0 || variant >= kArenaVariants) return std::string();
  const Variant& v = rooms->variants[variant];
  const Grid g = BuildRoom(rooms->rooms[v.room], v.options);
  if (g.empty()) return std::string();
  std::string legend;
  if (mode == "horse") legend = "legend ( 194\nlegend ) 195\n";
  if (mode == "ball") legend = "legend $ 187\nlegend , 188\nlegend ; 189\n";
  // The look of the playlist: each mode's versus levels (variants 0..5) and co-op levels (6..11) a
  // block style, a run of background gradients, a pattern, and a stage of their own (backdrop and
  // foreground 25..38: the stage sets, each with its own scenery).
  const int playlist = modeIndex * 2 + (variant >= 6 ? 1 : 0);
  const int style = (playlist * 5) % 9, pattern = playlist % 8, stage = 25 + playlist;
  const int gradient = (playlist * 2 + variant % 2) % 28;
  static const char* const kColours[7] = {"1 2 3 4",    "3 4 5 6",     "5 6 7 8",    "7 8 9 10",
                                          "9 10 11 12", "11 12 13 14", "13 14 15 16"};
  const std::string header = "name " + std::string(v.name) + "\nmode " + mode + "\nstyle " + std::to_string(style) +
                             "\ngradient " + std::to_string(gradient) + "\npattern " + std::to_string(pattern) +
                             "\nbackdrop " + std::to_string(stage) + "\nforeground " + std::to_string(stage) +
                             "\ncolours " + kColours[(modeIndex + (variant >= 6 ? 3 : 0)) % 7] + "\n" + legend;
  return leveltext::GridText(header, g);
}

std::string ArenaLayout(const std::string& levelText) {
  std::istringstream in(levelText);
  std::string line, layout;
  bool grid = false;
  while (std::getline(in, line)) {
    if (!grid) {
      grid = line == "grid";
      continue;
    }
    for (char& c : line)
      if (c == '%') c = '#';
    layout += line + "\n";
  }
  return layout;
}

int DistinctArenaLayouts(const std::vector<std::string>& levelTexts) {
  std::set<std::string> layouts;
  for (const std::string& text : levelTexts) layouts.insert(ArenaLayout(text));
  return int(layouts.size());
}

std::string ArenaLayoutCensus() {
  std::vector<std::string> texts;
  for (const std::string& mode : ArenaModes())
    for (int v = 0; v < kArenaVariants; ++v) texts.push_back(ArenaLevel(mode, v));
  return "arena layouts: " + std::to_string(DistinctArenaLayouts(texts)) + " distinct of " +
         std::to_string(texts.size()) + "\n";
}

}  // namespace levelgen
