// The stage of the online benchmarks: machines in this program on 127.0.0.1, each with its own
// endpoint and online session, updated from the stage's own node lists with a scripted pad. It
// hosts the generated arena level, lets three machines join and starts a four-player match; the
// benchmark says what a frame is and how long the stage waits for each step.
#pragma once
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"

// Every pad a standard pad; pad 0 (of every machine: this program has one input manager) runs right
// and left, jumps and attacks on their own beats, so that every player's state keeps changing.
class BeatPadInput : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
  void Feed(u32 frame) {
    BeginFrame();
    const u32 phase = frame % 240;
    for (u32 raw = kFirstPadRawInput; raw <= kLastPadRawInput; ++raw) {
      bool held = false;
      if (raw == kRawDpadRight) held = phase < 110;
      if (raw == kRawDpadLeft) held = phase >= 120 && phase < 230;
      if (raw == kRawA) held = frame % 45 < 12;
      if (raw == kRawX) held = frame % 70 < 3;
      FeedRawInput(0, raw, held ? 1.0f : 0.0f);
    }
  }
};

struct StageMachine {
  std::unique_ptr<PlatformPeerNet> net;
  LiveSessionNode* node = nullptr;  // deletes itself once its session has wound down
  LiveSessionNode* Live() const { return LiveSessionNode::FindLive(node); }
  LiveGameNode* Game() const {
    LiveSessionNode* live = Live();
    return live ? dynamic_cast<LiveGameNode*>(live->GetGameNode()) : nullptr;
  }
};

// The generated arena level's bytes (empty when it cannot be read).
inline std::vector<u8> ReadArenaLevel() {
  std::ifstream in(std::string(CAPERWICK_BENCH_DATA) + "/Levels/Tests/Arena", std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A playlist of `levels` copies of the arena level, named A, B, ...; null when the level cannot be
// read or does not fit a playlist's level.
inline PlatformContent* MakeArenaPlaylist(u32 levels) {
  const std::vector<u8> level = ReadArenaLevel();
  if (level.empty() || level.size() >= kPlaylistLevelDataSize || levels == 0 || levels > kPlaylistMaxLevels)
    return nullptr;
  auto* content = new PlatformContent();
  PlaylistRecord* playlist = content->FindRecord();
  if (!playlist) {
    delete content;
    return nullptr;
  }
  playlist->m_LevelCount = u8(levels);
  for (u32 i = 0; i < levels; ++i) {
    playlist->m_Levels[i].m_Size = u32(level.size());
    std::memcpy(playlist->m_Levels[i].m_Data, level.data(), level.size());
    playlist->m_LevelNames[i][0] = char16_t(u'A' + i);
  }
  return content;
}

inline u32 CountLivePlayers(GameNode* game) {
  u32 n = 0, cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++n;
  return n;
}

class FourMachineStage {
 public:
  // Registers the calling thread's heap and puts the stage's lists, input and network in place of
  // the program's; the endpoints take ports from `portBase` (shifted per process) on.
  FourMachineStage(u16 portBase, u16 portCount) {
    SetThreadSlot(0, CurrentThreadId());
    m_SavedUpdates = UpdateList;
    m_SavedRenders = RenderList;
    m_SavedInput = g_InputMgr;
    m_SavedNet = g_PlatformPeerNet;
    UpdateList = &m_Updates;
    RenderList = &m_Renders;
    g_InputMgr = &m_Input;
    m_Config.portBase = u16(portBase + (u32(::getpid()) % 1000) * 16);
    m_Config.portCount = portCount;
    m_Config.advertisedAddress = 0x7F000001u;
    m_Config.broadcastTargets = {{0x7FFFFFFFu, 0}};
    m_Config.searchAddresses.clear();
    m_Machines.reserve(16);
  }
  virtual ~FourMachineStage() {
    ClearStage();
    UpdateList = m_SavedUpdates;
    RenderList = m_SavedRenders;
    g_InputMgr = m_SavedInput;
    g_PlatformPeerNet = m_SavedNet;
  }
  FourMachineStage(const FourMachineStage&) = delete;
  FourMachineStage& operator=(const FourMachineStage&) = delete;

  // Every machine plays the host's level with `players` players, and the host's clock runs.
  bool AllPlaying(u32 players) const {
    LiveGameNode* host = m_Machines.empty() ? nullptr : m_Machines[0].Game();
    if (!host) return false;
    for (const StageMachine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      if (!g || !g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != host->GetMap()->GetLevelId() ||
          g->GetLevelState() != kLevelPlaying || CountLivePlayers(g) != players)
        return false;
    }
    return host->GetLevelClock() > 0;
  }

  std::vector<StageMachine> m_Machines;

 protected:
  // Runs frames until `done` holds; false when the benchmark's limit came first.
  virtual bool Until(const std::function<bool()>& done) = 0;

  // Deletes every node on the stage and its machines (a derived stage calls it before it takes away
  // what the nodes use).
  void ClearStage() {
    for (;;) {
      ObjectNode* node = m_Updates.Begin();
      if (!node) node = m_Renders.Begin();
      if (!node) break;
      m_Updates.Remove(node);
      m_Renders.Remove(node);
      delete node;
    }
    m_Machines.clear();
  }

  // A new machine with its session node (a host's given the playlist it owns from then on).
  StageMachine& Add(u32 onlineMode, PlatformContent* playlist) {
    StageMachine& m = m_Machines.emplace_back();
    m.net = std::make_unique<PlatformPeerNet>(m_NextUser, m_Config);
    m_NextUser += 0x1000;
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = onlineMode;
    setup->m_GameType = kGameTypeColorWorld;
    setup->m_GameStyle = kGameStyleVersus;
    setup->m_MaxPlayers = 2;
    setup->m_NumTeams = 2;
    g_PlatformPeerNet = m.net.get();
    m.node = new LiveSessionNode(nullptr, playlist, setup);
    m_Updates.Insert(m.node, LiveSessionNode::kUpdatePriority);
    return m;
  }

  // Hosts the playlist (which the host's session owns from then on), lets three machines join,
  // starts the game and plays until every machine plays its first level with all four players; an
  // empty string, else what went wrong.
  std::string StartFourPlayerMatch(PlatformContent* playlist) {
    StageMachine& host = Add(kOnlineModeHost, playlist);
    if (host.node->HostSession() != 0) return "the host could not host";
    if (!Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); })) return "no lobby";
    for (u32 c = 0; c < 3; ++c) {
      StageMachine& client = Add(kOnlineModeJoin, nullptr);
      if (client.node->JoinSession(m_Machines[0].node->GetLobbyId()) != 0) return "a client could not join";
      if (!Until([&] { return client.node->IsLocalSlotJoined(0); })) return "a client's join did not finish";
    }
    if (!Until([&] { return m_Machines[0].node->CountRemotePlayers() == 3; })) return "the host sees fewer members";
    if (!m_Machines[0].node->StartGame()) return "the game did not start";
    // A client's lobby menu starts its game once the host's start has reached it.
    if (!Until([&] {
          for (StageMachine& m : m_Machines)
            if (LiveSessionNode* live = m.Live(); live && !m.Game() && live->IsSessionRunning()) live->StartGame();
          for (StageMachine& m : m_Machines)
            if (!m.Game()) return false;
          return true;
        }))
      return "a machine has no game";
    LiveGameNode* hostGame = m_Machines[0].Game();
    hostGame->SetLevelIndex(0);
    hostGame->SetLevelState(kLevelStart);
    if (!Until([&] { return AllPlaying(4); })) return "the machines do not all play the level with four players";
    return "";
  }

  NodeList m_Updates;
  NodeList m_Renders;
  BeatPadInput m_Input;
  PeerNetConfig m_Config;

 private:
  u64 m_NextUser = 0x1000;
  NodeList* m_SavedUpdates = nullptr;
  NodeList* m_SavedRenders = nullptr;
  PlatformInputMgr* m_SavedInput = nullptr;
  PlatformPeerNet* m_SavedNet = nullptr;
};
