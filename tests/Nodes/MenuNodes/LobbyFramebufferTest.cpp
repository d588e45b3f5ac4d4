// The online lobby drawn by OpenGL from the generated data and read back: every row a game can take
// has an open pedestal and the others a closed one, by the lobby's layout (a story's two rows, one
// player a team, two a team); the host stands on its row's pedestal at the size the lobby draws it,
// ringed as the cursor's row, with its name on its strip and its ready state in the bubble over its
// head, the controller while it is not ready and the check once it is; the controls prompt is the
// "[ Controls" tag on the bar, and the help page lays its lines on a board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFramebufferSupport.h"
#include "NetTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"

namespace {

using namespace menufb;
using Lobby = LiveLobbyMenuNode;

// The pedestals' tops: open, and closed.
constexpr u32 kOpenPedestal = 0x4D63B1, kClosedPedestal = kSlate;
constexpr u32 kWhite = 0xFFFFFFFFu;

class LobbyDrawingTest : public MenuFramebufferTest {
 protected:
  // Hosts a lobby of the set-up and waits for the host's row.
  void Host(bool story, u32 perTeam) {
    m_Net = std::make_unique<PlatformPeerNet>(0xA000, TestNetConfig(TestPortBase()));
    m_Services.Set(g_PlatformPeerNet, m_Net.get());
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = kOnlineModeHost;
    setup->m_IsStory = story ? 1 : 0;
    setup->m_GameType = story ? kGameTypeMainStory : kGameTypeGrabGold;
    setup->m_GameStyle = story ? kGameStyleRegular : kGameStyleVersus;
    setup->m_NumTeams = story ? 1 : 2;
    setup->m_MaxPlayers = perTeam;
    m_Session = new LiveSessionNode(nullptr, nullptr, setup);
    UpdateList->Insert(m_Session, LiveSessionNode::kUpdatePriority);
    ASSERT_EQ(m_Session->HostSession(), 0u);
    m_Lobby = new Lobby(m_Renderer, m_Session, setup);
    for (int i = 0; i < 1200 && !(m_Lobby->GetState() == Lobby::kStateLobby && m_Lobby->GetRow(0).entry >= 0); ++i)
      Step();
    ASSERT_EQ(m_Lobby->GetState(), Lobby::kStateLobby);
    ASSERT_EQ(m_Lobby->GetRow(0).entry, 0);
    // The team's colour white, so the figure shows the art's own colours.
    for (u32 i = 0; i < Lobby::kColourCount && m_Session->GetTeamColorIndex(0) != 8; ++i)
      m_Session->NextTeamColour(0, Lobby::kColourCount);
    ASSERT_EQ(m_Session->GetTeamColorIndex(0), 8);
    Step(60);  // the pop-up and the light are up
  }
  // The frame, and whether the host's name is written on its row's strip.
  Image LobbyFrame(bool* nameShown) {
    const Lobby::RowPlace& place = Lobby::kRowPlaces[0];
    const char16_t* name = m_Lobby->GetRow(0).name;
    return Frame(m_Lobby, [&] {
      const f32 sx = g_ScreenFontMgr->GetFitScale(0, name, 0.75f * Sx(), 0.46f, true);
      g_ScreenFontMgr->DrawFontText(place.nameX, place.nameY, sx, Sy(), 0, kWhite, name, 2, kTextDepth);
    }, nameShown);
  }
  // Pixels of a colour just under a row's feet, on its pedestal's top.
  static u32 PedestalPixels(const Image& frame, u32 row, u32 rgb) {
    const Lobby::RowPlace& p = Lobby::kRowPlaces[row];
    return CountIn(frame, p.pieceX - 0.11f, p.pieceX + 0.11f, p.pieceY - 0.005f, p.pieceY - 0.05f, rgb, 24);
  }
  // Pixels of a colour in the bubble over a row's figure.
  static u32 BubblePixels(const Image& frame, u32 row, u32 rgb) {
    const Lobby::RowPlace& p = Lobby::kRowPlaces[row];
    return CountIn(frame, p.pieceX - 0.12f, p.pieceX + 0.12f, p.pieceY + 0.45f, p.pieceY + 0.22f, rgb, 40);
  }

  void ExpectPedestals(bool story, u32 perTeam, std::vector<bool> open, const std::string& name) {
    Host(story, perTeam);
    if (HasFatalFailure()) return;
    bool unused = false;
    const Image frame = LobbyFrame(&unused);
    Keep(frame, name);
    for (u32 row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      const u32 openPixels = PedestalPixels(frame, row, kOpenPedestal);
      const u32 closedPixels = PedestalPixels(frame, row, kClosedPedestal);
      EXPECT_GT(open[row] ? openPixels : closedPixels, 150u);
      EXPECT_LT(open[row] ? closedPixels : openPixels, 20u);
    }
  }

  LiveSessionNode* m_Session = nullptr;
  Lobby* m_Lobby = nullptr;
};

// The lobby of each layout: the rows it takes have open pedestals, the others closed ones.
TEST_F(LobbyDrawingTest, AStorysTwoRowsAreOpenAndTheOtherTeamsClosed) {
  ExpectPedestals(true, 2, {true, true, false, false}, "lobby-story");
}

TEST_F(LobbyDrawingTest, OnePlayerATeamOpensTheFrontRowOfEachTeam) {
  ExpectPedestals(false, 1, {true, false, true, false}, "lobby-one-a-team");
}

TEST_F(LobbyDrawingTest, TwoPlayersATeamOpenEveryRow) {
  ExpectPedestals(false, 2, {true, true, true, true}, "lobby-two-a-team");
}

TEST_F(LobbyDrawingTest, TheHostStandsOnItsRowRingedWithItsNameAndItsReadyState) {
  Host(false, 2);
  if (HasFatalFailure()) return;
  bool nameShown = false;
  Image frame = LobbyFrame(&nameShown);
  Keep(frame, "lobby-not-ready");
  EXPECT_TRUE(nameShown) << "the name on the host's strip";
  // Ringed as the cursor's row: amber round its pedestal, none round the others.
  auto ringPixels = [&](u32 row) {
    const Lobby::RowPlace& p = Lobby::kRowPlaces[row];
    return CountIn(frame, p.pieceX - 0.17f, p.pieceX + 0.17f, p.pieceY + 0.05f, p.pieceY - 0.08f, kAmber);
  };
  EXPECT_GT(ringPixels(0), 150u);
  for (u32 row : {2u, 3u}) EXPECT_LT(ringPixels(row), 30u) << row;
  // The figure at the lobby's size: the outline of its head stands a quarter of the view over its
  // feet, on the banner.
  const Lobby::RowPlace& p = Lobby::kRowPlaces[0];
  u32 outline = 0;
  for (u32 y = PyOf(p.pieceY + 0.26f); y < PyOf(p.pieceY + 0.18f); ++y)
    for (u32 x = PxOfView(p.pieceX - 0.08f); x < PxOfView(p.pieceX + 0.08f); ++x) {
      const u8* px = frame.At(x, y);
      outline += px[0] < 60 && px[1] < 60 && px[2] < 80;
    }
  EXPECT_GT(outline, 40u) << "the head stands high over the pedestal";
  // Not ready: the controller in the bubble; ready: the check.
  EXPECT_GT(BubblePixels(frame, 0, kSky), 20u);
  EXPECT_LT(BubblePixels(frame, 0, kLeaf), 10u);
  Press(kRawA);
  ASSERT_EQ(m_Session->GetLocalLobbyButtonState(0), Lobby::kReady);
  Step(10);
  frame = LobbyFrame(&nameShown);
  Keep(frame, "lobby-ready");
  EXPECT_GT(BubblePixels(frame, 0, kLeaf), 20u);
  EXPECT_LT(BubblePixels(frame, 0, kSky), 10u);

  // The controls' prompt names the controls; its tag is where a click opens the help page, whose
  // lines lie on a board.
  EXPECT_TRUE(std::u16string(TextA(856)) == u"Controls");
  Step(1, [&] {
    const FloatRect& a = Lobby::kHelpButtonArea;
    const f32 x = (a.left + a.right) / 2, y = (a.top + a.bottom) / 2;
    m_Input->MouseMove(x, y);
    m_Input->LeftButtonDown(x, y);
    m_Input->LeftButtonUp();
  });
  Step(14);
  ASSERT_EQ(m_Lobby->GetState(), Lobby::kStateHelp);
  frame = LobbyFrame(&nameShown);
  Keep(frame, "lobby-help");
  EXPECT_FALSE(nameShown) << "no names on the help page";
  // The board covers the figures: no sky of the bubble is left over the host.
  EXPECT_LT(BubblePixels(frame, 0, kLeaf), 5u);
}

}  // namespace
