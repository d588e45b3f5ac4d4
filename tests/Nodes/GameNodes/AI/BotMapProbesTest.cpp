// What the computer player asks the map and the horse: the map's hazard probes around a target steer
// its choice of attack, and the horse's own stable test decides when a ride about ends and when a
// bot at its stable hands over to its horse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BotFixture.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"

namespace bottest {
namespace {

class BotMapProbes : public BotWorld {
 protected:
  // A bot facing right at 5.5 on the floor of row 11 and an enemy just in front of it, at 6.3 (cell
  // column 6, row 10); the arrangement changes the cells around the enemy.
  void Arrange(const std::function<void(MapNode*)>& cells) {
    MakeGameFresh();
    Level(ArenaLevel("muckle"));
    cells(m_Game->GetMap());
    m_Bot = Bot(1, 5.5f, 11);
    m_Bot->Face(true);
    m_Target = Standing(0, 6.3f, 11, 0);
  }
  // How often each attack follows the attack choice in n tries.
  std::vector<u32> Choices(u32 n) {
    std::vector<u32> count(kGoalCount, 0);
    for (u32 i = 0; i < n; ++i) {
      m_Bot->ClearPadLatches();
      m_Bot->m_Goal = kGoalFight;
      m_Bot->m_TargetPlayer = m_Target->Id();
      m_Bot->m_MoveTimer = 9;
      m_Bot->FightTarget();
      ++count[m_Bot->m_Goal];
    }
    return count;
  }
  OpenBot* m_Bot = nullptr;
  LivePlayerNode* m_Target = nullptr;
};

// Against a baseline without hazards (the same random draws), each arrangement makes one attack more
// likely, or, where the map's probe does not see it, changes nothing.
TEST_F(BotMapProbes, HazardsAroundTheTargetSteerTheAttackChoice) {
  constexpr u32 kTries = 300;
  Arrange([](MapNode*) {});
  const std::vector<u32> base = Choices(kTries);
  ASSERT_GT(base[kGoalSlide], 0u);
  ASSERT_GT(base[kGoalUppercut], 0u);
  ASSERT_GT(base[kGoalShove], 0u);
  ASSERT_GT(base[kGoalKarate], 0u);

  struct Case {
    const char* what;
    std::function<void(MapNode*)> cells;
    u32 goal;
    bool moreOften;
  };
  const std::vector<Case> table = {
      {"a spike two rows over the target: slide", [](MapNode* m) { m->SetBlock(6, 8, 53); }, kGoalSlide, true},
      {"a spike one column ahead, four rows up: uppercut", [](MapNode* m) { m->SetBlock(7, 6, 53); },
       kGoalUppercut, true},
      {"a beam two columns ahead, six rows up: uppercut", [](MapNode* m) { m->SetBlock(8, 4, 207); },
       kGoalUppercut, true},
      {"water in the floor two columns ahead: shove", [](MapNode* m) { m->SetBlock(8, 11, 11); }, kGoalShove,
       true},
      {"a beam beside the target ahead: shove", [](MapNode* m) { m->SetBlock(7, 10, 211); }, kGoalShove, true},
      {"a spike beside the target is no beam: no shove", [](MapNode* m) { m->SetBlock(7, 10, 53); }, kGoalShove,
       false},
      {"water under the bot, behind the target: no shove", [](MapNode* m) { m->SetBlock(5, 11, 11); },
       kGoalShove, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Arrange(c.cells);
    const std::vector<u32> got = Choices(kTries);
    if (c.moreOften)
      EXPECT_GT(got[c.goal], base[c.goal] * 3 / 2) << got[c.goal] << " against " << base[c.goal];
    else
      EXPECT_EQ(got, base);
  }
}

class BotAndStable : public BotWorld {
 protected:
  // The horse game's arena; the bot is on team 1, whose stable is the cell (27, 11).
  void SetUp() override {
    BotWorld::SetUp();
    Level(ArenaLevel("horse"));
    ASSERT_EQ(m_Game->GetMap()->SpawnObjects(), 0u);  // a horse at each stable
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, kHorseNodeType) == 0) {
      auto* horse = dynamic_cast<HorseNode*>(object);
      if (horse && horse->HomeTeam() == 1) m_Horse = horse;
    }
    ASSERT_NE(m_Horse, nullptr);
    m_Bot = Bot(1, 26.5f, 11);
  }
  // The horse's feet at (x, y); its own setter takes the point of a rider on it.
  void PlaceHorse(f32 x, f32 y) { m_Horse->SetPosition(x - 0.5f, y - 1.0f); }
  HorseNode* m_Horse = nullptr;
  OpenBot* m_Bot = nullptr;
};

// The horse is at its stable only in the cell above it: a horse a cell and a half away, which the
// bot's own distance test used to take for one at the stable, is not.
TEST_F(BotAndStable, ARideAboutEndsUnlessTheHorseStandsAtItsStable) {
  struct Case {
    f32 x;
    u32 counter;  // after one frame of the ride about
  };
  for (const Case& c : {Case{27.5f, 1}, Case{28.0f, 1}, Case{25.5f, 150}, Case{15.5f, 150}}) {
    SCOPED_TRACE(c.x);
    PlaceHorse(c.x, 10.998f);
    m_Bot->SetMountedBit(true);
    m_Bot->m_HorseId = m_Horse->NetId();
    m_Bot->m_Goal = kGoalRideAbout;
    m_Bot->m_HorseCounter = 0;
    m_Bot->ClearPadLatches();
    m_Bot->RunGoal();
    EXPECT_EQ(m_Bot->m_HorseCounter, c.counter);
  }
}

TEST_F(BotAndStable, ABotAtItsStableTakesItsHorseOnlyWhenTheHorseIsThere) {
  for (const f32 x : {27.5f, 25.5f}) {
    SCOPED_TRACE(x);
    PlaceHorse(x, 10.998f);
    m_Bot->Place(27.5f, 10.998f);
    m_Bot->ClearPadLatches();
    m_Bot->m_Goal = kGoalDeliver;
    m_Bot->AtStable();
    const bool there = x == 27.5f;
    EXPECT_EQ(m_Bot->m_Goal == kGoalOwnHorse, there) << "goal " << m_Bot->m_Goal;
    if (there) {
      EXPECT_EQ(m_Bot->m_TargetHorse, m_Horse->NetId());
    } else {
      EXPECT_EQ(m_Bot->m_Goal, u32(kGoalGuard));  // no team-mate bot there: it guards the stable itself
    }
  }
}

}  // namespace
}  // namespace bottest
