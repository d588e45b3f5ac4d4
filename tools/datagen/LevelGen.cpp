// The seeded level maker (see LevelGen.h).
//
// A story level is a climb through floors stacked in the grid ("bands", two or three of them; the
// first levels of the first chapter have one). The run starts at the bottom floor's far left,
// crosses it, climbs a shaft of cloud steps at its end into the floor above, runs back across that
// one, and so on to the exit in the top floor's far end; the three gem holders that open the exit
// stand on the way, spread over the floors. Each floor is laid from the lessons of the level's place
// in its chapter (steps, spiked pits, pools, cloud hops, conveyors, crumbling bridges, ice, lava) and
// the chapter's own hazard. The sizes are those a player can take: a climb is one or two blocks (the
// second jump reaches three), a pit at most three blocks wide (a running jump carries about two and a
// half, the second jump nearly four), every drop can be climbed back and the shafts' cloud steps are
// two rows apart, so no fall strands a player away from a gem holder.
//
// On that ground stand the things of the chapter's plan (kChapters): each chapter from the second on
// brings creatures and mechanisms of its own, and its first levels teach them one at a time, each
// alone in the level that shows it; the later levels mix them with what the earlier chapters
// brought. A thing is put where its kind works: walkers and turrets on flat floor, hanging saws and
// lasers under a floor's rock ceiling, a cat bomber in the open air, boats in pools, floaters over
// pits, jet launchers and climbing bars in the shafts, riddle blocks and switch-opened gates in the
// risers of steps with a reward behind them. Nothing stands where it would wall the way off: a
// turret is a block to jump, a laser fires now and then, a saw runs back and forth.
#include "LevelGen.h"

#include <algorithm>
#include <cstdint>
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
  const char* roman;
};
constexpr ChapterLook kLooks[8] = {
    {0, 3, 0, "1 2 3 4", "I"},     {1, 5, 1, "3 4 5 6", "II"},   {2, 8, 2, "5 6 7 8", "III"},
    {3, 12, 3, "7 8 9 10", "IV"},  {4, 15, 4, "9 10 11 12", "V"}, {5, 18, 5, "11 12 13 14", "VI"},
    {6, 21, 6, "13 14 15 16", "VII"}, {7, 24, 7, "15 16 17 18", "VIII"},
};

// ---- what a floor is laid from ----

enum Feature {
  kStepUp, kStepDown, kSpikePit, kPool, kLavaPit, kCloudHop, kConveyor, kCrumble, kIce, kSpike,
  // Features that carry a mechanism of a chapter's plan.
  kFloaterPit, kBoatPool, kPlateBridge, kRiddleStep, kGateStep, kFanLift, kTarRun, kJetSwitch,
  // Features that give a creature a place of its own on the way.
  kSawTrench, kSawBeam, kMonsterDen,
};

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

// The most columns a feature takes (with the step it may need first).
int FeatureWidth(Feature f) {
  switch (f) {
    case kStepUp: case kStepDown: case kSpike: return 3;
    case kSpikePit: case kPool: case kLavaPit: case kBoatPool: case kPlateBridge: case kSawTrench: return 5;
    case kMonsterDen: return 6;
    case kSawBeam: return 7;
    case kCrumble: case kConveyor: case kIce: case kTarRun: case kRiddleStep: return 6;
    case kFanLift: return 7;
    case kCloudHop: return 5;
    case kFloaterPit: return 11;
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
  kLoft,      // shut in a loft in the rock ceiling, behind a riddle block (the bomb throwers)
};

struct ThingRule {
  const char* name;  // as data/levels/README.md and the census name it
  char c;            // its character; for kGround things, unused
  Place place;
  int taught, mixed;  // how many a level that teaches it holds, and a mixed level
  bool harmless;      // may be left alone
  Feature feature;    // for kGround things, the feature that lays it
};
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
    {"PDA guy with a grenade", '3', Place::kLoft, 1, 1, false, kStepUp},
    {"PDA guy with a boomerang", '4', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a dodgeball", '5', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a fireball", '6', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with an ice ball", '7', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a fan", '8', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a dart", '9', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a force ball", 'A', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a vacuum", 'N', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a paper plane", 'P', Place::kFloor, 2, 1, false, kStepUp},
    {"PDA guy with a wall hugger", 'V', Place::kLoft, 1, 1, false, kStepUp},
    {"PDA guy with an acid bubble", 'O', Place::kLoft, 1, 1, false, kStepUp},
    {"turret", 't', Place::kObstacle, 2, 1, false, kStepUp},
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
    {{kHorse, kTurret, kPdaFrisbee, kBars, kPdaDodgeball, kRiddle}},
    {{kDuckling, kLaser, kMonster, kPlate, kPdaBoomerang, kFloater}},
    {{kSaw, kJet, kGemCat, kFan, kPdaPlane, kRock}},
    {{kFighter, kMissileRobot, kToaster, kTeleporter, kPdaFireball, kTar, kPdaIceball}},
    {{kCatBomber, kBoat, kHangingSaw, kShuffle, kPdaGrenade, kPdaForceball}},
    {{kBrawler, kCubeGate, kPdaDart, kPowerUp, kPdaHugger}},
    {{kPdaAcid, kCatapult, kPdaFan, kSwitchedJet, kPdaVacuum}},
};

bool IsCreature(Thing t) { return t <= kPdaAcid; }

// A character of the grid that stands for something that hurts.
bool IsHarmfulChar(char c) {
  for (const ThingRule& rule : kRules)
    if (!rule.harmless && rule.c == c && rule.place != Place::kGround) return true;
  return c == 'x' || c == 'y' || c == 'm';
}

// How far below the floor the hazard of a pit lies.
constexpr int kPitDepth = 1;

// The columns of a floor from its start side that nothing harmful stands in.
constexpr int kSafeColumns = 12;
bool IsDangerousFeature(Feature f) { return f == kSawTrench || f == kSawBeam || f == kMonsterDen; }

// ---- one floor ----

struct Band {
  int top = 0, bot = 0;  // air from `top`; the floor's rock reaches down to `bot`
  int dir = 1;           // +1: laid left to right; -1: right to left
  int highest = 0, lowest = 0;
  std::vector<int> floor;  // per local column: the floor's top row, -1 in a shaft's hole
  std::vector<bool> flat;  // a column of flat floor where things may stand
  std::vector<bool> used;  // taken by something already
};

// What a shaft between two bands holds besides its cloud steps.
enum class ShaftExtra { kNone, kJet, kBars };

class StoryMaker {
 public:
  StoryMaker(int chapter, int level, bool coop, bool challenge)
      : m_Chapter(std::clamp(chapter, 0, 7)),
        m_Level(std::clamp(level, 0, 14)),
        m_Coop(coop),
        m_Challenge(challenge),
        m_Rng(uint32_t(m_Chapter * 1000 + m_Level * 37 + (coop ? 500 : 0) + (challenge ? 250 : 0))) {}

  std::string Make();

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

  void PlanContents();
  void MakeBands();
  void Column(Band& b, int x, int top, char surface = '#');
  int LayFeature(Band& b, Feature f, int x, int* h);
  void LayBand(int k);
  void AddSecretStair(Band& b, int x, int h);
  void CutShaft(int k);
  void PlaceStartsAndExit();
  void PlaceHolders();
  void PlaceCheckpoint();
  void PlaceThings();
  bool PlaceOne(Thing t, int relax);
  bool PickFloor(int k, int margin, int* x, int minX = 0);
  void PlaceGems();
  std::string Text() const;

  const int m_Chapter, m_Level;
  const bool m_Coop, m_Challenge;
  Rng m_Rng;
  int m_Width = 40, m_Height = 22;
  Grid m_Grid;
  std::vector<Band> m_Bands;
  std::vector<ShaftExtra> m_Shafts;       // one per shaft, below band k + 1
  std::vector<Thing> m_Things;            // what the level holds, placed after the ground
  std::vector<std::vector<Feature>> m_GroundThings;  // per band, the features laying kGround things
  bool m_SecretPlaced = true;
  bool m_YarnPlaced = false;
  int m_Yellows = 0;  // yellow gems placed
  int m_SpikeBudget = 56;  // spikes left before the level's limit of the kind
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

  if (m_Chapter == 0) {
    // The first chapter's generated levels: the lessons alone, and the wozzle from the sixth level on.
    if (m_Level >= 5) add(kWozzle, m_Level == 14 ? 3 : 1);
    return;
  }
  if (m_Level == 14) {
    // The secret level: a gem hunt among the wozzles, with wings to fly for the high gems.
    add(kWozzle, 3);
    add(kPowerUp, 2);
    return;
  }
  if (m_Level < int(teach.size())) {
    // A level that teaches one thing shows it alone.
    const Thing t = teach[size_t(m_Level)];
    add(t, kRules[t].taught);
    return;
  }
  // A mixed level: the chapter's own things, two or three of them (the finales more), with some of
  // what the earlier chapters brought.
  const bool finale = m_Level == 9 || m_Level == 10;
  const int own = finale ? 4 : m_Rng.Range(2, 3), old = finale ? 3 : m_Rng.Range(1, 3);
  std::vector<Thing> chosen;
  const auto choose = [&](const std::vector<Thing>& from, int n) {
    for (int tries = 0; tries < 40 && n > 0; ++tries) {
      const Thing t = pick(from);
      if (std::find(chosen.begin(), chosen.end(), t) != chosen.end()) continue;
      chosen.push_back(t);
      --n;
    }
  };
  // The mixes go round the chapter's things so that every one of them comes back.
  chosen.push_back(teach[size_t(m_Level % int(teach.size()))]);
  choose(teach, own - 1);
  choose(earlier, old);
  // Some creatures come in twos; those that throw bombs about (grenades, wall huggers, acid) alone.
  for (Thing t : chosen) {
    const bool bomber = t == kPdaGrenade || t == kPdaHugger || t == kPdaAcid;
    add(t, kRules[t].mixed + (IsCreature(t) && !bomber && m_Rng.Chance(40) ? 1 : 0));
  }
}

// ---- the ground ----

void StoryMaker::MakeBands() {
  // One band for the first levels of the first chapter, three for the finales, the third bonus level
  // and the secret level, two for the rest.
  int bands = 2;
  if (m_Chapter == 0 && m_Level <= 2) bands = 1;
  if (m_Level == 9 || m_Level == 10 || m_Level == 13 || m_Level == 14) bands = 3;
  const std::vector<int> heights = bands == 1 ? std::vector<int>{12} : bands == 2 ? std::vector<int>{9, 11}
                                                                                   : std::vector<int>{9, 9, 10};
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
    b.dir = k % 2 == 0 ? 1 : -1;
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
}

// Solid from row `top` down to the band's bottom in local column x; the band's rows above emptied.
void StoryMaker::Column(Band& b, int x, int top, char surface) {
  if (x < 0 || x >= Length()) return;
  const int c = Col(b, x);
  for (int r = b.top; r <= b.bot; ++r)
    Put(c, r, r < top ? '.' : (r == top ? surface : (r > top + 1 && surface == '#' ? '%' : '#')));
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
    case kStepUp: {
      const int up = (*h - 2 >= b.highest && rng.Chance(m_Chapter > 0 ? 60 : 35)) ? 2 : 1;
      if (*h - up < b.highest) return LayFeature(b, kStepDown, x, h);
      *h -= up;
      for (int i = 0; i < 3; ++i) Column(b, x + i, *h);
      return x + 3;
    }
    case kStepDown: {
      const int down = std::min(rng.Range(1, 2), b.lowest - *h);
      if (down <= 0) return LayFeature(b, kStepUp, x, h);
      *h += down;
      for (int i = 0; i < 3; ++i) Column(b, x + i, *h);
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
      const int w = 9;
      const char hazard = spikes(6);
      Column(b, x, *h);
      for (int i = 1; i <= w; ++i) Column(b, x + i, *h + kPitDepth, i >= 4 && i <= 6 ? '#' : hazard);
      for (int i = 4; i <= 6; ++i) {
        for (int r = *h; r <= *h + kPitDepth; ++r) Put(Col(b, x + i), r, '.');
        Put(Col(b, x + i), *h, '-');
      }
      Column(b, x + w + 1, *h);
      Put(Col(b, x + 1), *h, '~');
      return x + w + 2;
    }
    case kCrumble: {
      // A bridge of crumbling blocks over a ditch two rows deep: whoever is too slow drops in and
      // climbs out again to wait for the bridge to grow back.
      if (*h > b.bot - 3) *h = b.bot - 3;
      const int w = rng.Range(3, 4);
      Column(b, x, *h);
      for (int i = 1; i <= w; ++i) {
        Column(b, x + i, *h + 2);
        Put(Col(b, x + i), *h, 'M');
      }
      Column(b, x + w + 1, *h);
      return x + w + 2;
    }
    case kPlateBridge: {
      // A spiked pit with a pressure plate at its near edge and a movable cube standing on it: the
      // weight holds the plate down, and the plate holds a bridge across the pit (towards larger x for
      // plate 33, smaller x for 34). Take the cube off and the bridge goes.
      const int w = 3;
      const char hazard = spikes(w);
      Column(b, x, *h, b.dir > 0 ? '=' : '&');
      Put(Col(b, x), *h - 1, 'b');
      for (int i = 1; i <= w; ++i) Column(b, x + i, *h + kPitDepth, hazard);
      Column(b, x + w + 1, *h);
      return x + w + 2;
    }
    case kConveyor:
    case kIce:
    case kTarRun: {
      const int w = rng.Range(4, 6);
      // Conveyors run the way on: they carry a player along the floor.
      const char surface = f == kIce ? 'I' : f == kTarRun ? 'T' : (b.dir > 0 ? '>' : '<');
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
      // jumping over, or to climb out of; a player who falls in is eaten.
      if (*h > b.bot - 4) {
        *h = b.bot - 4;
        Column(b, x, *h);
        ++x;
      }
      Column(b, x, *h);
      for (int i = 1; i <= 3; ++i) Column(b, x + i, *h + 4);
      Column(b, x + 4, *h);
      Put(Col(b, x + 2), *h + 3, 'm');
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
  const bool firstOfAll = m_Chapter == 0 && m_Level == 0;
  // The end zone: flat ground under the shaft to the band above, or before the exit.
  const int endZone = length - 7;
  int x = 0, h = 0;
  if (k == 0) {
    h = firstOfAll ? b.highest : b.lowest;
    for (; x < 4; ++x) Column(b, x, h);
  } else {
    // The landing from the shaft below: its cloud steps lead onto this flat.
    x = 7;
    h = m_Rng.Range(b.highest + 1, b.lowest);
    for (; x < 10; ++x) Column(b, x, h);
  }
  std::vector<Feature> ground = m_GroundThings[size_t(k)];
  const bool wantSecret = !m_SecretPlaced && top;
  while (x < endZone - 4) {
    // A flat run between features, where holders, checkpoints and creatures may stand; a level with
    // things to place leaves them more room.
    const int gap = m_Things.empty() ? m_Rng.Range(2, 3) : m_Rng.Range(3, 5);
    for (int i = 0; i < gap && x < endZone; ++i, ++x) {
      Column(b, x, h);
      b.flat[size_t(x)] = true;
    }
    if (x >= endZone - 4) break;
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
    Feature f = lesson.features[0];
    const int roll = m_Rng.Range(0, 99);
    if (roll >= 55) f = lesson.features[size_t(m_Rng.Range(0, int(lesson.features.size()) - 1))];
    // Runs that start low mostly climb.
    if (f == kStepDown && h > (b.highest + b.lowest) / 2 && m_Rng.Chance(60)) f = kStepUp;
    if (m_Chapter > 0 && m_Level > 0 && roll < 30) f = kChapterHazard[m_Chapter];
    bool fromGround = false;
    if (!ground.empty() && m_Rng.Chance(60) && (x >= kSafeColumns || !IsDangerousFeature(ground.back()))) {
      f = ground.back();
      ground.pop_back();
      fromGround = true;
    }
    // The first level of the whole campaign is walked with nothing but the run to the right.
    if (firstOfAll) {
      if (h >= b.lowest) {
        Column(b, x, h);
        b.flat[size_t(x)] = true;
        ++x;
        continue;
      }
      f = kStepDown;
    }
    // A feature that would run into the end zone gives way to plain floor.
    if (x + FeatureWidth(f) > endZone) {
      if (fromGround) ground.push_back(f);
      break;
    }
    const int before = x;
    x = LayFeature(b, f, x, &h);
    if (x == before) ++x;
  }
  // Ground things not laid yet go in before the end zone when there is room; a crowded band passes
  // them to the band above.
  while (!ground.empty()) {
    if (x + FeatureWidth(ground.back()) <= endZone) {
      x = LayFeature(b, ground.back(), x, &h);
    } else if (!top) {
      m_GroundThings[size_t(k + 1)].push_back(ground.back());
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
  const int bottom = lower.floor[size_t(Length() - 1)], landing = upper.floor[7];
  std::vector<int> rows;
  for (int r = bottom - 2; r > landing; r -= 2) rows.push_back(r);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The top step is next to the landing; below it the steps alternate.
    const bool nearHalf = (rows.size() - 1 - i) % 2 == 0;
    for (int x = nearHalf ? 4 : 1; x <= (nearHalf ? 6 : 3); ++x) Put(Col(upper, x), rows[i], '-');
  }
  const int wallSide = Col(upper, 0);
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
    for (int x = Length() - 7; x < Length(); ++x) m_Bands[k].used[size_t(x)] = true;
  Band& first = m_Bands.front();
  // The start pads stand on the ground.
  Put(Col(first, 1), first.floor[1] - 1, 'S');
  if (m_Coop) Put(Col(first, 3), first.floor[3] - 1, 's');
  for (int x = 0; x < 5; ++x) first.used[size_t(x)] = true;
  Band& last = m_Bands.back();
  const int exit = Length() - 3;
  Put(Col(last, exit), last.floor[size_t(exit)], 'E');
  for (int x = exit - 2; x < Length(); ++x) last.used[size_t(x)] = true;
}

// Picks a free flat column of band k, at minX or beyond, with `margin` free flat columns on each side.
bool StoryMaker::PickFloor(int k, int margin, int* x, int minX) {
  const Band& b = m_Bands[size_t(k)];
  std::vector<int> spots;
  for (int i = std::max(margin, minX); i + margin < Length(); ++i) {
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

// Three gem holders in the walking row, spread over the bands.
void StoryMaker::PlaceHolders() {
  const int bands = int(m_Bands.size());
  for (int n = 0; n < 3; ++n) {
    int k = bands == 1 ? 0 : bands == 2 ? (n == 0 ? 0 : 1) : n;
    // A lower floor's holder stands in its far half, on the way to the shaft up, so that a player
    // who turns back for it is not sent back across the floor.
    const auto far = [&](int band) { return band + 1 < bands ? Length() / 2 : 0; };
    int x = 0;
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
  if (m_Chapter == 0 && m_Level == 0) return;
  if (m_Bands.size() == 1) {
    int x = 0;
    if (!PickFloor(0, 1, &x, Length() / 3)) return;
    Put(Col(m_Bands[0], x), m_Bands[0].floor[size_t(x)], 'C');
    Mark(m_Bands[0], x, 1);
    return;
  }
  for (size_t k = 1; k < m_Bands.size(); ++k) {
    Band& b = m_Bands[k];
    Put(Col(b, 8), b.floor[8], 'C');
    Mark(b, 8, 1);
  }
}

// Puts one thing of a kind in a band that has room for it; `relax` takes that much off the free
// floor it wants around it.
bool StoryMaker::PlaceOne(Thing t, int relax) {
  const ThingRule& rule = kRules[t];
  const int margin = std::max(0, 1 - relax), wide = std::max(0, 2 - relax);
  // What can hurt keeps away from the start and from the landings of the shafts, so that a player
  // who comes into a floor has room to see it first.
  const int safe = rule.harmless ? 0 : kSafeColumns;
  // The last chapter's power-ups are of all three kinds: wings, jet pack, whirlybird.
  const char c0 = t == kPowerUp && m_Chapter == 7 ? "Ui!"[m_Rng.Range(0, 2)] : rule.c;
  const int bands = int(m_Bands.size());
  const int first = m_Rng.Range(0, bands - 1);
  for (int i = 0; i < bands; ++i) {
    const int k = (first + i) % bands;
    Band& b = m_Bands[size_t(k)];
    const bool hasCeiling = k + 1 < bands;
    int x = 0;
    switch (rule.place) {
      case Place::kFloor:
        // Walkers keep two columns from the holders and from each other, so that nobody stands on a
        // head next to a holder.
        if (!PickFloor(k, rule.harmless ? margin : wide, &x, safe)) continue;
        Put(Col(b, x), b.floor[size_t(x)] - 1, c0);
        Mark(b, x, 2);
        return true;
      case Place::kFloating: {
        // A pickup on a cloud ledge three rows up, out of the way of whoever walks past.
        if (!PickFloor(k, 1, &x, safe)) continue;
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
        if (!PickFloor(k, wide + 1, &x, safe)) continue;
        Put(Col(b, x), b.floor[size_t(x)] - 1, rule.c);
        Mark(b, x, 3);
        return true;
      case Place::kAir: {
        // Two by two cells of open air over flat floor, three rows up.
        if (!PickFloor(k, margin, &x, safe)) continue;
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
        // Under the rock ceiling that the band above stands on; the laser's beam reaches the floor.
        if (!hasCeiling || !PickFloor(k, margin, &x, safe)) continue;
        const int c = Col(b, x);
        const char above = Get(c, b.top - 1);
        if ((above != '#' && above != '%') || Get(c, b.top) != '.') continue;
        if (rule.place == Place::kHang)
          Put(c, b.top, rule.c);
        else
          Put(c, b.top - 1, rule.c);
        Mark(b, x, 1);
        return true;
      }
      case Place::kLoft: {
        // A loft carved into the rock ceiling, two rows high and three wide, whose floor has a riddle
        // block for a trapdoor: its thrower keeps its bombs up there until someone jumps up and
        // turns the trapdoor open (for the yarn beside it). Needs four rows of rock overhead, away
        // from the shafts.
        if (!hasCeiling) continue;
        const int roof = b.top - 4;
        std::vector<int> spots;
        for (int i = kSafeColumns; i < Length() - 9; ++i) {
          const int c = Col(b, i);
          bool rock = roof >= 1 && b.floor[size_t(i)] >= 0 && !b.used[size_t(i)];
          for (int dc = -2; dc <= 2 && rock; ++dc)
            for (int r = roof; r < b.top && rock; ++r) rock = Get(c + dc, r) == '#' || Get(c + dc, r) == '%';
          if (rock) spots.push_back(i);
        }
        if (spots.empty()) continue;
        x = spots[size_t(m_Rng.Range(0, int(spots.size()) - 1))];
        const int c = Col(b, x);
        for (int dc = -1; dc <= 1; ++dc)
          for (int r = roof + 1; r <= roof + 2; ++r) Put(c + dc, r, '.');
        Put(c, roof + 2, rule.c);
        Put(c + 1, b.top - 1, '?');
        Put(c - 1, roof + 2, m_YarnPlaced ? YellowGem() : 'R');
        m_YarnPlaced = true;
        Mark(b, x, 2);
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

void StoryMaker::PlaceThings() {
  for (Thing t : m_Things)
    if (!PlaceOne(t, 0)) PlaceOne(t, 1);
}

// Loose gems and yellow gems a jump above the flat ground; the secret level has more. Gem holders,
// loose gems and gem cats share a limit of seven.
void StoryMaker::PlaceGems() {
  int gemKind = 0;
  for (const std::string& row : m_Grid)
    gemKind += int(std::count(row.begin(), row.end(), 'G') + std::count(row.begin(), row.end(), 'c'));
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
  const Lesson& lesson = kLessons[m_Level];
  std::string name = std::string(lesson.name) + " " + look.roman;
  if (name.size() > 14) name = lesson.name;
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

std::string StoryMaker::Make() {
  m_SecretPlaced = m_Level != 4;
  PlanContents();
  MakeBands();
  for (int k = 0; k < int(m_Bands.size()); ++k) LayBand(k);
  for (int k = 0; k + 1 < int(m_Bands.size()); ++k) CutShaft(k);
  PlaceStartsAndExit();
  PlaceCheckpoint();
  PlaceHolders();
  PlaceThings();
  PlaceGems();
  return Text();
}

// ---- arenas ----

std::string Header(const std::string& name, const char* mode, const ChapterLook& look, int time) {
  std::string text = "name " + name + "\nmode " + mode + "\nstyle " + std::to_string(look.style) + "\ngradient " +
                     std::to_string(look.gradient) + "\npattern " + std::to_string(look.pattern) +
                     "\nforeground 44\ncolours " + look.colours + "\n";
  if (time > 0) text += "time " + std::to_string(time) + "\n";
  return text;
}

std::string GridText(const std::string& header, const Grid& g) {
  std::string text = header + "grid\n";
  for (const std::string& row : g) text += row + "\n";
  return text;
}

Grid Box(int width, int height) {
  Grid g(size_t(height), std::string(size_t(width), '.'));
  for (int c = 0; c < width; ++c) g[0][size_t(c)] = g[size_t(height - 1)][size_t(c)] = '#';
  for (int r = 0; r < height; ++r) g[size_t(r)][0] = g[size_t(r)][size_t(width - 1)] = '#';
  return g;
}

void PutIn(Grid& g, int c, int r, char ch) {
  if (r > 0 && r + 1 < int(g.size()) && c > 0 && c + 1 < int(g[0].size())) g[size_t(r)][size_t(c)] = ch;
}

}  // namespace

std::string StoryLevel(int chapter, int level, bool coop, bool challenge) {
  return StoryMaker(chapter, level, coop, challenge).Make();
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
