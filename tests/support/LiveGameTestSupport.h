// Two to four online game machines in one test program on 127.0.0.1, each with its own endpoint,
// online session node and game node, stepped frame by frame on the network's test clock: a playlist
// of arena (or story) levels, score screens held until the test lets them finish, and a match started
// through the lobby to the playlist's first level with every machine's player seen everywhere.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LiveSessionTestSupport.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "ServiceScope.h"

// A playlist of arena levels (or of story levels); the last level ends the playlist.
inline PlatformContent* ArenaPlaylist(u32 levels, const char* mode = "mode gold") {
  auto* playlist = new PlaylistRecord();
  playlist->m_LevelCount = u8(levels);
  const std::vector<u8> level =
      leveltest::CompileLevel(mode, {"##########", "#S......S#", "#..####..#", "##########"});
  for (u32 i = 0; i < levels; ++i) {
    PlaylistLevelRecord& entry = playlist->m_Levels[i];
    entry.m_Size = u32(level.size());
    std::memcpy(entry.m_Data, level.data(), level.size());
    playlist->m_LevelNames[i][0] = char16_t(u'A' + i);
  }
  return leveltest::ContentOf(playlist);
}

// The score screens as the game sees them: each stays up until the test lets it finish.
class HeldMenus : public GameMenus {
 public:
  struct Screen : ObjectNode {
    int Update(f32) override { return 0; }
    int Render(int, f32) override { return 0; }
    int OnEvent(int, u64) override { return 0; }
  };
  ObjectNode* NewLevelScore(PlatformRenderer*, GameNode*, i32) override {
    ++m_LevelScores;
    return new Screen;
  }
  ObjectNode* NewSequenceScore(PlatformRenderer*, GameNode*, i32) override { return new Screen; }
  ObjectNode* NewTitleCard(PlatformRenderer*, u32, i32) override { return nullptr; }
  ObjectNode* NewPlayerMenu(PlatformRenderer*, GameSetup*, GameNode*, u32) override { return nullptr; }
  ObjectNode* NewLocalPauseMenu(PlatformRenderer*, SessionNode*, GameNode*, i32, bool) override { return nullptr; }
  bool IsFinished(ObjectNode*) override { return m_Release; }
  bool PollTitleCard(ObjectNode*) override { return true; }
  bool IsTallyDone(ObjectNode*) override { return true; }
  void OpenPauseMenu(ObjectNode*, u32) override {}
  void ClosePauseMenu(ObjectNode*) override {}
  void HidePauseMenu(ObjectNode*) override {}
  void AskExitDoor(ObjectNode*, i32) override {}
  void ShowPrisonerNotice(ObjectNode*) override {}
  void OpenPrimaryMenu(PlatformRenderer*) override {}
  bool m_Release = false;
  u32 m_LevelScores = 0;
};

struct Machine {
  std::unique_ptr<PlatformPeerNet> net;
  LiveSessionNode* node = nullptr;  // deletes itself once its session has ended and wound down
  bool gone = false;

  // The session node while it exists.
  LiveSessionNode* Live() const { return LiveSessionNode::FindLive(node); }
  LiveGameNode* Game() const {
    LiveSessionNode* live = Live();
    return live ? dynamic_cast<LiveGameNode*>(live->GetGameNode()) : nullptr;
  }
};

class LiveGameMatch : public LiveSessionTest {
 public:
  using LiveSessionTest::Frames;
  void SetUp() override {
    LiveSessionTest::SetUp();
    m_Lists.UseOwnLists();
    m_Lists.Keep(g_PlatformPeerNet);
    m_Lists.Set(g_GameMenus, &m_Menus);
    m_Machines.reserve(8);
  }
  void TearDown() override {
    m_Lists.DeleteListedNodes();
    m_Lists.Restore();
    for (Machine& m : m_Machines) m.net.reset();
    LiveSessionTest::TearDown();
  }

  Machine& AddMachine(u64 userId, u32 onlineMode, PlatformContent* playlist) {
    Machine& m = m_Machines.emplace_back();
    m.net = std::make_unique<PlatformPeerNet>(userId, m_Config);
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = onlineMode;
    setup->m_GameType = m_GameType;
    setup->m_IsStory = m_Story ? 1 : 0;
    setup->m_GameStyle = m_Story ? kGameStyleRegular : kGameStyleVersus;
    setup->m_MaxPlayers = 2;
    setup->m_NumTeams = m_Story ? 1 : 2;
    // The session takes the endpoint that is the program's when it is made.
    g_PlatformPeerNet = m.net.get();
    m.node = new LiveSessionNode(nullptr, playlist, setup);
    UpdateList->Insert(m.node, LiveSessionNode::kUpdatePriority);
    return m;
  }
  void BeforeInstances() override {
    for (Machine& m : m_Machines) {
      if (!m.net) continue;
      m.net->Service();
      m.net->RunCallbacks();
    }
    for (ObjectNode* item : *UpdateList) item->Update(1.0f / 60.0f);
  }
  // A client's lobby menu starts its game once the host's start has reached it.
  void StartClientsWhenRunning() {
    for (Machine& m : m_Machines)
      if (LiveSessionNode* live = m.Live(); live && !m.gone && !m.Game() && live->IsSessionRunning()) live->StartGame();
  }
  bool Run(const std::function<bool()>& done, u32 frames = 6000) {
    return Until(
        [&] {
          StartClientsWhenRunning();
          return done();
        },
        frames);
  }
  static u32 CountPlayers(GameNode* game) {
    u32 n = 0, cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++n;
    return n;
  }
  static const LevelPlayerRecord* Record(GameNode* game, u32 id) {
    for (u32 i = 0; i < kPlayerRecordCount; ++i)
      if (game->GetLevelPlayerRecords()[i].m_PlayerId == id) return &game->GetLevelPlayerRecords()[i];
    return nullptr;
  }
  // Hosts, lets the others join, starts the game everywhere and waits until every machine sees every
  // machine's player. The game starts in the lobby; the host leaves it for the playlist's first level.
  void StartMatch(u32 clients) {
    Machine& host = AddMachine(0x1000, kOnlineModeHost, m_Story ? ArenaPlaylist(2, "mode story") : ArenaPlaylist(3));
    ASSERT_EQ(host.node->HostSession(), 0u);
    ASSERT_TRUE(Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); }));
    for (u32 c = 0; c < clients; ++c) {
      Machine& client = AddMachine(0x2000 + c * 0x1000, kOnlineModeJoin, nullptr);
      ASSERT_EQ(client.node->JoinSession(m_Machines[0].node->GetLobbyId()), 0u);
      ASSERT_TRUE(Until([&] { return client.node->IsLocalSlotJoined(0); })) << "client " << c;
    }
    ASSERT_TRUE(Until([&] { return m_Machines[0].node->CountRemotePlayers() == clients; }));
    ASSERT_TRUE(m_Machines[0].node->StartGame());
    ASSERT_TRUE(Run([&] {
      for (Machine& m : m_Machines)
        if (!m.Game()) return false;
      return true;
    })) << "every machine has its game";
    // The host leaves the lobby for the playlist's first level; the clients' maps follow.
    LiveGameNode* hostGame = m_Machines[0].Game();
    hostGame->SetLevelIndex(0);
    CurtainMgrNode::FadeToBlack();  // as the lobby's end does (nothing where there are no curtains)
    hostGame->SetLevelState(kLevelStart);
    ASSERT_TRUE(Run([&] {
      for (Machine& m : m_Machines) {
        MapNode* map = m.Game() ? m.Game()->GetMap() : nullptr;
        if (!map || !map->IsLoaded() || map->GetLevelId() != 0 || m.Game()->GetLevelState() != kLevelPlaying) return false;
      }
      return true;
    })) << Describe();
    ASSERT_TRUE(Run([&] {
      for (Machine& m : m_Machines)
        if (!m.Game() || CountPlayers(m.Game()) != clients + 1) return false;
      return true;
    })) << "every machine sees every player; " << Describe();
  }
  // A machine that joins the session under way: its game once its map holds the host's level and
  // its clock runs, null when that does not happen. `watch` runs on every frame meanwhile.
  LiveGameNode* JoinUnderWay(u64 userId, const std::function<void()>& watch = [] {}) {
    AddMachine(userId, kOnlineModeJoin, nullptr);
    const size_t k = m_Machines.size() - 1;
    if (m_Machines[k].node->JoinSession(m_Machines[0].node->GetLobbyId()) != 0) return nullptr;
    if (!Until([&] {
          watch();
          return m_Machines[k].node->IsLocalSlotJoined(0);
        }))
      return nullptr;
    const bool playing = Run([&] {
      watch();
      LiveGameNode* g = m_Machines[k].Game();
      return g && g->GetMap()->IsLoaded() && g->GetMap()->GetLevelId() == m_Machines[0].Game()->GetMap()->GetLevelId() &&
             g->GetLevelState() == kLevelPlaying && g->GetLevelClock() > 0;
    });
    return playing ? m_Machines[k].Game() : nullptr;
  }
  // Every machine still in the game shows the host's team scores and its map's cells.
  void ExpectSameScoresAndMap() {
    LiveGameNode* host = m_Machines[0].Game();
    for (size_t k = 1; k < m_Machines.size(); ++k) {
      LiveGameNode* g = m_Machines[k].Game();
      if (!g) continue;
      EXPECT_EQ(g->GetTeamScores()[0], host->GetTeamScores()[0]) << "machine " << k;
      EXPECT_EQ(g->GetTeamScores()[1], host->GetTeamScores()[1]) << "machine " << k;
      EXPECT_EQ(std::memcmp(host->GetMap()->GetMapDataBytes() + kMapHeaderSize,
                            g->GetMap()->GetMapDataBytes() + kMapHeaderSize,
                            host->GetMap()->GetWidth() * host->GetMap()->GetHeight()),
                0)
          << "machine " << k << "'s map";
    }
  }
  std::string Describe() const {
    std::string out;
    for (const Machine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      if (!g) {
        out += "[no game] ";
        continue;
      }
      out += "[host " + std::to_string(g->IsHost()) + " state " + std::to_string(g->GetLevelState()) + " clock " +
             std::to_string(g->GetLevelClock()) + " end " + std::to_string(g->GetLevelEndTime()) + " level " + std::to_string(g->GetMap()->GetLevelId()) +
             " loaded " + std::to_string(g->GetMap()->IsLoaded()) + " players " + std::to_string(CountPlayers(g)) +
             " remote " + std::to_string(m.node->CountRemotePlayers()) + "] ";
    }
    return out;
  }

  HeldMenus m_Menus;
  ServiceScope m_Lists;
  std::vector<Machine> m_Machines;
  u32 m_GameType = kGameTypeGrabGold;
  bool m_Story = false;
};
