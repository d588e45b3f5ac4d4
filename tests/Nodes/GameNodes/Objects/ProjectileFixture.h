// What the projectile tests share: machines (a session that keeps the records sent, a game node and
// a map built from the readable level text) that can hand each other their records as a loopback
// network does, players whose fields a test sets, the cues (sounds and effects) projectiles show,
// and record surgery for hand-fed records.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace projtest {

// A session that keeps every record sent and advances its sequence byte, as the online one does.
class LoopSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return m_Peer; }
  bool IsHost() override { return m_Host; }
  bool IsOnline() override { return m_Online; }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override { return localIndex < 20 ? m_Teams[localIndex] : -1; }
  u32 SendMsg(u8* record, u32 length) override {
    m_Sent.emplace_back(record, record + length);
    ++record[3];
    return 0;
  }
  // The records of one object, in the order sent.
  std::vector<std::vector<u8>> SentBy(u32 id) const {
    std::vector<std::vector<u8>> out;
    for (const auto& r : m_Sent) {
      u32 rid = 0;
      if (r.size() >= 8) std::memcpy(&rid, r.data() + 4, 4);
      if (rid == id) out.push_back(r);
    }
    return out;
  }

  u8 m_Peer = 0;
  bool m_Host = true;
  bool m_Online = false;
  i32 m_Teams[20] = {};
  std::vector<std::vector<u8>> m_Sent;
};

// A player whose inner fields the test sets.
class TestPlayer : public LivePlayerNode {
 public:
  using LivePlayerNode::LivePlayerNode;
  using LivePlayerNode::m_KnockX;
  using LivePlayerNode::m_KnockY;
  using LivePlayerNode::m_SpawnTimer;
  using LivePlayerNode::m_StateMsg;
  using LivePlayerNode::UpdateObjectInteractions;

  void Place(f32 x, f32 y) {
    m_CurX = x;
    m_CurY = y;
  }
  void Face(bool right) {
    if (right) m_StateMsg.m_Look |= psm::kFacingRight;
    else m_StateMsg.m_Look &= u8(~psm::kFacingRight);
  }
  // Down: a player that cannot be hit, but whose box still stops what flies into it.
  void SetDownBit(bool down) { SetDown(down); }
  void SetTeamBit(u32 team) { m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & ~psm::kTeam) | (team ? psm::kTeam : 0)); }
  // Standing, in play, with no hit timers running.
  void MakeReady() {
    SetState(PS_IdleStand);
    SetOutOfPlay(0);
    SetDown(false);
    m_StateMsg.m_Life &= u8(~psm::kOutOfPlay);
    m_SpawnTimer = 0;
    m_KnockX = m_KnockY = 0;
  }
  GameObjNode* BoatLink() const { return m_Boat; }
  void ForceState(u32 state) {
    m_State = state;
    m_StateMsg.m_State = u8(state);
  }
};

// One machine of a game: its session, set-up record, game node and map.
struct Machine {
  LoopSession session;
  GameSetup setup;
  GameNode* game = nullptr;
  MapNode* map = nullptr;

  Machine() = default;
  Machine(const Machine&) = delete;
  ~Machine() { delete game; }

  void Make(u8 peer, bool host, bool online, const std::string& levelText, u32 seed = 12345) {
    session.m_Peer = peer;
    session.m_Host = host;
    session.m_Online = online;
    game = new GameNode(nullptr, &session, &setup);
    game->Random().Seed(seed);
    map = new MapNode(game->Context());
    game->SetMap(map);
    // A client's map goes by its peer index, which is also the id of this machine's serial 0: the
    // serial is kept out of the way of the objects the test makes here.
    if (!host) game->AllocNetSerial();
    MapTextLevel level;
    std::string error;
    ASSERT_TRUE(CompileMapText(levelText, &level, &error)) << error;
    ASSERT_EQ(map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr), 0u);
  }
  // A local player standing ready at its feet (x, y).
  TestPlayer* Player(u32 slot, f32 x, f32 y, bool facingRight = true, u32 team = 0) {
    setup.m_Players[slot].m_Present = 1;
    session.m_Teams[slot] = i32(team);
    auto* player = new TestPlayer(game->Context(), slot);
    EXPECT_TRUE(player->IsRegistered());
    player->SetTeamBit(team);
    player->MakeReady();
    player->Place(x, y);
    player->Face(facingRight);
    return player;
  }
  // A copy of another machine's player, made from its state record.
  TestPlayer* CopyOf(TestPlayer* remote) {
    const PlayerStateMsg& msg = remote->GetStateMsg();
    auto* copy = new TestPlayer(game->Context(), reinterpret_cast<const u8*>(&msg), u32(sizeof msg));
    EXPECT_TRUE(copy->IsRegistered());
    return copy;
  }
  // What the network receive loop does with a record: to its object, or a new copy.
  GameObjNode* Deliver(const std::vector<u8>& record) {
    u32 id = 0;
    if (record.size() >= 8) std::memcpy(&id, record.data() + 4, 4);
    if (GameObjNode* object = game->FindObjectById(id)) {
      object->ProcessMsg(record.data(), u32(record.size()));
      return object;
    }
    return game->CreateNetObject(record.data(), u32(record.size()));
  }
  GameNode::ThrowArgs Throw(u32 throwerId, f32 x, f32 y, bool right, i32 team = -1) const {
    GameNode::ThrowArgs a;
    a.throwerId = throwerId;
    a.x = x;
    a.y = y;
    a.facingRight = right;
    a.team = team;
    return a;
  }
};

// A sound or effect a projectile showed.
struct SeenCue {
  projectile::Cue cue;
  f32 x, y;
  i32 value;
};
inline std::vector<SeenCue>* g_SeenCues = nullptr;
inline void WatchCue(projectile::Cue cue, f32 x, f32 y, i32 value) {
  if (g_SeenCues) g_SeenCues->push_back({cue, x, y, value});
}

// Record surgery: the little-endian fields of a 20-byte projectile record.
inline ProjectileRecord ToRecord(const std::vector<u8>& bytes) {
  ProjectileRecord r;
  std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}
inline std::vector<u8> ToBytes(const ProjectileRecord& r) {
  std::vector<u8> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  return bytes;
}
// A hand-made record as an owner would send it.
inline ProjectileRecord MakeRecord(u8 type, u32 id, f32 x, f32 y, u32 otherId, u8 flags, u8 sequence) {
  ProjectileRecord r;
  r.m_Header.Set(20, 0, type);
  r.m_Header.m_Sequence = sequence;
  r.m_NetId = id;
  r.m_X = projectile::PackCoord(x);
  r.m_Y = projectile::PackCoord(y);
  r.m_OtherId = otherId;
  r.m_Flags = flags;
  return r;
}

// An empty level: no block stops anything and the map only keeps bodies inside its border.
inline std::string OpenLevel(u32 width = 40, u32 height = 30) {
  std::string text = "mode story\ngrid\n";
  for (u32 r = 0; r < height; ++r) text += std::string(width, '.') + "\n";
  return text;
}
// A room of plain blocks with a floor and walls.
inline std::string Room(u32 width, u32 height, const std::string& header = "mode story") {
  std::string text = header + "\ngrid\n";
  for (u32 r = 0; r < height; ++r) {
    for (u32 c = 0; c < width; ++c) text += (r == 0 || c == 0 || r == height - 1 || c == width - 1) ? '#' : '.';
    text += '\n';
  }
  return text;
}

class ProjectileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Services.Set(g_PlayerQuips, PlayerQuipState{});
    m_Services.Set(g_DepthBiasCount, 0u);
    m_Services.Set(g_NetSendFrame, u8(0));
    m_Services.Set(g_GameFrozen, u8(0));
    m_Services.Set(projectile::g_CueWatcher, &WatchCue);
    m_Services.Set(g_SeenCues, &m_Cues);
  }
  void TearDown() override { m_Services.Restore(); }

  // Cues of a kind (sounds: of an id) seen so far.
  u32 CountCues(projectile::Cue cue, i32 value = -1) const {
    u32 n = 0;
    for (const SeenCue& c : m_Cues) n += c.cue == cue && (value < 0 || c.value == value);
    return n;
  }
  u32 Sounds(i32 id) const { return CountCues(projectile::Cue::Sound, id); }

  // Steps an object n frames at 1/60 s; false as soon as it has deleted itself.
  static bool Step(GameNode* game, u32 id, u32 frames, f32 dt = 1.0f / 60) {
    for (u32 i = 0; i < frames; ++i) {
      GameObjNode* object = game->FindObjectById(id);
      if (!object) return false;
      object->Update(dt);
    }
    return game->FindObjectById(id) != nullptr;
  }

  ServiceScope m_Services;  // first: the heap slot is set before the rest
  ScopedTempHome m_Home;
  std::vector<SeenCue> m_Cues;
};

}  // namespace projtest
