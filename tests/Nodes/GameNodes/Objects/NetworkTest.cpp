// Owners and copies: the record of every class made into a copy on another machine and short or
// foreign records refused, the sequence rule, the one step a copy extrapolates, hits replayed once
// per new character, a blast replayed on the machine of the player it kills, copies that time out,
// and the network serials a projectile takes and gives back.
#include <algorithm>
#include <string>

#include "Core/Log.h"
#include "Nodes/GameNodes/Objects/Weapons/AcidBubbleNode.h"
#include "Nodes/GameNodes/Objects/Weapons/BoomerangNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DartNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FireballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FrisbeeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/GrenadeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/PaperAirplaneNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;
using projectile::Cue;

// Plays both ends of the network in one process: objects on the host machine a write records into
// its session's list, and the tests carry them, or hand-made ones, to the client machine b.
// Nothing crosses or moves by itself, so each test decides which records arrive, in what order,
// and how many 1/60 s frames pass between them. Delivery goes to the object that already has the
// record's id, or else makes a copy. The ten types listed here are the thrown classes that the
// record test and the serial test loop over.
constexpr u32 kTypes[] = {kFrisbeeNodeType, kGrenadeNodeType,   kBoomerangNodeType,  kDodgeballNodeType,
                          kFireballNodeType, kIceballNodeType,  kForceballNodeType,  kAcidBubbleNodeType,
                          kDartNodeType,     kPaperAirplaneNodeType};

// Both machines share the process-wide services, so the send-frame flag affects either one and the
// cue counts add up what was heard on both.
class Network : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    a.Make(0, true, true, OpenLevel());
    b.Make(1, false, true, OpenLevel());
  }
  // Steps the owner until its next record goes out (sends happen on send frames); that record.
  std::vector<u8> NextRecord(Machine& m, GameObjNode* object) {
    const u32 id = object->NetId();
    // Counting first lets the loop tell a new record from those the object sent earlier, for
    // instance while it was being spawned.
    const size_t before = m.session.SentBy(id).size();
    // The flag is raised only for this loop, so that frames stepped elsewhere in a test do not
    // count as send frames.
    m_Services.Set(g_NetSendFrame, u8(1));
    for (u32 frame = 0; frame < 4 && m.session.SentBy(id).size() == before; ++frame) object->Update(1.0f / 60);
    m_Services.Set(g_NetSendFrame, u8(0));
    const auto sent = m.session.SentBy(id);
    EXPECT_GT(sent.size(), before);
    // The expectation above does not stop the test, so an empty list has to be handled here before
    // back() is called.
    return sent.empty() ? std::vector<u8>() : sent.back();
  }
  // Works from the bounding box, which every object offers, so classes can be compared without
  // casting each to its own type. A box from 4 to 6 gives 5.
  static void Centre(GameObjNode* object, f32* x, f32* y) {
    f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    object->GetBounds(&x0, &x1, &y0, &y1, true);
    *x = (x0 + x1) / 2;
    *y = (y0 + y1) / 2;
  }
  Machine a, b;
};

TEST_F(Network, EveryClassMakesItsCopyFromItsRecordAndRefusesShortOrForeignRecords) {
  for (u32 type : kTypes) {
    // The position is deliberately not a whole number of 1/256 cells (10.3 * 256 = 2636.8), so
    // packing it loses a little, as it would in play.
    GameObjNode* owner = a.game->SpawnThrownObject(type, a.Throw(0x100, 10.3f, 12.7f, true));
    ASSERT_NE(owner, nullptr) << type;
    const std::vector<u8> record = NextRecord(a, owner);
    ASSERT_EQ(record.size(), 20u) << type;
    const ProjectileRecord head = ToRecord(record);
    EXPECT_EQ(head.m_Header.Length(), 20u);
    EXPECT_EQ(head.m_Header.Kind(), 0u);
    EXPECT_EQ(head.m_Header.m_Type, type);
    EXPECT_EQ(head.m_NetId, owner->NetId());

    // Short, or claiming less than the class record, or of another kind: no copy.
    std::vector<u8> shortRecord(record.begin(), record.end() - 1);
    EXPECT_EQ(b.game->CreateNetObject(shortRecord.data(), u32(shortRecord.size())), nullptr) << type;
    // Here all 20 bytes arrive but the header admits to only 16, so the claimed length has to be
    // checked as well as the received one.
    ProjectileRecord shortHead = head;
    shortHead.m_Header.SetLength(16);
    EXPECT_EQ(b.Deliver(ToBytes(shortHead)), nullptr) << type;
    ProjectileRecord otherKind = head;
    otherKind.m_Header.Set(20, 1, u8(type));
    EXPECT_EQ(b.Deliver(ToBytes(otherKind)), nullptr) << type;
    EXPECT_EQ(b.game->FindObjectById(head.m_NetId), nullptr) << type;

    GameObjNode* copy = b.Deliver(record);
    ASSERT_NE(copy, nullptr) << type;
    EXPECT_EQ(b.game->CreateNetObject(record.data(), 20), nullptr) << "its id is taken now";
    EXPECT_EQ(copy->GetType(), type);
    EXPECT_EQ(copy->NetId(), owner->NetId());
    f32 ox = 0, oy = 0, cx = 0, cy = 0;
    Centre(owner, &ox, &oy);
    Centre(copy, &cx, &cy);
    // The tolerance is two steps of the 1/256 cell that records hold, enough for the rounding of
    // the packed position.
    EXPECT_NEAR(cx, ox, 1.0f / 128) << type;
    EXPECT_NEAR(cy, oy, 1.0f / 128) << type;
    // A short record changes nothing on the copy: the next good one is still new.
    copy->ProcessMsg(shortRecord.data(), u32(shortRecord.size()));
    ProjectileRecord next = head;
    next.m_Header.m_Sequence = u8(head.m_Header.m_Sequence + 1);
    // Adding 256 to the packed coordinate moves it exactly one cell, which is the ox + 1 expected
    // below.
    next.m_X = i16(head.m_X + 256);
    copy->ProcessMsg(ToBytes(next).data(), 20);
    Centre(copy, &cx, &cy);
    EXPECT_NEAR(cx, ox + 1, 1.0f / 128) << type;
  }
}

TEST_F(Network, TheFactoriesMakeOnlyWhatTheyKnow) {
  for (u32 type : {kLivePlayerNodeType, kBulletNodeType, kGameBallNodeType})
    EXPECT_EQ(a.game->SpawnThrownObject(type, a.Throw(0x100, 5, 5, true)), nullptr) << type;
  // The ball spawner is never sent: a record of its type makes nothing.
  const std::vector<u8> spawner = ToBytes(MakeRecord(kBallSpawnerNodeType, MakeNetObjectId(20, 0), 5, 5, 0, 0, 1));
  EXPECT_EQ(b.game->CreateNetObject(spawner.data(), 20), nullptr);
  const std::vector<u8> ball = ToBytes(MakeRecord(kGameBallNodeType, MakeNetObjectId(20, 0), 5, 5, 0, 0, 1));
  // Only the length argument is short. The id fills bytes 4 to 7, so 7 bytes end before its last
  // one.
  EXPECT_EQ(b.game->CreateNetObject(ball.data(), 7), nullptr) << "not even a whole head and id";
}

TEST_F(Network, AClassRefusesARecordOfAnotherType) {
  const u32 id = MakeNetObjectId(30, 0);
  const std::vector<u8> frisbee = ToBytes(MakeRecord(kFrisbeeNodeType, id, 5, 5, 0x100, 0, 1));
  // Calling the constructor directly skips the factory's choice by type, so the class itself must
  // notice the frisbee record. The result is an unregistered object that the test has to delete.
  auto* boomerang = new BoomerangNode(b.game->Context(), frisbee.data(), 20);
  EXPECT_FALSE(boomerang->IsRegistered());
  EXPECT_EQ(b.game->FindObjectById(id), nullptr);
  delete boomerang;
}

TEST_F(Network, StaleRecordsAreDroppedWithALogLineAndTheCounterMayWrap) {
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it must be taken out again before that vector goes
  // away.
  SetLogSink([&lines](const std::string& line) { lines.push_back(line); });
  const u32 id = MakeNetObjectId(40, 0);
  GameObjNode* copy = b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id, 5, 5, 0x100, 0, 250)));
  ASSERT_NE(copy, nullptr);
  // The counter is one byte, so 250 to 3 is nine steps forward (250 + 9 = 259, less 256). The 240
  // to 5 further down is 21 steps forward, which is already too far to count as newer.
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id, 6, 5, 0x100, 0, 3)));
  f32 x = 0, y = 0;
  static_cast<BoomerangNode*>(copy)->GetPosition(&x, &y);
  // An exact comparison works because whole cells pack without loss: 6 cells are 1536 steps of
  // 1/256.
  EXPECT_EQ(x, 6.0f) << "3 after 250 is newer";
  const u32 id2 = MakeNetObjectId(41, 0);
  GameObjNode* other = b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id2, 5, 5, 0x100, 0, 240)));
  ASSERT_NE(other, nullptr);
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id2, 7, 5, 0x100, 0, 5)));
  static_cast<BoomerangNode*>(other)->GetPosition(&x, &y);
  EXPECT_EQ(x, 5.0f) << "5 after 240 is stale";
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id2, 7, 5, 0x100, 0, 240)));
  static_cast<BoomerangNode*>(other)->GetPosition(&x, &y);
  EXPECT_EQ(x, 5.0f) << "a repeat is stale too";
  SetLogSink(nullptr);
  // Another machine sends them: the first is written, a repeat soon after is only counted.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: Out of order network message!  last = 240 cur = 5\n"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: Out of order network message!  last = 240 cur = 240\n"), 0);
}

TEST_F(Network, ACopyMovesHalfWayOnceBetweenRecords) {
  struct Case {
    u32 type;
    bool extrapolates;
  };
  const Case cases[] = {{kBoomerangNodeType, true}, {kDodgeballNodeType, true}, {kGrenadeNodeType, true},
                        {kForceballNodeType, true}, {kFrisbeeNodeType, false}, {kDartNodeType, false}};
  u32 serial = 50;
  for (const Case& c : cases) {
    const u32 id = MakeNetObjectId(serial++, 0);
    GameObjNode* copy = b.Deliver(ToBytes(MakeRecord(u8(c.type), id, 5, 5, 0x100, 0, 1)));
    ASSERT_NE(copy, nullptr) << c.type;
    // The second record gives the copy a movement to extend: 0.2 across and 0.1 down, so half of
    // it is 0.1 and 0.05. An extrapolating copy should therefore reach 5.3, 5.15.
    b.Deliver(ToBytes(MakeRecord(u8(c.type), id, 5.2f, 5.1f, 0x100, 0, 2)));
    f32 xs[3], ys[3];
    for (u32 i = 0; i < 3; ++i) {
      copy->Update(1.0f / 60);
      Centre(copy, &xs[i], &ys[i]);
    }
    f32 x0 = 0, y0 = 0;
    // Repeating the last position puts the copy back at 5.2, 5.1, so the box centre measured now
    // is the baseline for every class, however its box sits around its position.
    b.Deliver(ToBytes(MakeRecord(u8(c.type), id, 5.2f, 5.1f, 0x100, 0, 3)));
    Centre(copy, &x0, &y0);
    EXPECT_NEAR(xs[0], x0, 1e-3f) << c.type << ": the frame of the record";
    // The table decides the expected shift; frisbee and dart copies stay where the last record put
    // them.
    const f32 step = c.extrapolates ? 0.1f : 0.0f;
    EXPECT_NEAR(xs[1], x0 + step, 1e-3f) << c.type << ": the frame between";
    EXPECT_NEAR(ys[1], y0 + step / 2, 2e-3f) << c.type << " (the records hold 1/256 cell)";
    EXPECT_NEAR(xs[2], xs[1], 1e-6f) << c.type << ": only once";
  }
}

TEST_F(Network, AHitIsReplayedOncePerCharacterAndOnlyOnThatCharactersMachine) {
  TestPlayer* here = b.Player(0, 8, 8, true, 1);
  TestPlayer* remote = a.Player(0, 12, 8, true, 1);
  TestPlayer* remoteCopy = b.CopyOf(remote);
  remoteCopy->Place(12, 8);
  // Starts the knock from a known zero, so that any change below can only come from a replayed
  // hit.
  remoteCopy->m_KnockY = 0;
  const u32 id = MakeNetObjectId(60, 0);
  const u8 hit = BoomerangNode::kHitSomeone;
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id, 8, 7.8f, 0x100, 0, 1)));
  // The first record carried no hit. This one names a player of this machine and sets the hit
  // flag, which triggers the replay; the sequence numbers keep rising so that none of these
  // records is dropped as stale.
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id, 8, 7.8f, here->Id(), hit, 2)));
  EXPECT_EQ(here->GetState(), u32(PS_StunMove)) << "the player of this machine reacts";
  EXPECT_EQ(CountCues(Cue::Smack), 1u);
  EXPECT_EQ(Sounds(146), 1u);
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id, 8.1f, 7.8f, here->Id(), hit, 3)));
  EXPECT_EQ(CountCues(Cue::Smack), 1u) << "the same hit again is not replayed";
  b.Deliver(ToBytes(MakeRecord(kBoomerangNodeType, id, 12, 7.8f, remote->Id(), hit, 4)));
  EXPECT_EQ(CountCues(Cue::Smack), 2u) << "a new character: replayed";
  EXPECT_EQ(remoteCopy->m_KnockY, 0) << "a player simulated elsewhere is not told";

  // The frisbee tells every machine's copy of the struck player.
  const u32 disc = MakeNetObjectId(61, 0);
  // This is the disc's first record on b, so the hit is replayed while the copy is being made, not
  // on a later update.
  b.Deliver(ToBytes(MakeRecord(kFrisbeeNodeType, disc, 11, 7.3f, remote->Id(), FrisbeeNode::kHitSomeone, 1)));
  EXPECT_EQ(remoteCopy->m_KnockY, 20);
}

TEST_F(Network, AGrenadesBlastIsReplayedOnTheMachineOfThePlayerItKills) {
  TestPlayer* thrower = a.Player(0, 3, 25, true, 0);
  TestPlayer* victim = b.Player(0, 20, 20, true, 1);
  TestPlayer* victimOnA = a.CopyOf(victim);
  victimOnA->Place(20, 20);
  b.CopyOf(thrower);
  auto* grenade = static_cast<GrenadeNode*>(
      a.game->SpawnThrownObject(kGrenadeNodeType, a.Throw(thrower->Id(), 20.5f, 19.6f, true, 0)));
  ASSERT_NE(grenade, nullptr);
  // The copy has to exist on b before the blast, so that the explosion reaches it as an update to
  // a living grenade.
  GameObjNode* copy = b.Deliver(NextRecord(a, grenade));
  ASSERT_NE(copy, nullptr);
  // A weapon sets it off on its owner; the copy of the victim there is not changed by the blast.
  EXPECT_EQ(grenade->OnEvent(EV_HIT_FRISBEE, projectile::kSideLeft), 0);
  EXPECT_TRUE(grenade->Record().m_Flags & GrenadeNode::kExploded);
  EXPECT_FALSE(victimOnA->IsDown());
  // Machine b has not been given the exploded record yet, so its own player is still standing.
  EXPECT_FALSE(victim->IsDown());
  b.Deliver(NextRecord(a, grenade));
  EXPECT_TRUE(victim->IsDown()) << "the blast reaches him on his own machine";
  EXPECT_EQ(victim->GetKillCause(), u32(kKilledGrenade));
  EXPECT_EQ(victim->GetAttacker(), thrower->Id());
  EXPECT_EQ(Sounds(164), 2u) << "heard on both machines";
  // No more records: the exploded copy goes 80 frames after the last one.
  EXPECT_TRUE(Step(b.game, copy->NetId(), 79));
  // The id is taken from the owner's grenade, which shares it with the copy, so the line does not
  // touch a copy that may already be gone. This step is the 80th.
  EXPECT_FALSE(Step(b.game, grenade->NetId(), 1));
}

TEST_F(Network, CopiesGoWhenTheirRecordsStop) {
  struct Case {
    u32 type;
    u32 frames;  // the copy's life after its last record (at 1/60 s)
  };
  const Case cases[] = {{kBoomerangNodeType, 30}, {kFrisbeeNodeType, 220}, {kDodgeballNodeType, 340},
                        {kGrenadeNodeType, 380},  {kForceballNodeType, 140}, {kIceballNodeType, 180},
                        {kFireballNodeType, 120}, {kAcidBubbleNodeType, 37}, {kDartNodeType, 78}};
  u32 serial = 70;
  for (const Case& c : cases) {
    const u32 id = MakeNetObjectId(serial++, 0);
    GameObjNode* copy = b.Deliver(ToBytes(MakeRecord(u8(c.type), id, 5, 5, 0x100, 0, 1)));
    ASSERT_NE(copy, nullptr) << c.type;
    // The two checks leave a small window for summing 1/60 s in floating point. A boomerang copy
    // listed at 30 must be alive after 28 frames and gone by the 31st.
    EXPECT_TRUE(Step(b.game, id, c.frames - 2)) << c.type;
    EXPECT_FALSE(Step(b.game, id, 3)) << c.type;
  }
  // A paper airplane's copy goes only once it has exploded.
  const u32 plane = MakeNetObjectId(serial++, 0);
  ASSERT_NE(b.Deliver(ToBytes(MakeRecord(kPaperAirplaneNodeType, plane, 5, 5, 0x100, 0, 1))), nullptr);
  // Ten seconds without a record do not remove it, unlike the classes in the table.
  EXPECT_TRUE(Step(b.game, plane, 600));
  b.Deliver(ToBytes(MakeRecord(kPaperAirplaneNodeType, plane, 5, 5, 0x100, PaperAirplaneNode::kExploded, 2)));
  EXPECT_TRUE(Step(b.game, plane, 31));
  EXPECT_FALSE(Step(b.game, plane, 1));
}

TEST_F(Network, APlaneFirstHeardOfAfterItsBlastBlowsUpWhereItIsMade) {
  TestPlayer* victim = b.Player(0, 20, 20, true, 1);
  const u32 id = MakeNetObjectId(90, 0);
  // The record that creates the copy already has the exploded flag, so the blast must be played
  // during creation. There is no earlier unexploded state to compare it with.
  ASSERT_NE(b.Deliver(ToBytes(MakeRecord(kPaperAirplaneNodeType, id, 20.3f, 19.8f, 0x100, PaperAirplaneNode::kExploded, 9))),
            nullptr);
  EXPECT_TRUE(victim->IsDown());
  EXPECT_EQ(victim->GetKillCause(), u32(kKilledPaperAirplane));
  EXPECT_EQ(Sounds(174), 1u);
  EXPECT_EQ(Sounds(169), 1u);
}

TEST_F(Network, AThrowerRecallsItsOwnPlanesOnly) {
  TestPlayer* thrower = a.Player(0, 3, 25, true, 0);
  GameNode::ThrowArgs args = a.Throw(thrower->Id(), 10, 10, true, 0);
  // Both planes are thrown with the same arguments, so they carry the same thrower id. The third
  // plane uses a different one, and that difference is what the recall has to go by.
  auto* first = static_cast<PaperAirplaneNode*>(a.game->SpawnThrownObject(kPaperAirplaneNodeType, args));
  auto* second = static_cast<PaperAirplaneNode*>(a.game->SpawnThrownObject(kPaperAirplaneNodeType, args));
  auto* foreign =
      static_cast<PaperAirplaneNode*>(a.game->SpawnThrownObject(kPaperAirplaneNodeType, a.Throw(0x5500, 12, 10, true)));
  ASSERT_TRUE(first && second && foreign);
  thrower->ReleasePaperAirplanes();
  EXPECT_TRUE(first->Record().m_Flags & PaperAirplaneNode::kArmed);
  EXPECT_TRUE(second->Record().m_Flags & PaperAirplaneNode::kArmed);
  EXPECT_FALSE(foreign->Record().m_Flags & PaperAirplaneNode::kArmed);
  // One sound for each plane armed; the foreign plane adds none.
  EXPECT_EQ(Sounds(175), 2u);
  // Without art the fuse has played at once: the next frame blows it up.
  ASSERT_TRUE(Step(a.game, first->NetId(), 1));
  EXPECT_TRUE(first->Record().m_Flags & PaperAirplaneNode::kExploded);
}

TEST_F(Network, ThePDAGuysPlaneArmsItselfAfterFourSeconds) {
  GameNode::ThrowArgs args = a.Throw(0x100, 10, 10, false);
  args.autoArm = true;
  auto* plane = static_cast<PaperAirplaneNode*>(a.game->SpawnThrownObject(kPaperAirplaneNodeType, args));
  ASSERT_NE(plane, nullptr);
  // 240 frames at 1/60 s make four seconds, and the plane must still be unarmed then. The two
  // extra frames below allow for rounding in the summed time.
  ASSERT_TRUE(Step(a.game, plane->NetId(), 240));
  EXPECT_FALSE(plane->Record().m_Flags & PaperAirplaneNode::kArmed);
  ASSERT_TRUE(Step(a.game, plane->NetId(), 2));
  EXPECT_TRUE(plane->Record().m_Flags & PaperAirplaneNode::kArmed);
}

TEST_F(Network, NothingIsMadeWithoutASerialAndOnlyTheOwnersOwnSerialIsFreed) {
  u32 taken = 0;
  while (a.game->AllocNetSerial() != kNoNetSerial) ++taken;
  EXPECT_GT(taken, 4000u);
  std::vector<std::string> lines;
  SetLogSink([&lines](const std::string& line) { lines.push_back(line); });
  for (u32 type : kTypes) EXPECT_EQ(a.game->SpawnThrownObject(type, a.Throw(0x100, 5, 5, true)), nullptr) << type;
  EXPECT_EQ(a.game->SpawnThrownObject(kWallHuggerNodeType, a.Throw(0x100, 5, 5, true)), nullptr);
  SetLogSink(nullptr);
  // Each refused spawn writes exactly one line: ten for the listed types and one for the wall
  // hugger.
  EXPECT_EQ(lines.size(), std::size(kTypes) + 1);
  // A failed spawn never held a serial, so it must not release one. Any gap here would let two
  // objects share an id.
  for (u32 serial = 0; serial < kNetSerialCount; ++serial) ASSERT_TRUE(a.game->IsNetSerialInUse(u16(serial))) << serial;
  EXPECT_TRUE(a.session.m_Sent.empty()) << "no record of what was not made";

  // One serial free: the next projectile takes it and gives it back when it goes.
  a.game->FreeNetSerial(100);
  GameObjNode* dart = a.game->SpawnThrownObject(kDartNodeType, a.Throw(0x100, 5, 5, true));
  ASSERT_NE(dart, nullptr);
  EXPECT_EQ(NetObjectSerial(dart->NetId()), 100u);
  // The event makes the dart delete itself, so the pointer must not be used after this line.
  dart->OnEvent(EV_DELETE, 0);
  EXPECT_FALSE(a.game->IsNetSerialInUse(100));
  EXPECT_TRUE(a.game->IsNetSerialInUse(101));

  // A copy holds no serial of this machine: deleting it frees none.
  const u16 local = b.game->AllocNetSerial();
  // The copy's id combines b's own serial number with peer 0, so it matches in number but belongs
  // to the other machine. Freeing by number alone would wrongly release the serial that b still
  // holds.
  GameObjNode* copy = b.Deliver(ToBytes(MakeRecord(kGrenadeNodeType, MakeNetObjectId(local, 0), 5, 5, 0x100, 0, 1)));
  ASSERT_NE(copy, nullptr);
  copy->OnEvent(EV_DELETE, 0);
  EXPECT_TRUE(b.game->IsNetSerialInUse(local));
}

}  // namespace
