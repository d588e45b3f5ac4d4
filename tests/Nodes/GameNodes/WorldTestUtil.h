// Small stand-ins shared by the game-world tests: a session that answers what the tests need, an
// object whose box, category and type the test sets, and a fixture with a game node.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"

class FakeSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return m_Peer; }
  bool IsHost() override { return m_Host; }
  bool IsOnline() override { return m_Online; }

  u8 m_Peer = 0;
  bool m_Host = true;
  bool m_Online = false;
};

// An object with a box in map units. It takes a serial and registers like a level object; events it
// receives are recorded, and it answers m_Answer.
class TestObj : public GameObjNode {
 public:
  struct Event {
    int id;
    u64 param;
  };

  TestObj(GameNode* game, u8 type, f32 x0, f32 x1, f32 y0, f32 y1, u32 category, i32 updatePriority = 10,
          i32 renderPriority = GameNode::kNoRenderPriority)
      : m_Game(game), m_Type(type), m_Box{x0, x1, y0, y1}, m_Category(category) {
    m_Id = game->NewLocalObjectId();
    m_Registered = game->RegisterObject(this, updatePriority, renderPriority) == 0;
  }
  // A copy of a remote object: the id is given, no serial is taken.
  TestObj(GameNode* game, u8 type, u32 id) : m_Game(game), m_Type(type), m_Id(id), m_OwnsSerial(false) {
    m_Registered = game->RegisterObject(this, 10, GameNode::kNoRenderPriority) == 0;
  }
  ~TestObj() override {
    ++s_Destroyed;
    m_Game->UnregisterObject(this);
    if (m_OwnsSerial) m_Game->FreeNetSerial(u16(NetObjectSerial(m_Id)));
  }

  int Update(f32 dt) override {
    ++m_Updates;
    if (m_OnUpdate) m_OnUpdate(this);
    return 0;
  }
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override {
    m_Events.push_back({id, param});
    if (m_DeleteOn >= 0 && id == m_DeleteOn) {
      delete this;
      return 0;
    }
    return m_Answer;
  }
  u8 GetType() override { return m_Type; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override {
    *x0 = m_Box[0];
    *x1 = m_Box[1];
    *y0 = m_Box[2];
    *y1 = m_Box[3];
    return m_Category;
  }

  bool Got(int id) const {
    for (const Event& e : m_Events)
      if (e.id == id) return true;
    return false;
  }

  GameNode* m_Game;
  u8 m_Type;
  f32 m_Box[4] = {0, 0, 0, 0};
  u32 m_Category = 0;
  u32 m_Id = 0;
  bool m_OwnsSerial = true;
  bool m_Registered = false;
  int m_Answer = 0;
  int m_DeleteOn = -1;  // an event id on which the object deletes itself
  int m_Updates = 0;
  void (*m_OnUpdate)(TestObj*) = nullptr;
  std::vector<Event> m_Events;
  static inline int s_Destroyed = 0;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    TestObj::s_Destroyed = 0;
    m_Game = new GameNode(nullptr, &m_Session, &m_Setup);
    ASSERT_NE(m_Game, nullptr);
  }
  void TearDown() override { delete m_Game; }

  FakeSession m_Session;
  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
};
