// The set-up menu tests' fixture: an open curtain, a set-up record from the heap, helpers to find
// the live menu of a class, to click and hover, and a parent menu that counts the hand-backs.
#pragma once
#include <functional>

#include "Core/Memory.h"
#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"

// Stands for a pause menu that opened a menu over a game.
class ParentMenuStub : public BaseMenuNode {
 public:
  ParentMenuStub() : BaseMenuNode(nullptr) {}
  int Render(int, f32) override { return 0; }
  void EnableInput() override { ++enabled; }
  void DisableInput() override {}
  int enabled = 0;
};

class ChoiceMenuTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    ASSERT_TRUE(OpenCurtain());
    // A first menu and a main menu run a while and go, so that what the pieces and the input make
    // on first use is not counted against the tests' live blocks.
    BaseMenuNode* warmUp = new CampaignArenaMenuNode(nullptr, MakeSetup());
    Step(kMenuInputDelay + 2);
    delete warmUp;
    warmUp = OpenPrimaryMenu(nullptr);
    Step(kMenuInputDelay + 2);
    delete warmUp;
    ASSERT_TRUE(OpenCurtain());
  }

  // The one live node of the class in the update list (null when there is none; a second one fails).
  template <class T>
  T* Find() const {
    T* found = nullptr;
    for (ObjectNode* item : *UpdateList)
      if (auto* node = dynamic_cast<T*>(item)) {
        EXPECT_EQ(found, nullptr) << "two menus of one class";
        found = node;
      }
    return found;
  }
  // Menus of the chain alive now.
  u32 MenuCount() const {
    u32 n = 0;
    for (ObjectNode* item : *UpdateList)
      if (dynamic_cast<BaseMenuNode*>(item)) ++n;
    return n;
  }
  // Steps until pred holds (false when it never does within the frames).
  bool StepUntil(const std::function<bool()>& pred, u32 frames = 600) {
    for (u32 i = 0; i < frames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  // Past a menu's input delay: the next update reads input.
  void Settle() { Step(kMenuInputDelay); }
  // Live blocks of the main thread's heap.
  static u32 LiveBlocks() { return ThreadArena(0)->Stats(u32(MemTag::Default)).count; }

  // A fresh record for pad `owner` from the heap (owned by the menu it is given to).
  static GameSetup* MakeSetup(u32 owner = 0, u32 online = kOnlineModeLocal) {
    GameSetup* setup = NewGameSetup(owner);
    if (setup) setup->m_OnlineMode = online;
    return setup;
  }
};
