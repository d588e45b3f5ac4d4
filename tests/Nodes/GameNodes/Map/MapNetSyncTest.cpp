// The map of another machine kept equal to the host's by the host's own map records: the whole
// map, changed blocks, decorations, doors and checkpoint times; stale, forged and damaged records
// change nothing, and the map takes the host's id in the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"

namespace {
using namespace leveltest;

class MapNetSync : public LevelTest {
 protected:
  void SetUp() override {
    m_Session.m_Online = true;
    LevelTest::SetUp();
    m_ClientSession.m_Online = true;
    m_ClientSession.m_Host = false;
    m_ClientSession.m_Peer = 1;
    m_Client = new GameNode(nullptr, &m_ClientSession, &m_ClientSetup, nullptr);
    m_ClientMap = new MapNode(m_Client->Context());
    m_Client->SetMap(m_ClientMap);
  }
  void TearDown() override {
    delete m_Client;
    g_NetSendFrame = 0;
    LevelTest::TearDown();
  }
  // The host's map runs until it has sent a record of the kind; that record.
  std::vector<u8> NextSent(u32 kind, u32 frames = 200) {
    g_NetSendFrame = 1;
    for (u32 f = 0; f < frames; ++f) {
      for (auto& r : m_Session.m_Sent)
        if ((u32(r[1]) >> 4) == kind) {
          std::vector<u8> out = r;
          m_Session.m_Sent.clear();
          return out;
        }
      m_Session.m_Sent.clear();
      Frames(1);
    }
    ADD_FAILURE() << "no record of kind " << kind;
    return {};
  }
  void Deliver(const std::vector<u8>& record) { m_ClientMap->ProcessMsg(record.data(), u32(record.size())); }
  std::string ClientGrid() const {
    const u32 n = m_ClientMap->GetWidth() * m_ClientMap->GetHeight();
    return std::string(reinterpret_cast<const char*>(m_ClientMap->GetMapDataBytes() + kMapHeaderSize), n);
  }
  std::string HostGrid() const {
    const u32 n = m_Map->GetWidth() * m_Map->GetHeight();
    return std::string(reinterpret_cast<const char*>(m_Map->GetMapDataBytes() + kMapHeaderSize), n);
  }
  static void SetLength(std::vector<u8>& r, u32 length) {
    r[0] = u8(length);
    r[1] = u8((r[1] & 0xF0) | ((length >> 8) & 0x0F));
  }

  LevelSession m_ClientSession;
  GameSetup m_ClientSetup;
  GameNode* m_Client = nullptr;
  MapNode* m_ClientMap = nullptr;
};

const std::vector<std::string> kRoom = {"##########", "#S.%%%%%.#", "#...##...#", "##########"};

TEST_F(MapNetSync, TheClientTakesTheWholeMapThenItsChangesAndTheHostsId) {
  ASSERT_EQ(Build("mode gold", kRoom, 2), 0u);
  std::vector<u8> whole = NextSent(0);
  ASSERT_EQ(whole.size(), 28u + 40);
  const u32 clientIdBefore = m_ClientMap->NetId();
  Deliver(whole);
  EXPECT_TRUE(m_ClientMap->IsLoaded());
  EXPECT_EQ(m_ClientMap->GetLevelId(), 2);
  EXPECT_EQ(ClientGrid(), HostGrid());
  // The map is filed under the host's id now, and under its old one no more.
  EXPECT_NE(m_ClientMap->NetId(), clientIdBefore);
  EXPECT_EQ(m_ClientMap->NetId(), m_Map->NetId());
  EXPECT_EQ(m_Client->FindObjectById(m_Map->NetId()), m_ClientMap);
  EXPECT_EQ(m_Client->FindObjectById(clientIdBefore), nullptr);

  // The same record again is stale: dropped with its log line.
  {
    LogCapture log;
    Deliver(whole);
    EXPECT_TRUE(log.Contains("Out of order network message!"));
  }
  // A block cleared on the host reaches the client as a change.
  m_Map->FloodClearAt(3, 1);
  std::vector<u8> changes = NextSent(1);
  ASSERT_FALSE(changes.empty());
  EXPECT_GE(changes[10], 1u);
  Deliver(changes);
  EXPECT_EQ(ClientGrid(), HostGrid());
}

TEST_F(MapNetSync, ChangesWithNoCellOnlyMoveTheCountersAndACellIndexIsColumnAndRow) {
  ASSERT_EQ(Build("mode gold", kRoom, 2), 0u);
  Deliver(NextSent(0));
  std::vector<u8> r(16, 0);
  r[2] = kMapNodeType;
  r[3] = 200;
  SetLength(r, 16);
  r[1] |= 1 << 4;
  std::memcpy(&r[4], &m_ClientMap->GetRecordHead(0).m_NetId, 4);
  r[8] = 77;   // frame counter
  r[11] = 3;   // checkpoint last reached
  const std::string before = ClientGrid();
  Deliver(r);
  EXPECT_EQ(m_ClientMap->GetFrameCounter(), 77u);
  EXPECT_EQ(m_ClientMap->GetCheckpoint(), 3u);
  EXPECT_EQ(ClientGrid(), before);
  // One change at cell 15 of a map 10 wide: column 5, row 1 (a plain block becomes empty).
  std::vector<u8> one(19, 0);
  std::memcpy(one.data(), r.data(), 13);
  SetLength(one, 19);
  one[3] = 201;
  one[10] = 1;
  one[13] = 15;
  one[15] = 0;
  Deliver(one);
  EXPECT_EQ(m_ClientMap->GetBlock(5, 1), 0u);
}

TEST_F(MapNetSync, OutOfRangeRecordsChangeNothing) {
  ASSERT_EQ(Build("mode gold", kRoom, 2), 0u);
  const std::vector<u8> whole = NextSent(0);
  Deliver(whole);
  const std::string grid = ClientGrid();
  const u32 width = m_ClientMap->GetWidth();
  u8 seq = 100;
  auto fresh = [&](std::vector<u8> r) {
    r[3] = seq++;
    return r;
  };

  struct Case {
    const char* what;
    std::vector<u8> record;
  };
  std::vector<Case> cases;
  {
    std::vector<u8> r = fresh(whole);
    r[12 + kMapWidthByte] = 41;  // wider than any map
    cases.push_back({"width 41", r});
  }
  {
    std::vector<u8> r = fresh(whole);
    r[12 + kMapHeightByte] = 0;
    cases.push_back({"height 0", r});
  }
  {
    std::vector<u8> r = fresh(whole);
    r[12 + kMapHeightByte] = 30;  // a grid the record does not hold
    cases.push_back({"grid past the record", r});
  }
  {
    std::vector<u8> r = fresh(whole);
    r[28 + 5] = 230;
    cases.push_back({"block 230", r});
  }
  {
    std::vector<u8> r = fresh(whole);
    r[12 + kMapCheckpointByte] = 16;
    cases.push_back({"checkpoint 16", r});
  }
  {
    std::vector<u8> r = fresh(whole);
    r[8] = 100;  // level id 100
    cases.push_back({"level 100", r});
  }
  {
    std::vector<u8> r = fresh(whole);
    SetLength(r, 27);
    cases.push_back({"shorter than its head", r});
  }
  // Block changes: too many, a cell outside the grid, a block past the table, a short record.
  std::vector<u8> change(16 + 3 * 2, 0);
  std::memcpy(change.data(), whole.data(), 8);
  SetLength(change, 16 + 3 * 2);
  change[1] = u8((change[1] & 0x0F) | (1 << 4));
  change[10] = 2;
  change[13] = 11;  // cell 11 -> 0
  {
    std::vector<u8> r = fresh(change);
    r[16] = u8(width * 4);  // cell 40: one past the grid
    cases.push_back({"change cell past the grid", r});
  }
  {
    std::vector<u8> r = fresh(change);
    r[16] = 12;
    r[18] = 231;
    cases.push_back({"change to block 231", r});
  }
  {
    std::vector<u8> r = fresh(change);
    r[10] = 129;
    cases.push_back({"129 changes", r});
  }
  {
    std::vector<u8> r = fresh(change);
    r[10] = 5;  // five changes claimed in a record of two
    cases.push_back({"count past the record", r});
  }
  // Decorations and doors: counts past the room, entries outside the grid.
  std::vector<u8> decorations(12 + 4, 0);
  std::memcpy(decorations.data(), whole.data(), 8);
  SetLength(decorations, 16);
  decorations[1] = u8((decorations[1] & 0x0F) | (2 << 4));
  decorations[8] = 1;
  decorations[12] = 50;  // column 50
  cases.push_back({"decoration outside the grid", fresh(decorations)});
  std::vector<u8> doors(28, 0);
  std::memcpy(doors.data(), whole.data(), 8);
  SetLength(doors, 28);
  doors[1] = u8((doors[1] & 0x0F) | (3 << 4));
  doors[8] = 16;
  cases.push_back({"16 doors", fresh(doors)});
  std::vector<u8> doorLevel(28 + 40, 0);
  std::memcpy(doorLevel.data(), whole.data(), whole.size() < doorLevel.size() ? whole.size() : doorLevel.size());
  doorLevel[1] = u8((doorLevel[1] & 0x0F) | (4 << 4));
  std::memcpy(&doorLevel[12], &whole[12], 16 + 40);
  doorLevel[8] = 15;  // door 15
  doorLevel[9] = doorLevel[10] = doorLevel[11] = 0;
  cases.push_back({"door 15", fresh(doorLevel)});
  std::vector<u8> checkpoint(12, 0);
  std::memcpy(checkpoint.data(), whole.data(), 8);
  SetLength(checkpoint, 12);
  checkpoint[1] = u8((checkpoint[1] & 0x0F) | (6 << 4));
  checkpoint[8] = 30;
  checkpoint[10] = 15;
  cases.push_back({"checkpoint index 15", checkpoint});
  checkpoint[10] = 0;
  checkpoint[11] = 2;
  cases.push_back({"team 2", checkpoint});

  for (const Case& c : cases) {
    Deliver(c.record);
    EXPECT_EQ(ClientGrid(), grid) << c.what;
    EXPECT_EQ(m_ClientMap->GetWidth(), width) << c.what;
    EXPECT_EQ(m_ClientMap->GetLevelId(), 2) << c.what;
    EXPECT_EQ(m_ClientMap->GetDecorationCount(), 0u) << c.what;
    EXPECT_EQ(m_ClientMap->GetDoorList().m_Count, 0u) << c.what;
  }
  // The sound forms of the last ones are taken.
  std::vector<u8> good = fresh(change);
  good[16] = 12;
  Deliver(good);
  EXPECT_EQ(m_ClientMap->GetBlock(1, 1), 0u);
  EXPECT_EQ(m_ClientMap->GetBlock(2, 1), 0u);
}

TEST_F(MapNetSync, AWiderMapOfTheSameLevelIsBuiltAgainAtItsNewSize) {
  ASSERT_EQ(Build("mode gold", kRoom, 2), 0u);
  Deliver(NextSent(0));
  ASSERT_EQ(m_ClientMap->GetWidth(), 10u);
  ASSERT_EQ(Build("mode gold", {"############", "#S.%%%%%...#", "#...##.....#", "############"}, 2), 0u);
  Deliver(NextSent(0));
  EXPECT_EQ(m_ClientMap->GetWidth(), 12u);
  EXPECT_EQ(ClientGrid(), HostGrid());
}

}  // namespace

namespace {

// A kind-1 record of one change: cell to block.
std::vector<u8> OneChange(const std::vector<u8>& whole, u8 sequence, u16 cell, u8 block) {
  std::vector<u8> r(19, 0);
  std::memcpy(r.data(), whole.data(), 8);
  r[0] = 19;
  r[1] = u8(1 << 4);
  r[3] = sequence;
  r[10] = 1;
  r[13] = u8(cell);
  r[14] = u8(cell >> 8);
  r[15] = block;
  return r;
}

}  // namespace

// A trigger block that goes on the host (198 to 228) vanishes on the client too, and one that comes
// back (228 to 198) reappears: each form rings its own sound's cool-down.
TEST_F(MapNetSync, AClientsTriggerBlocksVanishAndReappearAsTheHostsDo) {
  ASSERT_EQ(Build("mode story\nlegend t 198", {"######", "#S.t.#", "######"}, 2), 0u);
  const std::vector<u8> whole = NextSent(0);
  Deliver(whole);
  ASSERT_EQ(m_ClientMap->GetBlock(3, 1), 198u);
  g_TriggerDisappearCooldown = g_TriggerAppearCooldown = 0;
  Deliver(OneChange(whole, 150, 9, 228));
  EXPECT_EQ(m_ClientMap->GetBlock(3, 1), 228u);
  EXPECT_EQ(g_TriggerDisappearCooldown, TriggerBlockFXNode::kSoundCooldown);
  EXPECT_EQ(g_TriggerAppearCooldown, 0u);
  Deliver(OneChange(whole, 151, 9, 198));
  EXPECT_EQ(g_TriggerAppearCooldown, TriggerBlockFXNode::kSoundCooldown);
}

// In the lobby the door list falls due at phase 32 of the frame counter. When the map's state goes
// out on that very frame, the list goes out on the next frame that sends no state, not a whole
// cycle of 256 frames later.
class LobbyNetSync : public LevelArtTest {
 protected:
  void SetUp() override {
    m_Session.m_Online = true;
    LevelArtTest::SetUp();
  }
  void TearDown() override {
    g_NetSendFrame = 0;
    LevelArtTest::TearDown();
  }
};

TEST_F(LobbyNetSync, TheLobbysDoorListWaitsOneFrameForAStateRecordThatTookItsFrame) {
  MakeGame(MakePlaylist(3));
  m_Map->LoadLobbyLevel(-3, -1);
  ASSERT_TRUE(m_Map->IsLoaded());
  ASSERT_EQ(m_Map->GetDoorList().m_Count, 3u);
  // No send frames for long enough that the state's pacing lets it go at the first one.
  g_NetSendFrame = 0;
  for (u32 f = 0; f < 200 || m_Map->GetFrameCounter() % 256 != 31; ++f) Frames(1);
  m_Session.m_Sent.clear();
  g_NetSendFrame = 1;
  Frames(1);
  ASSERT_EQ(m_Map->GetFrameCounter() % 256, 32u);
  std::vector<u32> kinds = m_Session.SentKinds();
  ASSERT_TRUE(std::count(kinds.begin(), kinds.end(), 0u) + std::count(kinds.begin(), kinds.end(), 1u) > 0);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 3u), 0);
  m_Session.m_Sent.clear();
  Frames(4);
  kinds = m_Session.SentKinds();
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 3u), 1);
}
