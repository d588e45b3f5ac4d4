// The route a story level's par is made from, on small levels where it can go wrong: gem holders off
// the straight way or on both sides of the start, a ledge to climb, one too high to climb, a spiked
// pit to jump; and the level time byte written from it, which only a story level without a level
// time of its own gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "ParTime.h"

namespace {

constexpr u32 kBlock = 19;  // frames the player's walk takes a block

std::vector<u8> Compile(const std::vector<std::string>& rows, const std::string& header = "mode story\n") {
  std::string text = header + "grid\n";
  for (const std::string& row : rows) text += row + "\n";
  MapTextLevel level;
  std::string error;
  EXPECT_TRUE(CompileMapText(text, &level, &error)) << error;
  return level.m_MapData;
}

u32 Route(const std::vector<std::string>& rows) {
  const std::vector<u8> data = Compile(rows);
  return datagen::RouteFrames(data.data(), u32(data.size()));
}

// Start and exit set into the floor, the player walking on row 3.
const std::vector<std::string> kFlat = {
    "############",
    "#..........#",
    "#..........#",
    "#....G.....#",
    "##S######E##",
    "############",
};

TEST(ParTimeRoute, AFlatWalkCostsItsBlocksAndAHolderOffTheWayCostsTheClimbToIt) {
  EXPECT_EQ(Route(kFlat), 7 * kBlock) << "start over the holder to the exit, seven blocks on foot";

  // The same walk with the holder on a ledge behind the start, three rows up: the route climbs to
  // it (a second jump), comes back down and only then makes for the exit.
  const std::vector<std::string> onTheWay = {
      "############",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#.....G....#",
      "##S######E##",
      "############",
  };
  const std::vector<std::string> upBehind = {
      "############",
      "#..........#",
      "#G.........#",
      "###........#",
      "#..........#",
      "#..........#",
      "##S######E##",
      "############",
  };
  const u32 straight = Route(onTheWay), climb = Route(upBehind);
  EXPECT_EQ(straight, 7 * kBlock);
  ASSERT_NE(climb, 0u) << "three rows is within the second jump";
  EXPECT_GT(climb, straight + 2 * kBlock) << "the climb, the way back over the start and the drop";

  // Four rows up with nothing to climb on is out of every jump's reach: no route.
  const std::vector<std::string> tooHigh = {
      "############",
      "#G.........#",
      "###........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "##S######E##",
      "############",
  };
  EXPECT_EQ(Route(tooHigh), 0u);
}

TEST(ParTimeRoute, TheHoldersAreTakenInTheQuickestOrder) {
  // The nearer holder lies towards the exit: taking it first means walking past it twice. The
  // quickest order takes the far one first, then the near one on the way to the exit (eighteen
  // blocks, where nearest-first walks twenty-four).
  const std::vector<std::string> bothSides = {
      "######################",
      "#....................#",
      "#....................#",
      "#...G..........G.....#",
      "##E#####S#############",
      "######################",
  };
  EXPECT_EQ(Route(bothSides), 18 * kBlock);
}

TEST(ParTimeRoute, SpikesAreJumpedAndAPitTooWideHasNoRoute) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    bool routed;
  } cases[] = {
      {"a pit of two spikes", {"############", "#..........#", "#..........#", "#.......G..#", "##S##^^##E##", "############"}, true},
      {"a pit of lava", {"############", "#..........#", "#..........#", "#.......G..#", "##S##LL##E##", "############"}, true},
      {"spikes wider than a jump",
       {"############", "#..........#", "#..........#", "#.......G..#", "##S^^^^^#E##", "############"}, false},
      {"a holder walled off", {"############", "#.....#....#", "#.....#....#", "#.....#.G..#", "##S######E##", "############"}, false},
  };
  for (const auto& c : cases) {
    const u32 frames = Route(c.rows);
    EXPECT_EQ(frames != 0, c.routed) << c.name << ": " << frames;
    if (c.routed) {
      EXPECT_GE(frames, 7 * kBlock) << c.name << ": no quicker than the walk across";
    }
  }
}

TEST(ParTimeRoute, ALevelWithoutAStartHolderOrExitHasNoRoute) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    bool routed;
  } cases[] = {
      {"start, holder and exit", {"######", "#....#", "#.G..#", "#S##E#", "######"}, true},
      {"no holder", {"######", "#....#", "#....#", "#S##E#", "######"}, false},
      {"no exit", {"######", "#....#", "#.G..#", "#S####", "######"}, false},
      {"no start", {"######", "#....#", "#.G..#", "####E#", "######"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Route(c.rows) != 0, c.routed) << c.name;
  EXPECT_EQ(datagen::RouteFrames(nullptr, 0), 0u);
  const std::vector<u8> cut = Compile(kFlat);
  EXPECT_EQ(datagen::RouteFrames(cut.data(), u32(cut.size()) - 1), 0u) << "a grid cut short";
}

TEST(ParTimeLevelTime, OnlyAStoryLevelWithoutALevelTimeGetsItsPar) {
  // Thirty-eight blocks on foot: a par of more than the 15 s every level time gets.
  const std::vector<std::string> longRun = {
      "########################################",
      "#......................................#",
      "#.....................G................#",
      "#S....................................E#",
      "########################################",
  };
  std::vector<u8> story = Compile(longRun);
  const u32 route = datagen::RouteFrames(story.data(), u32(story.size()));
  ASSERT_GT(route, 30 * kBlock);
  ASSERT_TRUE(datagen::SetParTime(&story));
  const u32 par = (u32(story[kMapLevelTimeByte]) + 15) * 60;
  EXPECT_GE(par, route) << "a par no player's route beats is no par";
  EXPECT_LE(par, 2 * route + 60) << "twice the route, rounded up to a second";
  EXPECT_GT(story[kMapLevelTimeByte], 0u);

  // A short level's par is the 15 s the rule gives every level.
  std::vector<u8> flat = Compile(kFlat);
  EXPECT_TRUE(datagen::SetParTime(&flat));
  EXPECT_EQ(flat[kMapLevelTimeByte], 0u);

  // A challenge's level time is its time limit and a level's own `time` is kept; an arena level
  // has no par.
  for (const char* header : {"mode challenge\n", "mode story\ntime 40\n", "mode gold\n"}) {
    std::vector<u8> other = Compile(longRun, header);
    const u8 before = other[kMapLevelTimeByte];
    EXPECT_FALSE(datagen::SetParTime(&other)) << header;
    EXPECT_EQ(other[kMapLevelTimeByte], before) << header;
  }
  // No route: the byte stays as it was.
  std::vector<u8> walled = Compile({"######", "#.#..#", "#.#G.#", "#S##E#", "######"});
  EXPECT_FALSE(datagen::SetParTime(&walled));
  EXPECT_EQ(walled[kMapLevelTimeByte], 0u);
}

}  // namespace
