// The map node: construction, header accessors, the cell/world mapping, levels taken from map data,
// the piece list and record sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "TestEnv.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

// A version-0 level: a border of plain blocks around an empty inside.
std::vector<u8> MakeLevel(u32 width, u32 height, u8 mode = 0, u8 levelTime = 0) {
  // The zero fill stands for everything not written below: version 0, no flags, no checkpoint and
  // empty cells. The size is exactly what the header claims, one byte per cell, so a 20x12 level
  // carries 240 cell bytes after the header.
  std::vector<u8> data(kMapHeaderSize + width * height, 0);
  data[kMapWidthByte] = u8(width);
  data[kMapHeightByte] = u8(height);
  data[kMapGameModeByte] = mode;
  data[kMapColour0Byte] = 3;
  data[kMapColour1Byte] = 4;
  data[kMapLevelTimeByte] = levelTime;
  // Cells are stored row by row, so cell (c, r) sits at r * width + c after the header. Tests that
  // place a block by hand use the same sum.
  for (u32 r = 0; r < height; ++r)
    for (u32 c = 0; c < width; ++c)
      if (r == 0 || c == 0 || r == height - 1 || c == width - 1) data[kMapHeaderSize + r * width + c] = 7;
  return data;
}

// Maps made through these helpers belong to the game node, so a test that wants to delete one
// itself must first take it away with SetMap(nullptr).
class MapNodeTest : public WorldTest {
 protected:
  MapNode* MakeMap() {
    MapNode* map = new MapNode(m_Game->Context());
    m_Game->SetMap(map);  // the game node deletes it
    return map;
  }
  MapNode* MakeLoadedMap(const std::vector<u8>& level, i16 levelId = 2) {
    MapNode* map = MakeMap();
    // SetMapData answers 0 for success. EXPECT is used because ASSERT returns without a value and
    // cannot stand in a function that returns a pointer; a failed load is reported, but the map is
    // still returned.
    EXPECT_EQ(map->SetMapData(level.data(), u32(level.size()), levelId, false, nullptr), 0u);
    return map;
  }
};

}  // namespace

TEST_F(MapNodeTest, ConstructionOnTheHost) {
  // The peer has to be set before the map is made, since the net id given at construction carries
  // it.
  m_Session.m_Peer = 3;
  const u32 before = m_Game->RegisteredCount();
  MapNode* map = MakeMap();
  EXPECT_EQ(m_Game->RegisteredCount(), before + 1);
  EXPECT_TRUE(map->IsOwner());
  EXPECT_EQ(map->GetType(), kMapNodeType);
  EXPECT_EQ(NetObjectPeer(map->NetId()), 3);
  EXPECT_EQ(m_Game->FindObjectById(map->NetId()), map);
  // Each record kind has its own head, and all of them start at sequence 0 under the same net id,
  // told apart by their kind.
  for (u32 kind = 0; kind < MapNode::kMapRecordKinds; ++kind) {
    const NetObjectRecord& head = map->GetRecordHead(kind);
    EXPECT_EQ(head.m_Header.Kind(), kind);
    EXPECT_EQ(head.m_Header.m_Type, 1);
    EXPECT_EQ(head.m_Header.m_Sequence, 0);
    EXPECT_EQ(head.m_NetId, map->NetId());
  }
  EXPECT_EQ(map->GetRecordHead(5).m_Header.Length(), 12u);
  EXPECT_EQ(map->GetRecordHead(6).m_Header.Length(), 12u);
  // The placeholder grid and the blank header.
  EXPECT_EQ(map->GetWidth(), 48u);
  EXPECT_EQ(map->GetHeight(), 24u);
  // The map record is one byte per cell plus 28 fixed bytes, so the 48x24 placeholder gives 1152 +
  // 28 = 1180.
  EXPECT_EQ(map->GetRecordHead(0).m_Header.Length(), 48u * 24u + 28u);
  EXPECT_EQ(map->GetColorIndex0(), 1u);
  EXPECT_EQ(map->GetColorIndex1(), 2u);
  EXPECT_EQ(map->GetColorIndex2(), 0u);
  EXPECT_EQ(map->GetGameMode(), 0u);
  EXPECT_EQ(map->GetFlags(), 0u);
  EXPECT_FALSE(map->IsLoaded());
  // -1 stands for "none" here, because 0 is a level id that SetMapData accepts.
  EXPECT_EQ(map->GetLevelId(), -1);
  EXPECT_EQ(map->GetIntroNarration(), -1);
  EXPECT_EQ(map->GetEntryDoor(), -1);
  EXPECT_TRUE(map->IsDirty());
  EXPECT_NE(map->GetBackgroundNode(), nullptr);
  for (u32 w = 0; w < 4; ++w) EXPECT_NE(map->GetStoreQueue(w), nullptr);
  EXPECT_NE(map->GetDoorTasks(), nullptr);
  // ASSERT stops at the first wrong cell instead of printing up to 1152 failures.
  for (i32 i = 0; i < 48 * 24; ++i) ASSERT_EQ(map->GetBlockAtIndex(i), 0) << i;
}

TEST_F(MapNodeTest, ClientMapOwnsNothingAndTakesNoSerial) {
  m_Session.m_Host = false;
  m_Session.m_Peer = 2;
  MapNode* map = MakeMap();
  EXPECT_FALSE(map->IsOwner());
  // The id is the bare peer number, with nothing added for a serial. On the host the map draws a
  // serial of its own.
  EXPECT_EQ(map->NetId(), 2u);
  // Only the owner's team triggers and colour-round skips count.
  map->SetTeamTriggerPressed(0, true);
  EXPECT_FALSE(map->IsTeamTriggerActive(0));
  map->SkipColourRoundTwo();
  EXPECT_EQ(map->GetColourRound(), 0u);
}

TEST_F(MapNodeTest, DestructionUnregistersAndGivesTheSerialBack) {
  const u32 before = m_Game->RegisteredCount();
  // Built directly and not through MakeMap: the game node would otherwise hold the map and delete
  // it a second time.
  MapNode* map = new MapNode(m_Game->Context());
  // The id is copied out first because the map cannot be asked for it once deleted.
  const u32 id = map->NetId();
  delete map;
  EXPECT_EQ(m_Game->RegisteredCount(), before);
  EXPECT_EQ(m_Game->FindObjectById(id), nullptr);
  EXPECT_FALSE(m_Game->IsNetSerialInUse(u16(NetObjectSerial(id))));
}

TEST_F(MapNodeTest, AnswersNoEventAndJoinsNoSweep) {
  MapNode* map = MakeMap();
  for (int id : {0, 1, 2, 50, 86}) EXPECT_EQ(map->OnEvent(id, 0), 0);
  // The sevens are markers. GetBounds answers 0 for "no bounds" and must then leave the caller's
  // values alone.
  f32 b[4] = {7, 7, 7, 7};
  EXPECT_EQ(map->GetBounds(&b[0], &b[1], &b[2], &b[3], true), 0u);
  EXPECT_EQ(b[0], 7.0f);
}

TEST_F(MapNodeTest, CellAndWorldConversions) {
  struct Case {
    u32 width, height;
    f32 mapX, mapY, worldX, worldY;
  };
  // A cell is 0.12 wide and 0.1 high in world units. The world origin lies at half the size
  // rounded down, and world y grows upwards while rows grow downwards. For 25x20 the origin is
  // (12, 10), so (12.5, 10.5) gives 0.5 * 0.12 = 0.06 and -0.5 * 0.1 = -0.05. For 19 rows the
  // origin is row 9, so row 0 lies at 0.9.
  const Case cases[] = {
      {25, 20, 12.0f, 10.0f, 0.0f, 0.0f},     // odd width: origin at the corner of column 12
      {25, 20, 12.5f, 10.5f, 0.06f, -0.05f},  // column 12's centre
      {25, 19, 0.0f, 0.0f, -1.44f, 0.9f},     // odd height rounds down too
      {40, 30, 40.0f, 30.0f, 2.4f, -1.5f},    // far corner of the largest map
      {3, 3, 0.0f, 3.0f, -0.12f, -0.2f},
  };
  for (const Case& c : cases) {
    MapNode* map = MakeMap();
    ASSERT_TRUE(map->SetMapSize(c.width, c.height));
    f32 wx = 0, wy = 0;
    map->MapToWorld(c.mapX, c.mapY, &wx, &wy);
    EXPECT_NEAR(wx, c.worldX, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(wy, c.worldY, 1e-5f) << c.width << "x" << c.height;
    // The way back divides by the cell size, which magnifies a world error about tenfold, hence
    // the wider tolerance.
    EXPECT_NEAR(map->WorldToMapX(wx), c.mapX, 1e-4f);
    EXPECT_NEAR(map->WorldToMapY(wy), c.mapY, 1e-4f);
    // The game node must let go of the map before it is deleted here, or it would delete it again.
    m_Game->SetMap(nullptr);
    delete map;
  }
}

TEST_F(MapNodeTest, IndexToCellAndBack) {
  MapNode* map = MakeMap();
  ASSERT_TRUE(map->SetMapSize(25, 20));
  // On a 25-wide grid these are the first cell, the end of row 0, the start of row 1, the cell
  // after it, and the last cell: 499 = 19 * 25 + 24.
  for (u32 index : {0u, 24u, 25u, 26u, 499u}) {
    // 99 is neither a column nor a row of this grid, so an output that was not written shows up.
    u32 column = 99, row = 99;
    map->IndexToCell(index, &column, &row);
    EXPECT_EQ(column, index % 25);
    EXPECT_EQ(row, index / 25);
    EXPECT_EQ(map->CellIndex(i32(column), i32(row)), index);
  }
}

TEST_F(MapNodeTest, MapSizeRefusesWhatTheRecordCannotHold) {
  MapNode* map = MakeMap();
  EXPECT_FALSE(map->SetMapSize(0, 10));
  EXPECT_FALSE(map->SetMapSize(10, 0));
  // Only 300 cells, but a width that does not fit the header's single byte.
  EXPECT_FALSE(map->SetMapSize(300, 1));
  // 41 * 30 = 1230 cells is too many, while 40 * 30 = 1200 below is accepted.
  EXPECT_FALSE(map->SetMapSize(41, 30));
  // A refused size changes nothing, so the placeholder's width is still there.
  EXPECT_EQ(map->GetWidth(), 48u);
  EXPECT_TRUE(map->SetMapSize(40, 30));
  EXPECT_EQ(map->GetRecordHead(0).m_Header.Length(), 40u * 30u + 28u);
}

TEST_F(MapNodeTest, LevelFromMapData) {
  std::vector<u8> level = MakeLevel(20, 12, kGameModeGold, 90);
  // Flags and a checkpoint are put into the data on purpose, to show that loading does not carry
  // them over.
  level[kMapFlagsByte] = 0x0F;
  level[kMapCheckpointByte] = 4;
  // Cell (6, 5) of a 20-wide level, at index 5 * 20 + 6 = 106.
  level[kMapHeaderSize + 5 * 20 + 6] = 22;
  MapNode* map = MakeMap();
  const char16_t name[] = u"A level name that is long";
  ASSERT_EQ(map->SetMapData(level.data(), u32(level.size()), 7, false, name), 0u);
  EXPECT_TRUE(map->IsLoaded());
  EXPECT_EQ(map->GetLevelId(), 7);
  EXPECT_EQ(map->GetWidth(), 20u);
  EXPECT_EQ(map->GetHeight(), 12u);
  EXPECT_EQ(map->GetRecordHead(0).m_Header.Length(), 20u * 12u + 28u);
  EXPECT_EQ(map->GetGameMode(), u32(kGameModeGold));
  EXPECT_TRUE(map->IsArenaMode());
  EXPECT_EQ(map->GetLevelTime(), 90u);
  EXPECT_EQ(map->GetBlock(6, 5), 22);
  // The header holds a palette index, 3 from MakeLevel, and the getter turns it into the colour.
  EXPECT_EQ(map->GetColor0(), LevelPaletteColour(3));
  // Only the pending resend survives a load; the checkpoint is cleared.
  EXPECT_EQ(map->GetFlags(), u32(kMapFlagResendPending));
  EXPECT_EQ(map->GetCheckpoint(), 0u);
  EXPECT_FALSE(map->IsMapEventRunning());
  // At most 15 characters and a terminating zero.
  EXPECT_EQ(std::u16string(map->GetLevelName()), u"A level name th");
}

TEST_F(MapNodeTest, UntranslatableDataLeavesTheMapNotLoaded) {
  // A good level goes in first, so that the failed load has an id to lose and a grid to keep.
  MapNode* map = MakeLoadedMap(MakeLevel(20, 12), 4);
  ASSERT_EQ(map->GetLevelId(), 4);
  std::vector<u8> bad = MakeLevel(10, 10);
  bad[kMapVersionByte] = 20;
  EXPECT_EQ(map->SetMapData(bad.data(), u32(bad.size()), 9, false, nullptr), 1u);
  EXPECT_FALSE(map->IsLoaded());
  EXPECT_EQ(map->GetLevelId(), -1);  // whatever id the record holds
  EXPECT_EQ(map->GetWidth(), 20u);   // the old grid stays
  // Too few bytes for the grid the header claims, and no data at all.
  std::vector<u8> shortLevel = MakeLevel(10, 10);
  // The header still claims 10 * 10 = 100 cells, but only 50 are present.
  shortLevel.resize(kMapHeaderSize + 50);
  EXPECT_EQ(map->SetMapData(shortLevel.data(), u32(shortLevel.size()), 1, false, nullptr), 1u);
  EXPECT_EQ(map->SetMapData(nullptr, 0, 1, false, nullptr), 1u);
  EXPECT_FALSE(map->IsLoaded());
}

TEST_F(MapNodeTest, HeaderSetters) {
  MapNode* map = MakeLoadedMap(MakeLevel(20, 12));
  // The time is kept in one byte and is capped: 300 becomes 255 instead of wrapping round to 44.
  map->SetLevelTime(300);
  EXPECT_EQ(map->GetLevelTime(), 255u);
  map->SetLevelTime(255);
  EXPECT_EQ(map->GetLevelTime(), 255u);
  map->SetLevelTime(42);
  EXPECT_EQ(map->GetLevelTime(), 42u);

  map->SetGradientColourIndex(27);
  EXPECT_EQ(map->GetGradientColourIndex(), 27u);
  map->SetGradientColourIndex(28);
  EXPECT_EQ(map->GetGradientColourIndex(), 27u);

  map->SetBackgroundPatternId(6);
  EXPECT_EQ(map->GetBackgroundPatternId(), 6u);
  // Setting the pattern also hands it to the background node, along with the map's width.
  EXPECT_EQ(map->GetBackgroundNode()->GetBackgroundId(), 6u);
  EXPECT_EQ(map->GetBackgroundNode()->GetMapWidth(), 20.0f);

  // 29 is the last palette index. 30 is accepted as an index, but its colour reads as all ones.
  map->SetColorIndex2(29);
  map->SetColorIndex3(30);
  EXPECT_EQ(map->GetColor2(), LevelPaletteColour(29));
  EXPECT_EQ(map->GetColor3(), 0xFFFFFFFFu);  // past the palette

  map->RequestFullResend();
  EXPECT_EQ(map->GetFlags() & kMapFlagResendPending, u32(kMapFlagResendPending));
  EXPECT_EQ(map->GetCheckpoint(), 0u);
}

TEST_F(MapNodeTest, DefaultLevelTimeByMode) {
  const u32 expected[kGameModeCount] = {0, 60, 120, 120, 120, 120, 120, 55, 120};
  for (u8 mode = 0; mode < kGameModeCount; ++mode) {
    // The header's own time of 40 appears nowhere in the expected table: the default follows from
    // the mode alone.
    std::vector<u8> level = MakeLevel(4, 4, mode, 40);
    EXPECT_EQ(MapNode::GetDefaultLevelTime(level.data(), u32(level.size())), expected[mode]) << int(mode);
  }
  std::vector<u8> unknown = MakeLevel(4, 4, 9, 40);
  EXPECT_EQ(MapNode::GetDefaultLevelTime(unknown.data(), u32(unknown.size())), 0u);
  // Ten bytes are too few to read a header from, which gives 0 just as an unknown mode does.
  EXPECT_EQ(MapNode::GetDefaultLevelTime(unknown.data(), 10), 0u);
  EXPECT_EQ(MapNode::GetDefaultLevelTime(nullptr, 16), 0u);
}

TEST_F(MapNodeTest, PaletteInRendererLayout) {
  // Index 0 is (46, 46, 213): alpha in the low byte, then red, green, blue.
  EXPECT_EQ(LevelPaletteColour(0), 0xD52E2EFFu);
  // Read from the low byte up: FF alpha, D5 red (213), 66 green (102), 04 blue (4).
  EXPECT_EQ(LevelPaletteColour(24), 0x0466D5FFu);
  EXPECT_EQ(LevelPaletteColour(29), 0xAB6F2EFFu);
  for (u32 i = 0; i < kLevelPaletteSize; ++i) EXPECT_EQ(LevelPaletteColour(i) & 0xFFu, 0xFFu) << i;
}

TEST_F(MapNodeTest, SmallServicesKeepToTheirSlots) {
  MapNode* map = MakeMap();
  map->SetLobbyPadValue(3, 77);
  // The slots are 0 to 3. A write to 4 is dropped and a read of 4 gives 0, so neither reaches past
  // the array.
  map->SetLobbyPadValue(4, 99);  // ignored
  EXPECT_EQ(map->GetLobbyPadValue(3), 77u);
  EXPECT_EQ(map->GetLobbyPadValue(4), 0u);
  map->SetPlayerStoreByte(0, 5);
  map->SetPlayerStoreByte(4, 6);  // ignored
  EXPECT_EQ(map->GetPlayerStoreByte(0), 5);
  EXPECT_EQ(map->GetPlayerStoreByte(4), 0);
  map->SetTeamTriggerPressed(1, true);
  EXPECT_TRUE(map->IsTeamTriggerActive(1));
  EXPECT_FALSE(map->IsTeamTriggerActive(0));
  EXPECT_FALSE(map->IsTeamTriggerActive(2));
  // On the owner the round moves from 0 to 1; a client's map stays at 0.
  map->SkipColourRoundTwo();
  EXPECT_EQ(map->GetColourRound(), 1u);
  map->PlayTradingPostStatic(3);  // no posts: nothing happens
}

TEST_F(MapNodeTest, MapRecordSize) {
  // The buffer ends after the map header, with no grid behind it: the size comes from the width
  // and height bytes alone, 25 * 30 + 28 = 778.
  std::vector<u8> record(MapNode::kMapRecordHeadSize + kMapHeaderSize, 0);
  record[MapNode::kMapRecordHeadSize + kMapWidthByte] = 25;
  record[MapNode::kMapRecordHeadSize + kMapHeightByte] = 30;
  EXPECT_EQ(MapNode::GetMapRecordSize(record.data(), u32(record.size())), 25u * 30u + 28u);
  // Two bytes past the record head do not make a whole map header, so no size is given.
  EXPECT_EQ(MapNode::GetMapRecordSize(record.data(), MapNode::kMapRecordHeadSize + 2), 0u);
  EXPECT_EQ(MapNode::GetMapRecordSize(nullptr, 100), 0u);
}

TEST_F(MapNodeTest, PieceListOrder) {
  MapNode* map = MakeMap();
  // One object per entry, since the list refuses a second entry for the same object.
  TestObj a(m_Game, 3, 0, 1, 0, 1, 0), b(m_Game, 3, 0, 1, 0, 1, 0), c(m_Game, 3, 0, 1, 0, 1, 0),
      d(m_Game, 3, 0, 1, 0, 1, 0), e(m_Game, 3, 0, 1, 0, 1, 0), f(m_Game, 3, 0, 1, 0, 1, 0);
  MapPieceEntry depth1{nullptr, 2, 4, 1.0f, &a};
  MapPieceEntry depth3{nullptr, 2, 4, 3.0f, &b};
  MapPieceEntry depth2{nullptr, 2, 4, 2.0f, &c};
  MapPieceEntry row5{nullptr, 9, 5, 0.0f, &d};
  MapPieceEntry column1{nullptr, 1, 4, 0.0f, &e};
  MapPieceEntry equalTo2{nullptr, 2, 4, 2.0f, &f};
  // Inserted out of order on purpose, with equalTo2 after depth2 to settle how ties fall.
  for (MapPieceEntry* entry : {&depth1, &depth3, &depth2, &row5, &column1, &equalTo2})
    EXPECT_TRUE(map->InsertRenderPiece(entry));
  std::vector<MapPieceEntry*> order;
  for (MapPieceEntry* p = map->GetPieceList(); p; p = p->next) order.push_back(p);
  // Higher rows come first, then lower columns, then greater depth; equal depths keep the order of
  // insertion. Row 5 leads in spite of its column 9, and column 1 precedes column 2 in spite of
  // its depth of 0.
  const std::vector<MapPieceEntry*> expected = {&row5, &column1, &depth3, &depth2, &equalTo2, &depth1};
  EXPECT_EQ(order, expected);
  map->ClearPieceList();
  EXPECT_EQ(map->GetPieceList(), nullptr);
}

TEST_F(MapNodeTest, PieceListRefusesDoubleEntries) {
  MapNode* map = MakeMap();
  TestObj a(m_Game, 3, 0, 1, 0, 1, 0), b(m_Game, 3, 0, 1, 0, 1, 0);
  MapPieceEntry first{nullptr, 2, 4, 1.0f, &a};
  MapPieceEntry second{nullptr, 3, 4, 1.0f, &b};
  // A different entry at a different cell, but for object a, which is already listed: the object
  // alone is enough for a refusal.
  MapPieceEntry sameObject{nullptr, 5, 5, 1.0f, &a};
  ASSERT_TRUE(map->InsertRenderPiece(&first));
  ASSERT_TRUE(map->InsertRenderPiece(&second));
  // Capturing starts after the two good inserts, so the message found below comes from a refusal.
  LogCapture log;
  EXPECT_FALSE(map->InsertRenderPiece(&first));
  EXPECT_FALSE(map->InsertRenderPiece(&sameObject));
  EXPECT_TRUE(log.Contains("test != piece && piece->thisPiece != test->thisPiece"));
  // The list is intact: two entries, no loop.
  u32 count = 0;
  // The bound of 10 ends the walk if an entry were linked to itself, so the test fails instead of
  // hanging.
  for (MapPieceEntry* p = map->GetPieceList(); p && count < 10; p = p->next) ++count;
  EXPECT_EQ(count, 2u);
  EXPECT_FALSE(map->InsertRenderPiece(nullptr));
}

TEST_F(MapNodeTest, ReadsTheSessionsRemotePlayerCount) {
  struct TwoRemotes : FakeSession {
    u32 CountRemotePlayers() override { return 2; }
  } session;
  ObjectContext context = m_Game->Context();
  // Only the copied context gets the other session; the game keeps its own. The session is
  // declared before the map and so outlives it.
  context.session = &session;
  MapNode map(context);
  EXPECT_EQ(map.GetRemotePlayerCount(), 2u);
}

TEST_F(MapNodeTest, CommunityPlaylistLevelsSwapTheirCollectibles) {
  struct CommunitySession : FakeSession {
    explicit CommunitySession(u32 gameType) {
      m_GameSetup = new GameSetup();
      m_GameSetup->m_GameType = gameType;
    }
  };
  std::vector<u8> level = MakeLevel(10, 8);
  // Cell (2, 2), at index 2 * 10 + 2 = 22.
  level[kMapHeaderSize + 2 * 10 + 2] = 129;
  // The same level is loaded under both game types: 129 becomes 131 for the community playlist and
  // stays 129 for the featured one.
  for (auto [gameType, expected] : {std::pair{u32(kGameTypeCommunity), 131}, {u32(kGameTypeFeatured), 129}}) {
    CommunitySession session(gameType);
    ObjectContext context = m_Game->Context();
    context.session = &session;
    MapNode map(context);
    ASSERT_EQ(map.SetMapData(level.data(), u32(level.size()), 0, false, nullptr), 0u);
    EXPECT_EQ(map.GetBlock(2, 2), expected) << gameType;
  }
}
