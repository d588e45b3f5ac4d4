// The game node's object lists, registry, serials, random numbers, sweeps and the two ways of
// emptying a level.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CountingNode.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "TestEnv.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

using Registry = WorldTest;

std::vector<void*> Walk(PriorityList& list) {
  std::vector<void*> seen;
  for (void* i = list.Begin(nullptr); i; i = list.Next()) seen.push_back(i);
  return seen;
}

std::vector<u32> RegistryIds(GameNode* game) {
  std::vector<u32> ids;
  u32 cursor = 0;
  GameObjNode* obj = nullptr;
  while (game->NextObject(&cursor, &obj, kAnyObjectType) == 0) ids.push_back(obj->NetId());
  return ids;
}

}  // namespace

TEST_F(Registry, ListsKeepPriorityOrderAndInsertionOrderAmongEquals) {
  TestObj a(m_Game, 3, 0, 1, 0, 1, 0, 10, 2);
  TestObj b(m_Game, 3, 0, 1, 0, 1, 0, 5, 2);
  TestObj c(m_Game, 3, 0, 1, 0, 1, 0, 10, GameNode::kNoRenderPriority);
  TestObj d(m_Game, 3, 0, 1, 0, 1, 0, 5, 1);
  EXPECT_EQ(Walk(m_Game->ObjectUpdateList()), (std::vector<void*>{&b, &d, &a, &c}));
  // Render priority 6 leaves an object out of the render list.
  EXPECT_EQ(Walk(m_Game->ObjectRenderList()), (std::vector<void*>{&d, &a, &b}));
}

TEST_F(Registry, AnObjectMayDeleteItselfAndOthersDuringTheUpdateWalk) {
  auto* a = new TestObj(m_Game, 3, 0, 1, 0, 1, 0, 1);
  auto* b = new TestObj(m_Game, 3, 0, 1, 0, 1, 0, 2);
  auto* c = new TestObj(m_Game, 3, 0, 1, 0, 1, 0, 3);
  auto* d = new TestObj(m_Game, 3, 0, 1, 0, 1, 0, 4);
  static TestObj* s_Victim;
  s_Victim = c;
  // b deletes c (not yet visited) and then itself; a and d are stepped once each.
  b->m_OnUpdate = [](TestObj* self) {
    delete s_Victim;
    delete self;
  };
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(a->m_Updates, 1);
  EXPECT_EQ(d->m_Updates, 1);
  EXPECT_EQ(TestObj::s_Destroyed, 2);
  EXPECT_EQ(m_Game->RegisteredCount(), 2u);
  EXPECT_EQ(Walk(m_Game->ObjectUpdateList()), (std::vector<void*>{a, d}));
}

TEST_F(Registry, RegistryIsSortedByIdAndFindsEveryObject) {
  // Remote copies arrive in any id order; enough of them for the binary search (8 or more).
  const u32 ids[] = {0x905, 0x102, 0x3301, 0x200, 0x50a, 0x1, 0x777, 0x400, 0x2a03, 0x88};
  std::vector<TestObj*> objs;
  for (u32 id : ids) objs.push_back(new TestObj(m_Game, 3, id));
  std::vector<u32> sorted(std::begin(ids), std::end(ids));
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(RegistryIds(m_Game), sorted);
  for (size_t i = 0; i < objs.size(); ++i) EXPECT_EQ(m_Game->FindObjectById(ids[i]), objs[i]);
  EXPECT_EQ(m_Game->FindObjectById(0x903), nullptr);

  // A second object with a taken id is neither listed nor registered, and unregistering it leaves
  // the first alone.
  TestObj* twin = new TestObj(m_Game, 3, 0x905);
  EXPECT_FALSE(twin->m_Registered);
  EXPECT_FALSE(m_Game->ObjectUpdateList().Contains(twin));
  delete twin;
  EXPECT_EQ(m_Game->FindObjectById(0x905), objs[0]);

  for (TestObj* o : objs) delete o;
  EXPECT_EQ(m_Game->RegisteredCount(), 0u);
  EXPECT_EQ(m_Game->ObjectUpdateList().Count(), 0u);
}

TEST_F(Registry, RegistryGrowsByThirtyTwo) {
  std::vector<TestObj*> objs;
  for (int i = 0; i < 33; ++i) objs.push_back(new TestObj(m_Game, 3, 0, 1, 0, 1, 0));
  EXPECT_EQ(m_Game->RegistryCapacity(), 64u);
  for (TestObj* o : objs) delete o;
  EXPECT_EQ(m_Game->RegistryCapacity(), 64u);  // it never shrinks while the level lives
}

TEST_F(Registry, NextObjectFiltersByTypeInIdOrder) {
  MapNode* map = new MapNode(m_Game->Context());
  m_Game->SetMap(map);
  TestObj p1(m_Game, kLivePlayerNodeType, 0, 1, 0, 1, 0);
  TestObj spike(m_Game, kSpikeNodeType, 0, 1, 0, 1, 0);
  TestObj p2(m_Game, kLivePlayerNodeType, 0, 1, 0, 1, 0);

  std::vector<GameObjNode*> players;
  u32 cursor = 0;
  GameObjNode* obj = nullptr;
  while (m_Game->NextObject(&cursor, &obj, kLivePlayerNodeType) == 0) players.push_back(obj);
  EXPECT_EQ(players, (std::vector<GameObjNode*>{&p1, &p2}));
  EXPECT_EQ(cursor, 4u);
  EXPECT_EQ(m_Game->NextObject(&cursor, &obj, kLivePlayerNodeType), 4u);
  // Filter 44 visits everything, the map (the first serial) included.
  EXPECT_EQ(RegistryIds(m_Game), (std::vector<u32>{map->NetId(), p1.NetId(), spike.NetId(), p2.NetId()}));
}

TEST_F(Registry, SerialsAreHandedOutRoundRobin) {
  EXPECT_EQ(m_Game->AllocNetSerial(), 0);
  EXPECT_EQ(m_Game->AllocNetSerial(), 1);
  m_Game->FreeNetSerial(0);
  EXPECT_EQ(m_Game->AllocNetSerial(), 2);  // a freed serial is not reused at once
  for (u32 s = 3; s < 4095; ++s) ASSERT_EQ(m_Game->AllocNetSerial(), s);
  EXPECT_EQ(m_Game->AllocNetSerial(), 4095);
  EXPECT_EQ(m_Game->NetSerialCursor(), 0u);
  EXPECT_EQ(m_Game->AllocNetSerial(), 0);  // the wrap finds the freed one
  EXPECT_EQ(m_Game->AllocNetSerial(), kNoNetSerial);

  // Freeing the exhaustion value (or any serial past the table) changes nothing.
  m_Game->FreeNetSerial(kNoNetSerial);
  m_Game->FreeNetSerial(4096);
  EXPECT_EQ(m_Game->AllocNetSerial(), kNoNetSerial);
  m_Game->FreeNetSerial(77);
  EXPECT_EQ(m_Game->AllocNetSerial(), 77);
}

TEST_F(Registry, AnObjectWithoutASerialIsRefused) {
  for (u32 s = 0; s < kNetSerialCount; ++s) m_Game->AllocNetSerial();
  TestObj late(m_Game, 3, 0, 1, 0, 1, 0);
  EXPECT_EQ(NetObjectSerial(late.NetId()), kNoNetSerial);
  EXPECT_FALSE(late.m_Registered);
  EXPECT_EQ(m_Game->RegisteredCount(), 0u);
  EXPECT_FALSE(m_Game->ObjectUpdateList().Contains(&late));
}

TEST_F(Registry, RandomNumbersOfTheGame) {
  m_Game->Random().Seed(5489);
  EXPECT_EQ(m_Game->Rand(), 3499211612u);
  m_Game->Random().Seed(1);
  MersenneTwister reference(1);
  EXPECT_EQ(m_Game->RandInt(5, 5), 5);  // draws nothing
  EXPECT_EQ(m_Game->Rand(), reference.NextU32());
  bool sawTop = false;
  for (int i = 0; i < 400; ++i) {
    i32 v = m_Game->RandInt(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    sawTop |= v == 3;
    f32 f = m_Game->RandFloat(-2.0f, 2.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 2.0f);
    ASSERT_LE(m_Game->RandBool(), 1u);
  }
  EXPECT_TRUE(sawTop);
  EXPECT_EQ(m_Game->RandFloat(1.5f, 1.5f), 1.5f);
  EXPECT_EQ(m_Game->RandInt(-3, -1) < 0, true);
}

// ---- sweeps ----

namespace {

struct SweepCase {
  const char* name;
  bool positive;
  f32 start;     // the mover's edge before the sweep
  f32 limit;
  bool blocked;
  f32 end;       // the edge after the sweep
};

}  // namespace

TEST_F(Registry, VerticalSweepStopsAtTheNearestFaceWithinTheLimit) {
  // A blocker box [2, 3] x [5, 6]; the mover spans x 2.2 .. 2.8 with category mask 1.
  TestObj block(m_Game, kRollingRockNodeType, 2, 3, 5, 6, 1);
  const SweepCase cases[] = {
      {"down into the top", true, 5.4f, 4.9f, true, 5.0f},
      {"down, limit past the face", true, 5.4f, 5.2f, true, 5.2f},
      {"up into the bottom", false, 5.6f, 6.5f, true, 6.0f},
      {"up, limit short of the face", false, 5.6f, 5.8f, true, 5.8f},
      {"edge on the face is not inside", true, 5.0f, 4.0f, false, 5.0f},
      {"edge below the box", true, 6.2f, 5.0f, false, 6.2f},
  };
  for (const SweepCase& c : cases) {
    f32 y = c.start;
    GameObjNode* hit = m_Game->SweepObjectsVertical(2.2f, 2.8f, c.limit, &y, c.positive, nullptr, 1);
    EXPECT_EQ(hit != nullptr, c.blocked) << c.name;
    EXPECT_FLOAT_EQ(y, c.end) << c.name;
  }
  // A mask without the blocker's category, and a mover beside the box, pass.
  f32 y = 5.4f;
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.2f, 2.8f, 4.0f, &y, true, nullptr, 2), nullptr);
  EXPECT_EQ(m_Game->SweepObjectsVertical(3.0f, 3.5f, 4.0f, &y, true, nullptr, 1), nullptr);
  EXPECT_FLOAT_EQ(y, 5.4f);
  // The mover never blocks itself.
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.2f, 2.8f, 4.0f, &y, true, &block, 1), nullptr);
}

TEST_F(Registry, HorizontalSweepTestsEachBoxAgainstTheEdgeLeftByTheEarlierOnes) {
  // The mover's right edge reached 4.8 moving towards larger x from 3.0. In registry order the wide
  // box [4.5, 6] stops it at 4.5, and the box [4, 5] then still holds the edge and stops it at 4.0:
  // the last blocker is reported.
  TestObj wide(m_Game, kBoatNodeType, 4.5f, 6, 0, 2, 1);
  TestObj narrow(m_Game, kBoatNodeType, 4, 5, 0, 2, 1);
  f32 x = 4.8f;
  EXPECT_EQ(m_Game->SweepObjectsHorizontal(0.5f, 1.5f, 3.0f, &x, true, nullptr, 1), &narrow);
  EXPECT_FLOAT_EQ(x, 4.0f);
  // Across the move the spans must overlap: a mover below both boxes passes.
  x = 4.8f;
  EXPECT_EQ(m_Game->SweepObjectsHorizontal(2.0f, 3.0f, 3.0f, &x, true, nullptr, 1), nullptr);
  // Moving towards smaller x the edge goes to the far face, lowered to the limit.
  x = 4.8f;
  EXPECT_EQ(m_Game->SweepObjectsHorizontal(0.5f, 1.5f, 5.5f, &x, false, nullptr, 1), &wide);
  EXPECT_FLOAT_EQ(x, 5.5f);
}

TEST_F(Registry, CoinsAndGemsAreCollectedByPlayersOnTheHostWithoutBlocking) {
  TestObj player(m_Game, kLivePlayerNodeType, 0, 1, 0, 1, 0);
  TestObj coin(m_Game, kGoldCoinNodeType, 2, 3, 5, 6, 1);
  // Dropped at feet 0.8 below its centre; without a map it does not move, only ages past 0.3 s.
  auto* gem = new FlyingGemNode(m_Game->Context(), 2.5f, 6.3f);
  for (u32 i = 0; i < 20; ++i) gem->Update(1.0f / 60);

  f32 y = 5.4f;
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.2f, 2.8f, 4.0f, &y, true, &player, 3), nullptr);
  EXPECT_FLOAT_EQ(y, 5.4f);
  ASSERT_EQ(player.m_Events.size(), 3u);
  EXPECT_EQ(player.m_Events[0].id, EV_OFFER_COIN);
  EXPECT_EQ(EventObject<TestObj>(player.m_Events[0].param), &coin);
  EXPECT_EQ(player.m_Events[1].id, EV_OFFER_GEM);
  // The caught gem hands itself to the catcher.
  EXPECT_EQ(player.m_Events[2].id, EV_PICKUP_GEM);
  EXPECT_EQ(player.m_Events[2].param, 3u);
  ASSERT_EQ(coin.m_Events.size(), 1u);
  EXPECT_EQ(coin.m_Events[0].id, EV_LANDED_ON);
  EXPECT_EQ(coin.m_Events[0].param, 0u);
  EXPECT_TRUE(gem->IsGone());
  delete gem;

  // Sideways a coin gets EV_SIDE_PUSH; a refusing player takes nothing.
  f32 x = 2.5f;
  m_Game->SweepObjectsHorizontal(5.2f, 5.8f, 1.0f, &x, true, &player, 1);
  EXPECT_EQ(coin.m_Events.back().id, EV_SIDE_PUSH);
  player.m_Answer = 1;
  coin.m_Events.clear();
  m_Game->SweepObjectsHorizontal(5.2f, 5.8f, 1.0f, &x, true, &player, 1);
  EXPECT_TRUE(coin.m_Events.empty());

  // Not the host: no offers at all.
  player.m_Answer = 0;
  player.m_Events.clear();
  m_Session.m_Host = false;
  y = 5.4f;
  m_Game->SweepObjectsVertical(2.2f, 2.8f, 4.0f, &y, true, &player, 1);
  EXPECT_TRUE(player.m_Events.empty());
}

TEST_F(Registry, GemsUnderTheirPickupDelayAreNotOffered) {
  TestObj player(m_Game, kLivePlayerNodeType, 0, 1, 0, 1, 0);
  auto* gem = new FlyingGemNode(m_Game->Context(), 2.5f, 6.3f);
  f32 y = 5.4f;
  m_Game->SweepObjectsVertical(2.2f, 2.8f, 4.0f, &y, true, &player, 2);
  EXPECT_TRUE(player.m_Events.empty());
  EXPECT_FALSE(gem->IsGone());
  delete gem;
}

TEST_F(Registry, CatBomberIsRoundForAMoverFallingOnIt) {
  auto* bomber = new CatBomberNode(m_Game->Context(), 3.0f, 6.0f);  // centre (3, 6)
  // Its radius is (0.65 + 0.75) / 1.5: the box's half width and half height, averaged and widened.
  f32 r = 0, cx = 0, cy = 0;
  ASSERT_EQ(bomber->GetCollisionCircle(&r, &cx, &cy), CatBomberNode::kCategory);
  EXPECT_NEAR(r, 0.9333333f, 1e-5);
  // A narrow mover straight above the centre whose bottom edge reached 5.8: h = -0.05, d = 0.25,
  // within r + h; it stops at cy - r.
  f32 y = 5.8f;
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.95f, 3.05f, 5.0f, &y, true, nullptr, CatBomberNode::kCategory), bomber);
  EXPECT_NEAR(y, 6.0f - r, 1e-5);
  // A mover whose edge is still beyond the circle passes.
  y = 5.0f;
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.95f, 3.05f, 4.5f, &y, true, nullptr, CatBomberNode::kCategory), nullptr);
  // A rising mover meets its box's bottom face; an exploding bomber lets everything pass.
  y = 5.8f;
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.95f, 3.05f, 7.0f, &y, false, nullptr, CatBomberNode::kCategory), bomber);
  EXPECT_NEAR(y, 6.75f, 1e-5);
  bomber->SetState(CatBomberNode::kExploding);
  y = 5.8f;
  EXPECT_EQ(m_Game->SweepObjectsVertical(2.95f, 3.05f, 5.0f, &y, true, nullptr, CatBomberNode::kCategory), nullptr);
  delete bomber;
}

TEST_F(Registry, CellFreeOfObjectsAndNearestSawblade) {
  TestObj box(m_Game, kBoatNodeType, 2.5f, 3.5f, 4.0f, 5.0f, 4);
  EXPECT_FALSE(m_Game->IsCellFreeOfObjects(2, 4, 4));
  EXPECT_FALSE(m_Game->IsCellFreeOfObjects(3, 4, 4));
  EXPECT_TRUE(m_Game->IsCellFreeOfObjects(3, 4, 1));  // another category
  EXPECT_TRUE(m_Game->IsCellFreeOfObjects(2, 5, 4));  // touching edges do not overlap
  EXPECT_TRUE(m_Game->IsCellFreeOfObjects(4, 4, 4));

  EXPECT_EQ(m_Game->FindNearestSawblade(0, 0), nullptr);
  TestObj sawA(m_Game, kAISawbladeNodeType, 0, 2, 0, 2, 0);    // centre (1, 1)
  TestObj sawB(m_Game, kAISawbladeNodeType, 4, 6, 4, 6, 0);    // centre (5, 5)
  TestObj sawC(m_Game, kAISawbladeNodeType, 4, 6, 0, 2, 0);    // centre (5, 1)
  EXPECT_EQ(m_Game->FindNearestSawblade(4.5f, 4.0f), &sawB);
  EXPECT_EQ(m_Game->FindNearestSawblade(3.0f, 1.0f), &sawA);  // a tie: the first found wins
}

// ---- emptying a level ----

TEST_F(Registry, ClearLevelObjectsDeletesEveryObjectOnceAndKeepsTheMap) {
  MapNode* map = new MapNode(m_Game->Context());
  m_Game->SetMap(map);
  auto* player = new LivePlayerNode(m_Game->Context(), 0);
  new TestObj(m_Game, kRollingRockNodeType, 0, 1, 0, 1, 0);
  auto* selfDeleting = new TestObj(m_Game, kSpikeNodeType, 0, 1, 0, 1, 0);
  selfDeleting->m_DeleteOn = EV_LEVEL_CLEAR;
  new TestObj(m_Game, kHorseNodeType, 0, 1, 0, 1, 0);
  ASSERT_EQ(m_Game->GetPlayerNode(0), player);
  m_Game->SetLocalPlayersCreated(true);

  m_Game->ClearLevelObjects();
  EXPECT_EQ(TestObj::s_Destroyed, 3);
  EXPECT_EQ(m_Game->GetPlayerNode(0), nullptr);
  EXPECT_FALSE(m_Game->LocalPlayersCreated());
  // The map is the game node's: still registered and listed with its overlay helper; deleted once,
  // with the game node.
  EXPECT_EQ(m_Game->RegisteredCount(), 1u);
  EXPECT_EQ(m_Game->FindObjectById(map->NetId()), map);
  EXPECT_EQ(m_Game->ObjectUpdateList().Count(), 2u);
}

// A computer player's body whose driver keeps it between arena levels: it stays through the level's
// deletion request, which a plain player body of a bot slot answers by deleting itself.
class KeptBot : public LivePlayerNode {
 public:
  using LivePlayerNode::LivePlayerNode;
  int OnEvent(int id, u64 param) override { return id == EV_DELETE ? 0 : LivePlayerNode::OnEvent(id, param); }
};

TEST_F(Registry, DeleteLevelObjectsKeepsHumansAndArenaBots) {
  LogCapture log;
  auto* human = new LivePlayerNode(m_Game->Context(), 0);
  auto* bot = new KeptBot(m_Game->Context(), 4);
  auto* leftover = new TestObj(m_Game, kTurretNodeType, 0, 1, 0, 1, 0);
  auto* obedient = new TestObj(m_Game, kLaserNodeType, 0, 1, 0, 1, 0);
  obedient->m_DeleteOn = EV_DELETE;
  (void)leftover;

  m_Setup.m_IsStory = 0;
  m_Game->DeleteLevelObjects();
  EXPECT_EQ(TestObj::s_Destroyed, 2);
  EXPECT_TRUE(log.Contains("DeleteLevelObjects() deleted and actor of type 9 - should have already been deleted"));
  EXPECT_EQ(m_Game->RegisteredCount(), 2u);
  EXPECT_EQ(m_Game->GetPlayerNode(4), bot);

  // In a story game the computer player goes too, and its slot in the player table is cleared.
  m_Setup.m_IsStory = 1;
  m_Game->DeleteLevelObjects();
  EXPECT_TRUE(log.Contains("DeleteLevelObjects() deleted an AI Player - should have already been deleted"));
  EXPECT_EQ(m_Game->RegisteredCount(), 1u);
  EXPECT_EQ(m_Game->GetPlayerNode(4), nullptr);
  EXPECT_EQ(m_Game->GetPlayerNode(0), human);
}

TEST_F(Registry, DestroyingTheGameNodeDeletesEverythingOnce) {
  // Run under the address sanitizer this catches a second deletion of the map or of listed nodes.
  m_Game->SetMap(new MapNode(m_Game->Context()));
  new LivePlayerNode(m_Game->Context(), 1);
  new TestObj(m_Game, kBoatNodeType, 0, 1, 0, 1, 0);
  TestObj* unregistered = new TestObj(m_Game, 3, 0x100);
  m_Game->UnregisterObject(unregistered);
  m_Game->AddNode(unregistered, 3, 3);  // an effect: listed, not registered
  delete m_Game;
  m_Game = nullptr;
  EXPECT_EQ(TestObj::s_Destroyed, 2);
}

// ---- walks inside the update walk ----

namespace {
// A listed node that is not registered (as effects are), running `action` in its update.
class ActingNode : public CountingNode {
 public:
  explicit ActingNode(std::function<void()> action) : m_Action(std::move(action)) {}
  int Update(f32 dt) override {
    CountingNode::Update(dt);
    m_Action();
    return 0;
  }
  std::function<void()> m_Action;
};
}  // namespace

// The level is cleared from inside an update: the objects go (the one not yet visited before its
// turn), every node that stays listed is told and still gets its update in that frame.
TEST_F(Registry, EveryListedNodeIsUpdatedInAFrameInWhichOneClearsTheLevel) {
  auto* first = new CountingNode();
  auto* last = new CountingNode();
  auto* clearer = new ActingNode([this] { m_Game->ClearLevelObjects(); });
  auto* early = new TestObj(m_Game, kRollingRockNodeType, 0, 1, 0, 1, 0, 1);
  new TestObj(m_Game, kHorseNodeType, 0, 1, 0, 1, 0, 30);
  m_Game->AddNode(first, 0, GameNode::kNoRenderPriority);
  m_Game->AddNode(clearer, 5, GameNode::kNoRenderPriority);
  m_Game->AddNode(last, 40, GameNode::kNoRenderPriority);
  static int s_EarlyUpdates;
  s_EarlyUpdates = 0;
  early->m_OnUpdate = [](TestObj*) { ++s_EarlyUpdates; };

  m_Game->Update(1.0f / 60);
  EXPECT_EQ(s_EarlyUpdates, 1);
  EXPECT_EQ(TestObj::s_Destroyed, 2);
  EXPECT_EQ(m_Game->RegisteredCount(), 0u);
  for (CountingNode* node : {first, static_cast<CountingNode*>(clearer), last}) {
    EXPECT_EQ(node->updates, 1u);
    EXPECT_EQ(node->events, 1u);  // EV_LEVEL_CLEAR
  }
  EXPECT_EQ(Walk(m_Game->ObjectUpdateList()), (std::vector<void*>{first, clearer, last}));
}

// Between levels every object is told to delete itself, here from inside an update: the objects
// that obey go, every other listed node gets the event and its update, frame after frame.
TEST_F(Registry, EveryListedNodeIsUpdatedInAFrameInWhichOneBroadcasts) {
  auto* first = new CountingNode();
  auto* last = new CountingNode();
  auto* flow = new ActingNode([this] { m_Game->DeleteLevelObjects(); });
  auto* obedient = new TestObj(m_Game, kLaserNodeType, 0, 1, 0, 1, 0, 30);
  obedient->m_DeleteOn = EV_DELETE;
  m_Game->AddNode(first, 0, GameNode::kNoRenderPriority);
  m_Game->AddNode(flow, 5, GameNode::kNoRenderPriority);
  m_Game->AddNode(last, 40, GameNode::kNoRenderPriority);

  for (u32 frame = 1; frame <= 2; ++frame) {
    m_Game->Update(1.0f / 60);
    for (CountingNode* node : {first, static_cast<CountingNode*>(flow), last}) {
      EXPECT_EQ(node->updates, frame);
      EXPECT_EQ(node->events, frame);  // EV_DELETE
    }
  }
  EXPECT_EQ(TestObj::s_Destroyed, 1);
  EXPECT_EQ(m_Game->RegisteredCount(), 0u);
}
