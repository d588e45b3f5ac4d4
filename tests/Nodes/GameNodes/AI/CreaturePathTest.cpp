// The creatures on their path follower, in seeded scenes on small levels: a fighter that rides a
// side floater over a pit to reach a player, one that keeps its first steps off a bullet's path, one
// that gets stuck, marks the cell and takes another way, a gem cat fleeing off the cells about the
// player and held by a conveyor running against it, and a toast that follows its path through a
// doorway.
#include <algorithm>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/AISandwichNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"

namespace {
using namespace creaturetest;
namespace fs = fighter;

// A box the map does not know of that stops bodies moving into it (a crate left in a corridor).
class Crate : public GameObjNode {
 public:
  Crate(GameNode* game, f32 x0, f32 x1, f32 y0, f32 y1) : m_Game(game), m_Box{x0, x1, y0, y1} {
    m_Id = game->NewLocalObjectId();
    EXPECT_EQ(game->RegisterObject(this, 10, GameNode::kNoRenderPriority), 0u);
  }
  ~Crate() override { m_Game->UnregisterObject(this); }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 1; }
  u8 GetType() override { return 60; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_Box[0], *x1 = m_Box[1], *y0 = m_Box[2], *y1 = m_Box[3];
    return 1;
  }

 private:
  GameNode* m_Game;
  f32 m_Box[4];
  u32 m_Id = 0;
};

class CreaturePath : public CreatureTest {
 protected:
  // Steps every object of the level but the players one frame, as the game's update list does.
  static void Frame(Machine& m) {
    std::vector<GameObjNode*> step;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m.game->NextObject(&cursor, &object, kAnyObjectType) == 0)
      if (object->GetType() != kMapNodeType && object->GetType() != kLivePlayerNodeType) step.push_back(object);
    for (GameObjNode* o : step)
      if (m.game->IsObjectRegistered(o)) o->Update(1.0f / 60);
    m.map->ClearPieceList();
  }
  template <class T>
  static T* Only(Machine& m, u8 type) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m.game->NextObject(&cursor, &object, type) == 0)
      if (auto* t = dynamic_cast<T*>(object)) return t;
    return nullptr;
  }
};

// A pit of water seven cells wide between two ledges, too wide for any jump, with a side floater
// travelling across it at the ledges' height: the fighter's path rides the floater, and the fighter
// waits at the edge for it, boards, rides and gets off on the far ledge.
TEST_F(CreaturePath, AFighterRidesAFloaterOverAPitToReachAPlayer) {
  Machine m;
  m.Make(0, true, false,
         Level({"###################",
                "#.................#",
                "#.................#",
                "#.................#",
                "#.F...............#",
                "#####...f...#######",
                "#####WWWWWWW#######",
                "###################"},
               "legend F 145\nlegend f 18\n"));
  ASSERT_EQ(m.map->SpawnObjects(), 0u);
  auto* f = Only<AIFighterNode>(m, kAIFighterNodeType);
  ASSERT_NE(f, nullptr);
  TestPlayer* p = m.Player(0, 15.5f, 5.0f);
  f->IsPathClearTo(3.5f, 5.0f);  // its first look reaches only a few cells
  bool floaterPath = false, rode = false, reached = false;
  u32 frames = 0;
  for (; frames < 3000 && !reached; ++frames) {
    Frame(m);
    p->MakeReady();
    for (u32 k = 0; k < f->m_NodeCount; ++k) floaterPath = floaterPath || (f->m_Path[k].flags & kPathOnFloater);
    rode = rode || f->m_FloaterState == kFloaterRide;
    f32 x, y;
    f->GetPosition(&x, &y);
    ASSERT_FALSE(f->IsDead()) << "fell into the pit at frame " << frames;
    reached = x > 12.5f && y <= 5.01f;
  }
  EXPECT_TRUE(floaterPath);
  EXPECT_TRUE(rode);
  EXPECT_TRUE(reached) << frames;
}

// Its first steps keep off the cells a bullet flying at it will cross: the path hops over the row
// the bullet flies along where a plain walk would go straight, and the fighter gets past it.
TEST_F(CreaturePath, AFighterKeepsItsFirstStepsOffABulletsPath) {
  Machine m;
  m.Make(0, true, false,
         Level({"####################",
                "#..................#",
                "#..................#",
                "#..................#",
                "#..................#",
                "#..................#",
                "#.F................#",
                "####################"},
               "legend F 145\n"));
  ASSERT_EQ(m.map->SpawnObjects(), 0u);
  auto* f = Only<AIFighterNode>(m, kAIFighterNodeType);
  ASSERT_NE(f, nullptr);
  TestPlayer* p = m.Player(0, 13.5f, 7.0f);
  f->IsPathClearTo(3.5f, 7.0f);
  auto firstSteps = [&] {
    f->ResetTarget();
    f->SetState(fs::kWalk);  // walking skips the search's random pause
    EXPECT_TRUE(f->FindTarget());
    std::vector<std::pair<u32, u32>> cells;
    for (u32 k = 0; k < 4 && k < f->m_NodeCount; ++k) cells.push_back({f->m_Path[k].column, f->m_Path[k].row});
    return cells;
  };
  const auto plain = firstSteps();
  ASSERT_EQ(plain.size(), 4u);
  for (const auto& c : plain) EXPECT_EQ(c.second, 6u) << "a plain walk along the floor";

  // A bullet of a turret on the right, flying left along the fighter's row.
  auto* bullet = new BulletNode(m.game->Context());
  bullet->SetPosition(7.0f, 6.4f);
  bullet->SetVelocity(-1.0f, 0.0f, 0.05f);
  PathAvoidCell shot[50];
  const u32 shotCells = bullet->CellsOnPath(shot, 50);
  ASSERT_GT(shotCells, 0u);
  const auto wary = firstSteps();
  ASSERT_EQ(wary.size(), 4u);
  bool hopped = false;
  for (const auto& c : wary) {
    hopped = hopped || c.second != 6u;
    for (u32 i = 0; i < shotCells; ++i)
      EXPECT_FALSE(c.first == shot[i].column && c.second == shot[i].row) << c.first << "," << c.second;
  }
  EXPECT_TRUE(hopped);
  bool past = false;
  for (u32 i = 0; i < 600 && !past; ++i) {
    Frame(m);
    p->MakeReady();
    ASSERT_FALSE(f->IsDead()) << "shot at frame " << i;
    f32 x, y;
    f->GetPosition(&x, &y);
    past = x > 10.0f;
  }
  EXPECT_TRUE(past);
}

// A crate the map does not know of stands on the platform on the short way down to the player: the
// fighter gets stuck against it, marks the cells it could not get past, and goes down the other end.
TEST_F(CreaturePath, AStuckFighterMarksTheCellAndTakesAnotherWay) {
  Machine m;
  m.Make(0, true, false,
         Level({"########################",
                "#......................#",
                "#......................#",
                "#..........F...........#",
                "#....--------------....#",
                "#......................#",
                "#......................#",
                "########################"},
               "legend F 145\n"));
  ASSERT_EQ(m.map->SpawnObjects(), 0u);
  auto* f = Only<AIFighterNode>(m, kAIFighterNodeType);
  ASSERT_NE(f, nullptr);
  Crate crate(m.game, 15.0f, 17.0f, 1.0f, 4.0f);
  TestPlayer* p = m.Player(0, 11.5f, 7.0f);
  u32 marked = 0;
  bool rightFirst = false, leftEnd = false, fighting = false;
  for (u32 i = 0; i < 3000 && !fighting; ++i) {
    Frame(m);
    p->MakeReady();
    f32 x, y;
    f->GetPosition(&x, &y);
    ASSERT_LT(x, 15.0f) << "it never gets past the crate";
    if (marked == 0 && f->m_NodeCount > 0) rightFirst = rightFirst || f->m_Path[f->m_NodeCount - 1].column > 11;
    for (u32 k = 0; k < f->m_AvoidCount; ++k) EXPECT_EQ(f->m_Avoid[k].mark, kPathMarkClosed);
    marked = std::max(marked, f->m_AvoidCount);
    leftEnd = leftEnd || (x < 5.0f && y > 4.5f);
    fighting = y > 6.5f && f->CombatTime() > 0;
  }
  EXPECT_TRUE(rightFirst);
  EXPECT_GE(marked, 1u);
  EXPECT_TRUE(leftEnd);
  EXPECT_TRUE(fighting);
}

// Fleeing, the cat forgets the cells it got stuck in and its first steps keep off a bullet's path
// as the fighter's do; the cells about the player are closed for that one search only.
TEST_F(CreaturePath, AGemCatFleesAlongAPathThatKeepsOffABulletsCells) {
  Machine m;
  m.Make(0, true, false,
         Level({"####################",
                "#..................#",
                "#..................#",
                "#..................#",
                "#..................#",
                "#..................#",
                "#..................#",
                "####################"}));
  auto* cat = dynamic_cast<GemCatNode*>(m.game->SpawnLevelObject(kGemCatNodeType, 10, 6, 1));
  ASSERT_NE(cat, nullptr);
  cat->Update(1.0f / 60);
  m.Player(0, 11.5f, 7.0f);
  cat->AddAvoidCell(15, 6, m.map);
  auto* bullet = new BulletNode(m.game->Context());
  bullet->SetPosition(8.0f, 6.4f);
  bullet->SetVelocity(1.0f, 0.0f, 0.05f);
  PathAvoidCell shot[50];
  const u32 shotCells = bullet->CellsOnPath(shot, 50);
  ASSERT_GT(shotCells, 0u);
  cat->FindTarget();
  EXPECT_EQ(cat->FleeCount(), 1u);
  ASSERT_GT(cat->m_NodeCount, 0u);
  EXPECT_EQ(cat->m_AvoidCount, 0u);
  EXPECT_EQ(cat->m_AvoidTotal, 0u);
  EXPECT_LT(cat->m_Path[cat->m_NodeCount - 1].column, 10u) << "away from the player";
  for (u32 k = 0; k < 4 && k < cat->m_NodeCount; ++k)
    for (u32 i = 0; i < shotCells; ++i)
      EXPECT_FALSE(cat->m_Path[k].column == shot[i].column && cat->m_Path[k].row == shot[i].row) << k;
  // The plain flight the cat would take without the bullet walks into its cells.
  delete bullet;
  ASSERT_TRUE(cat->RequestFleePath(4, GemCatNode::kFleeGoalKind, GemCatNode::kFleeNodes));
  bool crosses = false;
  for (u32 k = 0; k < 4 && k < cat->m_NodeCount; ++k)
    for (u32 i = 0; i < shotCells; ++i)
      crosses = crosses || (cat->m_Path[k].column == shot[i].column && cat->m_Path[k].row == shot[i].row);
  EXPECT_TRUE(crosses);
}

// A conveyor running against the cat's facing holds it where it stands; one running the way it faces
// carries it, as it carries a fighter either way.
TEST_F(CreaturePath, AConveyorAgainstTheGemCatsFacingHoldsIt) {
  struct Case {
    bool cat, facingRight;
    f32 moved;  // the sign of the move over a second on the belt running right
  };
  const Case cases[] = {{true, false, 0}, {true, true, 1}, {false, false, 1}, {false, true, 1}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Level({"############", "#..........#", "#..........#", "#>>>>>>>>>>#", "############"}));
    GameObjNode* spawned = c.cat ? m.game->SpawnLevelObject(kGemCatNodeType, 5, 2, 1)
                                 : m.game->SpawnLevelObject(kAIFighterNodeType, 5, 2, -1);
    // The fighter and the cat share no base class: the same steps on each.
    const bool found = WithFighterBody(spawned, [&](auto& body) {
      body.Face(c.facingRight);
      for (int i = 0; i < 5; ++i) body.Update(1.0f / 60);
      ASSERT_TRUE(body.OnGround());
      f32 x0, y0;
      body.GetPosition(&x0, &y0);
      for (int i = 0; i < 60; ++i) body.Update(1.0f / 60);
      f32 x, y;
      body.GetPosition(&x, &y);
      if (c.moved == 0) EXPECT_FLOAT_EQ(x, x0) << c.cat << c.facingRight;
      else EXPECT_GT(x, x0 + 0.5f) << c.cat << c.facingRight;
    });
    EXPECT_TRUE(found) << c.cat;
  }
}

// A toast out of its toaster walks its path down from the toaster and through the low doorway in a
// wall to the side of the player beyond it, and attacks him there.
TEST_F(CreaturePath, AToastFollowsItsPathThroughADoorway) {
  Machine m;
  m.Make(0, true, false,
         Level({"############",
                "#.....#....#",
                "#.....#....#",
                "#.....#....#",
                "#.....#....#",
                "#.....#....#",
                "#...t......#",
                "############"},
               "legend t 148\n"));
  ASSERT_EQ(m.map->SpawnObjects(), 0u);
  auto* toast = Only<AISandwichNode>(m, kAISandwichNodeType);
  ASSERT_NE(toast, nullptr);
  TestPlayer* p = m.Player(0, 9.5f, 7.0f);
  bool pathed = false, through = false, attacked = false;
  u32 frames = 0;
  for (; frames < 2400 && !attacked; ++frames) {
    Frame(m);
    p->MakeReady();
    f32 x, y;
    toast->GetPosition(&x, &y);
    pathed = pathed || toast->m_NodeCount > 0;
    // Into the doorway only below its lintel: the toast goes through, not over the wall.
    if (x > 5.6f && x < 7.4f) { EXPECT_GT(y, 6.5f) << frames; }
    through = through || x > 7.5f;
    attacked = toast->GetState() == AISandwichNode::kAttack || toast->GetState() == AISandwichNode::kSmash;
  }
  EXPECT_TRUE(pathed);
  EXPECT_TRUE(through);
  EXPECT_TRUE(attacked) << frames;
}

}  // namespace
