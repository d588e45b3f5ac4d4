// Every front-end screen reached from the main menu, entered and left twenty times: each round trip
// gives back every block of every thread heap it took (per tag, blocks and bytes).
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <functional>
#include <typeinfo>
#include <vector>

#include "ChoiceMenusSupport.h"
#include "HeapBalance.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"

namespace {
using PM = PrimaryMenuNode;

// The menus in the update list, by class name, for a failure's message.
std::string MenuNames() {
  std::string names;
  for (ObjectNode* item : *UpdateList) {
    if (!dynamic_cast<BaseMenuNode*>(item)) continue;
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(*item).name(), nullptr, nullptr, &status);
    names += std::string(status == 0 && plain ? plain : "?") + " ";
    std::free(plain);
  }
  return names;
}

// One input of a walk: a press of pad 0, a click at (x, y), or a call.
struct Input {
  u32 raw = 0;
  f32 x = 0, y = 0;
  std::function<void()> call;
};
Input At(f32 x, f32 y) { return Input{0, x, y, {}}; }
Input Do(std::function<void()> call) { return Input{0, 0, 0, std::move(call)}; }

struct Route {
  const char* name;
  std::vector<Input> inputs;  // from the main menu's first entry
};
}  // namespace

class MenuHeapBalanceTest : public ChoiceMenuTest {
 protected:
  static constexpr u32 kPressFrames = 150;  // after a press: the curtain and the next menu's delay

  PM* MainMenuAtList() {
    PM* menu = Find<PM>();
    return menu && menu->GetState() == PM::kStateList && menu->GetInputDelay() == 0 && CurtainMgrNode::IsOpen()
               ? menu
               : nullptr;
  }
  // Back (B) until the main menu takes input in its list again; false when it never does.
  bool BackToMainMenu() {
    for (u32 i = 0; i < 12 && !MainMenuAtList(); ++i) {
      if (!StepUntil([&] { return MainMenuAtList() != nullptr; }, kPressFrames)) Press(0, kRawB);
    }
    return StepUntil([&] { return MainMenuAtList() != nullptr; }, 600);
  }
  void Walk(const Route& route) {
    // Up and left twice reach the first entry from anywhere on the two rows.
    for (u32 raw : {kRawDpadUp, kRawDpadLeft, kRawDpadLeft}) {
      Press(0, raw);
      Step(2 * kMenuInputDelay);
    }
    for (const Input& input : route.inputs) {
      if (input.call) input.call();
      else if (input.raw) Press(0, input.raw);
      else {
        Hover(input.x, input.y);
        ChoiceMenuTest::Click(input.x, input.y);
      }
      Step(kPressFrames);
    }
  }
};

TEST_F(MenuHeapBalanceTest, EveryScreenGivesBackWhatItTook) {
  // A playlist loader over the main menu, as the player set-up opens it, and back to the menu.
  auto loader = [&](bool user) {
    return Do([user] {
      GameSetup* setup = NewGameSetup(0);
      ASSERT_NE(setup, nullptr);
      setup->m_GameType = user ? kGameTypeFeatured : kGameTypeKingOfTheHill;
      if (user) new LoadUGCMenuNode(nullptr, setup);
      else new LoadPlaylistMenuNode(nullptr, setup);
    });
  };
  auto closeLoaders = Do([this] {
    delete Find<LoadPlaylistMenuNode>();
    delete Find<LoadUGCMenuNode>();
    // A loader that read its playlist has started the game: the session ends it and then goes.
    if (auto* session = Find<LocalSessionNode>()) (void)session->EndGame();
    if (PM* menu = Find<PM>()) menu->EnableInput();
  });
  const Input a{kRawA, 0, 0, {}}, down{kRawDpadDown, 0, 0, {}}, left{kRawDpadLeft, 0, 0, {}}, right{kRawDpadRight, 0, 0, {}};
  const Input help = At(0.18f, -0.76f);
  // Local Game and Online Play first ask the item-server question (no item service here).
  const Route routes[] = {
      {"story: difficulty and player set-up", {a, a, a, a}},
      {"story playlists", {a, a, left, a}},
      {"arena: co-op or versus, modes, four-player set-up", {a, a, down, a, a, a}},
      {"online hub and its player set-up", {right, a, a, a}},
      {"online hub: find and host", {right, a, a, down, a}},
      {"level editor", {right, right, a, a}},
      {"leaderboards and statistics", {At(-0.48f, -0.76f), a}},
      {"achievements", {down, right, a}},
      {"help and options: how to play", {help, At(-0.13f, 0.2f), a}},
      {"help and options: controls", {help, At(0.135f, 0.2f), right}},
      {"help and options: settings", {help, At(-0.245f, -0.08f), down, down}},
      {"help and options: player set-up", {help, At(0.0f, -0.08f)}},
      {"help and options: voice chat", {help, At(0.245f, -0.08f)}},
      {"help and options: cinema", {help, At(-0.245f, -0.38f), right}},
      {"help and options: profile and statistics", {help, At(0.0f, -0.38f), a}},
      {"help and options: credits", {help, At(0.245f, -0.38f)}},
      {"playlist loader", {loader(false), closeLoaders}},
      {"playlist loader of shared playlists", {loader(true), closeLoaders}},
      {"exit question", {down, right, right, right, a}},
  };
  ASSERT_NE(OpenPrimaryMenu(nullptr), nullptr);
  ASSERT_TRUE(BackToMainMenu());
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    // A first walk makes what a screen keeps for the rest of the run once (the players' faces, say);
    // every later one must give back all it takes.
    Walk(route);
    ASSERT_TRUE(BackToMainMenu()) << "first walk, at " << MenuNames();
    const HeapSnapshot before = HeapSnapshot::Take();
    for (u32 round = 1; round <= 20; ++round) {
      Walk(route);
      ASSERT_TRUE(BackToMainMenu()) << "round " << round << ", at " << MenuNames();
      const std::string change = HeapSnapshot::Difference(before, HeapSnapshot::Take());
      ASSERT_TRUE(change.empty()) << "round " << round << ":\n" << change;
    }
  }
}
