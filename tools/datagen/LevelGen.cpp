// The seeded level maker (see LevelGen.h).
//
// A story level is two or three floors ("bands") stacked in the grid, joined at alternate ends by
// shafts of cloud steps. Its place in the chapter (kShapes) gives the number of floors, whether the
// run climbs from the bottom floor to an exit at the top or descends from the top floor to an exit at
// the bottom, and a width; the chapter and the kind of playlist flip climbs and descents, the side the
// bottom floor starts from and the width about it, so the same place of two chapters is not the same
// room. Each floor is laid from the lessons of the level's place (steps, spiked pits, pools, cloud
// hops, conveyors, crumbling bridges, ice, lava), its lead lesson first, and the chapter's own
// hazard, and the rooms drawn by hand that the place's plan names (kPlaceRooms, kRoomDrawings): loops
// whose two ways part and meet again (a bridge over a tunnel, an arch walked over or under) and side
// paths to a reward (a vault under the floor, a lookout up a cloud). The sizes are those a player can
// take: a climb is one or two blocks (the second jump reaches three), a pit at most three blocks wide
// (a running jump carries about two and a half, the second jump nearly four), every drop can be
// climbed back and the shafts' cloud steps are two rows apart, so no fall strands a player away from
// a gem holder.
//
// On that ground stand the things of the chapter's plan (kChapters): each chapter from the second on
// brings creatures and mechanisms of its own, and its first levels teach them one at a time, each
// first and most in the level that shows it; the later levels mix them with what the earlier
// chapters brought. Every level meets the threats of its place's curve (kThreatCurve), topped up from
// the threats known by then. A thing is put where its kind works: walkers on flat floor, turrets in
// dips whose rims stop their shots, hanging saws and lasers under a floor's rock ceiling, a cat bomber
// in the open air, boats in pools, floaters over pits, jet launchers and climbing bars in the shafts,
// riddle blocks and switch-opened gates in the risers of steps with a reward behind them. Nothing that
// hurts stands where a player coming into a floor meets it before seeing it.
//
// Some places take a route of another shape instead (RouteOf): a tower, a shaft descent, a zig-zag,
// a hub or a gorge, put together from storeys, chambers, rooms and cliffs drawn as text, with places
// marked in the drawings for the level's holders and things.
//
// The campaign's levels are drafted in one fixed order (see Chapters and DraftUnlike), each until it is
// unlike every level before it and whole (its holders, its secret exit, its threats), so that no two
// read as one template and the same arguments always give the same text.
#include "LevelGen.h"

#include "LevelText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <string>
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

// ---- the characters the maker writes ----

// The blocks the default legend of the level text has no character for; a level that uses one
// carries its legend line.
struct ExtraChar {
  char c;
  int id;
};
constexpr ExtraChar kExtraChars[] = {
    // creatures
    {'z', 152}, {'h', 141}, {'d', 153}, {'m', 146}, {'x', 149}, {'y', 150}, {'f', 145}, {'c', 134}, {'u', 148},
    {'B', 147}, {'a', 170}, {'0', 157}, {'3', 158}, {'4', 159}, {'5', 160}, {'6', 161}, {'7', 162}, {'8', 163},
    {'9', 164}, {'A', 165}, {'N', 166}, {'P', 167}, {'V', 168}, {'O', 169},
    // mechanisms and items
    {'t', 143}, {'r', 151}, {'l', 36}, {'o', 142}, {'n', 144}, {'~', 18}, {'{', 43}, {'+', 100}, {':', 63},
    {'[', 57}, {']', 59}, {'?', 76}, {'b', 9}, {'p', 196}, {'q', 198}, {'k', 200}, {'&', 34}, {'i', 139},
    {'!', 140},
    // the arenas' mode blocks
    {'$', 187}, {',', 188}, {';', 189}, {'(', 194}, {')', 195},
};

// ---- the look of each chapter ----

struct ChapterLook {
  int style, gradient, pattern;
  const char* colours;
};
constexpr ChapterLook kLooks[8] = {
    {0, 3, 0, "1 2 3 4"},     {1, 5, 1, "3 4 5 6"},   {2, 8, 2, "5 6 7 8"},
    {3, 12, 3, "7 8 9 10"},  {4, 15, 4, "9 10 11 12"}, {5, 18, 5, "11 12 13 14"},
    {6, 21, 6, "13 14 15 16"}, {7, 24, 7, "15 16 17 18"},
};

// ---- what a floor is laid from ----

enum Feature {
  kStepUp, kStepDown, kSpikePit, kPool, kLavaPit, kCloudHop, kConveyor, kCrumble, kIce, kSpike,
  // Features that carry a mechanism of a chapter's plan.
  kFloaterPit, kBoatPool, kPlateBridge, kRiddleStep, kGateStep, kFanLift, kTarRun, kJetSwitch,
  // Features that give a creature a place of its own on the way.
  kSawTrench, kSawBeam, kMonsterDen,
  // A dip in the floor whose two rims stop a turret's shots: it fires only across the dip.
  kTurretBay,
  // Rooms drawn by hand (kRoomDrawings): two ways that part and meet again, and side paths to a
  // reward.
  kUnderpass, kOverpass, kVault, kLookout,
};

// The lessons of the fifteen places of a chapter: the level's name and the features it teaches
// (the first one leads, the rest come in smaller measure).
struct Lesson {
  const char* name;
  std::vector<Feature> features;
};
const Lesson kLessons[15] = {
    {"Stroll", {kStepDown}},
    {"Steps", {kStepUp, kStepDown}},
    {"Gap", {kSpikePit, kStepUp, kStepDown}},
    {"Spikes", {kSpike, kStepUp, kStepDown}},
    {"Pool", {kPool, kStepUp, kStepDown}},
    {"Cloud", {kCloudHop, kSpikePit, kStepDown}},
    {"Belt", {kConveyor, kSpike, kStepUp}},
    {"Crumble", {kCrumble, kStepUp, kStepDown}},
    {"Ice", {kIce, kSpikePit, kStepDown}},
    {"Gauntlet", {kSpikePit, kCloudHop, kCrumble, kPool, kStepUp}},
    {"Summit", {kCloudHop, kConveyor, kSpikePit, kIce, kStepUp}},
    {"Lava", {kLavaPit, kStepUp, kStepDown}},
    {"Leap", {kSpikePit, kPool, kCloudHop}},
    {"Twist", {kConveyor, kIce, kCrumble, kSpike}},
    {"Cove", {kStepUp, kStepDown}},
};
// The second word of a level's name: where it is, one word a chapter for each of the story levels,
// the co-op levels, the solo and the co-op challenges, so that no two levels share a name.
constexpr const char* kPlaces[4][8] = {
    {"Dell", "Ranch", "Marsh", "Mill", "Forge", "Docks", "Keep", "Vault"},
    {"Glade", "Barn", "Fen", "Pit", "Kiln", "Quay", "Spire", "Crypt"},
    {"Dash", "Rush", "Race", "Blitz", "Bolt", "Zip", "Flash", "Hurry"},
    {"Duo", "Pair", "Relay", "Team", "Crew", "Twins", "Band", "Squad"},
};
// The hazard each chapter brings into all of its levels after the first.
constexpr Feature kChapterHazard[8] = {kSpike, kCloudHop, kCrumble, kIce, kLavaPit, kConveyor, kPool, kSpikePit};

// ---- the rooms drawn by hand ----

// A room is a stretch of a floor drawn as text, left to right the way the floor is laid (a floor laid
// right to left mirrors it). The row `floor` is the floor's top row where the room begins and ends;
// rows above it are the air over the floor, rows below it are cut into the rock under it. `#` is rock,
// `.` air, `-` a cloud, `Y` a yellow gem, `*` a gem.
struct RoomDrawing {
  Feature kind;
  int floor;
  std::vector<const char*> rows;
};
const RoomDrawing kRoomDrawings[] = {
    // Loops: the floor parts into an upper and a lower way that meet again.
    // A bridge over a tunnel: walked across over the two holes, or dropped into and walked under,
    // climbed out by the step at the far hole.
    {kUnderpass, 2,
     {"............",
      "......Y.....",
      "##..####..##",
      "##........##",
      "###.Y....###",
      "############"}},
    {kUnderpass, 2,
     {"..............",
      ".......YY.....",
      "##..######..##",
      "##..........##",
      "###...YY...###",
      "##############"}},
    {kUnderpass, 2,
     {".............",
      ".....Y.Y.....",
      "##..#####..##",
      "##.........##",
      "###..Y.Y..###",
      "#############"}},
    // An arch over the floor: climbed from the step before it and walked over, or walked under.
    {kOverpass, 4,
     {".....YY.....",
      "...######...",
      "............",
      ".#....Y...#.",
      "############"}},
    {kOverpass, 4,
     {"....Y..Y.....",
      "...#######...",
      "......Y......",
      ".#.........#.",
      "#############"}},
    // An arch broken in the middle: a player who misses the jump over its gap lands on the lower way.
    {kOverpass, 4,
     {"...Y......Y...",
      "..####..####..",
      "..............",
      ".#..........#.",
      "##############"}},
    // Side paths: a vault under the floor, dropped into for its gem and climbed out of by its step,
    // while the way on jumps its mouth.
    {kVault, 0,
     {"##..######",
      "##.....###",
      "###.*Y.###",
      "##########"}},
    {kVault, 0,
     {"######..##",
      "###.....##",
      "###.Y*.###",
      "##########"}},
    // A vault of two chambers under one mouth, climbed out of by the step between them.
    {kVault, 0,
     {"####..######",
      "##........##",
      "##.Y#..*..##",
      "############"}},
    // A lookout: a cloud off the way up to a rock ledge with a gem, the way on under it.
    {kLookout, 5,
     {"....*....",
      "...####..",
      ".........",
      ".--......",
      ".........",
      "#########"}},
    {kLookout, 5,
     {"..*......",
      ".####....",
      ".........",
      "......--.",
      ".........",
      "#########"}},
};

// ---- route shapes drawn by hand ----

// Most places are floors stacked and joined by shafts. Some places of some chapters take a route of
// another shape instead, put together from pieces drawn as text (kTowerStoreys and the rest): a
// tower climbed storey by storey, a shaft fallen down ledge by ledge to a chamber at its foot, a
// zig-zag of short floors walked back and forth, a hub, a middle room with a wing on each side and a
// gallery over it, and a gorge, a chasm over lava crossed from one cliff top to the other.
enum class Route { kFloors, kTower, kDrop, kZigzag, kHub, kGorge };

// A piece is drawn as the route passes it from left to right (a piece laid right to left mirrors it,
// its belts too). Besides the level's own characters it holds places for what the level brings: `@`
// a thing that stands on the floor (a threat or a harmless one), `'` a harmless thing or a pickup,
// `"` a gem holder.
using Drawing = std::vector<const char*>;

// The storeys of a tower, 22 columns wide. Row 0 is the top of the shaft up to the storey above, in
// columns 16 to 21 (a cloud step beside the storey above's floor); rows 1 to 5 are the storey's air
// and row 6 its floor, whose first six columns are the top of the shaft up from the storey below
// (laid from the other wall). The way up is the same stair in every storey, the stacked floors'
// shaft: a cloud two rows over the floor at columns 16-18, a step two rows higher at 19-21 (cloud or
// rock) and the step at the top; what a storey shows between the shafts is its own.
const Drawing kTowerStoreys[] = {
    // A cloud over the floor with a gem for the second jump, a walker beyond it.
    {"################---...",
     "......................",
     ".........Y.........---",
     "........----..........",
     "................---...",
     ".............@......\".",
     "......################"},
    // A belt carrying towards the shaft, a cloud over it with a holder.
    {"################---...",
     "......................",
     ".............\".....###",
     "............---.......",
     "................---...",
     "..............@.......",
     "......#>>>>>##########"},
    // A shaft room: the stair climbs behind a wall that hangs from the storey above.
    {"################---...",
     "...............#......",
     "...............#...###",
     "......................",
     "........Y.......---...",
     "........\"....@........",
     "......################"},
    // A block to climb with a holder on its top, a walker between it and the shaft.
    {"################---...",
     "......................",
     "...................---",
     "......Y....\"..........",
     "..........###...---...",
     "..........###.@.......",
     "......################"},
};
// The tower's ground floor, with the start by the wall.
const Drawing kTowerBases[] = {
    {"################---...",
     "......................",
     "............Y......---",
     "...........###........",
     "................---...",
     ".S......'....@......\".",
     "######################"},
    {"################---...",
     "......................",
     "...................###",
     "......................",
     "........---.....---...",
     ".S.....Y...\"..@.......",
     "######################"},
};
// The room over the tower's top storey: the exit at the far end of its floor.
const Drawing kTowerTops[] = {
    {"......................",
     "...........Y.Y........",
     "..............@.......",
     "......#############E##"},
    {"......................",
     "........---...........",
     "........'..Y...@......",
     "......############E###"},
};

// The storeys of a shaft descent, 24 columns wide, fallen down from the storey above through the hole
// in row 0's last five columns onto a landing, and left through the floor's first five columns into
// the storey below. Nothing that hurts stands under a landing: it waits beside it, in view of the fall.
const Drawing kDropStoreys[] = {
    // A rock landing, a walker on the floor beside where the player comes down from it.
    {"###################.....",
     "........................",
     "........................",
     "..................######",
     "........................",
     "..........@......Y......",
     ".....###################"},
    // A cloud landing, a ledge below it with a gem, a walker by the way out.
    {"###################.....",
     "........................",
     "...................-----",
     "..............Y.........",
     ".............######.....",
     "........@...............",
     ".....###################"},
    // A landing high on the wall, a belt carrying towards the way out and the walker there.
    {"###################.....",
     "........................",
     "........................",
     "................########",
     "..........Y.............",
     ".......@................",
     ".....####<<<<<##########"},
    // A step down to a lower landing: two falls, a gem on the step.
    {"###################.....",
     "........................",
     "...................#####",
     ".................Y......",
     "................###.....",
     "........@...............",
     ".....###################"},
};
// The chamber at the foot of the shaft: the three holders and the exit, climbed about freely.
const Drawing kDropBases[] = {
    {"###################.....",
     "........................",
     "........................",
     ".......\"................",
     "......#####.............",
     "..\"...........@......\"..",
     "#E######################"},
    {"###################.....",
     "........................",
     "..\"..................Y..",
     ".####...................",
     ".......---..............",
     "..........@...\"...\".....",
     "##E#####################"},
};
// The room the shaft is fallen into from, the start at its far end.
const Drawing kDropTops[] = {
    {"........................",
     "..........Y.Y...........",
     "....................S...",
     ".....###################"},
    {"........................",
     "........###.............",
     "......'.....Y.......S...",
     ".....###################"},
};

// The storeys of a zig-zag, 34 columns wide and five rows apart: long low floors walked from wall to
// wall, back and forth, each broken into short floors by gaps to jump or cut by what stands on it,
// and climbed at its end by a shaft of six columns (a cloud two rows over the floor, one by the wall
// two rows higher, the step beside the floor above). A fall through a gap lands on the floor below.
const Drawing kZigzagStoreys[] = {
    // Three short floors, a gem over each gap.
    {"############################---...",
     "...............................---",
     ".............Y........Y...........",
     "............................---...",
     "..........@.......@...............",
     "......#######..#######..##########"},
    // A hump with a holder on it.
    {"############################---...",
     "...............................---",
     "................\".................",
     "...............###..........---...",
     "...........@...###.........'......",
     "......############################"},
    // Gems over the floor and a holder by the way.
    {"############################---...",
     "...............................---",
     "..................................",
     "...............Y.Y..........---...",
     ".........@...........\"...@........",
     "......############################"},
    // A gap, then ice running to the shaft.
    {"############################---...",
     "...............................---",
     "..................................",
     ".........Y..................---...",
     "..............@.....\".............",
     "......#########..#####IIII########"},
};
// The zig-zag's ground floor, with the start by the wall.
const Drawing kZigzagBases[] = {
    {"############################---...",
     "...............................---",
     "..................................",
     "..........Y.Y...............---...",
     ".S......'...........@......\"......",
     "##################################"},
    {"############################---...",
     "...............................---",
     "..................................",
     "............................---...",
     ".S.....Y.....\"......@....'........",
     "##################################"},
};
// The room over the zig-zag's top floor, the exit at its far end.
const Drawing kZigzagTops[] = {
    {"..................................",
     "..............Y.Y.................",
     "..........@.............'.........",
     "......##########################E#"},
    {"..................................",
     "..................................",
     "........'....Y......@.............",
     "......#########################E##"},
};

// A hub, 36 columns inside its walls: a gallery of 9 rows (its floor the last, open over the middle
// room's stair in columns 12 to 17) over three rooms of 11 rows, the wings on the sides and
// the middle room with the start and the exit. A wing is drawn as the left one, its doorway into the
// middle room in its last column; the right wing is a wing drawing mirrored.
const Drawing kHubWings[] = {
    // Clouds and a ledge up to a shelf with the holder.
    {"...........#",
     "..Y........#",
     ".\".........#",
     "###........#",
     "...........#",
     "....###....#",
     "...........#",
     ".......---.#",
     "............",
     "....---.....",
     ".@.......'.."},
    // A cloud stair up to a shelf of gems, the holder in the corner below.
    {"...........#",
     "...........#",
     "..Y.Y......#",
     ".#####.....#",
     "...........#",
     "......---..#",
     "...........#",
     "........---#",
     "............",
     ".....---....",
     "\"...@....'.."},
    // Two clouds up to a high nook with the holder, a gem in the corner below.
    {"...........#",
     "...........#",
     "...........#",
     "...........#",
     "...\".......#",
     "..####.....#",
     "...........#",
     ".......---.#",
     "............",
     "....---.....",
     ".Y..@...'..."},
};
// The middle room: the cloud stair up the left wall to the gallery, whose floor has the stair's top
// step in columns 15 to 17 inside the walls and the hole down it in 12 to 14; the start by the right
// doorway.
const Drawing kHubMiddles[] = {
    {"............",
     "...---......",
     "............",
     "---.........",
     "............",
     "...---......",
     "............",
     "---.........",
     "............",
     "...---......",
     "..........S."},
};
const Drawing kHubGalleries[] = {
    {"....................................",
     "....................................",
     "....................................",
     "..Y.Y..........................\"....",
     ".#####........................#####.",
     "....................................",
     ".......---................---.......",
     "..'..@..............'.....@.....@...",
     "############...---##################"},
    {"....................................",
     ".............\"..Y.Y.................",
     ".............#######................",
     "....................................",
     "......................---...........",
     "....................................",
     ".........................---........",
     "..@.'................'.....@....'...",
     "#####^^#####...---##################"},
    {"....................................",
     "....................................",
     "....................................",
     "......\"........................Y....",
     ".....###.......................###..",
     "....................................",
     ".........---...............---......",
     "...@.....'...............'...@......",
     "############...---#########IIIII####"},
};

// A gorge, 20 rows inside its walls: a cliff climbed from the start on the ground, a chasm over a
// floor of lava crossed on ledges and clouds from its top, and a cliff on the far side climbed down
// to the exit. The cliff tops stand at row 9 of every drawing, and each way up or down is the stacked
// floors' stair (steps two rows apart, each a column off the one before). A chasm has a lower way to
// a holder, dropped to from its first ledge and climbed out of by clouds to its last.
const Drawing kGorgeNearSides[] = {
    // Clouds and ledges up the cliff's face.
    {"............",
     "............",
     "............",
     "............",
     "............",
     "............",
     ".........Y..",
     "............",
     ".......\"..@.",
     "......##C###",
     "......######",
     "...#########",
     "......######",
     "---...######",
     "......######",
     "...#########",
     "..Y...######",
     "---...######",
     ".S..'.######",
     "############"},
};
const Drawing kGorgeChasms[] = {
    // A ledge, a cloud and a ledge; under them a shelf with the holder and a cloud back up.
    {"..............",
     "..............",
     "..............",
     "..............",
     "..............",
     "........Y.....",
     "..............",
     "........'.....",
     ".......---....",
     "...Y..........",
     "..###......##.",
     "..............",
     ".......---....",
     ".....\"........",
     "...####.......",
     "..............",
     "..............",
     "..............",
     "..............",
     "LLLLLLLLLLLLLL"},
    // Two clouds either side of a block; under them a shelf with the holder and a cloud back up.
    {"............",
     "............",
     "............",
     "............",
     "............",
     "......Y.....",
     "............",
     "......'.....",
     ".Y....##....",
     ".---.....--.",
     "............",
     "......---...",
     "....\".......",
     "...###......",
     "............",
     "............",
     "............",
     "............",
     "............",
     "LLLLLLLLLLLL"},
    // A narrow chasm: a ledge, a cloud and a ledge under the far cliff's top; a shelf and a cloud
    // under them.
    {"..........",
     "..........",
     "..........",
     "..........",
     "..........",
     "....Y.....",
     "..........",
     "....'.....",
     "...---....",
     "........Y.",
     ".##.....##",
     "..........",
     ".....---..",
     "..\".......",
     ".####.....",
     "..........",
     "..........",
     "..........",
     "..........",
     "LLLLLLLLLL"},
};
const Drawing kGorgeFarSides[] = {
    // Ledges and clouds down the cliff's face to the exit, a walker by it.
    {"............",
     "............",
     "............",
     "............",
     "............",
     "............",
     "..Y.........",
     "............",
     ".'..@.......",
     "######......",
     "######......",
     "#########...",
     "######......",
     "######...---",
     "######......",
     "#########...",
     "######...Y..",
     "######...---",
     "######.@..\".",
     "########E###"},
    // Rock steps down a column at a time, the holder by the last.
    {"............",
     "............",
     "............",
     "............",
     "............",
     "............",
     "............",
     "....Y.......",
     ".'.@........",
     "#####.......",
     "#####.......",
     "######......",
     "######......",
     "#######.....",
     "#######.....",
     "########....",
     "########.Y..",
     "#########...",
     "#########\"..",
     "##########E#"},
};

bool TaughtThingStands(int chapter, int level);

// Which route a place of a chapter takes, counted over the story chapters and then the co-op ones
// (i): the finale's summit is a tower in every other chapter and a shaft fallen down in the rest, and
// the conveyors' place (whose belt one of their storeys carries) the other of the two; the ice is a
// zig-zag (whose last storey runs on ice) in the chapters of the towers and the long jumps one in the
// chapters of the shafts; the lava is a gorge in the chapters of the shafts, and in the towers' the
// first of the places 2, 1, 3 and 0 whose taught thing stands on the floor or flies (where the drawn
// pieces have a place for it); the secret gem hunt is a hub. So each chapter holds five levels that
// are not stacked floors. The challenges and the first chapter's story levels keep the floors.
Route RouteOf(int chapter, int level, bool coop, bool challenge) {
  if (challenge || (chapter == 0 && !coop)) return Route::kFloors;
  const int i = coop ? 7 + chapter : chapter - 1;
  const bool towers = i % 2 == 0;
  if (level == 10) return towers ? Route::kTower : Route::kDrop;
  if (level == 6) return towers ? Route::kDrop : Route::kTower;
  if (level == (towers ? 8 : 12)) return Route::kZigzag;
  if (level == 14) return Route::kHub;
  if (level == 11 && !towers) return Route::kGorge;
  if (towers && level <= 3)
    for (int early : {2, 1, 3, 0})
      if (TaughtThingStands(chapter, early)) return level == early ? Route::kGorge : Route::kFloors;
  return Route::kFloors;
}

// The characters of the ground a lesson lays, for the lessons a drawn storey can show (nullptr for
// the rest).
const char* PromisedChars(Feature f) {
  switch (f) {
    case kConveyor: return "<>";
    case kIce: return "I";
    default: return nullptr;
  }
}

const char* RouteWords(Route route) {
  switch (route) {
    case Route::kFloors: return "floors";
    case Route::kTower: return "tower";
    case Route::kDrop: return "shaft descent";
    case Route::kZigzag: return "zig-zag";
    case Route::kHub: return "hub";
    case Route::kGorge: return "gorge";
  }
  return "floors";
}

bool IsRoom(Feature f) { return f == kUnderpass || f == kOverpass || f == kVault || f == kLookout; }

// The drawings of one kind of room.
std::vector<const RoomDrawing*> DrawingsOf(Feature f) {
  std::vector<const RoomDrawing*> found;
  for (const RoomDrawing& d : kRoomDrawings)
    if (d.kind == f) found.push_back(&d);
  return found;
}

// The most columns a feature takes (with the step it may need first).
int FeatureWidth(Feature f) {
  switch (f) {
    case kUnderpass: case kOverpass: case kVault: case kLookout: {
      size_t w = 0;
      for (const RoomDrawing* d : DrawingsOf(f)) w = std::max(w, std::string_view(d->rows[0]).size());
      // With the steps that bring the floor to the height the room needs.
      return int(w) + 6;
    }
    case kStepUp: case kStepDown: case kSpike: return 3;
    case kSpikePit: case kPool: case kLavaPit: case kBoatPool: case kSawTrench: return 5;
    case kPlateBridge: return 7;
    case kMonsterDen: return 6;
    case kTurretBay: return 10;
    case kSawBeam: return 7;
    case kCrumble: case kConveyor: case kIce: case kTarRun: case kRiddleStep: return 6;
    case kFanLift: return 7;
    case kCloudHop: return 5;
    case kFloaterPit: return 9;
    case kJetSwitch: return 8;
    case kGateStep: return 12;
  }
  return 12;
}

// ---- the creatures and mechanisms ----

enum Thing : int {
  // Creatures. The PDA guys follow the order of their blocks (157..169), each with its weapon.
  kWozzle, kHorse, kDuckling, kMonster, kSaw, kHangingSaw, kFighter, kGemCat, kToaster, kCatBomber, kBrawler,
  kPdaFrisbee, kPdaGrenade, kPdaBoomerang, kPdaDodgeball, kPdaFireball, kPdaIceball, kPdaFan, kPdaDart,
  kPdaForceball, kPdaVacuum, kPdaPlane, kPdaHugger, kPdaAcid,
  // Mechanisms and items.
  kTurret, kMissileRobot, kLaser, kJet, kFloater, kBoat, kRock, kBars, kRiddle, kPlate, kFan, kTeleporter, kTar,
  kShuffle, kCubeGate, kCatapult, kSwitchedJet, kPowerUp,
  kThingCount,
};

// Where a kind of thing is put.
enum class Place {
  kFloor,     // stands on flat floor (a walker, a rock, a catapult)
  kObstacle,  // a solid block on flat floor, jumped over (a turret, a toaster)
  kAir,       // a flyer in the open above a floor (the cat bomber, a cluster of shuffle blocks)
  kHang,      // hangs from a floor's rock ceiling
  kCeiling,   // set into the rock ceiling, firing down (a laser)
  kFloating,  // a pickup floating a jump above flat floor
  kGround,    // laid into the ground with a feature of its own
  kShaft,     // part of a shaft between floors
  kPair,      // two of them in the floors of two bands (teleporters)
};

struct ThingRule {
  const char* name;  // as data/levels/README.md and the census name it
  char c;            // its character; for kGround things, unused
  Place place;
  int taught, mixed;  // how many a level that teaches it holds, and a mixed level
  bool harmless;      // may be left alone
  Feature feature;    // for kGround things, the feature that lays it
};
// The first word of the name of a level that teaches a thing, in the order of Thing.
constexpr const char* kThingWords[] = {
    "Wozzle",  "Horse",   "Duckling", "Monster", "Saw",     "Hang Saw", "Fighter", "Gem Cat", "Toaster",
    "Bomber",  "Brawler", "Frisbee",  "Grenade", "Boomerang", "Dodgeball", "Fireball", "Ice Ball", "Gust",
    "Dart",    "Force",   "Vacuum",   "Plane",   "Hugger",  "Acid",     "Turret",  "Missile", "Laser",
    "Jet",     "Floater", "Boat",     "Boulder", "Bars",    "Riddle",   "Plate",   "Fan",     "Warp",
    "Tar",     "Shuffle", "Cube Gate", "Catapult", "Switch", "Wings",
};
static_assert(sizeof(kThingWords) / sizeof(kThingWords[0]) == kThingCount);

const ThingRule kRules[kThingCount] = {
    {"wonder wozzle", 'z', Place::kFloor, 3, 1, true, kStepUp},
    {"horse", 'h', Place::kFloor, 2, 1, true, kStepUp},
    {"duckling", 'd', Place::kFloor, 2, 1, false, kStepUp},
    {"monster", 'm', Place::kGround, 2, 1, false, kMonsterDen},
    {"saw blade", 'x', Place::kGround, 2, 1, false, kSawTrench},
    {"hanging saw blade", 'y', Place::kGround, 2, 1, false, kSawBeam},
    {"fighter", 'f', Place::kFloor, 2, 1, false, kStepUp},
    {"gem cat", 'c', Place::kFloor, 2, 1, false, kStepUp},
    {"toaster", 'u', Place::kObstacle, 2, 1, false, kStepUp},
    {"cat bomber", 'B', Place::kAir, 1, 1, false, kStepUp},
    {"PDA brawler", 'a', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a frisbee", '0', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a grenade", '3', Place::kFloor, 1, 1, false, kStepUp},
    {"PDA guy with a boomerang", '4', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a dodgeball", '5', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a fireball", '6', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with an ice ball", '7', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a fan", '8', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a dart", '9', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a force ball", 'A', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a vacuum", 'N', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a paper plane", 'P', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a wall hugger", 'V', Place::kFloor, 1, 1, false, kStepUp},
    {"PDA guy with an acid bubble", 'O', Place::kFloor, 1, 1, false, kStepUp},
    {"turret", 't', Place::kGround, 2, 1, false, kTurretBay},
    {"missile robot", 'r', Place::kFloor, 1, 1, false, kStepUp},
    {"laser", 'l', Place::kCeiling, 2, 1, false, kStepUp},
    {"jet launcher", 'J', Place::kShaft, 1, 1, true, kStepUp},
    {"side floater", '~', Place::kGround, 2, 1, true, kFloaterPit},
    {"boat", 'n', Place::kGround, 2, 1, true, kBoatPool},
    {"rolling rock", 'o', Place::kFloor, 3, 1, true, kStepUp},
    {"climbing bar", '[', Place::kShaft, 1, 1, true, kStepUp},
    {"riddle block", '?', Place::kGround, 2, 1, true, kRiddleStep},
    {"pressure plate", '=', Place::kGround, 2, 1, true, kPlateBridge},
    {"fan", '{', Place::kGround, 1, 1, true, kFanLift},
    {"teleporter", ':', Place::kPair, 1, 1, true, kStepUp},
    {"tar", 'T', Place::kGround, 2, 1, true, kTarRun},
    {"shuffle block", 'Z', Place::kAir, 2, 1, true, kStepUp},
    {"movable cube", 'b', Place::kGround, 1, 1, true, kGateStep},
    {"catapult", '+', Place::kFloor, 2, 1, true, kStepUp},
    {"switched jet launcher", 'k', Place::kGround, 1, 1, true, kJetSwitch},
    {"wings", 'U', Place::kFloating, 3, 1, true, kStepUp},
};

// What each chapter brings, in the order its first levels teach it (level 0 the first thing, level 1
// the second, ...). The first chapter is written by hand; its generated co-op and challenge levels
// meet the wozzle in their later levels.
struct ChapterPlan {
  std::vector<Thing> teach;
};
const ChapterPlan kChapters[8] = {
    {{kWozzle}},
    {{kTurret, kDuckling, kHorse, kPdaFrisbee, kBars, kSaw, kPdaDodgeball, kRiddle}},
    {{kLaser, kMonster, kPlate, kPdaBoomerang, kFloater}},
    {{kJet, kGemCat, kFan, kPdaPlane, kRock}},
    {{kFighter, kMissileRobot, kToaster, kTeleporter, kPdaFireball, kTar, kPdaIceball}},
    {{kCatBomber, kBoat, kHangingSaw, kShuffle, kPdaGrenade, kPdaForceball}},
    {{kBrawler, kCubeGate, kPdaDart, kPowerUp, kPdaHugger}},
    {{kPdaAcid, kCatapult, kPdaFan, kSwitchedJet, kPdaVacuum}},
};

bool IsCreature(Thing t) { return t <= kPdaAcid; }

// Whether a thing stands on the floor, or floats or flies over it: the routes drawn by hand have
// places for those, not for what is laid with the ground, hangs from a ceiling or rides a shaft.
bool StandsOnFloor(Thing t) {
  const Place p = kRules[t].place;
  return p == Place::kFloor || p == Place::kObstacle || p == Place::kFloating || (p == Place::kAir && t != kShuffle);
}

// Whether a place of a chapter teaches a thing that stands on the floor (or teaches nothing).
bool TaughtThingStands(int chapter, int level) {
  const std::vector<Thing>& teach = kChapters[chapter].teach;
  if (chapter == 0 || level >= int(teach.size())) return true;
  return StandsOnFloor(teach[size_t(level)]);
}

// What hurts a player who walks into it: the creatures that attack, turrets, missile robots, lasers
// and rolling rocks.
bool IsThreat(Thing t) {
  if (IsCreature(t)) return !kRules[t].harmless;
  return t == kTurret || t == kMissileRobot || t == kLaser || t == kRock;
}

// The threats the first chapter's generated levels (its co-op chapter and its challenges) meet: the
// gentle ones, that walk or roll where they can be seen.
const std::vector<Thing> kFirstChapterThreats = {kDuckling, kSaw, kRock};

// How many threats each place of a chapter holds before the chapter's own step up: a curve with
// rests (the level after a demanding one is lighter), the finales 9 and 10 the heaviest.
constexpr int kThreatCurve[15] = {2, 3, 3, 4, 3, 4, 5, 4, 5, 6, 7, 4, 5, 6, 3};

// The shapes of the fifteen places of a chapter: how many floors, whether the run goes down from the
// top floor to an exit at the bottom rather than up, and a width the chapter varies about.
struct Shape {
  int bands;
  bool descent;
  int width;
};
constexpr Shape kShapes[15] = {
    {2, false, 32}, {2, true, 34}, {2, false, 38}, {2, true, 37}, {2, false, 38}, {2, false, 34}, {2, true, 37},
    {3, false, 35}, {2, true, 39}, {3, false, 40}, {3, true, 39}, {2, false, 37}, {3, true, 36}, {3, false, 40},
    {3, false, 37},
};

// The rooms drawn by hand that the route of each place passes, laid on its floors in turn (the level's
// seed picks a drawing of each kind): the loops where a chapter first asks for a choice of way (the
// pits, the crumbling bridges, the finale), the side paths where a reward is worth a detour.
const std::vector<Feature> kPlaceRooms[15] = {
    {}, {kLookout}, {}, {kUnderpass}, {}, {kVault}, {kVault}, {kOverpass}, {kUnderpass}, {kUnderpass, kVault}, {kLookout},
    {kOverpass}, {kOverpass}, {kLookout}, {kVault, kLookout},
};

// A character of the grid that stands for something that hurts.
bool IsHarmfulChar(char c) {
  for (const ThingRule& rule : kRules)
    if (!rule.harmless && rule.c == c && rule.place != Place::kGround) return true;
  return c == 'x' || c == 'y' || c == 'm' || c == 't';
}

// A character of the grid that stands for a threat (see IsThreat).
bool IsThreatChar(char c) {
  for (int t = 0; t < kThingCount; ++t)
    if (IsThreat(Thing(t)) && kRules[t].c == c) return true;
  return false;
}

// How far below the floor the hazard of a pit lies.
constexpr int kPitDepth = 1;

// The columns of a floor from its start side that nothing harmful stands in.
constexpr int kSafeColumns = 9;
bool IsDangerousFeature(Feature f) { return f == kSawTrench || f == kSawBeam || f == kMonsterDen || f == kTurretBay; }

// ---- one floor ----

struct Band {
  int top = 0, bot = 0;  // air from `top`; the floor's rock reaches down to `bot`
  int dir = 1;           // +1: laid left to right; -1: right to left
  bool solidBelow = false;  // rock from the floor to the band's bottom (the bottom floor)
  int inset = 0;  // columns of floor between the wall and the hole of the shaft up into this band
  int highest = 0, lowest = 0;
  std::vector<int> floor;  // per local column: the floor's top row, -1 in a shaft's hole
  std::vector<bool> flat;  // a column of flat floor where things may stand
  std::vector<bool> used;  // taken by something already
};

// What a shaft between two bands holds besides its cloud steps.
enum class ShaftExtra { kNone, kJet, kBars };

bool ForcedClimb(int chapter, int level, bool coop, bool challenge);

class StoryMaker {
 public:
  // `draft` counts the drafts of the same level made before this one (see StoryLevel).
  StoryMaker(int chapter, int level, bool coop, bool challenge, int draft)
      : m_Chapter(std::clamp(chapter, 0, 7)),
        m_Level(std::clamp(level, 0, 14)),
        m_Coop(coop),
        m_Challenge(challenge),
        m_Draft(draft),
        m_Rng(uint32_t(m_Chapter * 1000 + m_Level * 37 + (coop ? 500 : 0) + (challenge ? 250 : 0) + draft * 7717)) {}

  std::string Make();
  // After Make: the grid, and how many threats it holds against how many its place wants.
  const Grid& Cells() const { return m_Grid; }
  int Threats() const {
    int n = 0;
    for (const std::string& row : m_Grid)
      for (char c : row) n += IsThreatChar(c) ? 1 : 0;
    return n;
  }
  int ThreatTarget() const { return m_ThreatTarget; }
  // Whether every room of the place's plan was laid.
  bool RoomsWhole() const { return m_RoomsLaid == m_RoomsPlanned; }

 private:
  // Grid access in physical cells; writes stay inside the border.
  void Put(int c, int r, char ch) {
    if (r > 0 && r + 1 < m_Height && c > 0 && c + 1 < m_Width) m_Grid[size_t(r)][size_t(c)] = ch;
  }
  char Get(int c, int r) const { return m_Grid[size_t(r)][size_t(c)]; }
  // A band's local column x (0 at the side it starts from) as a physical column.
  int Col(const Band& b, int x) const { return b.dir > 0 ? 1 + x : m_Width - 2 - x; }
  int Length() const { return m_Width - 2; }
  // A yellow gem while the level's sixteen last, else nothing.
  char YellowGem() { return m_Yellows < 16 ? (++m_Yellows, 'Y') : '.'; }
  // Marks a band's columns x - span .. x + span as taken.
  void Mark(Band& b, int x, int span) const {
    for (int d = -span; d <= span; ++d)
      if (x + d >= 0 && x + d < Length()) b.used[size_t(x + d)] = true;
  }

  // Whether something that hurts may take a band's local columns x .. x + width - 1: not within the
  // first columns of a floor the player comes into (its start or its shaft's landing), so that it is
  // seen before it acts.
  // A turret's dip may come nearer: its rims keep its shots inside it.
  bool SafeAt(int k, int x, int width, Feature f = kStepUp) const {
    const int safe = f == kTurretBay ? 4 : kSafeColumns;
    return m_Descent ? x + width <= Length() - safe - InsetAbove(k) : x >= safe + m_Bands[size_t(k)].inset;
  }
  // The inset of the shaft from band k into the band above, 0 for the top band.
  int InsetAbove(int k) const { return k + 1 < int(m_Bands.size()) ? m_Bands[size_t(k + 1)].inset : 0; }
  void PlanContents();
  void MakeBands();
  void Column(Band& b, int x, int top, char surface = '#');
  int LayFeature(Band& b, Feature f, int x, int* h);
  void LayBand(int k);
  void AddSecretStair(Band& b, int x, int h);
  int LayRoom(Band& b, Feature f, int x, int* h);
  // The floor heights a room's drawing fits at in a band, and the columns it takes from floor height
  // h with the steps that bring the floor there; a room that fits nowhere takes the whole band.
  void RoomHeights(const Band& b, const struct RoomDrawing& d, int* lo, int* hi) const;
  int RoomSpan(const Band& b, Feature f, int h) const;
  void Approach(Band& b, int* x, int* h, int target);
  void CutShaft(int k);
  void PlaceStartsAndExit();
  void PlaceLedges();
  void PlaceHolders();
  void PlaceCheckpoint();
  void ReplaceLostThreats();
  void PlaceThings();
  bool PlaceOne(Thing t, int relax);
  bool PickFloor(int k, int margin, int* x, int minX = 0, int maxX = -1);
  void PlaceGems();
  std::string Text() const;
  // Whether the grid holds a thing of the kind.
  bool Holds(Thing t) const;
  // A route drawn by hand (see Route): laid from its pieces, then its places filled.
  std::string MakeDrawn(Route route);
  void PutRow(std::string_view row, int r, int c0, int width, bool mirrored, int from, int to);
  void StackStoreys(Route route);
  void LayHub();
  void LayGorge();
  // One of a kind's drawings, chosen by the seed.
  template <size_t N>
  const Drawing& PickDrawing(const Drawing (&drawings)[N]) {
    return drawings[size_t(m_Rng.Range(0, int(N) - 1))];
  }
  void FillPlaces(Route route);

  const int m_Chapter, m_Level;
  const bool m_Coop, m_Challenge;
  const int m_Draft;
  Rng m_Rng;
  int m_Width = 40, m_Height = 22;
  Grid m_Grid;
  std::vector<Band> m_Bands;
  std::vector<ShaftExtra> m_Shafts;       // one per shaft, below band k + 1
  std::vector<Thing> m_Things;            // what the level holds, placed after the ground
  std::vector<std::vector<Feature>> m_GroundThings;  // per band, the features laying kGround things
  std::vector<Feature> m_GroundLost;  // those no band had room for
  std::vector<Thing> m_Known;         // the threats the level may bring in
  int m_ThreatTarget = 0;             // how many threats it holds
  bool m_Descent = false;  // the run starts on the top floor and goes down to an exit at the bottom
  bool m_Mirror = false;   // the bottom floor is laid right to left
  int m_Slab = 2;           // rows of rock under the top row of a floor above another
  bool m_Deep = false;      // columns laid now are rock to the band's bottom (a monster's den)
  bool m_LeadLaid = false;  // the lead lesson laid
  bool m_SecretPlaced = true;
  bool m_YarnPlaced = false;
  int m_Yellows = 0;  // yellow gems placed
  int m_SpikeBudget = 56;  // spikes left before the level's limit of the kind
  int m_RoomsPlanned = 0, m_RoomsLaid = 0;  // the rooms drawn by hand the place wants, and those laid
  // Lessons the name promises besides the lead, one for each floor above the first (kStepUp once laid).
  std::vector<Feature> m_Promised;
};

// ---- what the level holds ----

void StoryMaker::PlanContents() {
  const std::vector<Thing>& teach = kChapters[m_Chapter].teach;
  std::vector<Thing> earlier;
  for (int c = 0; c < m_Chapter; ++c)
    for (Thing t : kChapters[c].teach) earlier.push_back(t);
  const auto add = [&](Thing t, int count) {
    for (int i = 0; i < count; ++i) m_Things.push_back(t);
  };
  const auto pick = [&](const std::vector<Thing>& from) { return from[size_t(m_Rng.Range(0, int(from.size()) - 1))]; };

  // The threats this place may bring in: what the earlier chapters brought and what this chapter has
  // taught by now (a level that teaches something new meets only what is already known besides it).
  std::vector<Thing>& known = m_Known;
  if (m_Chapter == 0) known = kFirstChapterThreats;
  for (Thing t : earlier)
    if (IsThreat(t)) known.push_back(t);
  for (int i = 0; i < int(teach.size()) && (i < m_Level || m_Level >= int(teach.size())); ++i)
    if (IsThreat(teach[size_t(i)])) known.push_back(teach[size_t(i)]);

  if (m_Chapter == 0) {
    // The first chapter's generated levels: the wozzle from the sixth level on.
    if (m_Level >= 5) add(kWozzle, m_Level == 14 ? 3 : 1);
  } else if (m_Level == 14) {
    // The secret level: a gem hunt among the wozzles, with wings to fly for the high gems.
    add(kWozzle, 3);
    add(kPowerUp, 2);
  } else if (m_Level < int(teach.size())) {
    // A level that teaches one thing shows it first and most.
    const Thing t = teach[size_t(m_Level)];
    add(t, kRules[t].taught);
  } else {
    // A mixed level: the chapter's own things, two or three of them (the finales more), with some of
    // what the earlier chapters brought.
    const bool finale = m_Level == 9 || m_Level == 10;
    const int own = finale ? 4 : m_Rng.Range(2, 3), old = finale ? 3 : m_Rng.Range(1, 3);
    std::vector<Thing> chosen;
    const auto choose = [&](const std::vector<Thing>& from, int n) {
      for (int tries = 0; tries < 40 && n > 0 && !from.empty(); ++tries) {
        const Thing t = pick(from);
        // The wall-hugger thrower's bombs crawl along every floor: he stays in the level that
        // teaches him.
        if (t == kPdaHugger || std::find(chosen.begin(), chosen.end(), t) != chosen.end()) continue;
        chosen.push_back(t);
        --n;
      }
    };
    // The mixes go round the chapter's things so that every one of them comes back.
    const Thing lead = teach[size_t(m_Level % int(teach.size()))];
    chosen.push_back(lead == kPdaHugger ? teach.front() : lead);
    choose(teach, own - 1);
    choose(earlier, old);
    // Some creatures come in twos; those that throw bombs about (grenades, wall huggers, acid) alone.
    for (Thing t : chosen) {
      const bool bomber = t == kPdaGrenade || t == kPdaHugger || t == kPdaAcid;
      add(t, kRules[t].mixed + (IsCreature(t) && !bomber && m_Rng.Chance(40) ? 1 : 0));
    }
  }
  // Danger on the way: the threats of the place's curve, a step more from the fourth chapter and
  // another from the seventh, topped up from what is known, taken in turn so that a chapter meets
  // all of them. Turrets need a dip each, so a level holds two at most.
  const int target = std::min(8, kThreatCurve[m_Level] + (m_Chapter >= 3 ? 1 : 0) + (m_Chapter >= 6 ? 1 : 0));
  m_ThreatTarget = target;
  int threats = 0, turrets = 0;
  for (Thing t : m_Things) {
    threats += IsThreat(t) ? 1 : 0;
    turrets += t == kTurret ? 1 : 0;
  }
  for (int i = 0; threats < target && !known.empty() && i < 40; ++i) {
    const Thing t = known[size_t((m_Level * 5 + m_Chapter * 3 + (m_Coop ? 2 : 0) + i) % int(known.size()))];
    if ((t == kTurret && turrets >= 2) || t == kPdaHugger) continue;
    turrets += t == kTurret ? 1 : 0;
    m_Things.push_back(t);
    ++threats;
  }
}

// ---- the ground ----

void StoryMaker::MakeBands() {
  // The place's shape: two floors (22 rows) or three (30), the floors' heights shared out among them
  // in one of three ways.
  const int bands = kShapes[m_Level].bands;
  const int split = m_Rng.Range(0, 4);
  const std::vector<std::vector<int>> splits =
      bands == 2 ? std::vector<std::vector<int>>{{8, 12}, {9, 11}, {10, 10}, {11, 9}, {12, 8}}
                 : std::vector<std::vector<int>>{{9, 9, 10}, {10, 9, 9}, {9, 10, 9}, {8, 10, 10}, {10, 10, 8}};
  const std::vector<int>& heights = splits[size_t(split)];
  m_Height = 2;
  for (int h : heights) m_Height += h;
  m_Grid.assign(size_t(m_Height), std::string(size_t(m_Width), '.'));
  for (int c = 0; c < m_Width; ++c) m_Grid[0][size_t(c)] = m_Grid[size_t(m_Height - 1)][size_t(c)] = '#';
  for (int r = 0; r < m_Height; ++r) m_Grid[size_t(r)][0] = m_Grid[size_t(r)][size_t(m_Width - 1)] = '#';
  int bottom = m_Height - 2;
  for (int k = 0; k < bands; ++k) {
    Band b;
    b.bot = bottom;
    b.top = bottom - heights[size_t(k)] + 1;
    bottom = b.top - 1;
    b.dir = (k % 2 == 0) != m_Mirror ? 1 : -1;
    b.solidBelow = k == 0;
    b.highest = b.top + 4;
    b.lowest = b.bot - 2;
    b.floor.assign(size_t(Length()), -1);
    b.flat.assign(size_t(Length()), false);
    b.used.assign(size_t(Length()), false);
    m_Bands.push_back(b);
  }
  m_GroundThings.assign(size_t(bands), {});
  m_Shafts.assign(size_t(bands - 1), ShaftExtra::kNone);
  // The things laid with the ground go to the bands in turn; the shafts take theirs.
  int next = 0;
  std::vector<Thing> rest;
  for (Thing t : m_Things) {
    if (kRules[t].place == Place::kGround) {
      // A fan lifts into open sky and the switched jet rises to a high ledge: both in the top band.
      const bool top = t == kFan || t == kSwitchedJet;
      const int k = top ? bands - 1 : next++ % bands;
      m_GroundThings[size_t(k)].push_back(kRules[t].feature);
    } else if (kRules[t].place == Place::kShaft && !m_Shafts.empty()) {
      m_Shafts[size_t(next++ % int(m_Shafts.size()))] = t == kJet ? ShaftExtra::kJet : ShaftExtra::kBars;
    } else {
      rest.push_back(t);
    }
  }
  m_Things = rest;
  // The rooms of the place's plan go to the floors in turn from one of the seed's choosing, each the
  // first thing laid with the ground there; a lookout to the floor with the most air.
  const std::vector<Feature>& rooms = kPlaceRooms[m_Level];
  if (!rooms.empty()) {
    int k = m_Rng.Range(0, bands - 1);
    // From the third chapter on, every other chapter (counted with the playlist's kind) takes the
    // other loop or the other side path, so that the same place of two chapters does not pass the
    // same room. (The second chapters, whose few threats want the floor room, keep the plan's.)
    const bool other = m_Chapter >= 2 && (m_Chapter + (m_Coop ? 1 : 0) + (m_Challenge ? 1 : 0)) % 2 == 1;
    for (Feature planned : rooms) {
      const Feature f = !other ? planned
                        : planned == kUnderpass ? kOverpass
                        : planned == kOverpass  ? kUnderpass
                        : planned == kVault     ? kLookout
                                                : kVault;
      int band = k++ % bands;
      if (f == kLookout)
        for (int j = 0; j < bands; ++j)
          if (heights[size_t(j)] > heights[size_t(band)]) band = j;
      std::vector<Feature>& ground = m_GroundThings[size_t(band)];
      ground.insert(ground.begin(), f);
      ++m_RoomsPlanned;
    }
  }
  // A shaft's hole stands off its wall by a few columns now and then, leaving a nook of floor there
  // (climbing bars need the wall).
  for (int k = 1; k < bands; ++k)
    m_Bands[size_t(k)].inset = m_Shafts[size_t(k - 1)] == ShaftExtra::kBars ? 0 : m_Rng.Range(0, 4);
}

// Solid from row `top` down to the band's bottom in local column x; the band's rows above emptied.
void StoryMaker::Column(Band& b, int x, int top, char surface) {
  if (x < 0 || x >= Length()) return;
  const int c = Col(b, x);
  // The bottom floor is rock to the grid's floor; a floor above is a slab under its top, with the
  // air of the floor below under it.
  const int bottom = b.solidBelow || m_Deep ? b.bot : std::min(b.bot, top + m_Slab);
  for (int r = b.top; r <= b.bot; ++r)
    Put(c, r, r < top || r > bottom ? '.' : (r == top ? surface : (r > top + 1 && surface == '#' ? '%' : '#')));
  b.floor[size_t(x)] = top;
}

// Lays one feature from local column x at floor height h; answers the next free column and
// updates h.
int StoryMaker::LayFeature(Band& b, Feature f, int x, int* h) {
  Rng& rng = m_Rng;
  const int maxGap = m_Chapter == 0 ? 2 : 3;
  // Spikes are a kind with a limit; past the level's budget a pit holds water instead.
  const auto spikes = [&](int n) {
    if (m_SpikeBudget < n) return 'W';
    m_SpikeBudget -= n;
    return '^';
  };
  switch (f) {
    case kUnderpass:
    case kOverpass:
    case kVault:
    case kLookout: return LayRoom(b, f, x, h);
    case kStepUp: {
      const int up = (*h - 2 >= b.highest && rng.Chance(m_Chapter > 0 ? 60 : 35)) ? 2 : 1;
      if (*h - up < b.highest) return LayFeature(b, kStepDown, x, h);
      *h -= up;
      for (int i = 0; i < 3; ++i) {
        Column(b, x + i, *h);
        b.flat[size_t(x + i)] = true;
      }
      return x + 3;
    }
    case kStepDown: {
      const int down = std::min(rng.Range(1, 2), b.lowest - *h);
      if (down <= 0) return LayFeature(b, kStepUp, x, h);
      *h += down;
      for (int i = 0; i < 3; ++i) {
        Column(b, x + i, *h);
        b.flat[size_t(x + i)] = true;
      }
      return x + 3;
    }
    case kSpikePit:
    case kPool:
    case kLavaPit:
    case kBoatPool: {
      // Pools and lava are as wide as the chapter's widest pit: one a step narrower is crossed in a
      // flat line by the computer players' search, which walks them in.
      const int w = f == kSpikePit ? rng.Range(2, maxGap) : f == kBoatPool ? 3 : maxGap;
      char hazard = f == kLavaPit ? 'L' : (f == kSpikePit ? spikes(w) : 'W');
      Column(b, x, *h);
      for (int i = 1; i <= w; ++i) Column(b, x + i, *h + kPitDepth, hazard);
      Column(b, x + w + 1, *h);
      // The boat floats at the near end of its pool.
      if (f == kBoatPool) Put(Col(b, x + 1), *h + kPitDepth - 1, 'n');
      return x + w + 2;
    }
    case kCloudHop: {
      // A spiked pit three blocks wide with a cloud over it, two rows up: a jump over the pit, or a
      // stop on the cloud half way, where a yellow gem waits.
      const int w = 3;
      const char hazard = spikes(w);
      Column(b, x, *h);
      for (int i = 1; i <= w; ++i) Column(b, x + i, *h + kPitDepth, hazard);
      for (int i = 1; i <= w; ++i) Put(Col(b, x + i), *h - 2, '-');
      Put(Col(b, x + 2), *h - 3, YellowGem());
      Column(b, x + w + 1, *h);
      return x + w + 2;
    }
    case kFloaterPit: {
      // A wide spiked pit with an island of clouds in its middle, level with the floor; a floater
      // rides across the pit at floor height, through the clouds, its walls stopping it at each end.
      const int w = 7;
      const char hazard = spikes(4);
      Column(b, x, *h);
      for (int i = 1; i <= w; ++i) Column(b, x + i, *h + kPitDepth, i >= 3 && i <= 5 ? '#' : hazard);
      for (int i = 3; i <= 5; ++i) {
        for (int r = *h; r <= *h + kPitDepth; ++r) Put(Col(b, x + i), r, '.');
        Put(Col(b, x + i), *h, '-');
      }
      Column(b, x + w + 1, *h);
      Put(Col(b, x + 1), *h, '~');
      return x + w + 2;
    }
    case kCrumble: {
      // A bridge of crumbling blocks over a ditch with two rows of air under it, so that a fall is
      // seen as one: whoever is too slow drops in and climbs out again (three rows, the second jump)
      // to wait for the bridge to grow back.
      if (*h > b.bot - 3) *h = b.bot - 3;
      const int w = rng.Range(3, 4);
      Column(b, x, *h);
      for (int i = 1; i <= w; ++i) {
        Column(b, x + i, *h + 3);
        Put(Col(b, x + i), *h, 'M');
      }
      Column(b, x + w + 1, *h);
      return x + w + 2;
    }
    case kPlateBridge: {
      // A spiked pit with a pressure plate at its near edge and a movable cube two columns before it,
      // on the side the player comes from (a descent walks its floors against the way they are laid):
      // pushed onto the plate, the cube's weight holds it down, and the plate holds a bridge across the
      // pit (towards larger x for plate 33, smaller x for 34). Take the cube off and the bridge goes.
      const int w = 3;
      const char hazard = spikes(w);
      const int travel = m_Descent ? -b.dir : b.dir;
      // The local columns of the cube, the plate and the pit's first column, in the way of travel.
      const int cube = m_Descent ? x + w + 3 : x, plate = m_Descent ? x + w + 1 : x + 2, pit = m_Descent ? x + 1 : x + 3;
      for (int i = 0; i < w + 4; ++i) Column(b, x + i, *h);
      for (int i = 0; i < w; ++i) Column(b, pit + i, *h + kPitDepth, hazard);
      Put(Col(b, cube), *h - 1, 'b');
      Column(b, plate, *h, travel > 0 ? '=' : '&');
      for (int taken : {cube, (cube + plate) / 2, plate})
        if (taken < Length()) b.used[size_t(taken)] = true;
      return x + w + 4;
    }
    case kTurretBay: {
      // A dip one row deep and seven columns wide with a turret in its middle: its shots fly along the
      // dip's floor and stop at the rims three columns away, so it fires only at whoever comes down
      // into the dip, in plain view, and is jumped over there.
      if (*h + 1 > b.lowest) {
        *h = b.lowest - 1;
        Column(b, x, *h);
        ++x;
      }
      Column(b, x, *h);
      for (int i = 1; i <= 7; ++i) Column(b, x + i, *h + 1);
      Column(b, x + 8, *h);
      Put(Col(b, x + 4), *h, 't');
      for (int i = 0; i <= 8; ++i) b.used[size_t(x + i)] = true;
      return x + 9;
    }
    case kConveyor:
    case kIce:
    case kTarRun: {
      const int w = rng.Range(4, 6);
      // Conveyors run the way on: they carry a player along the floor.
      const int travel = m_Descent ? -b.dir : b.dir;
      const char surface = f == kIce ? 'I' : f == kTarRun ? 'T' : (travel > 0 ? '>' : '<');
      for (int i = 0; i < w; ++i) Column(b, x + i, *h, surface);
      return x + w;
    }
    case kSpike: {
      if (m_SpikeBudget < 1) return LayFeature(b, kStepUp, x, h);
      --m_SpikeBudget;
      Column(b, x, *h);
      Column(b, x + 1, *h);
      Put(Col(b, x + 1), *h - 1, '^');
      Column(b, x + 2, *h);
      return x + 3;
    }
    case kSawTrench: {
      // A trench three rows deep that a saw blade runs along the bottom of: jumped across.
      if (*h > b.bot - 3) *h = b.bot - 3;
      Column(b, x, *h);
      for (int i = 1; i <= 3; ++i) Column(b, x + i, *h + 3);
      Column(b, x + 4, *h);
      Put(Col(b, x + 2), *h + 2, 'x');
      return x + 5;
    }
    case kMonsterDen: {
      // A pit four rows deep with a monster asleep at its bottom: too deep for it to notice a player
      // jumping over, or to climb out of; a player who falls in is eaten. Its walls are rock to the
      // band's bottom, so that it opens only upwards.
      m_Deep = true;
      if (*h > b.bot - 4) {
        *h = b.bot - 4;
        Column(b, x, *h);
        ++x;
      }
      Column(b, x, *h);
      for (int i = 1; i <= 3; ++i) Column(b, x + i, *h + 4);
      Column(b, x + 4, *h);
      Put(Col(b, x + 2), *h + 3, 'm');
      m_Deep = false;
      return x + 5;
    }
    case kSawBeam: {
      // A rock beam four rows over the floor with a saw blade running along its underside: walked
      // under, not jumped.
      for (int i = 0; i < 7; ++i) Column(b, x + i, *h);
      for (int i = 1; i <= 5; ++i) Put(Col(b, x + i), *h - 4, '#');
      Put(Col(b, x + 3), *h - 3, 'y');
      for (int i = 0; i < 7; ++i) b.used[size_t(x + i)] = true;
      return x + 7;
    }
    case kRiddleStep:
    case kGateStep: {
      // A step two blocks up whose riser hides a nook with a reward. A riddle block seals it (a touch
      // or a thrown weapon turns it open), or an appearing block that a trigger button clears while
      // pressed: the movable cube before it holds the button down when pushed onto it.
      if (*h - 2 < b.highest) {
        *h = std::min(b.lowest, *h + 2);
        for (int i = 0; i < 2; ++i) Column(b, x + i, *h);
        x += 2;
      }
      if (f == kGateStep) {
        for (int i = 0; i < 6; ++i) Column(b, x + i, *h);
        Put(Col(b, x + 1), *h - 1, 'b');
        Put(Col(b, x + 4), *h, 'p');
        for (int i = 0; i < 6; ++i) b.used[size_t(x + i)] = true;
        x += 6;
      }
      const int low = *h;
      *h -= 2;
      for (int i = 0; i < 4; ++i) Column(b, x + i, *h);
      Put(Col(b, x), low - 1, f == kRiddleStep ? '?' : 'q');
      Put(Col(b, x + 1), low - 1, m_YarnPlaced ? YellowGem() : 'R');
      m_YarnPlaced = true;
      return x + 4;
    }
    case kFanLift: {
      // A fan in the floor blows a player up to a cloud ledge with gems above it, in six rows of air.
      if (*h < b.top + 6) {
        *h = b.top + 6;
        for (int i = 0; i < 2; ++i, ++x) Column(b, x, *h);
      }
      for (int i = 0; i < 5; ++i) Column(b, x + i, *h);
      Put(Col(b, x + 1), *h, '{');
      for (int i = 2; i <= 4; ++i) Put(Col(b, x + i), *h - 5, '-');
      Put(Col(b, x + 3), *h - 6, YellowGem());
      Put(Col(b, x + 4), *h - 6, YellowGem());
      for (int i = 0; i < 5; ++i) b.used[size_t(x + i)] = true;
      return x + 5;
    }
    case kJetSwitch: {
      // A trigger button beside a switched jet launcher: standing on the button sends the launcher up
      // to a cloud ledge with a reward.
      if (*h < b.top + 6) {
        *h = b.top + 6;
        for (int i = 0; i < 2; ++i, ++x) Column(b, x, *h);
      }
      for (int i = 0; i < 6; ++i) Column(b, x + i, *h);
      Put(Col(b, x + 1), *h, 'p');
      Put(Col(b, x + 3), *h, 'k');
      for (int i = 4; i <= 5; ++i) Put(Col(b, x + i), *h - 5, '-');
      Put(Col(b, x + 5), *h - 6, YellowGem());
      for (int i = 0; i < 6; ++i) b.used[size_t(x + i)] = true;
      return x + 6;
    }
  }
  return x;
}

// Brings the floor from *h to `target` in steps of at most two rows, two columns of flat floor each.
void StoryMaker::Approach(Band& b, int* x, int* h, int target) {
  while (*h != target && *x + 2 <= Length()) {
    *h += std::clamp(target - *h, -2, 2);
    for (int i = 0; i < 2; ++i, ++*x) {
      Column(b, *x, *h);
      b.flat[size_t(*x)] = true;
    }
  }
}

void StoryMaker::RoomHeights(const Band& b, const RoomDrawing& d, int* lo, int* hi) const {
  const int above = d.floor, below = int(d.rows.size()) - 1 - d.floor;
  // A row of air over the room's top row, for a player standing on what it holds highest.
  *lo = std::max(b.highest, b.top + above + 1);
  *hi = std::min(b.lowest, b.bot - below);
}

int StoryMaker::RoomSpan(const Band& b, Feature f, int h) const {
  int span = 0;
  for (const RoomDrawing* d : DrawingsOf(f)) {
    int lo = 0, hi = 0;
    RoomHeights(b, *d, &lo, &hi);
    if (lo > hi) return Length();
    const int rise = std::abs(std::clamp(h, lo, hi) - h);
    span = std::max(span, int(std::string_view(d->rows[0]).size()) + 2 * ((rise + 1) / 2));
  }
  return span;
}

// Lays one of the drawings of a room from local column x: the floor brought to a height where the
// room's air and rock fit in the band, the room's columns rock to the band's bottom when it cuts into
// the ground, then the drawing over them. Nothing else is put in its columns. A band too low for the
// room gets a step instead.
int StoryMaker::LayRoom(Band& b, Feature f, int x, int* h) {
  const std::vector<const RoomDrawing*> drawings = DrawingsOf(f);
  const RoomDrawing& d = *drawings[size_t(m_Rng.Range(0, int(drawings.size()) - 1))];
  const int width = int(std::string_view(d.rows[0]).size());
  const int below = int(d.rows.size()) - 1 - d.floor;
  int lo = 0, hi = 0;
  RoomHeights(b, d, &lo, &hi);
  if (lo > hi || x + width + 6 > Length()) return LayFeature(b, kStepUp, x, h);
  Approach(b, &x, h, std::clamp(*h, lo, hi));
  m_Deep = below > 0;
  for (int i = 0; i < width; ++i) Column(b, x + i, *h);
  m_Deep = false;
  for (int r = 0; r < int(d.rows.size()); ++r) {
    const int row = *h + r - d.floor;
    for (int i = 0; i < width; ++i) {
      const char ch = d.rows[size_t(r)][i];
      const int c = Col(b, x + i);
      if (ch == '#') {
        if (Get(c, row) != '%') Put(c, row, '#');
      } else {
        Put(c, row, ch == 'Y' ? YellowGem() : ch);
      }
    }
  }
  for (int i = 0; i < width; ++i) {
    const int c = Col(b, x + i);
    int top = *h;
    while (top < b.bot && Get(c, top) != '#' && Get(c, top) != '%') ++top;
    b.floor[size_t(x + i)] = top;
    // A column of the room with open sky over the floor is floor like any other, where things may
    // stand (the roof of a vault, the ends of a bridge); the rest is the room's own.
    bool open = top == *h;
    for (int r = 0; r < d.floor && open; ++r) open = d.rows[size_t(r)][i] == '.';
    b.flat[size_t(x + i)] = open;
    b.used[size_t(x + i)] = !open;
  }
  ++m_RoomsLaid;
  return x + width;
}

// A cloud stair from a flat stretch up to a ledge with the secret exit.
void StoryMaker::AddSecretStair(Band& b, int x, int h) {
  for (int step = 0; step < 3; ++step) {
    const int row = h - 2 - 2 * step;
    for (int i = 0; i < 2; ++i) Put(Col(b, x + 2 * step + i), row, '-');
  }
  Put(Col(b, x + 6), h - 6, '-');
  Put(Col(b, x + 7), h - 6, 'Q');
  for (int i = 0; i < 8; ++i) b.used[size_t(x + i)] = true;
}

void StoryMaker::LayBand(int k) {
  Band& b = m_Bands[size_t(k)];
  const int length = Length();
  const bool top = k + 1 == int(m_Bands.size());
  const Lesson& lesson = kLessons[m_Level];
  // The end zone: flat ground under the shaft to the band above (and the nook beside it), or before
  // the exit.
  const int endZone = length - 7 - InsetAbove(k);
  int x = 0, h = 0;
  if (k == 0) {
    // The bottom floor starts at a height of the seed's choosing, so that the rock under it is not
    // the same in every level.
    h = m_Rng.Range(b.highest + 1, b.lowest);
    for (; x < 4; ++x) Column(b, x, h);
  } else {
    // The nook by the wall, with a yellow gem for whoever jumps across to it from the shaft's steps,
    // and the landing from the shaft below: its cloud steps lead onto this flat.
    h = m_Rng.Range(b.highest + 1, b.lowest);
    for (; x < b.inset; ++x) Column(b, x, h);
    if (b.inset >= 2) Put(Col(b, b.inset - 1), h - 1, YellowGem());
    x = b.inset + 7;
    for (; x < b.inset + 10; ++x) Column(b, x, h);
  }
  std::vector<Feature> ground = m_GroundThings[size_t(k)];
  bool lastFromGround = false;
  const bool wantSecret = !m_SecretPlaced && top;
  while (x < endZone - 4) {
    // A flat run between features, where holders, checkpoints and creatures may stand; a level with
    // things to place leaves them more room.
    const int gap = m_Things.empty() ? m_Rng.Range(2, 3) : m_Rng.Range(3, 4);
    for (int i = 0; i < gap && x < endZone; ++i, ++x) {
      Column(b, x, h);
      b.flat[size_t(x)] = true;
    }
    if (x >= endZone - 4) break;
    // The lie of the land: now and then the floor steps up or down a row or two between features.
    if (m_LeadLaid && x + 6 < endZone && m_Rng.Chance(30)) {
      const Feature step = h - 1 < b.highest ? kStepDown : h + 1 > b.lowest ? kStepUp : m_Rng.Chance(50) ? kStepUp : kStepDown;
      x = LayFeature(b, step, x, &h);
      if (x >= endZone - 4) break;
    }
    if (wantSecret && !m_SecretPlaced && x >= 8 && x + 10 < endZone) {
      // The secret exit's stair needs six rows of air over a flat stretch.
      if (h < b.top + 7) {
        h = b.top + 7;
        for (int i = 0; i < 2; ++i, ++x) Column(b, x, h);
      }
      for (int i = 0; i < 8; ++i) Column(b, x + i, h);
      AddSecretStair(b, x, h);
      x += 8;
      m_SecretPlaced = true;
      continue;
    }
    // What the name promises besides its lead (a twist's crumbling bridge and ice after its belt)
    // comes early on the floors after the lead's, one a floor, so that the run meets each of them.
    const size_t promise = size_t(k + int(m_Bands.size()) - 1) % m_Bands.size();
    if (m_LeadLaid && promise < m_Promised.size() && m_Promised[promise] != kStepUp &&
        x + FeatureWidth(m_Promised[promise]) <= endZone) {
      x = LayFeature(b, m_Promised[promise], x, &h);
      m_Promised[promise] = kStepUp;
      continue;
    }
    // A room of the plan comes as soon as the lead is laid and the floor has room for it.
    if (m_LeadLaid && !ground.empty() && IsRoom(ground.front()) && x + RoomSpan(b, ground.front(), h) <= endZone) {
      x = LayFeature(b, ground.front(), x, &h);
      ground.erase(ground.begin());
      lastFromGround = true;
      continue;
    }
    Feature f = lesson.features[0];
    const int roll = m_Rng.Range(0, 99);
    if (roll >= 55) f = lesson.features[size_t(m_Rng.Range(0, int(lesson.features.size()) - 1))];
    // Runs that start low mostly climb.
    if (f == kStepDown && h > (b.highest + b.lowest) / 2 && m_Rng.Chance(60)) f = kStepUp;
    if (m_Chapter > 0 && m_Level > 0 && roll < 30) f = kChapterHazard[m_Chapter];
    // The level's lead, which its name promises, comes first on the bottom floor: what the level
    // teaches when the ground lays it, else its lead lesson.
    if (!m_LeadLaid) {
      f = lesson.features[0];
      const std::vector<Thing>& teach = kChapters[m_Chapter].teach;
      if (m_Chapter > 0 && m_Level < int(teach.size()) && kRules[teach[size_t(m_Level)]].place == Place::kGround) {
        const Feature taught = kRules[teach[size_t(m_Level)]].feature;
        const auto found = std::find(ground.begin(), ground.end(), taught);
        if (found != ground.end() && (!IsDangerousFeature(taught) || SafeAt(k, x, FeatureWidth(taught), taught))) {
          f = taught;
          ground.erase(found);
        }
      }
    }
    // The things laid with the ground take every other feature, the first that may stand here.
    bool fromGround = false;
    if (m_LeadLaid && !lastFromGround) {
      for (size_t i = 0; i < ground.size() && !fromGround; ++i) {
        const int w = FeatureWidth(ground[i]);
        if (x + w > endZone || (IsDangerousFeature(ground[i]) && !SafeAt(k, x, w, ground[i]))) continue;
        f = ground[i];
        ground.erase(ground.begin() + std::ptrdiff_t(i));
        fromGround = true;
        break;
      }
    }
    lastFromGround = fromGround;
    // A feature that would run into the end zone gives way to a step, or to plain floor.
    if (x + FeatureWidth(f) > endZone) {
      if (fromGround) ground.push_back(f);
      if (x + FeatureWidth(kStepUp) > endZone) break;
      f = h - 1 < b.highest ? kStepDown : h + 1 > b.lowest ? kStepUp : m_Rng.Chance(50) ? kStepUp : kStepDown;
    }
    const int before = x;
    x = LayFeature(b, f, x, &h);
    if (x == before) ++x;
    m_LeadLaid = true;
  }
  // Ground things not laid yet go in before the end zone when there is room; a crowded band passes
  // them to the band above.
  while (!ground.empty()) {
    const Feature f = ground.back();
    if (x + FeatureWidth(f) <= endZone && (!IsDangerousFeature(f) || SafeAt(k, x, FeatureWidth(f), f))) {
      x = LayFeature(b, f, x, &h);
      for (int i = 0; i < 2 && x < endZone; ++i, ++x) {
        Column(b, x, h);
        b.flat[size_t(x)] = true;
      }
    } else if (!top) {
      m_GroundThings[size_t(k + 1)].push_back(f);
    } else {
      m_GroundLost.push_back(f);
    }
    ground.pop_back();
  }
  // The end: flat to the band's far wall.
  for (; x < length; ++x) {
    Column(b, x, h);
    if (x < length - 2) b.flat[size_t(x)] = true;
  }
}

// The shaft from band k to band k + 1: a hole in band k + 1's ground at its start, with cloud steps
// two rows apart from band k's floor up to band k + 1's first floor, alternating between the hole's
// two halves, and its extra: a jet launcher in the free column at the wall, or climbing bars on the
// wall itself.
void StoryMaker::CutShaft(int k) {
  const Band& lower = m_Bands[size_t(k)];
  Band& upper = m_Bands[size_t(k + 1)];
  const int in = upper.inset;
  const int bottom = lower.floor[size_t(Length() - 1 - in)], landing = upper.floor[size_t(in + 7)];
  std::vector<int> rows;
  for (int r = bottom - 2; r > landing; r -= 2) rows.push_back(r);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The top step is next to the landing; below it the steps alternate.
    const bool nearHalf = (rows.size() - 1 - i) % 2 == 0;
    for (int x = nearHalf ? 4 : 1; x <= (nearHalf ? 6 : 3); ++x) Put(Col(upper, in + x), rows[i], '-');
  }
  const int wallSide = Col(upper, in);
  switch (m_Shafts[size_t(k)]) {
    case ShaftExtra::kJet: Put(wallSide, bottom, 'J'); break;
    case ShaftExtra::kBars: {
      // The border column beside the hole: bars on its inner face, from the lower floor up.
      const int border = wallSide == 1 ? 0 : m_Width - 1;
      const char bar = border == 0 ? '[' : ']';
      for (int r = landing - 1; r < bottom; ++r) m_Grid[size_t(r)][size_t(border)] = bar;
      break;
    }
    case ShaftExtra::kNone: break;
  }
}

void StoryMaker::PlaceStartsAndExit() {
  // The ground under a shaft is kept for its steps.
  for (size_t k = 0; k + 1 < m_Bands.size(); ++k)
    for (int x = Length() - 7 - InsetAbove(int(k)); x < Length(); ++x) m_Bands[k].used[size_t(x)] = true;
  // A climb starts at the near end of the bottom floor and ends at the far end of the top one; a
  // descent the other way round. The start and the exit stand a few columns in, as the level's
  // seed has it.
  Band& first = m_Bands.front();
  Band& last = m_Bands.back();
  Band& in = m_Descent ? last : first;
  Band& out = m_Descent ? first : last;
  const int startX = m_Descent ? Length() - 2 - m_Rng.Range(0, 2) : 1 + m_Rng.Range(0, 1);
  const int partner = m_Descent ? startX - 2 : startX + 2;
  Put(Col(in, startX), in.floor[size_t(startX)] - 1, 'S');
  if (m_Coop) Put(Col(in, partner), in.floor[size_t(partner)] - 1, 's');
  for (int x = std::min(startX, partner) - 1; x <= std::max(startX, partner) + 1; ++x)
    if (x >= 0 && x < Length()) in.used[size_t(x)] = true;
  // The exit keeps two columns from its wall either way. A descent of two floors would put it under
  // the start; its exit stands where the shaft comes down instead, and the bottom floor is a run out
  // to its far gem holder and back.
  const int exit = m_Descent && m_Bands.size() != 2 ? 2 + m_Rng.Range(0, 1) : Length() - 3 - m_Rng.Range(0, 1);
  Put(Col(out, exit), out.floor[size_t(exit)], 'E');
  for (int x = exit - 2; x <= exit + 2; ++x)
    if (x >= 0 && x < Length()) out.used[size_t(x)] = true;
}

// Picks a free flat column of band k, at minX or beyond, with `margin` free flat columns on each side.
bool StoryMaker::PickFloor(int k, int margin, int* x, int minX, int maxX) {
  const Band& b = m_Bands[size_t(k)];
  std::vector<int> spots;
  if (maxX < 0) maxX = Length();
  for (int i = std::max(margin, minX); i + margin < Length() && i < maxX; ++i) {
    bool ok = true;
    for (int d = -margin; d <= margin && ok; ++d)
      ok = b.flat[size_t(i + d)] && !b.used[size_t(i + d)] && b.floor[size_t(i + d)] == b.floor[size_t(i)];
    // Two rows of air over the floor.
    ok = ok && Get(Col(b, i), b.floor[size_t(i)] - 1) == '.' && Get(Col(b, i), b.floor[size_t(i)] - 2) == '.';
    if (ok) spots.push_back(i);
  }
  if (spots.empty()) return false;
  *x = spots[size_t(m_Rng.Range(0, int(spots.size()) - 1))];
  return true;
}

// Rock ledges floating two blocks over a floor's flat stretches, each with a yellow gem on top: a
// second jump's way off the floor, for a look over the next stretch and a reward.
void StoryMaker::PlaceLedges() {
  for (size_t k = 0; k < m_Bands.size(); ++k) {
    Band& b = m_Bands[k];
    const int wanted = m_Rng.Range(1, Length() >= 36 ? 2 : 1);
    for (int n = 0, tries = 0; n < wanted && tries < 30; ++tries) {
      const int x = m_Rng.Range(3, Length() - 8);
      const int h = b.floor[size_t(x)];
      bool ok = h >= 0;
      for (int i = -1; i <= 4 && ok; ++i) ok = b.flat[size_t(x + i)] && b.floor[size_t(x + i)] == h;
      // Two rows to walk under it and three to stand on it, where nothing stands yet.
      for (int i = -1; i <= 4 && ok; ++i)
        for (int r = h - 6; r < h && ok; ++r) ok = r >= 1 && Get(Col(b, x + i), r) == '.';
      if (!ok) continue;
      for (int i = 0; i < 4; ++i) Put(Col(b, x + i), h - 3, '#');
      Put(Col(b, x + 1 + m_Rng.Range(0, 1)), h - 4, YellowGem());
      for (int i = -1; i <= 4; ++i) b.used[size_t(x + i)] = true;
      ++n;
    }
  }
}

// Three gem holders in the walking row, spread over the bands.
void StoryMaker::PlaceHolders() {
  const int bands = int(m_Bands.size());
  for (int n = 0; n < 3; ++n) {
    int k = bands == 1 ? 0 : bands == 2 ? (n == 0 ? 0 : 1) : n;
    // A lower floor's holder stands in its far half, on the way to the shaft up, so that a player
    // who turns back for it is not sent back across the floor.
    const auto far = [&](int band) { return band + 1 < bands ? Length() / 2 : 0; };
    int x = 0;
    if (m_Descent && bands == 2 && k == 0) {
      // The run out and back: the bottom floor's holder in its far half from the shaft.
      if (!PickFloor(0, 1, &x, 4, Length() / 2) && !PickFloor(0, 0, &x, 4, Length() / 2)) k = 1;
      else {
        Put(Col(m_Bands[0], x), m_Bands[0].floor[size_t(x)] - 1, 'G');
        Mark(m_Bands[0], x, 2);
        continue;
      }
    }
    for (int tries = 0; tries < bands && !PickFloor(k, 1, &x, far(k)); ++tries) k = (k + 1) % bands;
    if (!PickFloor(k, 1, &x, far(k)) && !PickFloor(k, 1, &x) && !PickFloor(k, 0, &x)) continue;
    Band& b = m_Bands[size_t(k)];
    Put(Col(b, x), b.floor[size_t(x)] - 1, 'G');
    Mark(b, x, 2);
  }
}

// A checkpoint in the floor of each shaft's landing, so a player who falls on a floor above comes
// back there; a level of one floor has one half way.
void StoryMaker::PlaceCheckpoint() {
  // A descent comes into each lower floor down its shaft, onto the ground at the floor's far end.
  for (size_t k = 0; k + 1 < m_Bands.size(); ++k) {
    Band& b = m_Bands[m_Descent ? k : k + 1];
    int x = m_Descent ? Length() - 4 - InsetAbove(int(k)) : m_Bands[k + 1].inset + 8;
    // A descent of two floors has its exit where the shaft lands; its checkpoint stands on the way
    // out from there.
    if (m_Descent && m_Bands.size() == 2 && !PickFloor(0, 0, &x, Length() / 2, Length() - 7 - InsetAbove(0))) continue;
    Put(Col(b, x), b.floor[size_t(x)], 'C');
    Mark(b, x, 1);
  }
}

// Puts one thing of a kind in a band that has room for it; `relax` takes that much off the free
// floor it wants around it.
bool StoryMaker::PlaceOne(Thing t, int relax) {
  const ThingRule& rule = kRules[t];
  const int margin = std::max(0, 1 - relax), wide = std::max(0, 2 - relax);
  // What can hurt keeps away from the start and from the landings of the shafts, so that a player
  // who comes into a floor has room to see it first.
  // The last chapter's power-ups are of all three kinds: wings, jet pack, whirlybird.
  const char c0 = t == kPowerUp && m_Chapter == 7 ? "Ui!"[m_Rng.Range(0, 2)] : rule.c;
  const int bands = int(m_Bands.size());
  const int first = m_Rng.Range(0, bands - 1);
  for (int i = 0; i < bands; ++i) {
    const int k = (first + i) % bands;
    Band& b = m_Bands[size_t(k)];
    const bool hasCeiling = k + 1 < bands;
    const int lo = rule.harmless || m_Descent ? 0 : kSafeColumns + b.inset;
    const int hi = rule.harmless || !m_Descent ? Length() : Length() - kSafeColumns - InsetAbove(k);
    int x = 0;
    switch (rule.place) {
      case Place::kFloor:
        // Walkers keep two columns from the holders and from each other, so that nobody stands on a
        // head next to a holder; the harmless ones one. What hurts keeps at least a column of flat
        // floor either side, off the edge of a pit it would knock a player into.
        if (!PickFloor(k, rule.harmless ? margin : std::max(1, wide), &x, lo, hi)) continue;
        Put(Col(b, x), b.floor[size_t(x)] - 1, c0);
        Mark(b, x, rule.harmless ? 1 : 2);
        return true;
      case Place::kFloating: {
        // A pickup on a cloud ledge three rows up, out of the way of whoever walks past.
        if (!PickFloor(k, 1, &x, lo, hi)) continue;
        const int r = b.floor[size_t(x)] - 3;
        if (r - 1 < b.top || Get(Col(b, x), r - 1) != '.') continue;
        for (int d = -1; d <= 1; ++d) Put(Col(b, x + d), r, '-');
        Put(Col(b, x), r - 1, c0);
        Mark(b, x, 1);
        return true;
      }
      case Place::kObstacle:
        // A block to jump: three flat columns on both sides to take off from and land on (a pit
        // right after the jump would take a second jump the computer players' search does not plan).
        if (!PickFloor(k, wide + 1, &x, lo, hi)) continue;
        Put(Col(b, x), b.floor[size_t(x)] - 1, rule.c);
        Mark(b, x, 3);
        return true;
      case Place::kAir: {
        // Two by two cells of open air over flat floor, three rows up.
        if (!PickFloor(k, margin, &x, lo, hi)) continue;
        const int r = b.floor[size_t(x)] - 3;
        const int c = std::min(Col(b, x), Col(b, x + 1));
        bool open = r - 1 >= b.top;
        for (int dc = 0; dc < 2 && open; ++dc)
          for (int dr = 0; dr < 2 && open; ++dr) open = Get(c + dc, r - dr) == '.';
        if (!open) continue;
        if (t == kShuffle) {
          // A few shuffle blocks hanging in the air, wandering about their cluster.
          Put(c, r, 'Z');
          Put(c + 1, r - 1, 'Z');
        } else {
          Put(c, r, rule.c);
        }
        Mark(b, x, 1);
        return true;
      }
      case Place::kHang:
      case Place::kCeiling: {
        // Under the rock ceiling that the band above stands on, at least four rows over the floor;
        // the laser's beam reaches the floor.
        if (!hasCeiling || !PickFloor(k, margin, &x, lo, hi)) continue;
        const int c = Col(b, x);
        int roof = b.floor[size_t(x)] - 1;
        while (roof > 0 && Get(c, roof) == '.') --roof;
        const char above = Get(c, roof);
        if ((above != '#' && above != '%') || b.floor[size_t(x)] - roof < 4) continue;
        if (rule.place == Place::kHang)
          Put(c, roof + 1, rule.c);
        else
          Put(c, roof, rule.c);
        Mark(b, x, 1);
        return true;
      }
      case Place::kPair: {
        // A teleporter in the corner of the floor behind the start and one in the corner behind the
        // exit: walked into on purpose only, each comes out over the other.
        if (bands < 2) return false;
        Band& first = m_Bands.front();
        Band& last = m_Bands.back();
        Put(Col(first, 0), first.floor[0], rule.c);
        Put(Col(last, Length() - 1), last.floor[size_t(Length() - 1)], rule.c);
        return true;
      }
      case Place::kGround:
      case Place::kShaft: return false;
    }
  }
  return false;
}

// A threat laid with the ground that no floor had room for comes back as one that stands on the
// floor, of a kind the level already knows.
void StoryMaker::ReplaceLostThreats() {
  std::vector<Thing> standing;
  for (Thing t : m_Known)
    if (kRules[t].place != Place::kGround) standing.push_back(t);
  if (standing.empty()) standing = kFirstChapterThreats;
  size_t next = size_t(m_Level);
  for (Feature f : m_GroundLost) {
    if (!IsDangerousFeature(f)) continue;
    Thing t = standing[next++ % standing.size()];
    if (kRules[t].place == Place::kGround) t = kDuckling;
    m_Things.push_back(t);
  }
}

void StoryMaker::PlaceThings() {
  for (Thing t : m_Things)
    if (!PlaceOne(t, 0) && !PlaceOne(t, 1)) PlaceOne(t, 2);
  // What found no room leaves the level short of its threats: more of the known ones that stand on
  // the floor, where there is room for them, until it has them all.
  std::vector<Thing> standing;
  // (Not the wall-hugger thrower: its bombs crawl along every floor, one is plenty.)
  for (Thing t : m_Known)
    if (kRules[t].place != Place::kGround && kRules[t].place != Place::kPair && t != kPdaHugger) standing.push_back(t);
  int threats = 0;
  for (const std::string& row : m_Grid)
    for (char c : row) threats += IsThreatChar(c) ? 1 : 0;
  for (size_t i = 0, misses = 0; threats < m_ThreatTarget && !standing.empty() && misses < standing.size(); ++i) {
    if (PlaceOne(standing[(size_t(m_Level) + i) % standing.size()], 2)) {
      ++threats;
      misses = 0;
    } else {
      ++misses;
    }
  }
}

// Loose gems and yellow gems a jump above the flat ground; the secret level has more. Gem holders,
// loose gems and gem cats share a limit of seven.
void StoryMaker::PlaceGems() {
  int gemKind = 0;
  for (const std::string& row : m_Grid)
    gemKind += int(std::count(row.begin(), row.end(), 'G') + std::count(row.begin(), row.end(), 'c') +
                   std::count(row.begin(), row.end(), '*'));
  // A room's gem past the limit is a yellow gem instead.
  for (std::string& row : m_Grid)
    for (char& c : row)
      if (c == '*' && gemKind > 7) {
        c = 'Y';
        --gemKind;
      }
  const int gems = std::min(7 - gemKind, m_Level == 14 ? 4 : (m_Level == 0 ? 0 : m_Rng.Range(1, 2)));
  const int yellows = m_Level == 14 ? 14 : m_Rng.Range(3, 6);
  int placed = 0, placedYellow = 0;
  for (int tries = 0; tries < 400 && (placed < gems || placedYellow < yellows); ++tries) {
    const int k = m_Rng.Range(0, int(m_Bands.size()) - 1);
    Band& b = m_Bands[size_t(k)];
    const int x = m_Rng.Range(8, Length() - 5);
    const int c = Col(b, x), r = b.floor[size_t(x)] - 2;
    if (!b.flat[size_t(x)] || r < b.top || Get(c, r) != '.' || Get(c, r + 1) != '.' || Get(c, r - 1) != '.') continue;
    // Not where a jump for the gem would take a power-up on the way, nor beside a creature or a
    // mechanism that hurts: a gem is a reason to stop, and stopping there is not to be a trap.
    bool near = false;
    for (int dc = -3; dc <= 3 && !near; ++dc)
      for (int dr = -3; dr <= 3 && !near; ++dr) {
        const int cc = c + dc, rr = r + dr;
        if (cc <= 0 || cc >= m_Width - 1 || rr <= 0 || rr >= m_Height - 1) continue;
        near = std::string("Ui!").find(Get(cc, rr)) != std::string::npos || IsHarmfulChar(Get(cc, rr));
      }
    if (near) continue;
    if (placed < gems) {
      Put(c, r, '*');
      ++placed;
    } else {
      Put(c, r, YellowGem());
      ++placedYellow;
    }
  }
  // The yarn of a level without a nook for it: high over the top band, taken with the second jump.
  if (!m_YarnPlaced) {
    Band& b = m_Bands.back();
    for (int tries = 0; tries < 60; ++tries) {
      const int x = m_Rng.Range(10, Length() - 10);
      const int c = Col(b, x), r = b.floor[size_t(x)] - 3;
      if (!b.flat[size_t(x)] || r < b.top || Get(c, r) != '.' || Get(c, r + 1) != '.' || Get(c, r + 2) != '.') continue;
      Put(c, r, 'R');
      m_YarnPlaced = true;
      break;
    }
  }
}

std::string StoryMaker::Text() const {
  const ChapterLook& look = kLooks[m_Chapter];
  // The name: what the level teaches (or its lead lesson), and where it is.
  const std::vector<Thing>& teach = kChapters[m_Chapter].teach;
  const char* word = kLessons[m_Level].name;
  if (m_Chapter > 0 && m_Level < int(teach.size()) && Holds(teach[size_t(m_Level)])) word = kThingWords[teach[size_t(m_Level)]];
  const int kind = m_Challenge ? (m_Coop ? 3 : 2) : (m_Coop ? 1 : 0);
  const std::string name = std::string(word) + " " + kPlaces[kind][m_Chapter];
  // Timed challenges give half a minute a floor and most of a minute more.
  const int time = m_Challenge ? 45 + 30 * int(m_Bands.size()) + 5 * (m_Level % 4) : 0;
  std::string text = "name " + name + "\nmode " + (m_Challenge ? "challenge" : "story") + "\nstyle " +
                     std::to_string(look.style) + "\ngradient " + std::to_string(look.gradient) + "\npattern " +
                     std::to_string(look.pattern) + "\nforeground 44\ncolours " + look.colours + "\n";
  if (time > 0) text += "time " + std::to_string(time) + "\n";
  for (const ExtraChar& e : kExtraChars) {
    bool used = false;
    for (const std::string& row : m_Grid) used = used || row.find(e.c) != std::string::npos;
    if (used) text += std::string("legend ") + e.c + " " + std::to_string(e.id) + "\n";
  }
  text += "grid\n";
  for (const std::string& row : m_Grid) text += row + "\n";
  return text;
}

bool StoryMaker::Holds(Thing t) const {
  std::string chars(1, kRules[t].c);
  if (t == kBars) chars = "[]";
  if (t == kPlate) chars = "=&";
  if (t == kPowerUp) chars = "Ui!";
  for (const std::string& row : m_Grid)
    if (row.find_first_of(chars) != std::string::npos) return true;
  return false;
}

// ---- a route drawn by hand ----

// Copies one row of a drawing into the grid's row r from interior column c0, mirrored when asked, the
// drawing's columns from..to only.
void StoryMaker::PutRow(std::string_view row, int r, int c0, int width, bool mirrored, int from, int to) {
  for (int i = std::max(0, from); i <= std::min({width - 1, to, int(row.size()) - 1}); ++i) {
    char ch = row[size_t(i)];
    if (mirrored && ch == '<') ch = '>';
    else if (mirrored && ch == '>') ch = '<';
    const int c = 1 + c0 + (mirrored ? width - 1 - i : i);
    if (r >= 0 && r < m_Height && c > 0 && c + 1 < m_Width) m_Grid[size_t(r)][size_t(c)] = ch;
  }
}

// A tower or a shaft descent: storeys stacked over a ground floor (the tower's start, the shaft's
// chamber), each laid from the other wall than the one below it, and a room over the top (the
// tower's exit, the shaft's start). Storeys share rows: the floor row of one is the shaft-top row of
// the storey below it, where the storey below has its shaft and the storey above the rest.
void StoryMaker::StackStoreys(Route route) {
  const bool tower = route == Route::kTower, zigzag = route == Route::kZigzag;
  // The drawings of the route: its storeys, ground floors and top rooms, how wide they are and how
  // many rows one storey takes (the rows of a storey's drawing but the one it shares).
  const Drawing* set = tower ? kTowerStoreys : zigzag ? kZigzagStoreys : kDropStoreys;
  const Drawing* bases = tower ? kTowerBases : zigzag ? kZigzagBases : kDropBases;
  const Drawing* tops = tower ? kTowerTops : zigzag ? kZigzagTops : kDropTops;
  const int sets = int(tower ? std::size(kTowerStoreys) : zigzag ? std::size(kZigzagStoreys) : std::size(kDropStoreys));
  const int baseCount = int(tower ? std::size(kTowerBases) : zigzag ? std::size(kZigzagBases) : std::size(kDropBases));
  const int topCount = int(tower ? std::size(kTowerTops) : zigzag ? std::size(kZigzagTops) : std::size(kDropTops));
  const int drawn = int(std::string_view(set[0][0]).size()), pitch = int(set[0].size()) - 1;
  // A storey's shaft: the last six columns (a shaft descent's hole, five).
  const int shaftWidth = route == Route::kDrop ? 5 : 6;
  // Half of them are two columns narrower: the two columns after the shaft up from the storey below
  // are left out of every drawing.
  const int narrow = m_Rng.Chance(50) ? 2 : 0, cut = shaftWidth;
  const int width = drawn - narrow;
  const auto row = [&](const char* text) {
    std::string kept(text);
    if (narrow > 0) kept.erase(size_t(cut), size_t(narrow));
    return kept;
  };
  // Four storeys with the ground floor (the long jumps' zig-zag five), up to 30 rows in all: the top
  // room's air takes what the storeys leave, so that the floors of two of them do not lie in the same
  // rows.
  const int storeys = zigzag && m_Level == 12 ? 5 : 4;
  m_Width = width + 2;
  m_Height = m_Rng.Range(pitch * storeys + 4, 30);
  m_Grid = leveltext::Box(m_Width, m_Height);
  const bool mirror = m_Rng.Chance(50);
  const int shaft = width - shaftWidth;
  // The storeys over the ground floor: different drawings in an order of the seed's.
  std::vector<int> order(static_cast<size_t>(sets));
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[size_t(m_Rng.Range(0, int(i)))]);
  // What the level's name promises (a belt, ice) is on one of the storeys shown, when a storey has it.
  if (const char* promise = PromisedChars(kLessons[m_Level].features.front()); promise != nullptr) {
    const auto holds = [&](int drawing) {
      for (const char* text : set[drawing])
        if (std::string_view(text).find_first_of(promise) != std::string_view::npos) return true;
      return false;
    };
    const int shown = std::min(storeys - 1, sets);
    bool kept = false;
    for (int j = 0; j < shown; ++j) kept = kept || holds(order[size_t(j)]);
    for (int j = shown; j < sets && !kept; ++j)
      if (holds(order[size_t(j)])) {
        std::swap(order[size_t(j)], order[size_t(m_Rng.Range(0, shown - 1))]);
        kept = true;
      }
  }
  for (int k = 0; k < storeys; ++k) {
    const Drawing& d = k == 0 ? bases[m_Rng.Range(0, baseCount - 1)] : set[order[size_t(k - 1) % order.size()]];
    const bool mirrored = (k % 2 == 1) != mirror;
    const int top = m_Height - 1 - pitch * (k + 1);  // the grid row of the storey's row 0
    PutRow(row(d[0]), top, 0, width, mirrored, shaft, width - 1);
    for (int r = 1; r < pitch; ++r) PutRow(row(d[size_t(r)]), top + r, 0, width, mirrored, 0, width - 1);
    // The ground floor's row is the grid's floor, wall to wall; a storey's floor past the shaft up
    // from the storey below.
    PutRow(row(d[size_t(pitch)]), top + pitch, 0, width, mirrored, k == 0 ? 0 : width - shaft, width - 1);
    // A checkpoint in the floor of the third storey, half way.
    if (k == 2) {
      const int c = 1 + (mirrored ? width - 1 - 7 : 7);
      if (m_Grid[size_t(top + pitch)][size_t(c)] == '#') m_Grid[size_t(top + pitch)][size_t(c)] = 'C';
    }
  }
  const Drawing& room = tops[m_Rng.Range(0, topCount - 1)];
  const bool mirrored = (storeys % 2 == 1) != mirror;
  // (Its first row is air: under a low roof it is left out.)
  const int roomTop = m_Height - 1 - pitch * storeys - 3;
  for (int r = 0; r < 3; ++r)
    if (roomTop + r >= 1) PutRow(row(room[size_t(r)]), roomTop + r, 0, width, mirrored, 0, width - 1);
  PutRow(row(room[3]), roomTop + 3, 0, width, mirrored, width - shaft, width - 1);
}

// A hub: the gallery over the wings and the middle room, the exit in the middle room's floor.
void StoryMaker::LayHub() {
  const bool mirror = m_Rng.Chance(50);
  const Drawing& gallery = PickDrawing(kHubGalleries);
  // Up to two of the gallery's top rows of air are left out under a lower roof, so that the floors
  // of two hubs do not lie in the same rows; a row of air stays over what it holds highest.
  int air = 0;
  while (air < 9 && std::string_view(gallery[size_t(air)]).find_first_not_of('.') == std::string_view::npos) ++air;
  const int cut = std::min(m_Rng.Range(0, 2), air - 1);
  m_Width = 38;
  m_Height = 22 - cut;
  m_Grid = leveltext::Box(m_Width, m_Height);
  for (int r = cut; r < 9; ++r) PutRow(gallery[size_t(r)], 1 + r - cut, 0, 36, mirror, 0, 35);
  const int lower = 10 - cut;  // the grid row of the rooms' top row
  // Two wings of different drawings.
  const int left = m_Rng.Range(0, int(std::size(kHubWings)) - 1);
  const int right = (left + m_Rng.Range(1, int(std::size(kHubWings)) - 1)) % int(std::size(kHubWings));
  for (int r = 0; r < 11; ++r) {
    PutRow(kHubWings[left][size_t(r)], lower + r, 0, 12, false, 0, 11);
    PutRow(kHubWings[right][size_t(r)], lower + r, 24, 12, true, 0, 11);
  }
  const Drawing& middle = PickDrawing(kHubMiddles);
  for (int r = 0; r < 11; ++r) PutRow(middle[size_t(r)], lower + r, 12, 12, mirror, 0, 11);
  // The exit in the middle room's floor, between the stair and the start.
  m_Grid[size_t(m_Height - 1)][size_t(1 + 12 + (mirror ? 3 : 8))] = 'E';
  // A higher roof over some: up to six rows of air over the gallery, so that the floors of two hubs
  // lie in different rows.
  const int roof = m_Rng.Range(0, 6);
  const std::string open = m_Grid[1];
  m_Grid.insert(m_Grid.begin() + 1, size_t(roof), open);
  m_Height += roof;
}

// A gorge: the near cliff, a chasm and the far cliff side by side, all mirrored now and then, under a
// roof of the seed's height.
void StoryMaker::LayGorge() {
  const bool mirror = m_Rng.Chance(50);
  const Drawing& near = PickDrawing(kGorgeNearSides);
  const Drawing& chasm = PickDrawing(kGorgeChasms);
  const Drawing& far = PickDrawing(kGorgeFarSides);
  const int nearWidth = int(std::string_view(near[0]).size()), chasmWidth = int(std::string_view(chasm[0]).size());
  const int farWidth = int(std::string_view(far[0]).size());
  const int inside = nearWidth + chasmWidth + farWidth;
  m_Width = inside + 2;
  m_Height = int(near.size()) + 2;
  m_Grid = leveltext::Box(m_Width, m_Height);
  int c0 = 0;
  for (const Drawing* piece : {&near, &chasm, &far}) {
    const int width = int(std::string_view((*piece)[0]).size());
    for (size_t r = 0; r < piece->size(); ++r)
      PutRow((*piece)[r], int(r) + 1, mirror ? inside - c0 - width : c0, width, mirror, 0, width - 1);
    c0 += width;
  }
  // Up to six rows of air over it all, so that the cliffs of two gorges stand in different rows.
  const int roof = m_Rng.Range(0, 6);
  const std::string open = m_Grid[1];
  m_Grid.insert(m_Grid.begin() + 1, size_t(roof), open);
  m_Height += roof;
}

// Puts the level's things on the drawing's places: the holders on three of theirs (spread from the
// first to the last), what hurts on the places for any thing, then the harmless ones and the
// pickups, then more of the known threats that stand on the floor until the level has its share.
// What the drawing has no place for (what is laid with the ground, hangs from a ceiling or rides a
// shaft) is left out; places left over are air.
void StoryMaker::FillPlaces(Route route) {
  struct Spot {
    int c, r;
    char kind;
  };
  std::vector<Spot> holders, any, harmless;
  for (int r = 0; r < m_Height; ++r)
    for (int c = 0; c < m_Width; ++c) {
      char& ch = m_Grid[size_t(r)][size_t(c)];
      if (ch == '"') holders.push_back({c, r, ch});
      else if (ch == '@') any.push_back({c, r, ch});
      else if (ch == '\'') harmless.push_back({c, r, ch});
      else if (ch == 'Y') ch = YellowGem();
      else continue;
      if (ch != 'Y' && ch != '.') ch = '.';
    }
  // Holders: the first, the middle and the last place from the bottom up.
  std::reverse(holders.begin(), holders.end());
  for (int n = 0; n < 3 && !holders.empty(); ++n) {
    const size_t i = holders.size() < 3 ? size_t(n) % holders.size() : size_t(n) * (holders.size() - 1) / 2;
    Put(holders[i].c, holders[i].r, 'G');
  }
  const auto take = [&](std::vector<Spot>& from, Spot* spot) {
    if (from.empty()) return false;
    const size_t i = size_t(m_Rng.Range(0, int(from.size()) - 1));
    *spot = from[i];
    from.erase(from.begin() + std::ptrdiff_t(i));
    return true;
  };
  // A zig-zag's floors are long low halls: a missile robot there would fire the length of one.
  const auto standing = [&](Thing t) { return StandsOnFloor(t) && !(route == Route::kZigzag && t == kMissileRobot); };
  const auto put = [&](Thing t, const Spot& s) {
    char c = kRules[t].c;
    if (t == kPowerUp && m_Chapter == 7) c = "Ui!"[m_Rng.Range(0, 2)];
    // A flyer starts two rows up, in the open.
    const int r = kRules[t].place == Place::kAir && s.r - 2 > 0 && Get(s.c, s.r - 1) == '.' && Get(s.c, s.r - 2) == '.' ? s.r - 2 : s.r;
    Put(s.c, r, c);
  };
  Spot s{};
  for (Thing t : m_Things)
    if (IsThreat(t) && standing(t) && take(any, &s)) put(t, s);
  for (Thing t : m_Things)
    if (!IsThreat(t) && standing(t) && (take(harmless, &s) || take(any, &s))) put(t, s);
  std::vector<Thing> known;
  for (Thing t : m_Known)
    if (kRules[t].place == Place::kFloor && t != kPdaHugger && standing(t)) known.push_back(t);
  for (size_t i = 0; Threats() < m_ThreatTarget && !known.empty() && take(any, &s); ++i)
    put(known[(size_t(m_Level) + i) % known.size()], s);
  // Loose gems past the limit the holders share with them are yellow gems.
  int gemKind = 0;
  for (const std::string& row : m_Grid) gemKind += int(std::count(row.begin(), row.end(), 'G') + std::count(row.begin(), row.end(), 'c'));
  for (std::string& row : m_Grid)
    for (char& c : row)
      if (c == '*' && ++gemKind > 7) c = 'Y';
}

std::string StoryMaker::MakeDrawn(Route route) {
  PlanContents();
  if (route == Route::kHub) LayHub();
  else if (route == Route::kGorge) LayGorge();
  else StackStoreys(route);
  // The co-op partner starts two or three columns from the start, on the same floor's rock (not on
  // the exit).
  if (m_Coop) {
    for (int r = 1; r + 1 < m_Height; ++r)
      for (int c = 1; c + 1 < m_Width; ++c) {
        if (Get(c, r) != 'S') continue;
        for (int d : {2, -2, 3, -3})
          if (c + d > 0 && c + d + 1 < m_Width && Get(c + d, r) == '.' && Get(c + d, r + 1) == '#') {
            Put(c + d, r, 's');
            break;
          }
        r = m_Height;
        break;
      }
  }
  FillPlaces(route);
  return Text();
}

std::string StoryMaker::Make() {
  if (const Route route = RouteOf(m_Chapter, m_Level, m_Coop, m_Challenge); route != Route::kFloors) return MakeDrawn(route);
  // The place's shape from the chapter's plan, varied by chapter and by kind of playlist so that
  // the same place of two chapters is not the same room: its width, which way the run goes, and
  // which side the bottom floor starts from.
  const Shape& shape = kShapes[m_Level];
  const int kind = (m_Coop ? 1 : 0) + (m_Challenge ? 2 : 0);
  Rng shapeRng(uint32_t(m_Chapter) * 7919u + uint32_t(m_Level) * 104729u + uint32_t(kind) * 1299709u +
               uint32_t(m_Draft) * 15485863u);
  m_Width = std::clamp(shape.width + shapeRng.Range(-4, 3) + (m_Chapter >= 5 ? 2 : 0), 30, 40);
  m_Descent = shape.descent != ((m_Chapter + (m_Coop ? 1 : 0) + (m_Challenge ? 1 : 0)) % 3 == 2);
  m_Mirror = shapeRng.Chance(50);
  if (ForcedClimb(m_Chapter, m_Level, m_Coop, m_Challenge)) m_Descent = false;
  m_Slab = m_Rng.Range(2, 4);
  m_SecretPlaced = m_Level != 4;
  // A twist is a mix of all three kinds of unsteady ground: its belt leads on the first floor, a
  // crumbling bridge and ice follow on the floors above (every third chapter the other way round).
  if (m_Level == 13) m_Promised = (m_Chapter + (m_Coop ? 0 : 1)) % 3 == 0 ? std::vector<Feature>{kIce, kCrumble}
                                                                       : std::vector<Feature>{kCrumble, kIce};
  PlanContents();
  MakeBands();
  for (int k = 0; k < int(m_Bands.size()); ++k) LayBand(k);
  for (int k = 0; k + 1 < int(m_Bands.size()); ++k) CutShaft(k);
  PlaceStartsAndExit();
  PlaceCheckpoint();
  PlaceHolders();
  ReplaceLostThreats();
  PlaceThings();
  PlaceLedges();
  PlaceGems();
  return Text();
}

}  // namespace

namespace {

// A drafted level: its text and its solid cells (the rock, and the blocks that stand in the ground
// like it), row by row.
struct Draft {
  std::string text;
  int width = 0, height = 0;
  std::vector<uint64_t> solid;  // a bit per column
  bool rooms = true;            // every room of the place's plan laid
};

Draft MakeDraft(int chapter, int level, bool coop, bool challenge, int draft, int* threats, int* target) {
  StoryMaker maker(chapter, level, coop, challenge, draft);
  Draft d;
  d.text = maker.Make();
  const Grid& g = maker.Cells();
  d.height = int(g.size());
  d.width = d.height ? int(g[0].size()) : 0;
  for (const std::string& row : g) {
    uint64_t bits = 0;
    for (size_t c = 0; c < row.size(); ++c)
      if (std::string_view("#%MI<>T=&CE?qbJjF{+:kpZ|").find(row[c]) != std::string_view::npos) bits |= uint64_t(1) << c;
    d.solid.push_back(bits);
  }
  *threats = maker.Threats();
  *target = maker.ThreatTarget();
  d.rooms = maker.RoomsWhole();
  return d;
}

// |A and B| / |A or B| of the solid cells of two drafts laid over each other at their top-left.
double Likeness(const Draft& a, const Draft& b) {
  int both = 0, either = 0;
  for (int r = 0; r < std::max(a.height, b.height); ++r) {
    const uint64_t inA = r < a.height ? a.solid[size_t(r)] : 0, inB = r < b.height ? b.solid[size_t(r)] : 0;
    both += std::popcount(inA & inB);
    either += std::popcount(inA | inB);
  }
  return either ? double(both) / either : 0.0;
}

// The most two campaign levels may share of their solid cells while drafting (a little under what
// the census allows, which counts a few more kinds of block as solid).
constexpr double kDraftLikeness = 0.78;
constexpr int kDrafts = 40;

// Levels whose first drafts a play-through found a newcomer cannot finish (a walker that throws
// him off a landing into spikes, a climb out of reach), or that the census found too like another
// level by its count of solid cells: they are drawn from a later draft on. Kind 0 is the story, 1
// co-op, 2 the solo and 3 the co-op challenges.
struct Redrawn {
  int kind, chapter, level, from;
  bool climb = false;  // drawn as a climb rather than the descent its place has
};
constexpr Redrawn kRedrawn[] = {
    {0, 2, 13, 180},
    {0, 6, 1, 100},
    {1, 2, 9, 20},
    {1, 3, 12, 100},
    {1, 7, 13, 140},
    {3, 4, 8, 100},
    {1, 5, 3, 20},
    {0, 4, 9, 20},
    {1, 1, 0, 100},
    {3, 2, 6, 100},
    {1, 6, 1, 140},
    {2, 3, 8, 100},
    {0, 2, 7, 140},
    {0, 7, 9, 20},
};

bool ForcedClimb(int chapter, int level, bool coop, bool challenge) {
  const int kind = (challenge ? 2 : 0) + (coop ? 1 : 0);
  for (const Redrawn& r : kRedrawn)
    if (r.kind == kind && r.chapter == chapter && r.level == level) return r.climb;
  return false;
}

int FirstDraft(int chapter, int level, bool coop, bool challenge) {
  const int kind = (challenge ? 2 : 0) + (coop ? 1 : 0);
  for (const Redrawn& r : kRedrawn)
    if (r.kind == kind && r.chapter == chapter && r.level == level) return r.from;
  return 0;
}

// Drafts one level until it is unlike every level of `earlier` and holds its threats (or the best
// of its drafts).
Draft DraftUnlike(int chapter, int level, bool coop, bool challenge, const std::vector<Draft>& earlier) {
  Draft best;
  double bestLikeness = 2;
  int bestThreats = -1, bestTier = -1;
  const int first = FirstDraft(chapter, level, coop, challenge);
  for (int draft = first; draft < first + kDrafts; ++draft) {
    int threats = 0, target = 0;
    Draft d = MakeDraft(chapter, level, coop, challenge, draft, &threats, &target);
    // A sound draft has its three gem holders (the exit opens to them), two threats at least, and
    // the fifth place the chapter's secret exit; a whole one the rooms of its place's plan too. A
    // draft that lacks a room is taken only when no draft is whole.
    const std::string grid = d.text.substr(d.text.find("grid\n"));
    const bool sound = std::count(grid.begin(), grid.end(), 'G') == 3 &&
                       (level != 4 || grid.find('Q') != std::string::npos) && threats >= 2;
    const int tier = (sound ? 2 : 0) + (d.rooms ? 1 : 0);
    double likeness = 0;
    for (const Draft& other : earlier) likeness = std::max(likeness, Likeness(d, other));
    const bool alike = likeness > kDraftLikeness, bestAlike = bestLikeness > kDraftLikeness;
    const int have = std::min(threats, target), bestHave = std::min(bestThreats, target);
    if (tier > bestTier ||
        (tier == bestTier && ((bestAlike && !alike) || (alike == bestAlike && have > bestHave) ||
                              (alike == bestAlike && have == bestHave && likeness < bestLikeness)))) {
      best = d;
      bestLikeness = likeness;
      bestThreats = threats;
      bestTier = tier;
    }
    if (tier == 3 && !alike && threats >= target) break;
  }
  return best;
}

// The story chapters from the second and the co-op chapters, in one fixed order, each drafted until
// it is unlike every level before it: the same level always comes out the same, whichever is asked
// for first.
const std::vector<Draft>& Chapters() {
  static const std::vector<Draft> made = [] {
    std::vector<Draft> levels;
    for (int kind = 0; kind < 2; ++kind)
      for (int chapter = kind == 0 ? 1 : 0; chapter < 8; ++chapter)
        for (int level = 0; level < 15; ++level) levels.push_back(DraftUnlike(chapter, level, kind == 1, false, levels));
    return levels;
  }();
  return made;
}

}  // namespace

std::string StoryLevel(int chapter, int level, bool coop, bool challenge) {
  chapter = std::clamp(chapter, 0, 7);
  level = std::clamp(level, 0, 14);
  // The first chapter's story levels are written by hand; one asked for is drafted once.
  if (chapter == 0 && !coop && !challenge) return DraftUnlike(chapter, level, false, false, {}).text;
  const std::vector<Draft>& chapters = Chapters();
  if (challenge) return DraftUnlike(chapter, level, coop, true, chapters).text;
  return chapters[size_t((coop ? 105 : (chapter - 1) * 15) + (coop ? chapter * 15 : 0) + level)].text;
}

std::string RouteName(int chapter, int level, bool coop, bool challenge) {
  return RouteWords(RouteOf(std::clamp(chapter, 0, 7), std::clamp(level, 0, 14), coop, challenge));
}

std::vector<std::string> ChapterIntroductions(int chapter) {
  std::vector<std::string> names;
  if (chapter < 0 || chapter > 7) return names;
  std::vector<Thing> teach = kChapters[chapter].teach;
  std::stable_sort(teach.begin(), teach.end(), [](Thing a, Thing b) { return IsCreature(a) && !IsCreature(b); });
  for (Thing t : teach) names.push_back(kRules[t].name);
  return names;
}

}  // namespace levelgen
