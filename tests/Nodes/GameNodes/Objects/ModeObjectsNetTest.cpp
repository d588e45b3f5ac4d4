// Every networked class of the game modes and level objects: a copy from a whole record, none from a
// short, foreign-kind or short-claiming record, and no object at all once the serials run out.
#include <cstring>

#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/RollingRockNode.h"
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

// Checks that a client machine builds a copy of a networked object only from a complete, honest
// record, and that a host builds nothing once its serials are used up. The first test walks a
// table pairing each class with its record size and feeds hand-built records to CreateNetObject,
// the bad ones before the good one. The second drains the serial pool, then tries both the level
// spawner and the constructors.
struct Kind {
  u8 type;
  u32 size;
};
constexpr Kind kKinds[] = {{kGoldCoinNodeType, 16}, {kFlyingGemNodeType, 16}, {kGameBallNodeType, 20},
                           {kSpikeNodeType, 20},    {kSoulNodeType, 24},      {kHorseNodeType, 20},
                           {kBoatNodeType, 20},     {kRollingRockNodeType, 20}};

// The buffer size and the length claimed in the header are separate arguments so that a test can
// make them disagree: a gold coin record can be 16 bytes long yet claim 15. Everything after the
// id at bytes 4 to 7 stays zero.
std::vector<u8> Head(u8 type, u32 size, u32 id, u32 claimed, u32 kind = 0) {
  std::vector<u8> bytes(size, 0);
  NetMsgHeader head;
  head.Set(claimed, kind, type);
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + 4, &id, 4);
  return bytes;
}

class ModeObjectsNet : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    b.Make(1, false, true, Room(30, 12));
  }
  Machine b;
};

TEST_F(ModeObjectsNet, CopiesComeOnlyFromWholeRecordsOfTheirClass) {
  u32 serial = 100;
  for (const Kind& k : kKinds) {
    const u32 id = MakeNetObjectId(serial++, 0);
    auto whole = Head(k.type, k.size, id, k.size);
    // The refusals must come before the good record. Once a copy holds the id, a null result could
    // just mean that the id is taken.
    auto shortBytes = std::vector<u8>(whole.begin(), whole.end() - 1);
    EXPECT_EQ(b.game->CreateNetObject(shortBytes.data(), u32(shortBytes.size())), nullptr) << int(k.type);
    auto claimsLess = Head(k.type, k.size, id, k.size - 1);
    EXPECT_EQ(b.game->CreateNetObject(claimsLess.data(), k.size), nullptr) << int(k.type);
    auto otherKind = Head(k.type, k.size, id, k.size, 1);
    EXPECT_EQ(b.game->CreateNetObject(otherKind.data(), k.size), nullptr) << int(k.type);
    // None of the three refused records may leave a half-made object registered under the id.
    EXPECT_EQ(b.game->FindObjectById(id), nullptr);
    GameObjNode* copy = b.game->CreateNetObject(whole.data(), k.size);
    ASSERT_NE(copy, nullptr) << int(k.type);
    EXPECT_EQ(copy->GetType(), k.type);
    EXPECT_EQ(copy->NetId(), id);
    // A later short record for the copy is refused and changes nothing.
    copy->ProcessMsg(shortBytes.data(), u32(shortBytes.size()));
    EXPECT_EQ(b.game->FindObjectById(id), copy);
  }
}

TEST_F(ModeObjectsNet, NoObjectIsMadeWhenTheSerialsRunOut) {
  Machine a;
  a.Make(0, true, false, Room(30, 12));
  while (a.game->AllocNetSerial() < kNetSerialCount) {
  }
  const u32 before = a.game->RegisteredCount();
  const ObjectContext c = a.game->Context();
  for (u8 type : {kGoldCoinNodeType, kFlyingGemNodeType, kSpikeNodeType, kHorseNodeType, kBoatNodeType,
                  kRollingRockNodeType, kBallSpawnerNodeType})
    EXPECT_EQ(a.game->SpawnLevelObject(type, 5, 5, 0), nullptr) << int(type);
  // A constructor cannot return null as the spawner does, so failure shows as an unregistered
  // object, which the test still owns and must delete.
  auto* coin = new GoldCoinNode(c, 5, 5, 8, GoldCoinNode::kNone, GoldCoinNode::kNone);
  EXPECT_FALSE(coin->IsRegistered());
  delete coin;
  auto* gem = new FlyingGemNode(c, 5, 5);
  EXPECT_FALSE(gem->IsRegistered());
  delete gem;
  auto* ball = new GameBallNode(c, 5, 5);
  EXPECT_FALSE(ball->IsRegistered());
  delete ball;
  auto* soul = new SoulNode(c, nullptr, 5, 5);
  EXPECT_FALSE(soul->IsRegistered());
  delete soul;
  // Equal counts show that neither the failed spawns nor the deletions disturbed the registry.
  EXPECT_EQ(a.game->RegisteredCount(), before);
}

}  // namespace
