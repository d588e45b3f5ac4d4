// What every mechanism and shot shares on the network: its owner's record makes a copy of the same
// type and id on another machine; a record shorter than the class record, one whose head claims
// less, or one of another kind makes none; and without a network serial nothing is made.
#include <functional>

#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/LaserNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"

namespace {
using namespace mechtest;

// One row of the table both tests run over: the type byte, the exact byte size of its network
// record, and a function that makes an owner of that type on a machine. The function returns null
// when the object could not be made, and the serial test relies on that.
struct Maker {
  u8 type;
  u32 size;
  std::function<GameObjNode*(Machine&)> make;
};

// Makes the classes this table does not spawn through the game. The constructor registers the
// object itself, so a failure shows only afterwards in IsRegistered; the unregistered object is
// then deleted and null returned, the same answer a failed spawn gives. The arguments are deduced
// by value, so callers spell the literals with their types (5.0f, 8u).
template <class T, class... A>
GameObjNode* Direct(Machine& m, MemTag tag, A... args) {
  PushMemTag(tag);
  auto* object = new T(m.game->Context(), args...);
  PopMemTag();
  if (!object->IsRegistered()) {
    delete object;
    return nullptr;
  }
  return object;
}

std::vector<Maker> Makers() {
  // The inner function captures by value because it is called long after these parameters have
  // gone out of scope.
  auto level = [](u8 type, f32 x, f32 y, i32 variant = 0) {
    return [=](Machine& m) { return m.game->SpawnLevelObject(type, x, y, variant); };
  };
  return {
      {kTurretNodeType, 12, level(kTurretNodeType, 10, 5)},
      {kMissileRobotNodeType, 16, level(kMissileRobotNodeType, 10, 8)},
      {kWonderWozzleNodeType, 16, level(kWonderWozzleNodeType, 12, 8)},
      {kJetLaunchNodeType, 24, level(kJetLaunchNodeType, 14, 8, -1)},
      {kSideFloaterNodeType, 16, level(kSideFloaterNodeType, 16, 4)},
      {kStoreDoorGuardNodeType, 16, level(kStoreDoorGuardNodeType, 20, 8)},
      {kWallHuggerNodeType, 20,
       [](Machine& m) { return m.game->SpawnThrownObject(kWallHuggerNodeType, m.Throw(0x100, 8, 8, true)); }},
      {kBulletNodeType, 20,
       [](Machine& m) {
         // The null check matters: with the serials used up Direct returns null, and SetPosition
         // would then run on nothing.
         GameObjNode* b = Direct<BulletNode>(m, MemTag::BulletNode);
         if (b) static_cast<BulletNode*>(b)->SetPosition(5, 5);
         return b;
       }},
      {kMissileNodeType, 24, [](Machine& m) { return Direct<MissileNode>(m, MemTag::BulletNode, 5.0f, 5.0f, true); }},
      {kLaserHitNodeType, 24,
       [](Machine& m) { return Direct<LaserHitNode>(m, MemTag::LaserHitNode, 5.0f, 5.0f, 8u, 0x1234u); }},
  };
}

class MechanismNetwork : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    a.Make(0, true, true, Room(30, 10));
    b.Make(1, false, true, Room(30, 10));
  }
  Machine a, b;
};

// Each type goes the whole way: made on a, updated until it has sent a record, that record damaged
// in three ways and refused by b, then delivered whole. The refusals come first, because once a
// copy exists the taken id alone would refuse a record.
TEST_F(MechanismNetwork, EveryClassMakesItsCopyAndRefusesShortOrForeignRecords) {
  for (const Maker& maker : Makers()) {
    GameObjNode* owner = maker.make(a);
    ASSERT_NE(owner, nullptr) << int(maker.type);
    const u32 id = owner->NetId();
    g_NetSendFrame = 1;
    // Stops at the first record sent, so an object that sends while being made runs no update
    // here. Twelve frames is the limit for the others.
    for (u32 f = 0; f < 12 && a.session.SentBy(id).empty(); ++f) owner->Update(1.0f / 60);
    g_NetSendFrame = 0;
    const auto sent = a.session.SentBy(id);
    ASSERT_FALSE(sent.empty()) << int(maker.type);
    std::vector<u8> record = sent[0];
    ASSERT_EQ(record.size(), maker.size) << int(maker.type);
    NetMsgHeader head;
    std::memcpy(&head, record.data(), 4);
    EXPECT_EQ(head.Length(), maker.size) << int(maker.type);
    EXPECT_EQ(head.Kind(), 0u);
    EXPECT_EQ(head.m_Type, maker.type);

    // One byte is missing while the head still claims the full size, so the byte count passed in
    // must be checked too. The next case is the reverse: all bytes present, but the head claims 4
    // fewer.
    std::vector<u8> shortRecord(record.begin(), record.end() - 1);
    EXPECT_EQ(b.game->CreateNetObject(shortRecord.data(), u32(shortRecord.size())), nullptr) << int(maker.type);
    std::vector<u8> claimsLess = record;
    NetMsgHeader less = head;
    less.SetLength(maker.size - 4);
    // Two bytes are enough to carry the changed length, and further down the changed kind, back
    // into the record.
    std::memcpy(claimsLess.data(), &less, 2);
    EXPECT_EQ(b.game->CreateNetObject(claimsLess.data(), u32(claimsLess.size())), nullptr) << int(maker.type);
    std::vector<u8> otherKind = record;
    NetMsgHeader kind = head;
    kind.Set(maker.size, 1, maker.type);
    std::memcpy(otherKind.data(), &kind, 2);
    EXPECT_EQ(b.game->CreateNetObject(otherKind.data(), u32(otherKind.size())), nullptr) << int(maker.type);

    GameObjNode* copy = b.Deliver(record);
    ASSERT_NE(copy, nullptr) << int(maker.type);
    EXPECT_EQ(copy->GetType(), maker.type);
    EXPECT_EQ(copy->NetId(), id);
    EXPECT_EQ(b.game->CreateNetObject(record.data(), u32(record.size())), nullptr) << "its id is taken";
    // A short record changes nothing on the copy.
    copy->ProcessMsg(shortRecord.data(), u32(shortRecord.size()));
    // Both go before the next type is made, so each round starts without the last one's objects.
    delete copy;
    delete owner;
  }
}

// The makers share a single free serial in the second half, so each object must give back 200 or
// the next maker in the table returns null.
TEST_F(MechanismNetwork, NothingIsMadeWithoutASerialAndTheSerialComesBack) {
  UseUpSerials(a.game);
  for (const Maker& maker : Makers()) EXPECT_EQ(maker.make(a), nullptr) << int(maker.type);
  EXPECT_TRUE(a.session.m_Sent.empty()) << "no record of what was not made";
  // One serial free: an object takes it and gives it back when it goes.
  a.game->FreeNetSerial(200);
  for (const Maker& maker : Makers()) {
    GameObjNode* object = maker.make(a);
    ASSERT_NE(object, nullptr) << int(maker.type);
    EXPECT_EQ(NetObjectSerial(object->NetId()), 200u) << int(maker.type);
    // The object is removed through its delete event, so the pointer is not used after this; the
    // check asks the game instead.
    object->OnEvent(EV_DELETE, 0);
    EXPECT_FALSE(a.game->IsNetSerialInUse(200)) << int(maker.type);
  }
}

}  // namespace
