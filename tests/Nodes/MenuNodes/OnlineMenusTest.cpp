// The online menus, driven by pads, keys and the mouse, against session instances on 127.0.0.1:
// the online hub and the host's lobby choice lead where they should; the session-ended notice says
// why; the lobby search finds a lobby, lists it and joins it (or joins by itself for a quick match);
// the online lobby shows the players, marks them ready, changes teams, starts the game once everyone
// is ready, kicks only the player the dialog was opened for, names the reason of a refused
// player and of the session's end, and closes a story's second team on the host and the joiner.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformSearch.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "FrontEndTestSupport.h"
#include "LiveSessionTestSupport.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HostCancelledMenuNode.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/SearchMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Online/PlatformContent.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Menus/MenuLobbyPieces.h"

namespace {

using LL = LiveLobbyMenuNode;

class OnlineMenusTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_Net = std::make_unique<PlatformPeerNet>(0xA000, m_Config);
    m_PrevNet = g_PlatformPeerNet;
    g_PlatformPeerNet = m_Net.get();
    ASSERT_TRUE(OpenCurtain());
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    m_Remote.clear();
    m_OtherNets.clear();
    g_PlatformPeerNet = m_PrevNet;
    m_Net.reset();
  }
  // This program's endpoint and the other machines run in every frame.
  void BeforeUpdates() override {
    m_Net->Service();
    m_Net->RunCallbacks();
    for (auto& net : m_OtherNets) {
      net->Service();
      net->RunCallbacks();
    }
    for (auto& r : m_Remote) r->Step(m_Frame);
    m_Clock.Advance();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  SessionInstance* Remote(u64 id, const std::u16string& name) {
    m_Remote.push_back(std::make_unique<SessionInstance>(id, name, m_Config));
    return m_Remote.back().get();
  }
  template <class T>
  T* Find() const {
    for (ObjectNode* item : *UpdateList)
      if (auto* node = dynamic_cast<T*>(item)) return node;
    return nullptr;
  }
  bool StepUntil(const std::function<bool()>& pred, u32 frames = 1200) {
    for (u32 i = 0; i < frames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  // A remote machine hosting an arena lobby of the game type, its lobby made and entered.
  SessionInstance* RemoteHost(u32 gameType = 3, u32 maxPlayers = 2) {
    SessionInstance* host = Remote(0x1000, u"Hosty");
    LiveSessionSetup s = ArenaSetup(gameType);
    s.maxPlayers = maxPlayers;
    host->session->HostSession(s);
    EXPECT_TRUE(StepUntil([&] { return host->session->IsLocalJoined(0) && host->session->GetLobbyId() != 0; }));
    return host;
  }
  GameSetup* Record(u32 onlineMode, u32 gameType = 3, u32 maxPlayers = 2) {
    GameSetup* s = NewGameSetup(0);
    s->m_OnlineMode = onlineMode;
    s->m_GameType = gameType;
    s->m_GameStyle = kGameStyleVersus;
    s->m_MaxPlayers = maxPlayers;
    return s;
  }
  // This program hosting: its session node and lobby menu, as the playlist loader starts them.
  LL* HostLobby(GameSetup* setup) {
    auto* node = new LiveSessionNode(nullptr, nullptr, setup);
    UpdateList->Insert(node, LiveSessionNode::kUpdatePriority);
    EXPECT_EQ(node->HostSession(), 0u);
    auto* lobby = new LL(nullptr, node, setup);
    EXPECT_TRUE(StepUntil([&] {
      return lobby->GetState() == LL::kStateLobby && node->GetSession()->IsLocalJoined(0) && node->GetLobbyId() != 0;
    }));
    return lobby;
  }
  bool Alive(const ObjectNode* node) const { return InUpdateList(node); }

  TestNetClock m_Clock;
  PeerNetConfig m_Config = TestNetConfig(TestPortBase());
  std::unique_ptr<PlatformPeerNet> m_Net;
  PlatformPeerNet* m_PrevNet = nullptr;
  std::vector<std::unique_ptr<SessionInstance>> m_Remote;
  // The endpoints of further programs whose session nodes and menus run in this one's lists.
  std::vector<std::unique_ptr<PlatformPeerNet>> m_OtherNets;
};

// The frame of a lobby panel's state clip: 0 open, 1 emptied, 2 and 3 closed.
u32 PanelFrame(const LL* lobby, i32 clip) {
  const MenuMultiplayerLobbyPiece* piece = lobby ? lobby->GetLobbyPiece() : nullptr;
  return piece && piece->GetAnim() ? piece->GetAnim()->GetClipFrame(clip) : ~0u;
}

TEST_F(OnlineMenusTest, OnlinePlayInTheMainMenuLeadsToTheOnlineHub) {
  ASSERT_NE(OpenPrimaryMenu(nullptr), nullptr);
  Step(2 * kMenuInputDelay + 2);  // the input delay, then the pads' cooldown
  Press(0, kRawDpadRight);  // Online Play
  Step(kMenuInputDelay);
  Press(0, kRawA);
  // The item server has not answered here: the question first, then on.
  auto* menu = Find<PrimaryMenuNode>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetState(), PrimaryMenuNode::kStateOnlineQuestion);
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_TRUE(StepUntil([&] { return Find<LiveMenuNode>() != nullptr; }));
  EXPECT_EQ(Find<PrimaryMenuNode>(), nullptr);
  EXPECT_EQ(Find<LiveMenuNode>()->GetSetup()->m_OnlineMode, u32(kOnlineModeJoin));
}

TEST_F(OnlineMenusTest, TheOnlineHubLeadsByItsChoice) {
  struct Case {
    const char* what;
    std::vector<u32> keys;
    u32 gameType, onlineMode;
    bool toPlayerMenu;
  };
  const Case cases[] = {
      {"quick match", {}, kGameTypeQuickMatch, kOnlineModeJoin, true},
      {"find a player match", {kRawDpadDown}, kGameTypeMainStory, kOnlineModeJoin, false},
      {"host a player match", {kRawDpadDown, kRawDpadRight}, kGameTypeMainStory, kOnlineModeHost, false},
      {"left goes back to find", {kRawDpadDown, kRawDpadRight, kRawDpadLeft}, kGameTypeMainStory, kOnlineModeJoin, false},
      {"up goes back to quick", {kRawDpadDown, kRawDpadRight, kRawDpadUp}, kGameTypeQuickMatch, kOnlineModeJoin, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenCurtain());
    GameSetup* setup = NewGameSetup(0);
    auto* hub = new LiveMenuNode(nullptr, setup);
    Step(kMenuInputDelay);
    for (u32 key : c.keys) {
      Press(0, key);
      Step(kMenuInputDelay);
    }
    Press(0, kRawA);
    ASSERT_TRUE(StepUntil([&] { return !Alive(hub); }));
    EXPECT_EQ(setup->m_GameType, c.gameType);
    EXPECT_EQ(setup->m_OnlineMode, c.onlineMode);
    BaseMenuNode* next = c.toPlayerMenu ? static_cast<BaseMenuNode*>(Find<PlayerMenuNode>())
                                        : static_cast<BaseMenuNode*>(Find<CampaignArenaMenuNode>());
    ASSERT_NE(next, nullptr);
    next->DisableInput();
    delete next;
  }
  // Back, or a click on the back prompt, returns to the main menu.
  auto* hub = new LiveMenuNode(nullptr, NewGameSetup(0));
  Step(kMenuInputDelay);
  Click(-0.5f, -0.8f);
  ASSERT_TRUE(StepUntil([&] { return !Alive(hub); }));
  EXPECT_NE(Find<PrimaryMenuNode>(), nullptr);
}

TEST_F(OnlineMenusTest, TheHostChoosesALobbyTypeAndANeverUploadedPlaylistIsPrivateOnly) {
  // The keys step through the three types and wrap at both ends.
  EXPECT_EQ(HostParamsMenuNode::StepDown(kLobbyPrivate), u32(kLobbyPublic));
  EXPECT_EQ(HostParamsMenuNode::StepUp(kLobbyPublic), u32(kLobbyPrivate));
  EXPECT_EQ(HostParamsMenuNode::StepUp(kLobbyPrivate), u32(kLobbyFriendsOnly));
  GameSetup* setup = Record(kOnlineModeHost);
  auto* menu = new HostParamsMenuNode(nullptr, setup);
  EXPECT_EQ(setup->m_LobbyType, u32(kLobbyPublic));
  ASSERT_TRUE(StepUntil([&] { return menu->GetState() == HostParamsMenuNode::kStateChoosing; }));
  Hover(0.0f, -0.5f);  // private
  EXPECT_EQ(setup->m_LobbyType, u32(kLobbyPrivate));
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_TRUE(StepUntil([&] { return !Alive(menu); }));
  PlayerMenuNode* players = Find<PlayerMenuNode>();
  ASSERT_NE(players, nullptr);
  EXPECT_EQ(players->GetSetup(), setup);
  players->DisableInput();
  delete players;

  // A community playlist never uploaded: private, with the notice; back goes to the community
  // playhouse it came from, and a story's lobby type back to the difficulty.
  ASSERT_TRUE(OpenCurtain());
  GameSetup* community = Record(kOnlineModeHost, kGameTypeCommunity);
  community->m_IsStory = 1;
  menu = new HostParamsMenuNode(nullptr, community);
  EXPECT_EQ(community->m_LobbyType, u32(kLobbyPrivate));
  EXPECT_EQ(menu->GetState(), HostParamsMenuNode::kStatePrivateOnly);
  Step(kMenuInputDelay);
  Press(0, kRawDpadUp);
  EXPECT_EQ(community->m_LobbyType, u32(kLobbyPrivate)) << "no other type is offered";
  Press(0, kRawB);
  ASSERT_TRUE(StepUntil([&] { return !Alive(menu); }));
  UGCMenuNode* playhouse = Find<UGCMenuNode>();
  ASSERT_NE(playhouse, nullptr);
  EXPECT_EQ(playhouse->GetSetup(), community);
  playhouse->DisableInput();
  delete playhouse;

  ASSERT_TRUE(OpenCurtain());
  GameSetup* story = Record(kOnlineModeHost, kGameTypeMainStory);
  story->m_IsStory = 1;
  menu = new HostParamsMenuNode(nullptr, story);
  ASSERT_TRUE(StepUntil([&] { return menu->GetState() == HostParamsMenuNode::kStateChoosing; }));
  Step(kMenuInputDelay);
  Press(0, kRawB);
  ASSERT_TRUE(StepUntil([&] { return !Alive(menu); }));
  DifficultyMenuNode* difficulty = Find<DifficultyMenuNode>();
  ASSERT_NE(difficulty, nullptr);
  difficulty->DisableInput();
  delete difficulty;
}

TEST_F(OnlineMenusTest, TheSessionEndedNoticeNamesTheReasonAndLeadsOn) {
  struct Case {
    i32 reason, team, line1, line2;
  };
  const Case cases[] = {{3, 0, 101, 102},  {4, 1, 101, 102},  {5, 0, 215, 216},  {6, 0, 1049, 1050},
                        {6, 1, 1051, 1052}, {7, 0, 1051, 1052}, {7, -1, 1049, 1050}, {1, 0, 103, 104}};
  for (const Case& c : cases) {
    i32 a = 0, b = 0;
    HostCancelledMenuNode::LinesFor(c.reason, c.team, &a, &b);
    EXPECT_EQ(a, c.line1) << c.reason << " " << c.team;
    EXPECT_EQ(b, c.line2) << c.reason << " " << c.team;
  }
  // The game came from a community playlist of the Workshop: the thank-you screen that follows the
  // notice marks it played, then the main menu opens.
  LocalWorkshop workshop;
  ASSERT_TRUE(workshop.Open(m_Home.Path() / "workshop"));
  const u8 bytes[4] = {1, 2, 3, 4};
  const u64 author = 0x77;
  const u64 item = workshop.Publish(author, "Author", workshop.ShareFile(author, bytes, 4),
                                    workshop.ShareFile(author, bytes, 4), "Title", "", {"Arena"});
  ASSERT_NE(item, 0u);
  auto ugc = std::make_unique<PlatformUGCMgr>(&workshop, nullptr);
  m_Services.Set(g_PlatformUGCMgr, ugc.get());
  auto* notice = new HostCancelledMenuNode(nullptr, 3, new PlatformContent(), item, author, u"Title", u"Author", 0, 0);
  Press(1, kRawA);  // within the first 12 frames: ignored
  EXPECT_TRUE(Alive(notice));
  Step(kMenuInputDelay);
  Press(2, kRawB);  // any controller
  EXPECT_FALSE(Alive(notice));
  EXPECT_NE(Find<ThankYouMenuNode>(), nullptr);
  std::vector<u64> played;
  ASSERT_TRUE(workshop.QueryPlayed(PlatformServices::GetUserId(), 0, 10, &played));
  EXPECT_EQ(played, std::vector<u64>{item});
  ASSERT_TRUE(StepUntil([&] { return Find<PrimaryMenuNode>() != nullptr; }));
  EXPECT_EQ(Find<ThankYouMenuNode>(), nullptr);
  m_Services.Set(g_PlatformUGCMgr, nullptr);
}

TEST_F(OnlineMenusTest, TheSearchListsAFoundLobbyAndJoiningItOpensTheLobby) {
  SessionInstance* host = RemoteHost(3);
  auto* search = new SearchMenuNode(nullptr, Record(kOnlineModeJoin, 3));
  ASSERT_TRUE(StepUntil([&] { return search->GetState() == SearchMenuNode::kStateList; }));
  EXPECT_EQ(search->GetResultCount(), 1u);
  EXPECT_EQ(search->GetListTop(), 0);
  EXPECT_EQ(search->GetListBottom(), 0);
  search->Render(0, 0.0f);
  Step(kMenuInputDelay);
  Click(0.0f, 0.6f);  // row 0: selects and joins
  EXPECT_FALSE(Alive(search));
  LL* lobby = Find<LL>();
  ASSERT_NE(lobby, nullptr);
  LiveSessionNode* node = lobby->GetSession();
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetState() == LL::kStateLobby && lobby->GetRow(2).entry >= 0 &&
                                     lobby->GetRow(0).entry >= 0; }));
  // The host's player in team 0's first row, this machine's in team 1's.
  EXPECT_EQ(std::u16string(lobby->GetRow(0).name), u"Hosty");
  EXPECT_EQ(lobby->GetRow(2).entry, node->FindLocalPlayerIndex(0));
  lobby->Render(0, 0.0f);

  // Ready travels to the host.
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_TRUE(StepUntil([&] { return host->session->GetEntryLobbyButtonState(1) == LL::kReady; }));
  // Not ready again, then a team change to team 0, which has room.
  Press(0, kRawA);
  Step(kMenuInputDelay);
  Press(0, kRawDpadLeft);
  EXPECT_EQ(lobby->GetPendingTeam(), 0);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetPendingTeam() == -1; }));
  EXPECT_EQ(host->session->GetEntry(1).team, 0u);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetRow(1).entry == node->FindLocalPlayerIndex(0); }))
      << "shown in a row of the new team";

  // The host starts; the client follows into its online game.
  host->session->StartGame();
  ASSERT_TRUE(StepUntil([&] { return !Alive(lobby); }));
  ASSERT_TRUE(StepUntil([&] { return Find<LiveGameNode>() != nullptr; }));
  EXPECT_EQ(node->GetGameNode(), Find<LiveGameNode>());
  EXPECT_TRUE(node->IsGameStarted());
  EXPECT_EQ(Find<PrimaryMenuNode>(), nullptr);
}

// The lobby's invite action (Y) answers on the message overlay: on this machine's own player the
// command line that joins the lobby, on another machine's that its profile cannot be shown here;
// the press that closes the notice does not reach the lobby.
TEST_F(OnlineMenusTest, TheLobbysInviteActionAnswersOnTheMessageOverlay) {
  auto* overlay = new ErrorMenuNode(nullptr);
  m_Services.Set(g_ErrorMenuNode, overlay);
  UpdateList->Insert(overlay, kOverlayUpdatePriority);
  SessionInstance* host = RemoteHost(3);
  auto* search = new SearchMenuNode(nullptr, Record(kOnlineModeJoin, 3));
  ASSERT_TRUE(StepUntil([&] { return search->GetState() == SearchMenuNode::kStateList; }));
  Step(kMenuInputDelay);
  Click(0.0f, 0.6f);  // joins the lobby found
  LL* lobby = Find<LL>();
  ASSERT_NE(lobby, nullptr);
  LiveSessionNode* node = lobby->GetSession();
  ASSERT_TRUE(StepUntil([&] { return lobby->GetState() == LL::kStateLobby && lobby->GetRow(2).entry >= 0 &&
                                     lobby->GetRow(0).entry >= 0 && lobby->GetCursorEntry() >= 0; }));
  Step(kMenuInputDelay);
  auto closeNotice = [&](const char* what) {
    Step(60);
    Press(0, kRawA);
    EXPECT_FALSE(overlay->IsTextNoticeShown()) << what;
    Step(kMenuInputDelay + 2);
    EXPECT_FALSE(overlay->IsTextNoticeShown()) << what << ": the closing press reached the lobby";
    EXPECT_NE(host->session->GetEntryLobbyButtonState(1), LL::kReady) << what << ": the closing press readied";
  };
  // Y on the player under the cursor.
  const i32 cursor = lobby->GetCursorEntry();
  const bool own = node->IsLocalEntry(u32(cursor));
  Press(0, kRawY);
  ASSERT_TRUE(overlay->IsTextNoticeShown());
  if (own) {
    const std::string command = "+connect_lobby " + std::to_string(node->GetLobbyId());
    EXPECT_EQ(std::u16string(overlay->GetTextNoticeLine(1)), std::u16string(command.begin(), command.end()));
  } else {
    EXPECT_EQ(std::u16string(overlay->GetTextNoticeLine(0)), std::u16string(g_StringTableA->GetString(1363)));
  }
  closeNotice("the cursor's player");
  // A click on the host's name (another machine's player) asks for its profile.
  ASSERT_FALSE(node->IsLocalEntry(u32(lobby->GetRow(0).entry)));
  const FloatRect& name = LL::kRowNameAreas[0];
  Click((name.left + name.right) / 2, (name.top + name.bottom) / 2);
  ASSERT_TRUE(overlay->IsTextNoticeShown());
  EXPECT_EQ(std::u16string(overlay->GetTextNoticeLine(0)), std::u16string(g_StringTableA->GetString(1363)));
  closeNotice("the host's profile");
}

TEST_F(OnlineMenusTest, AQuickMatchJoinsAFoundLobbyByItself) {
  SessionInstance* host = RemoteHost(5);
  auto* search = new SearchMenuNode(nullptr, Record(kOnlineModeJoin, kGameTypeQuickMatch));
  ASSERT_TRUE(StepUntil([&] { return !Alive(search); }));
  LL* lobby = Find<LL>();
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetState() == LL::kStateLobby; }));
  EXPECT_EQ(host->session->CountRemotePlayers(), 1u);
  EXPECT_EQ(lobby->GetSession()->GetGameSetup()->m_GameType, 5u);
}

TEST_F(OnlineMenusTest, ASearchThatFindsNothingSaysSoAndLeadsBackToThePlayerSetUp) {
  auto* search = new SearchMenuNode(nullptr, Record(kOnlineModeJoin, 8));
  ASSERT_TRUE(StepUntil([&] { return search->GetState() == SearchMenuNode::kStateNoGames; }));
  search->Render(0, 0.0f);
  Step(kMenuInputDelay);
  Press(0, kRawA);
  EXPECT_FALSE(Alive(search));
  PlayerMenuNode* players = Find<PlayerMenuNode>();
  ASSERT_NE(players, nullptr);
  players->DisableInput();
  delete players;
}

TEST_F(OnlineMenusTest, TheHostStartsOnceEveryPlayerIsReadyInBothTeams) {
  LL* lobby = HostLobby(Record(kOnlineModeHost, 3));
  LiveSessionNode* node = lobby->GetSession();
  SessionInstance* guest = Remote(0x2000, u"Guest");
  ASSERT_TRUE(guest->session->JoinLiveSession(ArenaSetup(3), node->GetLobbyId()) == 0);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetRow(2).entry >= 0 && lobby->GetRow(0).entry >= 0; }));
  EXPECT_EQ(std::u16string(lobby->GetRow(2).name), u"Guest");
  // Only the host ready: no start.
  Step(kMenuInputDelay);
  Press(0, kRawA);
  Step(40);
  EXPECT_EQ(lobby->GetState(), LL::kStateLobby);
  // The guest ready too: the curtain closes and the game starts for both.
  guest->session->SetLocalLobbyButtonState(0, LL::kReady);
  guest->session->BroadcastLobbyState();
  ASSERT_TRUE(StepUntil([&] { return !Alive(lobby); }));
  ASSERT_TRUE(StepUntil([&] { return Find<LiveGameNode>() != nullptr; }));
  EXPECT_TRUE(Find<LiveGameNode>()->IsHost());
  ASSERT_TRUE(StepUntil([&] { return guest->session->GetSessionState() == PlatformLiveSession::kSessionRunning; }));
  EXPECT_EQ(Find<PrimaryMenuNode>(), nullptr);
}

TEST_F(OnlineMenusTest, TheKickDialogKicksOnlyThePlayerItWasOpenedFor) {
  LL* lobby = HostLobby(Record(kOnlineModeHost, 3));
  LiveSessionNode* node = lobby->GetSession();
  SessionInstance* first = Remote(0x2000, u"Twin");
  ASSERT_EQ(first->session->JoinLiveSession(ArenaSetup(3), node->GetLobbyId()), 0u);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetRow(2).entry >= 0; }));
  const i32 entry = lobby->GetRow(2).entry;
  // The cursor on the guest's row, then the kick dialog.
  Step(kMenuInputDelay);
  Hover(0.2f, -0.44f);
  ASSERT_EQ(lobby->GetCursorEntry(), entry);
  Step(kMenuInputDelay);
  Press(0, kRawX);
  ASSERT_EQ(lobby->GetState(), LL::kStateKickDialog);
  EXPECT_EQ(std::u16string(lobby->GetKickName()), u"Twin");
  // While the dialog is open that player leaves and another machine of the same name takes the entry.
  first->session->LeaveLiveSession(0);
  first->session->EndLiveSession(0);
  ASSERT_TRUE(StepUntil([&] { return !node->IsEntryInSession(u32(entry)); }));
  SessionInstance* second = Remote(0x3000, u"Twin");
  ASSERT_EQ(second->session->JoinLiveSession(ArenaSetup(3), node->GetLobbyId()), 0u);
  ASSERT_TRUE(StepUntil([&] { return node->IsEntryInSession(u32(entry)) && second->session->IsLocalJoined(0); }));
  Press(0, kRawA);  // confirm
  EXPECT_EQ(lobby->GetState(), LL::kStateLobby);
  Step(60);
  EXPECT_TRUE(node->IsEntryInSession(u32(entry))) << "the newcomer of the same name is not kicked";
  EXPECT_FALSE(second->session->IsConsoleDropped(0));

  // Opened for the newcomer and confirmed, the kick drops its machine.
  ASSERT_TRUE(StepUntil([&] { return lobby->GetRow(2).entry == entry; }));
  Hover(0.2f, -0.44f);
  Step(kMenuInputDelay);
  Press(0, kRawX);
  ASSERT_EQ(lobby->GetState(), LL::kStateKickDialog);
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_TRUE(StepUntil([&] { return second->session->GetSessionState() == PlatformLiveSession::kSessionIdle; }));
  EXPECT_FALSE(node->IsEntryInSession(u32(entry)));
}

TEST_F(OnlineMenusTest, ARefusedExtraPlayerIsToldThereIsNoRoom) {
  // One player per team: the host's second pad finds its team full.
  LL* lobby = HostLobby(Record(kOnlineModeHost, 9, 1));
  // First a notice of another kind: an invitation to this lobby accepted by a pad that is no player
  // slot.
  m_Dashboard->SetPrimaryPlayer(6);
  m_Dashboard->SetPendingLobby(lobby->GetSession()->GetLobbyId());
  Step();
  ASSERT_EQ(lobby->GetState(), LL::kStateJoinFailed);
  EXPECT_EQ(lobby->GetNoticeKind(), LL::kNoticeNotSignedIn);
  m_Dashboard->SetPrimaryPlayer(0);
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_EQ(lobby->GetState(), LL::kStateLobby);
  // Pad 1 asks to join and is refused: the notice is the no-room one, not the one before.
  Step(kMenuInputDelay);
  Press(1, kRawA);
  ASSERT_EQ(lobby->GetState(), LL::kStateJoinFailed);
  EXPECT_EQ(lobby->GetNoticeKind(), 0);
  EXPECT_FALSE(lobby->IsLocalJoined(1));
  lobby->Render(0, 0.0f);
}

// A story's lobby closes the second team's panels (its banner grey) on every machine. The joiner
// comes with a set-up of its own that is no story (as by +connect_lobby or a quick match); the
// host's approval brings the story and its team count, which the joiner's lobby must show even
// though the joiner had entered the lobby, and set its panels, before the approval came.
TEST_F(OnlineMenusTest, AStoryLobbyShowsTheSecondTeamClosedOnTheHostAndOnTheJoiner) {
  GameSetup* story = Record(kOnlineModeHost, kGameTypeMainStory, 2);
  story->m_IsStory = 1;
  story->m_NumTeams = 1;
  story->m_GameStyle = kGameStyleRegular;
  LL* host = HostLobby(story);
  EXPECT_EQ(host->GetPanelLayout(), 0u);

  // The second program: its own endpoint, session node and lobby menu.
  m_OtherNets.push_back(std::make_unique<PlatformPeerNet>(0xB000, m_Config));
  GameSetup* own = Record(kOnlineModeJoin, 3, 2);
  ASSERT_EQ(own->m_IsStory, 0);
  auto* node = new LiveSessionNode(nullptr, nullptr, own);
  UpdateList->Insert(node, LiveSessionNode::kUpdatePriority);
  g_PlatformPeerNet = m_OtherNets.back().get();  // the session takes the program's endpoint when made
  ASSERT_EQ(node->JoinSession(host->GetSession()->GetLobbyId()), 0u);
  g_PlatformPeerNet = m_Net.get();
  auto* joiner = new LL(nullptr, node, node->GetGameSetup());
  EXPECT_EQ(joiner->GetPanelLayout(), 2u) << "its own set-up's layout until the host answers";
  ASSERT_TRUE(StepUntil([&] {
    return joiner->GetState() == LL::kStateLobby && joiner->GetRow(0).entry >= 0 && joiner->GetRow(1).entry >= 0 &&
           host->GetRow(1).entry >= 0;
  }));
  EXPECT_EQ(node->GetGameSetup()->m_IsStory, 1);
  EXPECT_EQ(node->GetGameSetup()->m_NumTeams, 1u);
  using LP = MenuMultiplayerLobbyPiece;
  for (const LL* lobby : {host, joiner}) {
    SCOPED_TRACE(lobby == host ? "host" : "joiner");
    EXPECT_EQ(lobby->GetPanelLayout(), 0u);
    EXPECT_EQ(PanelFrame(lobby, LP::kR1Slot), 2u) << "the second team's first panel, with its banner, closed";
    EXPECT_EQ(PanelFrame(lobby, LP::kR2Slot), 3u);
    EXPECT_LT(PanelFrame(lobby, LP::kL3Slot), 2u);
    EXPECT_LT(PanelFrame(lobby, LP::kL4Slot), 2u);
  }
  // Both players stand in the one team's rows, the same on both machines.
  for (u32 r = 0; r < 4; ++r) EXPECT_EQ(host->GetRow(r).entry, joiner->GetRow(r).entry) << "row " << r;
  // The closed panels stay closed while the lobby runs.
  Step(120);
  EXPECT_EQ(PanelFrame(joiner, LP::kR1Slot), 2u);
  EXPECT_EQ(PanelFrame(host, LP::kR1Slot), 2u);
}

TEST_F(OnlineMenusTest, TheHostLeavingShowsTheEndedNoticeThenTheMainMenu) {
  SessionInstance* host = RemoteHost(3);
  auto* node = new LiveSessionNode(nullptr, nullptr, Record(kOnlineModeJoin, 3));
  UpdateList->Insert(node, LiveSessionNode::kUpdatePriority);
  ASSERT_EQ(node->JoinSession(host->session->GetLobbyId()), 0u);
  auto* lobby = new LL(nullptr, node, node->GetGameSetup());
  ASSERT_TRUE(StepUntil([&] { return lobby->GetState() == LL::kStateLobby; }));
  host->session->LeaveLiveSession(0);
  host->session->EndLiveSession(0);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetState() == LL::kStateEnded; }));
  EXPECT_EQ(lobby->GetEndReason(), 1);  // "The host has exited the game."
  lobby->Render(0, 0.0f);
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_TRUE(StepUntil([&] { return !Alive(lobby); }));
  EXPECT_NE(Find<PrimaryMenuNode>(), nullptr);
  EXPECT_TRUE(StepUntil([&] { return !LiveSessionNode::IsLiveSessionActive(); }));
}

}  // namespace
