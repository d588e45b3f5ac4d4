// Every creature and boss of a level made by its spawners, running half a minute of game time among
// players who move about, are struck and come back: nothing breaks, the objects that go away take
// their records with them, and the creatures do things (their states change and records go out).
#include <set>

#include "CreatureFixture.h"

namespace {
using namespace creaturetest;

const char* kLevel =
    "mode story\n"
    "legend f 145\nlegend m 146\nlegend c 147\nlegend s 149\nlegend h 150\nlegend d 153\nlegend e 154\n"
    "legend t 148\nlegend p 157\nlegend q 170\nlegend g 134\nlegend b 204\nlegend i 162\n"
    "grid\n"
    "########################################\n"
    "#..h.......h..........h.........h......#\n"
    "#.....c.......b.....c.........c........#\n"
    "#......................................#\n"
    "#...f....d.....m......f....e......m....#\n"
    "#######..######....######......#######.#\n"
    "#.....t.....p.......q......g.......t...#\n"
    "#..s.......f.........s.......f.....s...#\n"
    "#####...#######....#######....#######..#\n"
    "#......................................#\n"
    "#..m....d.....f.......e.....m....f.....#\n"
    "#######....######....######......#######\n"
    "#...q.......t.........p.....i...g......#\n"
    "#.S.....s.........S.......s........S...#\n"
    "########################################\n";

class CreatureLevel : public CreatureTest {};

TEST_F(CreatureLevel, EveryCreatureRunsHalfAMinuteAmongPlayers) {
  Machine m;
  m.Make(0, true, true, kLevel);
  ASSERT_EQ(m.map->SpawnObjects(), 0u);
  std::vector<TestPlayer*> players;
  for (u32 slot = 0; slot < 3; ++slot) players.push_back(m.Player(slot, 4.0f + 12.0f * f32(slot), 13.0f));
  std::set<u32> types;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (m.game->NextObject(&cursor, &object, kAnyObjectType) == 0) types.insert(object->GetType());
  for (u8 type : {kAIFighterNodeType, kPDAGuyNodeType, kGemCatNodeType, kAISandwichNodeType, kBlobBossNodeType,
                  kCatBomberNodeType, kAIMonsterNodeType, kAISawbladeNodeType, kAIDucklingNodeType})
    EXPECT_TRUE(types.count(type)) << int(type);

  m_Services.Set(g_NetSendFrame, u8(0));
  std::vector<GameObjNode*> step;
  for (u32 frame = 0; frame < 1800; ++frame) {
    m_Services.Set(g_NetSendFrame, u8(frame & 1));
    step.clear();
    cursor = 0;
    while (m.game->NextObject(&cursor, &object, kAnyObjectType) == 0)
      if (object->GetType() != kMapNodeType && object->GetType() != kLivePlayerNodeType) step.push_back(object);
    for (GameObjNode* o : step)
      if (m.game->IsObjectRegistered(o)) o->Update(1.0f / 60);
    m.map->ClearPieceList();
    // The players wander from cell to cell and are back in play after whatever struck them.
    if (frame % 30 == 0) {
      for (u32 i = 0; i < players.size(); ++i) {
        players[i]->MakeReady();
        players[i]->Place(2.5f + f32((frame / 30 * 7 + i * 11) % 36), i == 1 ? 7.0f : 13.0f);
      }
    }
  }
  // Whatever is left is whole: every registered object answers its id.
  cursor = 0;
  while (m.game->NextObject(&cursor, &object, kAnyObjectType) == 0) EXPECT_EQ(m.game->FindObjectById(object->NetId()), object);
  EXPECT_GT(m.session.m_Sent.size(), 1000u);
}

}  // namespace
