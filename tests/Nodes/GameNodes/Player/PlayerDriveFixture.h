// What the tests that drive players frame by frame share: the pads' inputs fed by hand through the
// real input manager and the players' own bindings, a level stepped by the game node as the game
// steps it, and two machines of one online game in one process whose sessions hand each other the
// records they send (the loopback), with the game's receive step that hands each record to the
// object it names and makes the copy of a player from its first state record.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Platform/PlatformInputMgr.h"
#include "PlayerFixture.h"

namespace playertest {

constexpr f32 kStep = 1.0f / 60;

// The raw pad inputs of the player's actions under its default bindings.
enum PadInput : u32 {
  kPadLeft = kRawDpadLeft,
  kPadRight = kRawDpadRight,
  kPadUp = kRawDpadUp,
  kPadDown = kRawDpadDown,
  kPadJump = kRawA,
  kPadAttack = kRawX,
  kPadWeapon = kRawB,
  kPadInteract = kRawY,
  kPadGrab = kRawRightTrigger,
  kPadHelp = kRawLeftTrigger,
  kPadSwap = kRawLeftShoulder,
};

// The input manager with every pad a standard pad; g_InputMgr while it lives.
class ScriptedInput : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
  // One frame's input of the four pad slots: every pad raw input fed, the held ones at 1.
  void Feed(const std::set<u32>* held) {
    BeginFrame();
    for (u32 slot = 0; slot < 4; ++slot)
      for (u32 raw = kFirstPadRawInput; raw <= kLastPadRawInput; ++raw)
        FeedRawInput(slot, raw, held[slot].count(raw) ? 1.0f : 0.0f);
  }
};

// A level with players driven by pads, stepped by its game node.
class DriveWorld : public PuppetWorld {
 protected:
  void SetUp() override {
    m_Input = std::make_unique<ScriptedInput>();
    PuppetWorld::SetUp();
  }
  void TearDown() override {
    PuppetWorld::TearDown();
    m_Input.reset();
  }
  // The held inputs of a slot from now on.
  void Hold(u32 slot, std::initializer_list<u32> raws) { m_Held[slot] = std::set<u32>(raws); }
  void Release(u32 slot) { m_Held[slot].clear(); }
  // Frames of the game: the input of the frame, then every object's step.
  void Frames(u32 n, f32 dt = kStep) {
    for (u32 i = 0; i < n; ++i) {
      m_Input->Feed(m_Held);
      m_Game->Update(dt);
    }
  }
  // One frame holding the inputs, then letting go of them.
  void Tap(u32 slot, std::initializer_list<u32> raws, f32 dt = kStep) {
    const std::set<u32> before = m_Held[slot];
    for (u32 raw : raws) m_Held[slot].insert(raw);
    Frames(1, dt);
    m_Held[slot] = before;
  }
  // A player standing on the floor of a cell (its feet just above the row below).
  TestPlayer* Standing(u32 slot, f32 x, i32 floorRow, u32 team = 0) {
    TestPlayer* p = Player(slot, team);
    p->MakeReady();
    p->Place(x, f32(floorRow) - 0.002f);
    p->m_SpawnTimer = 0;
    p->m_DeathFlag = 1;
    return p;
  }

  std::unique_ptr<ScriptedInput> m_Input;
  std::set<u32> m_Held[4];
};

// ---- two machines over the loopback ---------------------------------------------------------------

// One machine's session of an online game: its peer index, whether it is the host, the records it
// sends, kept for the other machine, its flagged players and the live session's state (the game
// running unless the test says otherwise).
class LoopbackSession : public SessionNode {
 public:
  LoopbackSession(u8 peer, bool host) : m_Peer(peer), m_Host(host) {}
  u8 GetLocalPeerIndex() override { return m_Peer; }
  bool IsHost() override { return m_Host; }
  bool IsOnline() override { return true; }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override { return 0; }
  bool HasFlaggedPeer() override { return m_Flagged; }
  u32 GetPlatformState() override { return m_PlatformState; }
  u32 SendMsg(u8* record, u32 length) override {
    if (!m_Open) return 1;
    m_Sent.emplace_back(record, record + length);
    ++record[3];
    return 0;
  }

  u8 m_Peer;
  bool m_Host;
  bool m_Open = true;
  bool m_Flagged = false;
  u32 m_PlatformState = kPlatformGameRunning;
  std::vector<std::vector<u8>> m_Sent;
};

// A machine: its session, its game node and its map, built from the same level text as the other's.
struct Machine {
  Machine(u8 peer, bool host, GameSetup* setup) : session(peer, host) { game = new TestGame(nullptr, &session, setup); }
  ~Machine() { delete game; }
  MapNode* Build(const std::string& text, i16 levelId = 2) {
    MapTextLevel level;
    std::string error;
    EXPECT_TRUE(CompileMapText(text, &level, &error)) << error;
    map = new MapNode(game->Context());
    game->SetMap(map);
    EXPECT_EQ(map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), levelId, false, nullptr), 0u);
    return map;
  }
  // The records the other machine sent, each handed to the object its id names (a player's copy made
  // from its first state record), with the sender named for the objects' checks.
  u32 Receive(LoopbackSession& from) {
    u32 taken = 0;
    for (const std::vector<u8>& record : from.m_Sent) {
      NetMsgHeader head;
      if (!ReadNetMsgHeader(record.data(), u32(record.size()), &head) || record.size() < 8) continue;
      u32 id = 0;
      std::memcpy(&id, record.data() + 4, 4);
      GameObjNode* object = game->FindObjectById(id);
      if (!object) {
        if (head.m_Type != kLivePlayerNodeType || head.Kind() != kPlayerStateMsg) continue;
        new TestPlayer(game->Context(), record.data(), u32(record.size()));
        ++taken;
        continue;
      }
      game->SetRecordSender(from.m_Peer, from.m_Host);
      object->ProcessMsg(record.data(), u32(record.size()));
      game->SetRecordSender(-1, false);
      ++taken;
    }
    from.m_Sent.clear();
    return taken;
  }
  TestPlayer* Copy(u32 id) { return dynamic_cast<TestPlayer*>(game->FindObjectById(id)); }

  LoopbackSession session;
  TestGame* game = nullptr;
  MapNode* map = nullptr;
};

}  // namespace playertest
