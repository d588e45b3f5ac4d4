// The player set-up fixture: the front-end fixture with the save data, set-up records, a parent menu
// that counts the control it gets back, a game over a session whose state the test sets, and the
// pad and mouse moves the screen reads.
#pragma once
#include "Core/Platform/Services/PlatformServices.h"
#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Menus/PlayerSelectPieces.h"

// A parent menu (help, pause) that counts how often control comes back to it.
class CountingParentMenu : public BaseMenuNode {
 public:
  CountingParentMenu() : BaseMenuNode(nullptr) {}
  int Render(int, f32) override { return 0; }
  void EnableInput() override { ++enables; }
  void DisableInput() override {}
  int enables = 0;
};

class TestSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return host; }
  bool IsOnline() override { return online; }
  bool IsEnding() override { return ending; }
  bool host = true;
  bool online = false;
  bool ending = false;
};

class TestGame : public GameNode {
 public:
  TestGame(SessionNode* session, GameSetup* setup) : GameNode(nullptr, session, setup) { m_LevelState = kLevelPlaying; }
  // A menu countdown running: GetCountdown answers 1.
  void RunMenuCountdown(f32 seconds) { m_MenuCountdown = seconds; }
};

class PlayerMenuTest : public FrontEndTest {
 protected:
  using PM = PlayerMenuNode;

  void SetUp() override {
    // The save file lives in the temporary player's folder.
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    FrontEndTest::SetUp();
    m_Save = std::make_unique<SaveDataManager>();
    for (int i = 0; i < 100 && m_Save->IsLoading(); ++i) m_Save->Update(kDt);
    SoloChallengeFlag = 0;
    for (u8& b : PendingLocalJoins) b = 0;
    ASSERT_TRUE(OpenCurtain());
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    m_Save.reset();
    PlatformServices::Shutdown();
    SoloChallengeFlag = 0;
    for (u8& b : PendingLocalJoins) b = 0;
  }

  // A record for the owner with the given style, type and online mode.
  static GameSetup* Record(u32 style = kGameStyleRegular, u32 type = kGameTypeColorWorld, u32 online = 0,
                           u32 owner = 0) {
    GameSetup* setup = NewGameSetup(owner);
    setup->m_GameStyle = style;
    setup->m_GameType = type;
    setup->m_OnlineMode = online;
    return setup;
  }
  // The screen over the record, past its input delay (the next step reads input).
  PM* Open(GameSetup* setup, BaseMenuNode* parent = nullptr, GameNode* game = nullptr, u8 teams = 1, u32 ready = 0,
           u8 inGame = 0) {
    auto* menu = new PM(nullptr, setup, parent, game, teams, ready, u32(setup->m_OwnerPlayer), inGame);
    Step(kMenuInputDelay - 1);
    return menu;
  }
  // A press on one pad in one frame.
  void Tap(u32 pad, u32 raw) { Press(pad, raw); }
  // Presses on a pad, one every other frame (so each counts as a new press).
  void Taps(u32 pad, u32 raw, u32 times) {
    for (u32 i = 0; i < times; ++i) {
      Press(pad, raw);
      Step();
    }
  }
  void Hold(u32 pad, u32 raw, u32 frames) {
    Step(frames, [&](u32) { m_Input->FeedRawInput(pad, raw, 1.0f); });
  }
  // Readies a pad's panel from row 0: three moves down and the ready on the last row.
  void Ready(u32 pad) { Taps(pad, kRawA, 4); }
  // Runs until the curtain has faded the screen out.
  bool FadeOut() {
    for (int i = 0; i < 600 && !CurtainMgrNode::IsClosed(); ++i) Step();
    return CurtainMgrNode::IsClosed();
  }
  // Steps until the slider of the panel has finished its move and no row slides.
  void SettleSlider(const PM* menu, u32 panel) {
    for (int i = 0; i < 600; ++i) {
      const PM::Panel& p = menu->GetPanel(panel);
      const bool sliding = p.slide[0] || p.slide[1] || p.slide[2] || p.slide[3];
      if (!sliding && (!p.slider || p.slider->IsMoveDone())) return;
      Step();
    }
    ADD_FAILURE() << "the panel never came to rest";
  }
  bool Alive(const PM* menu) const { return InUpdateList(menu); }
  const GameSetupPlayer& Slot(const PM* menu, u32 i) const { return menu->GetSetup()->m_Players[i]; }

  std::unique_ptr<SaveDataManager> m_Save;
};
