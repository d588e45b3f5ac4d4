// The player's data model: the records it is made with, the heads of computer players, remote
// copies made from a peer's record (and what of a peer's record is not taken), a player that gets no
// serial or is refused by the game, its box by state, and its colours and team.
#include <cstring>
#include <set>

#include "PlayerFixture.h"

namespace {
using namespace playertest;

class PlayerModel : public PlayerWorld {};
class PlayerPuppetModel : public PuppetWorld {};

// A peer's state record for a remote copy.
std::vector<u8> PeerRecord(u32 id, f32 x, f32 y, u8 state, u8 kit, u8 life, u8 sequence = 1) {
  PlayerStateMsg msg;
  msg.m_Head.m_Header.Set(sizeof(PlayerStateMsg), kPlayerStateMsg, kLivePlayerNodeType);
  msg.m_Head.m_Header.m_Sequence = sequence;
  msg.m_Head.m_NetId = id;
  msg.m_X = i16(x * 256);
  msg.m_Y = i16(y * 256);
  msg.m_State = state;
  msg.m_Kit = kit;
  msg.m_Life = life;
  msg.m_Look = psm::kFacingRight | 5;
  msg.m_Slot = 1;
  msg.m_Level = 2;
  std::vector<u8> bytes(sizeof msg);
  std::memcpy(bytes.data(), &msg, sizeof msg);
  return bytes;
}

}  // namespace

TEST_F(PlayerModel, ALocalPlayerWritesEveryRecordAndJoinsTheGame) {
  Room(12, 8);
  TestPlayer* p = Player(1);
  const u32 id = p->Id();
  EXPECT_EQ(NetObjectPeer(id), 0);
  EXPECT_LT(NetObjectSerial(id), kNetSerialCount);
  struct Record {
    const NetObjectRecord* head;
    u32 kind, length;
  };
  const Record records[] = {{&p->m_StateMsg.m_Head, 0, 36}, {&p->m_HeldMsg.m_Head, 1, 16},
                            {&p->m_SoulsMsg.m_Head, 2, 44}, {&p->m_GoldMsg.m_Head, 3, 12},
                            {&p->m_Msg4.m_Head, 4, 12},     {&p->m_ResultsMsg.m_Head, 6, 40}};
  for (const Record& r : records) {
    EXPECT_EQ(r.head->m_Header.Kind(), r.kind);
    EXPECT_EQ(r.head->m_Header.Length(), r.length) << r.kind;
    EXPECT_EQ(r.head->m_Header.m_Type, kLivePlayerNodeType);
    EXPECT_EQ(r.head->m_NetId, id) << r.kind;
  }
  EXPECT_EQ(p->GetHeldId(), LivePlayerNode::kNoId);
  EXPECT_EQ(p->ControllerSlot(), 1u);
  EXPECT_TRUE(p->IsFacingRight());
  EXPECT_EQ(p->GetAttacker(), LivePlayerNode::kNoId);
  EXPECT_EQ(p->GetFinishedLevel(), -1);
  EXPECT_EQ(p->m_StateMsg.m_Teleport, 0xFFFF);
  // Placed on the room's start (column 1, standing on row 6) and spawning there behind bit 30.5.
  EXPECT_FLOAT_EQ(p->m_CurX, 1.5f);
  EXPECT_NEAR(p->m_CurY, 6.0f - 0.002f, 1e-5);
  EXPECT_EQ(p->GetState(), u32(PS_CageClimb));
  EXPECT_TRUE(p->IsDown());
  EXPECT_FLOAT_EQ(p->m_SpawnTimer, 40.0f);
  EXPECT_EQ(m_Game->GetPlayerNode(1), p);
  ASSERT_NE(m_Game->FindPlayerRecord(id), nullptr);
  EXPECT_EQ(m_Game->FindObjectById(id), p);

  delete p;
  EXPECT_EQ(m_Game->GetPlayerNode(1), nullptr);
  EXPECT_EQ(m_Game->FindPlayerRecord(id), nullptr);
  EXPECT_FALSE(m_Game->IsNetSerialInUse(u16(NetObjectSerial(id))));
}

TEST_F(PlayerModel, BotsTakeASetupHeadNotWornByAnotherAndNeverTheRefusedWeapons) {
  Room(12, 8);
  m_Setup.m_Players[4].m_HeadFamily = 1;
  m_Setup.m_Players[5].m_HeadFamily = 1;  // the same head as slot 4's
  TestPlayer* a = Player(4);
  EXPECT_EQ(a->GetHeadFamily(), 1);
  TestPlayer* b = Player(5);
  EXPECT_FALSE(b->GetHeadFamily() == a->GetHeadFamily() && b->GetHeadIndex() == a->GetHeadIndex());
  EXPECT_TRUE(a->IsBot());

  // Its own head never counts against itself.
  const i32 family = a->GetHeadFamily(), index = a->GetHeadIndex();
  a->PickUnusedHead();
  EXPECT_EQ(a->GetHeadFamily(), family);
  EXPECT_EQ(a->GetHeadIndex(), index);

  std::set<u32> weapons;
  for (u32 round = 0; round < 40; ++round) {
    TestPlayer* bot = Player(6 + round % 8);
    weapons.insert(bot->GetWeapon());
    delete bot;
  }
  for (u32 refused : {6u, 7u, 10u}) {
    EXPECT_EQ(weapons.count(refused), 0u) << refused;
  }
  EXPECT_GT(weapons.size(), 5u);
}

TEST_F(PlayerModel, InMuckleABotsWeaponIsTheGrenadeAndInChallengeAPlayerStartsOutOfPlay) {
  Room(12, 8, "muckle");
  EXPECT_EQ(Player(4)->GetWeapon(), kWeaponGrenade);
  delete m_Game;
  m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
  Room(12, 8, "challenge");
  EXPECT_TRUE(Player(0)->IsOutOfPlay());
  EXPECT_TRUE(Player(4)->IsOutOfPlay());
}

TEST_F(PlayerPuppetModel, APickOfHeadsStopsWhenEveryHeadIsWorn) {
  Room(12, 8);
  // Every head of families 0..3 is worn by a copy of another machine's player.
  const u32 counts[4] = {PlayerPiece::GetSphereFaceCount(), PlayerPiece::GetTriFaceCount(),
                         PlayerPiece::GetBlockFaceCount(), PlayerPiece::GetCylinderFaceCount()};
  u32 serial = 1000;
  for (u8 family = 0; family < 4; ++family) {
    ASSERT_GT(counts[family], 0u);
    for (u32 index = 0; index < counts[family] && index < 64; ++index) {
      const std::vector<u8> record = PeerRecord(MakeNetObjectId(serial++, 1), 3, 3, 0, family, 0);
      auto* copy = new TestPlayer(m_Game->Context(), record.data(), u32(record.size()));
      copy->m_StateMsg.m_Look = u8(index);
    }
  }
  m_Setup.m_Players[4].m_HeadFamily = 2;
  TestPlayer* bot = Player(4);  // the draws stop; the bot keeps the last head drawn
  EXPECT_LT(bot->GetHeadFamily(), 4);
  EXPECT_TRUE(m_Game->HasPlayerWithHead(u32(bot->GetHeadFamily()), bot->GetHeadIndex(), bot));
  EXPECT_TRUE(bot->IsRegistered());
}

TEST_F(PlayerModel, NoSerialOrARefusedRegistrationMakesNoPlayerAndFreesNothing) {
  Room(12, 8);
  // Every serial taken: the node carries serial 65535 and is no player.
  std::vector<u16> taken;
  for (u16 serial = m_Game->AllocNetSerial(); serial != kNoNetSerial; serial = m_Game->AllocNetSerial())
    taken.push_back(serial);
  LogCapture log;
  auto* orphan = new TestPlayer(m_Game->Context(), 2);
  EXPECT_FALSE(orphan->IsRegistered());
  EXPECT_EQ(NetObjectSerial(orphan->Id()), u32(kNoNetSerial));
  EXPECT_EQ(m_Game->GetPlayerNode(2), nullptr);
  EXPECT_EQ(m_Game->FindPlayerRecord(orphan->Id()), nullptr);
  EXPECT_TRUE(log.Contains("no network serial left"));
  delete orphan;
  for (u16 serial : taken) {
    ASSERT_TRUE(m_Game->IsNetSerialInUse(serial));
  }
  for (u16 serial : taken) m_Game->FreeNetSerial(serial);

  // An object already carries the id the player will get: the game refuses the player, and deleting
  // it leaves the other object and its serial alone.
  Thing other(m_Game, kBoatNodeType, 0, 1, 0, 1);
  const u32 ownId = other.m_Id;
  m_Game->UnregisterObject(&other);
  other.m_Id = MakeNetObjectId(m_Game->NetSerialCursor(), 0);
  ASSERT_EQ(m_Game->RegisterObject(&other, 10, GameNode::kNoRenderPriority), 0u);
  auto* refused = new TestPlayer(m_Game->Context(), 3);
  ASSERT_EQ(refused->Id(), other.m_Id);
  EXPECT_FALSE(refused->IsRegistered());
  EXPECT_EQ(m_Game->GetPlayerNode(3), nullptr);
  delete refused;
  EXPECT_EQ(m_Game->FindObjectById(other.m_Id), &other);
  EXPECT_TRUE(m_Game->IsNetSerialInUse(u16(NetObjectSerial(other.m_Id))));
  m_Game->FreeNetSerial(u16(NetObjectSerial(other.m_Id)));
  m_Game->UnregisterObject(&other);
  other.m_Id = ownId;
}

TEST_F(PlayerModel, ARemoteCopyTakesThePeersRecordButNoValueOutsideItsTable) {
  Room(12, 8);
  m_Session.m_Host = true;
  struct Case {
    u8 state, kit, life;
    u32 wantState, wantWeapon, wantFamily, wantCause;
  };
  // kit: bits 0-2 head family, bit 3 team, bits 4-7 weapon; life: bits 0-4 kill cause.
  const Case cases[] = {
      {5, u8((3 << 4) | 2), 6, 5, 3, 2, 6},          // all in range
      {130, u8((3 << 4) | 2), 6, 0, 3, 2, 6},        // state 130: not taken
      {255, u8((13 << 4) | 7), 31, 0, 0, 0, 0},      // every field out of its table
      {129, u8((12 << 4) | 6), 15, 129, 12, 6, 15},  // the last values of each table
  };
  u32 serial = 200;
  for (const Case& c : cases) {
    const std::vector<u8> record = PeerRecord(MakeNetObjectId(serial++, 1), 4.5f, 3.25f, c.state, c.kit, c.life);
    auto* copy = new TestPlayer(m_Game->Context(), record.data(), u32(record.size()));
    EXPECT_TRUE(copy->IsRegistered());
    EXPECT_FALSE(copy->IsLocal());
    EXPECT_EQ(copy->m_NetPlayerRenderBuff[0].state, c.wantState) << int(c.state);
    EXPECT_EQ(copy->GetWeapon(), c.wantWeapon) << int(c.state);
    EXPECT_EQ(u32(copy->GetHeadFamily()), c.wantFamily) << int(c.state);
    EXPECT_EQ(copy->GetKillCause(), c.wantCause) << int(c.state);
    EXPECT_FLOAT_EQ(copy->m_CurX, 4.5f);
    EXPECT_FLOAT_EQ(copy->m_CurY, 3.25f);
    EXPECT_EQ(copy->m_RenderBuffWrite, 7u);
    EXPECT_EQ(copy->m_RenderBuffRead, 3u);
    EXPECT_EQ(copy->GetState(), u32(PS_IdleStand));
    EXPECT_EQ(copy->ControllerSlot(), 1u);
  }
  // A short record makes a copy with nothing of it but what fits.
  LogCapture log;
  const std::vector<u8> record = PeerRecord(MakeNetObjectId(serial++, 1), 1, 1, 0, 0, 0);
  auto* shortCopy = new TestPlayer(m_Game->Context(), record.data(), 20);
  EXPECT_TRUE(log.Contains("not a state record"));
  EXPECT_FLOAT_EQ(shortCopy->m_CurX, 0);
}

TEST_F(PlayerModel, ARemoteCopyAppliesNewerRecordsAndKeepsItsStateAgainstABadByte) {
  Room(12, 8);
  const u32 id = MakeNetObjectId(300, 1);
  std::vector<u8> first = PeerRecord(id, 2, 3, 1, 0, 0);
  auto* copy = new TestPlayer(m_Game->Context(), first.data(), u32(first.size()));
  // Number 0 right after construction is no newer than the last one (0).
  std::vector<u8> stale = PeerRecord(id, 9, 3, 5, 0, 0, 0);
  copy->ProcessMsg(stale.data(), u32(stale.size()));
  EXPECT_FLOAT_EQ(copy->m_CurX, 2);
  // A newer record with state 200: the position is taken, the state byte is not.
  std::vector<u8> bad = PeerRecord(id, 3, 3, 200, 0, 0, 1);
  bad[26] = 1;  // one frame since the previous record
  copy->ProcessMsg(bad.data(), u32(bad.size()));
  EXPECT_FLOAT_EQ(copy->m_CurX, 3);
  EXPECT_EQ(copy->m_StateMsg.m_State, 1);
  EXPECT_EQ(copy->m_NetPlayerRenderBuff[0].state, 1);
  // Two frames in one record fill two entries, a step of half the move apart.
  std::vector<u8> two = PeerRecord(id, 5, 3, 5, 0, 0, 2);
  two[26] = 2;
  copy->ProcessMsg(two.data(), u32(two.size()));
  EXPECT_FLOAT_EQ(copy->m_NetPlayerRenderBuff[0].x, 5);
  EXPECT_FLOAT_EQ(copy->m_NetPlayerRenderBuff[1].x, 4);
  EXPECT_FLOAT_EQ(copy->m_NetPlayerRenderBuff[2].x, 3);
  EXPECT_EQ(copy->m_RenderBuffWrite, 7u + 1 + 2);
  // Too short, or of another kind: nothing is read.
  copy->ProcessMsg(two.data(), 30);
  std::vector<u8> held = two;
  held[1] = u8((held[1] & 0x0F) | (kPlayerHeldMsg << 4));
  held[3] = 9;
  copy->ProcessMsg(held.data(), u32(held.size()));
  EXPECT_FLOAT_EQ(copy->m_CurX, 5);
}

TEST_F(PlayerModel, ColoursTeamsAndTheSpawnInReplacement) {
  Level(
      "grid\n"
      "##########\n"
      "#........#\n"
      "#........#\n"
      "#.1....2.#\n"
      "##########\n");
  m_Setup.m_TeamColour[0] = 8;  // white, 255 in every channel
  m_Setup.m_TeamColour[1] = 6;
  TestPlayer* p = Player(0, 0);
  EXPECT_EQ(p->GetTeamColor(), 0xFFFFFFFFu);
  // 255 x 80 >> 8 = 79 in the three channels of bits 8-31; the low byte is kept.
  EXPECT_EQ(p->GetTeamColorDim(), 0x4F4F4FFFu);
  // Spawning in on team 0's start (column 2); a new team moves it to team 1's (column 7).
  EXPECT_FLOAT_EQ(p->m_CurX, 2.5f);
  ASSERT_TRUE(InStateGroup(p->GetState(), kStateSpawnIn));
  p->SetTeam(1);
  EXPECT_EQ(p->GetTeam(), 1u);
  EXPECT_FLOAT_EQ(p->m_CurX, 7.5f);
  // Out of the spawn-in states the player stays where it is.
  p->MakeReady();
  p->SetTeam(0);
  EXPECT_EQ(p->GetTeam(), 0u);
  EXPECT_FLOAT_EQ(p->m_CurX, 7.5f);
}

TEST_F(PlayerPuppetModel, TheBoxByStateAndWhetherThePlayerCollides) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->Place(5, 8);
  struct Case {
    u32 state, frame;
    f32 x0, x1, y0, y1;
    u32 result;
  };
  const Case cases[] = {
      {PS_IdleStand, 0, 4.7f, 5.3f, 7.05f, 8, 1},      {PS_Duck, 0, 4.7f, 5.3f, 7.7f, 8, 1},
      {PS_Drowning, 3, 4.7f, 5.3f, 7.3f, 8, 1},        {PS_Drowning, 11, 4.7f, 5.3f, 7.4f, 8, 1},
      {PS_Drowning, 25, 4.7f, 5.3f, 7.6f, 8, 1},       {PS_Drowning, 39, 4.7f, 5.3f, 7.8f, 8, 1},
      {PS_Drowning, 50, 4.7f, 5.3f, 7.9f, 8, 1},       {PS_Drowning, 51, 4.7f, 5.3f, 7.9f, 8, 0},
      {PS_Clunk, 0, 4.7f, 5.3f, 7.5f, 8, 1},           {PS_Slider, 0, 4.7f, 5.3f, 7.45f, 8, 1},
      {PS_WallSpike, 0, 4.7f, 5, 7.05f, 8, 1},         {PS_WallSpike2, 0, 5, 5.3f, 7.05f, 8, 1},
      {PS_SpikeTop, 0, 4.7f, 5.3f, 7.05f, 7.35f, 1},   {PS_SpikeDeath, 51, 4.7f, 5.3f, 7.7f, 8, 0},
      {PS_Suicide, 40, 4.7f, 5.3f, 7.05f, 8, 1},       {PS_Suicide, 41, 4.7f, 5.3f, 7.05f, 8, 0},
      {PS_Carry, 0, 4.7f, 5.7f, 6.75f, 8, 1},          {PS_ZapIn, 0, 4.7f, 5.3f, 7.05f, 8, 0},
      {PS_WaitingToSpawn, 0, 4.7f, 5.3f, 7.05f, 8, 0}, {PS_YouMadeIt2, 0, 4.7f, 5.3f, 7.05f, 8, 0},
  };
  for (const Case& c : cases) {
    p->ForceState(c.state);
    if (p->m_Puppet) p->m_Puppet->SetPlayerState(c.state);
    p->SetFrame(c.frame);
    ASSERT_EQ(p->Frame(), c.frame) << "the clip of state " << c.state << " is too short";
    f32 x0, x1, y0, y1;
    EXPECT_EQ(p->GetBounds(&x0, &x1, &y0, &y1, true), c.result) << c.state << " frame " << c.frame;
    EXPECT_NEAR(x0, c.x0, 1e-5) << c.state;
    EXPECT_NEAR(x1, c.x1, 1e-5) << c.state;
    EXPECT_NEAR(y0, c.y0, 1e-5) << c.state << " frame " << c.frame;
    EXPECT_NEAR(y1, c.y1, 1e-5) << c.state;
  }
  // A held block widens the map-unit box only.
  p->ForceState(PS_IdleStand);
  p->SetHold(2);
  f32 x0, x1, y0, y1;
  p->GetBounds(&x0, &x1, &y0, &y1, true);
  EXPECT_NEAR(x0, 4.5f, 1e-5);
  EXPECT_NEAR(x1, 6.5f, 1e-5);
  p->GetBounds(&x0, &x1, &y0, &y1, false);
  EXPECT_NEAR(x1 - x0, 0.6f * MapNode::kCellWidth, 1e-5);
  EXPECT_NEAR(y1 - y0, 0.95f * MapNode::kCellHeight, 1e-5);
  // Out of play, in a boat or having finished the level: no collisions.
  p->SetHold(0);
  p->m_StateMsg.m_Door |= psm::kOnBoat;
  EXPECT_EQ(p->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  p->m_StateMsg.m_Door &= u8(~psm::kOnBoat);
  p->m_StateMsg.m_Finish = u8((p->m_StateMsg.m_Finish & ~psm::kFinishedMask) | 2);  // the map's level id
  EXPECT_EQ(p->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
}

TEST_F(PlayerPuppetModel, ARemoteUserFaceShowsThePictureKeptForItsPlayerNumber) {
  Room(12, 8);
  struct NumberSession : PlayerSession {
    i32 FindPlayerIndex(i32, u32) override { return 2; }
  };
  NumberSession session;
  ObjectContext context = m_Game->Context();
  context.session = &session;
  const std::vector<u8> record = PeerRecord(MakeNetObjectId(77, 1), 3, 3, 0, kHeadFamilyUserFace, 0);
  auto* copy = new TestPlayer(context, record.data(), u32(record.size()));
  ASSERT_NE(copy->m_Puppet, nullptr);
  EXPECT_EQ(copy->m_Puppet->GetUserFaceFrame(), 2u + PlayerPiece::kRemoteFaceSlot);
}
