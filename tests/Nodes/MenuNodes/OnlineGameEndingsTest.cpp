// How an online game ends, on two and four machines in one program with the real pause menus, the
// session-ended notice and the thank-you screen: the host leaving (every client is told, then its
// lobby is gone from the search), the host's program vanishing (every client is told within a few
// seconds), a client leaving or vanishing (the host plays on, and is asked when left alone), and the
// host giving up a level (the level is abandoned for every machine and the game goes on), and in the
// main story the host's Exit Level chosen on its pause menu by pad presses in the middle of a
// chapter's level (every machine back in the chapter's lobby level with its players). Whatever way,
// nothing of a finished session stays behind the menus.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/StringTable.h"
#include "LiveGameTestSupport.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/MenuNodes/HostCancelledMenuNode.h"
#include "Nodes/MenuNodes/LivePauseMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Pieces/AssetFactory.h"
#include "TestEnv.h"

namespace {

// The score screens held as in the match tests; the online pause menu and the main menu are the
// program's own.
class FrontEndHeldMenus : public HeldMenus {
 public:
  ObjectNode* NewLivePauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game,
                               PlatformContent* playlist, i32 owner) override {
    return new LivePauseMenuNode(renderer, session, game, playlist, owner);
  }
  void OpenPrimaryMenu(PlatformRenderer* renderer) override { ::OpenPrimaryMenu(renderer); }
};

class OnlineGameEndings : public LiveGameMatch {
 protected:
  void SetUp() override {
    LiveGameMatch::SetUp();
    m_Lists.Set(g_GameMenus, &m_FrontMenus);
    m_Lists.Keep(g_InputMgr);
    m_Lists.Keep(g_PlatformDashboard);
    m_IdleInput = std::make_unique<PlatformInputMgr>();
    m_Input = std::make_unique<PlatformInputMgr>();  // the program's input (made last, so g_InputMgr)
    m_Dashboard = std::make_unique<PlatformDashboard>();
    // No asset factory: the machines of this program would share one set of curtains and pieces, and
    // each machine's game moves the curtains as its host says. The menus draw and wait on nothing
    // without pieces.
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
  }
  void TearDown() override {
    // A client's pause menu lets go of its buttons on the input it bound them on.
    if (m_HostOnlyInput)
      for (size_t k = 1; k < m_Machines.size(); ++k)
        if (LivePauseMenuNode* menu = m_Machines[k].Live() ? PauseMenu(k) : nullptr) {
          g_InputMgr = m_IdleInput.get();
          delete menu;
          g_InputMgr = m_Input.get();
        }
    LiveGameMatch::TearDown();
    m_Dashboard.reset();
    m_Input.reset();
    m_IdleInput.reset();
  }
  // The program's frame around the machines: the input rolled (and a press fed), the nodes, the
  // input's end of frame.
  void BeforeInstances() override {
    m_Input->BeginFrame();
    if (m_PressAccept) m_Input->FeedRawInput(0, kRawA, 1.0f);
    m_PressAccept = false;
    if (m_HostPress != 0) m_Input->FeedRawInput(0, m_HostPress, 1.0f);
    m_HostPress = 0;
    if (m_HostOnlyInput) {
      // Each machine has a keyboard and pads of its own: the presses reach the host's session, game
      // and menus; every other machine's see an input that nobody touches.
      m_IdleInput->BeginFrame();
      for (Machine& m : m_Machines) {
        if (!m.net) continue;
        m.net->Service();
        m.net->RunCallbacks();
      }
      for (ObjectNode* item : *UpdateList) {
        g_InputMgr = OnAClient(item) ? m_IdleInput.get() : m_Input.get();
        item->Update(1.0f / 60.0f);
      }
      g_InputMgr = m_Input.get();
      m_IdleInput->EndFrame();
    } else {
      LiveGameMatch::BeforeInstances();
    }
    m_Input->EndFrame();
  }
  void PressAccept() {
    m_PressAccept = true;
    Frames(1);
  }
  // One press of a pad button on the host's first pad, then a couple of frames.
  void HostPress(u32 raw) {
    m_HostPress = raw;
    Frames(3);
  }
  bool OnAClient(ObjectNode* item) const {
    for (size_t k = 1; k < m_Machines.size(); ++k) {
      const Machine& m = m_Machines[k];
      if (!m.Live()) continue;
      if (item == m.node || item == m.Game() || item == PauseMenu(k)) return true;
    }
    return false;
  }

  template <class T>
  std::vector<T*> Listed() const {
    std::vector<T*> out;
    for (ObjectNode* node : *UpdateList)
      if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
    return out;
  }
  LivePauseMenuNode* PauseMenu(size_t machine) const {
    LiveGameNode* game = m_Machines[machine].Game();
    return game ? dynamic_cast<LivePauseMenuNode*>(game->GetPauseMenu()) : nullptr;
  }
  // Every machine's level past its count-ins (the menus' and the level clock's), where the pause
  // menus react and the players play.
  void PastTheCountIn() {
    ASSERT_TRUE(Run([&] {
      for (Machine& m : m_Machines)
        if (!m.gone && (!m.Game() || m.Game()->GetCountdown() != 2 || m.Game()->GetLevelClock() < 0)) return false;
      return true;
    })) << Describe();
  }
  // A machine's program ends without a word: its endpoint, its session, its game and its menus.
  void Vanish(size_t k) {
    Machine& m = m_Machines[k];
    delete PauseMenu(k);
    m.net->Vanish();
    delete m.node;
    m.node = nullptr;
    m.gone = true;
  }
  // The session's over everywhere: no session node, no game, no pause menu is left.
  bool NothingLeft() const {
    return !LiveSessionNode::IsLiveSessionActive() && Listed<LiveGameNode>().empty() &&
           Listed<LivePauseMenuNode>().empty();
  }
  // Whether a search from a new endpoint finds any lobby.
  bool SearchFindsALobby() {
    struct Found : PeerNetListener {
      bool done = false;
      u32 count = 0;
      void OnLobbyMatchList(u32 n, bool) override {
        done = true;
        count = n;
      }
    } found;
    PlatformPeerNet searcher(0x9999, m_Config);
    searcher.AddListener(&found);
    searcher.RequestLobbyList({}, 30);
    Until([&] {
      searcher.Service();
      searcher.RunCallbacks();
      return found.done;
    });
    searcher.RemoveListener(&found);
    return found.count > 0;
  }

  FrontEndHeldMenus m_FrontMenus;
  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  std::unique_ptr<PlatformInputMgr> m_Input, m_IdleInput;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  bool m_PressAccept = false;
  bool m_HostOnlyInput = false;
  u32 m_HostPress = 0;
};

TEST_F(OnlineGameEndings, TheHostLeavingTellsEveryClientAndItsLobbyIsGone) {
  StartMatch(1);
  if (HasFatalFailure()) return;
  PastTheCountIn();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(SearchFindsALobby());
  // The host's Exit Game.
  PauseMenu(0)->EndOnlineGame();
  ASSERT_TRUE(Run([&] { return Listed<HostCancelledMenuNode>().size() == 1; }, 200)) << Describe();
  EXPECT_EQ(Listed<HostCancelledMenuNode>()[0]->GetEndReason(), 1) << "\"The host has exited the game.\"";
  // The host is on its way to the main menu, the client waits on its notice; nothing else is left.
  ASSERT_TRUE(Run([&] { return NothingLeft(); }, 200));
  EXPECT_FALSE(SearchFindsALobby());
  ASSERT_TRUE(Run([&] { return !Listed<PrimaryMenuNode>().empty(); }, 200)) << "the host's thank-you screen leads on";
  EXPECT_EQ(Listed<HostCancelledMenuNode>().size(), 1u);
  // The client dismisses the notice: its thank-you screen, then the main menu.
  PressAccept();
  EXPECT_TRUE(Listed<HostCancelledMenuNode>().empty());
  EXPECT_EQ(Listed<ThankYouMenuNode>().size(), 1u);
  ASSERT_TRUE(Run([&] { return Listed<ThankYouMenuNode>().empty(); }, 200));
  EXPECT_EQ(Listed<PrimaryMenuNode>().size(), 2u);
}

TEST_F(OnlineGameEndings, AVanishedHostLeavesEveryClientAtTheNoticeWithinAFewSeconds) {
  StartMatch(3);
  if (HasFatalFailure()) return;
  PastTheCountIn();
  if (HasFatalFailure()) return;
  Vanish(0);
  const u64 start = m_Clock.NowMs();
  ASSERT_TRUE(Run([&] { return Listed<HostCancelledMenuNode>().size() == 3; }, 600)) << Describe();
  EXPECT_LT(m_Clock.NowMs() - start, 3000u);
  for (HostCancelledMenuNode* notice : Listed<HostCancelledMenuNode>())
    EXPECT_EQ(notice->GetEndReason(), 3) << "\"Connection to the host has been lost.\"";
  ASSERT_TRUE(Run([&] { return NothingLeft(); }, 200));
  Frames(kMenuInputDelay);
  PressAccept();
  EXPECT_EQ(Listed<ThankYouMenuNode>().size(), 3u);
  ASSERT_TRUE(Run([&] { return Listed<ThankYouMenuNode>().empty(); }, 200));
  EXPECT_EQ(Listed<PrimaryMenuNode>().size(), 3u);
}

TEST_F(OnlineGameEndings, AClientLeavingOrVanishingLeavesTheHostPlayingAndAskedWhenAlone) {
  StartMatch(2);
  if (HasFatalFailure()) return;
  PastTheCountIn();
  if (HasFatalFailure()) return;
  // One client's Exit Game: it goes to its thank-you screen, told nothing more; the others play on.
  PauseMenu(2)->EndOnlineGame();
  ASSERT_TRUE(Run([&] { return !Listed<ThankYouMenuNode>().empty(); }, 300)) << Describe();
  ASSERT_TRUE(Run([&] { return !m_Machines[2].Live(); }, 300));
  EXPECT_TRUE(Listed<HostCancelledMenuNode>().empty());
  ASSERT_TRUE(Run([&] { return m_Machines[0].Live()->CountRemotePlayers() == 1; }, 300));
  EXPECT_EQ(PauseMenu(0)->GetState(), u32(LivePauseMenuNode::kStateHidden));
  // The other client's program vanishes: the host, alone now, is asked whether to go on.
  Vanish(1);
  ASSERT_TRUE(Run([&] { return PauseMenu(0)->GetState() == LivePauseMenuNode::kStateAlone; }, 300)) << Describe();
  EXPECT_TRUE(Listed<HostCancelledMenuNode>().empty());
  EXPECT_TRUE(m_Machines[0].Live() && !m_Machines[0].Live()->IsEnding());
}

// The host's game reaches its end (the end of its playlist): every machine's session ends with the
// game, and each goes to its thank-you screen, told nothing, then to the main menu.
TEST_F(OnlineGameEndings, TheGamesEndTakesEveryMachineToItsThankYouScreen) {
  StartMatch(2);
  if (HasFatalFailure()) return;
  PastTheCountIn();
  if (HasFatalFailure()) return;
  m_Machines[0].Game()->SetLevelState(kLevelSessionEnding);
  ASSERT_TRUE(Run([&] { return NothingLeft(); }, 300)) << Describe();
  EXPECT_TRUE(Listed<HostCancelledMenuNode>().empty());
  ASSERT_TRUE(Run([&] { return Listed<PrimaryMenuNode>().size() == 3; }, 300));
  EXPECT_TRUE(Listed<ThankYouMenuNode>().empty());
}

// With the generated pieces: the players' clips play (a death ends with its clip). The machines of
// this program share one set of curtains, which every client's game moves as its host's records say;
// each machine having curtains of its own is stood in for by closing them again for the host's game
// whenever it waits for them to close.
class OnlineGameEndingsWithPieces : public OnlineGameEndings {
 protected:
  void SetUp() override {
    OnlineGameEndings::SetUp();
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    m_Lists.Set(g_AssetFactory, m_Factory.get());
    ASSERT_TRUE(m_Factory->RequestLoad());
    ASSERT_TRUE(WaitForAssetPass(*m_Factory)) << "the assets never loaded";
    m_Lists.Set(g_CurtainMgrNode, new CurtainMgrNode(nullptr));
    UpdateList->Insert(g_CurtainMgrNode, CurtainMgrNode::kUpdatePriority);
  }
  void TearDown() override {
    OnlineGameEndings::TearDown();
    m_Factory.reset();
  }
  void BeforeInstances() override {
    LiveGameNode* host = m_Machines.empty() ? nullptr : m_Machines[0].Game();
    const u32 state = host ? host->GetLevelState() : u32(kLevelPlaying);
    if ((state == kLevelStart || state == kLevelStartClearMarks) && !CurtainMgrNode::IsClosing())
      CurtainMgrNode::FadeToBlack();
    OnlineGameEndings::BeforeInstances();
  }
  std::unique_ptr<AssetFactory> m_Factory;
};

// The host of a story gives up a level (what its pause menu's Exit Level asks of the game): the level
// is abandoned on every machine, everybody goes back to the game's lobby level, and the session goes
// on.
TEST_F(OnlineGameEndingsWithPieces, TheHostGivingUpAStoryLevelTakesEveryMachineBackToTheLobbyLevel) {
  m_GameType = kGameTypeFeatured;
  m_Story = true;
  StartMatch(1);
  if (HasFatalFailure()) return;
  PastTheCountIn();
  if (HasFatalFailure()) return;
  m_Machines[0].Game()->RequestLevelQuit();
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines)
      if (!m.Game() || m.Game()->GetMap()->GetLevelId() != GameNode::kLobbyLevel || m.Game()->GetLevelState() != kLevelPlaying)
        return false;
    return true;
  })) << Describe();
  EXPECT_TRUE(Listed<HostCancelledMenuNode>().empty());
  EXPECT_TRUE(Listed<ThankYouMenuNode>().empty());
  for (Machine& m : m_Machines) EXPECT_FALSE(m.Live()->IsEnding());
}

// The main story online, with the generated game data: the host and a client (the story takes two
// players) start in the hub, take the first area's door into the first chapter, and leave the
// chapter's lobby for its first level, as the players' votes do.
class OnlineMainStory : public OnlineGameEndingsWithPieces {
 protected:
  static PlatformContent* BuiltIn(const char* name) {
    auto* content = new PlatformContent();
    content->StartListing(0, 1);
    for (u32 i = 0; i < 10 && content->UpdateListing() == PlatformContent::kListBusy; ++i) {
    }
    std::u16string wide;
    for (const char* c = name; *c; ++c) wide += char16_t(*c);
    content->SetSelection(content->FindPlaylist(wide.c_str()));
    content->BeginLoad(0);
    EXPECT_EQ(content->UpdateLoad(), PlatformContent::kLoadWithLevels) << name;
    return content;
  }
  // Every machine plays the level (by its index on the host) with both players, past the count-in.
  bool AllPlay(i8 level) {
    return Run([&] {
      for (Machine& m : m_Machines) {
        LiveGameNode* g = m.Game();
        if (!g || !g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != level || g->GetLevelState() != kLevelPlaying ||
            CountPlayers(g) != m_Machines.size() || g->GetCountdown() != 2 || g->GetLevelClock() < 0)
          return false;
      }
      return true;
    });
  }
  void StartMainStory() {
    m_GameType = kGameTypeMainStory;
    m_Story = true;
    m_HostOnlyInput = true;
    Machine& host = AddMachine(0x1000, kOnlineModeHost, BuiltIn("CampaignHub1"));
    ASSERT_EQ(host.node->HostSession(), 0u);
    ASSERT_TRUE(Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); }));
    Machine& client = AddMachine(0x2000, kOnlineModeJoin, nullptr);
    ASSERT_EQ(client.node->JoinSession(m_Machines[0].node->GetLobbyId()), 0u);
    ASSERT_TRUE(Until([&] { return m_Machines[1].node->IsLocalSlotJoined(0); }));
    ASSERT_TRUE(Until([&] { return m_Machines[0].node->CountRemotePlayers() == 1; }));
    ASSERT_TRUE(m_Machines[0].node->StartGame());
    ASSERT_TRUE(Run([&] { return m_Machines[0].Game() && m_Machines[1].Game(); })) << "every machine has its game";
    // The hub's first area.
    LiveGameNode* game = m_Machines[0].Game();
    game->SetLevelIndex(1);
    CurtainMgrNode::FadeToBlack();
    game->SetLevelState(kLevelStart);
    ASSERT_TRUE(AllPlay(1)) << "the hub's first area; " << Describe();
    // Both players take its door into the first chapter.
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
      game->SetPlayerProgress(static_cast<LivePlayerNode*>(object)->Id(), 1, 0, 1);
    ASSERT_TRUE(AllPlay(GameNode::kLobbyLevel)) << "the first chapter's lobby; " << Describe();
    for (Machine& m : m_Machines) ASSERT_FALSE(m.Game()->IsHubPlaylist());
    // Out of the lobby into the chapter's first level.
    game->SetLevelIndex(0);
    CurtainMgrNode::FadeToBlack();
    game->SetLevelState(kLevelStartClearMarks);
    ASSERT_TRUE(AllPlay(0)) << "the chapter's first level; " << Describe();
  }
};

// The host, in the middle of a story level, chooses Exit Level on its pause menu and confirms it, by
// pad presses as a player does: every machine goes back to the chapter's lobby level with both players
// in it, nobody's session ends, and the host's menu is hidden again.
TEST_F(OnlineMainStory, TheHostsExitLevelByItsPauseMenuTakesEveryMachineBackToTheLobbyLevel) {
  StartMainStory();
  if (HasFatalFailure()) return;
  Frames(120);  // into the level
  LivePauseMenuNode* menu = PauseMenu(0);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsTenEntryPage());
  ASSERT_EQ(menu->GetState(), u32(LivePauseMenuNode::kStateHidden));
  HostPress(kRawStart);
  ASSERT_EQ(menu->GetState(), u32(LivePauseMenuNode::kStateMenu));
  Frames(kMenuInputDelay);
  for (u32 raw : {kRawDpadDown, kRawDpadDown, kRawDpadRight}) HostPress(raw);
  ASSERT_EQ(menu->GetSelection(), LivePauseMenuNode::kExitLevel);
  HostPress(kRawA);
  ASSERT_EQ(menu->GetState(), u32(LivePauseMenuNode::kStateExitLevel));
  Frames(kMenuInputDelay);
  HostPress(kRawDpadRight);  // from the cancel choice to the action
  HostPress(kRawA);
  EXPECT_EQ(PauseMenu(1)->GetState(), u32(LivePauseMenuNode::kStateHidden)) << "the client's menu was not touched";
  ASSERT_TRUE(AllPlay(GameNode::kLobbyLevel)) << Describe();
  EXPECT_TRUE(Listed<HostCancelledMenuNode>().empty());
  EXPECT_TRUE(Listed<ThankYouMenuNode>().empty());
  for (size_t k = 0; k < m_Machines.size(); ++k) {
    EXPECT_FALSE(m_Machines[k].Live()->IsEnding()) << "machine " << k;
    EXPECT_EQ(m_Machines[k].Live()->CountRemotePlayers(), 1u) << "machine " << k;
    EXPECT_FALSE(m_Machines[k].Game()->IsHubPlaylist()) << "machine " << k << " is still in the chapter";
  }
  // The lobby level plays on: the host's menu is hidden and its game is not blocked.
  Frames(120);
  EXPECT_EQ(PauseMenu(0)->GetState(), u32(LivePauseMenuNode::kStateHidden));
  EXPECT_FALSE(m_Machines[0].Game()->IsGameplayBlocked());
  for (Machine& m : m_Machines) EXPECT_EQ(m.Game()->GetMap()->GetLevelId(), GameNode::kLobbyLevel);
}

}  // namespace
