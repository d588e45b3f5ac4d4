// A game node with a map for the tests of moving through the grid: levels written in the readable
// level text (one string per row), movers that record the events the map sends them, and players.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/PlatformContent.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "StandInObjNode.h"
#include "TestEnv.h"

namespace maptest {

class Session : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return m_Host; }
  bool IsOnline() override { return m_Online; }
  bool m_Host = true;
  bool m_Online = false;
};

struct Event {
  int id;
  u64 param;
  bool operator==(const Event& o) const { return id == o.id && param == o.param; }
};
inline std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{" << e.id << ", " << i64(e.param) << "}";
}
using Events = std::vector<Event>;

// A level object of any type at a cell: it records every event but the level's deletion requests
// and answers m_Answer. The game node deletes it with the level.
class Mover : public StandInObjNode {
 public:
  Mover(const ObjectContext& context, u8 type, f32 x = 0, f32 y = 0) : StandInObjNode(context, type, x, y) {}
  int OnEvent(int id, u64 param) override {
    if (id == EV_LEVEL_CLEAR || id == EV_DELETE) return StandInObjNode::OnEvent(id, param);
    m_Events.push_back({id, param});
    // A beam's record lives only during the sweep.
    if (id == EV_TILE_50 && param) m_Beam = *EventObject<BeamTouchRecord>(param);
    return m_Answer;
  }
  Events m_Events;
  int m_Answer = 0;
  BeamTouchRecord m_Beam{};
};

// A player (type 2) that records its events; controller slots 4 to 15 are computer players. A new
// player zaps in and counts as out of play until that clip has run (and a challenge level starts it
// out of play): this one stands in play at once.
class Player : public LivePlayerNode {
 public:
  Player(const ObjectContext& context, u32 slot) : LivePlayerNode(context, slot) {
    SetState(PS_IdleStand);
    SetOutOfPlay(0);
  }
  int OnEvent(int id, u64 param) override {
    if (id == EV_LEVEL_CLEAR) return LivePlayerNode::OnEvent(id, param);
    m_Events.push_back({id, param});
    return m_Answer;
  }
  Events m_Events;
  int m_Answer = 0;
};

// Rows of a level in the level text's characters; extra header lines (legend, mode) go first.
inline std::string LevelText(const std::vector<std::string>& rows, const std::string& header = std::string()) {
  std::string text = header + "\ngrid\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

class MapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    NewGame();
  }
  void TearDown() override { DeleteGame(); }

  void NewGame(PlaylistRecord* playlist = nullptr) {
    DeleteGame();
    PlatformContent* content = nullptr;
    if (playlist) {
      content = new PlatformContent();
      *content->FindRecord() = *playlist;
      delete playlist;
    }
    m_Game = new GameNode(nullptr, &m_Session, &m_Setup, content);
    ASSERT_NE(m_Game, nullptr);
    m_Map = new MapNode(m_Game->Context());
    ASSERT_NE(m_Map, nullptr);
    m_Game->SetMap(m_Map);
  }
  void DeleteGame() {
    delete m_Game;  // deletes the map and every level object
    m_Game = nullptr;
    m_Map = nullptr;
  }

  // Compiles and loads a level; the map stays clean (not dirty) afterwards.
  MapNode* Load(const std::vector<std::string>& rows, const std::string& header = std::string(), i16 levelId = 2) {
    MapTextLevel level;
    std::string error;
    EXPECT_TRUE(CompileMapText(LevelText(rows, header), &level, &error)) << error;
    EXPECT_EQ(m_Map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), levelId, false, nullptr), 0u);
    m_Map->ClearDirty();
    return m_Map;
  }

  Mover* AddMover(u8 type, f32 x = 0, f32 y = 0) { return new Mover(m_Game->Context(), type, x, y); }
  Player* AddPlayer(u32 slot = 0) { return new Player(m_Game->Context(), slot); }
  u8 At(i32 column, i32 row) const { return m_Map->GetBlock(column, row); }
  i32 Cell(i32 column, i32 row) const { return i32(m_Map->CellIndex(column, row)); }

  ScopedTempHome m_Home;
  Session m_Session;
  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
  MapNode* m_Map = nullptr;
};

}  // namespace maptest
