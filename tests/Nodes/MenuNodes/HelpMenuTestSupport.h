// The help menu's test fixture: the front-end fixture with an audio node and a save-data manager,
// a parent menu that counts how often it gets control back, and the help menu opened over it.
#pragma once
#include <memory>
#include <vector>

#include "FrontEndTestSupport.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Online/SaveDataManager.h"

// The menu that opened the help menu: it only counts the hand-backs.
class ParentMenuStub : public BaseMenuNode {
 public:
  ParentMenuStub() : BaseMenuNode(nullptr) {}
  int Render(int, f32) override { return 0; }
  void EnableInput() override { ++enabled; }
  void DisableInput() override {}
  int enabled = 0;
};

// A running game whose menu countdown the test sets (none: the game runs, GetCountdown 2).
class CountdownGame : public GameNode {
 public:
  CountdownGame() : GameNode(nullptr, nullptr, nullptr) { m_LevelState = kLevelPlaying; }
  bool IsEditorTest() const override { return editorTest; }
  void RunMenuCountdown(f32 seconds) { m_MenuCountdown = seconds; }
  bool editorTest = false;
};

class HelpMenuTest : public FrontEndTest {
 protected:
  using HM = HelpMenuNode;

  void SetUp() override {
    FrontEndTest::SetUp();
    m_Audio = std::make_unique<AudioNode>();
    m_Save = std::make_unique<SaveDataManager>();
    for (VoiceTalkerSlot& slot : g_VoiceTalkerSlots) slot = VoiceTalkerSlot{};
    g_VoicePushToTalk = 0;
    g_ChatVolume = 1.0f;
    g_SubtitlesEnabled = false;
    // The keyboard as the start-up leaves it: the default keys, and slot 0 found as the keyboard.
    for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
    m_Input->Update(kDt, nullptr);
    m_Input->EndFrame();
  }
  void TearDown() override {
    // Help menus first: a menu deletes the subtitles of its movie, which must not be deleted twice.
    std::vector<HelpMenuNode*> menus;
    for (ObjectNode* item : *UpdateList)
      if (auto* menu = dynamic_cast<HelpMenuNode*>(item)) menus.push_back(menu);
    for (HelpMenuNode* menu : menus) delete menu;
    FrontEndTest::TearDown();
    m_Save.reset();
    m_Audio.reset();
  }

  // The help menu opened by the parent stub (from the main menu unless a game is given), past its
  // input delay.
  HM* Open(GameNode* game = nullptr, SessionNode* session = nullptr) {
    auto* menu = new HM(nullptr, &m_Parent, game, session, 0, 0);
    EXPECT_EQ(menu->GetState(), HM::kStateMain);
    EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
    Settle();
    return menu;
  }
  // Lets the input delay run out: the next update reads input.
  void Settle() { Step(kMenuInputDelay - 1); }
  // A press on pad 0, then the input delay any move or change sets.
  void PressAndSettle(u32 raw) {
    Press(0, raw);
    Settle();
  }
  // Enters a main-list entry with the mouse.
  void ClickEntry(i32 entry) {
    static const f32 kCentres[8][2] = {{-0.13f, 0.2f},  {0.13f, 0.2f},   {-0.25f, -0.08f}, {0.0f, -0.08f},
                                       {0.25f, -0.08f}, {-0.25f, -0.38f}, {0.0f, -0.38f},   {0.25f, -0.38f}};
    Click(kCentres[entry][0], kCentres[entry][1]);
  }
  bool Listed(const ObjectNode* node) const { return UpdateList->Contains(node) || RenderList->Contains(node); }
  bool RecordDirty() const { return (m_Save->GetRecord().flags & kSaveFlagDirty) != 0; }

  ParentMenuStub m_Parent;
  std::unique_ptr<AudioNode> m_Audio;
  std::unique_ptr<SaveDataManager> m_Save;
};
