// Shared by the level tests: levels written in the readable level text, a session whose answers the
// test sets and which keeps every record the map sends, a body whose box, type and answers the test
// sets, and a fixture with a game node and its map. A second fixture loads the whole generated
// asset set once for the tests that need the level's art (doors, boards, backdrops).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "StandInObjNode.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"
#include "Pieces/AssetFactory.h"
#include "TestEnv.h"

namespace leveltest {

// A playlist store holding a copy of the record (which is deleted); null for none.
inline PlatformContent* ContentOf(PlaylistRecord* playlist) {
  if (!playlist) return nullptr;
  auto* content = new PlatformContent();
  if (content->FindRecord()) *content->FindRecord() = *playlist;
  delete playlist;
  return content;
}

class LevelSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return m_Peer; }
  bool IsHost() override { return m_Host; }
  bool IsOnline() override { return m_Online; }
  u32 CountRemotePlayers() override { return m_RemotePlayers; }
  u32 SendMsg(u8* record, u32 length) override {
    m_Sent.emplace_back(record, record + length);
    ++record[3];
    return 0;
  }
  // The kinds of the map records sent, in order.
  std::vector<u32> SentKinds() const {
    std::vector<u32> kinds;
    for (const auto& r : m_Sent) kinds.push_back(u32(r[1]) >> 4);
    return kinds;
  }

  u8 m_Peer = 0;
  bool m_Host = true;
  bool m_Online = false;
  u32 m_RemotePlayers = 0;
  std::vector<std::vector<u8>> m_Sent;
};

// A body in map units that registers like a level object and keeps the events it gets.
class Body : public GameObjNode {
 public:
  Body(GameNode* game, u8 type, f32 x0, f32 x1, f32 y0, f32 y1, u32 category = 1)
      : m_Game(game), m_Type(type), m_Box{x0, x1, y0, y1}, m_Category(category) {
    m_Id = game->NewLocalObjectId();
    // Unchecked: in a game whose session is no host the map holds the id of serial 0 without
    // reserving the serial, so the first body's id is taken and that body stays out of the registry.
    // The tests that use bodies talk to them directly.
    (void)game->RegisterObject(this, 10, GameNode::kNoRenderPriority);
  }
  ~Body() override {
    m_Game->UnregisterObject(this);
    m_Game->FreeNetSerial(u16(NetObjectSerial(m_Id)));
  }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int id, u64 param) override {
    if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
      delete this;
      return 0;
    }
    m_Events.push_back({id, param});
    return m_Answer;
  }
  u8 GetType() override { return m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_Box[0];
    *x1 = m_Box[1];
    *y0 = m_Box[2];
    *y1 = m_Box[3];
    return m_Category;
  }
  // The parameters of the events of an id, in order.
  std::vector<u64> Got(int id) const {
    std::vector<u64> params;
    for (const auto& e : m_Events)
      if (e.first == id) params.push_back(e.second);
    return params;
  }

  GameNode* m_Game;
  u8 m_Type;
  f32 m_Box[4];
  u32 m_Category;
  u32 m_Id = 0;
  int m_Answer = 0;
  std::vector<std::pair<int, u64>> m_Events;
};

// The readable level text of a grid (rows joined by newlines) under header lines.
inline std::vector<u8> CompileLevel(const std::string& header, const std::vector<std::string>& rows) {
  std::string text = header;
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "grid\n";
  for (const std::string& row : rows) text += row + "\n";
  MapTextLevel level;
  std::string error;
  EXPECT_TRUE(CompileMapText(text, &level, &error)) << error;
  return level.m_MapData;
}

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    MakeGame();
  }
  void TearDown() override {
    delete m_Game;
    m_Game = nullptr;
  }
  void MakeGame(PlaylistRecord* playlist = nullptr) {
    delete m_Game;
    m_Game = new GameNode(nullptr, &m_Session, &m_Setup, ContentOf(playlist));
    m_Game->Random().Seed(12345);
    m_Map = new MapNode(m_Game->Context());
    m_Game->SetMap(m_Map);
  }
  // Builds the level into the map and answers SetMapData's result.
  u32 Build(const std::string& header, const std::vector<std::string>& rows, i16 levelId = 1, bool editing = false) {
    m_Level = CompileLevel(header, rows);
    return m_Map->SetMapData(m_Level.data(), u32(m_Level.size()), levelId, editing, nullptr);
  }
  u32 Cell(i32 column, i32 row) const { return u32(row) * m_Map->GetWidth() + u32(column); }
  LivePlayerNode* AddPlayer(u32 slot, f32 x, f32 y) {
    m_Setup.m_Players[slot].m_Present = 1;
    auto* player = new LivePlayerNode(m_Game->Context(), slot);
    // A new player zaps in, out of play until that clip has run (and a challenge level starts it out
    // of play); the test's player stands in play where the test puts it.
    player->SetState(PS_IdleStand);
    player->SetOutOfPlay(0);
    player->SetPositionIfLocal(x, y);
    return player;
  }
  // The registered objects of a type, in registry order.
  std::vector<StandInObjNode*> Spawned(u8 type) const {
    std::vector<StandInObjNode*> out;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, type) == 0)
      if (auto* s = dynamic_cast<StandInObjNode*>(object)) out.push_back(s);
    return out;
  }
  // A playlist of n copies of a small arena level, named "Level 0" and on.
  static PlaylistRecord* MakePlaylist(u32 n) {
    auto* playlist = new PlaylistRecord();
    playlist->m_LevelCount = u8(n);
    const std::vector<u8> level = CompileLevel("mode gold", {"######", "#S..E#", "######"});
    for (u32 i = 0; i < n; ++i) {
      PlaylistLevelRecord& entry = playlist->m_Levels[i];
      entry.m_Size = u32(level.size());
      std::memcpy(entry.m_Data, level.data(), level.size());
      const std::string name = "Level " + std::to_string(i);
      for (u32 c = 0; c < name.size(); ++c) playlist->m_LevelNames[i][c] = char16_t(name[c]);
    }
    return playlist;
  }

  void Frames(u32 n) {
    for (u32 i = 0; i < n; ++i) m_Map->Update(1.0f / 60);
  }

  LevelSession m_Session;
  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
  MapNode* m_Map = nullptr;
  std::vector<u8> m_Level;
};

// The generated asset set, loaded once for the tests of a suite and made the global factory.
class LevelArtTest : public LevelTest {
 protected:
  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_PrevFactory = g_AssetFactory;
    g_AssetFactory = SuiteAssets::Factory();
    LevelTest::SetUp();
  }
  void TearDown() override {
    LevelTest::TearDown();
    g_AssetFactory = m_PrevFactory;
  }

  AssetFactory* m_PrevFactory = nullptr;
};

}  // namespace leveltest
