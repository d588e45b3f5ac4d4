// The gallery's walk: from the splash through the title to the main menu, into each of its screens
// and back, with a picture of each screen once its opening animations have settled.
#include "GalleryRoute.h"

#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"

namespace gallery {
namespace {

constexpr u32 kEnter = 0x0D, kEscape = 0x1B, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr u32 kSettle = 90;  // frames an opened screen gets to finish its animations

class Route {
 public:
  Route& Wait(u32 frames) {
    Action a;
    a.kind = Action::kWait;
    a.frames = frames;
    m_Actions.push_back(a);
    return *this;
  }
  Route& WaitFor(const std::string& what, std::function<bool()> until, u32 frames = 1800) {
    Action a;
    a.kind = Action::kWaitFor;
    a.name = what;
    a.until = std::move(until);
    a.frames = frames;
    m_Actions.push_back(a);
    return *this;
  }
  // Waits until a menu of the class is drawn, the curtain is open and the menu takes input.
  Route& WaitForMenu(const char* menu) {
    std::string name = menu;
    return WaitFor(name, [name] {
      auto* node = static_cast<BaseMenuNode*>(FindNode(name.c_str()));
      return node && CurtainMgrNode::IsOpen() && node->GetInputDelay() == 0;
    });
  }
  Route& Key(u32 key, u32 settle = 20) {
    Action a;
    a.kind = Action::kKey;
    a.key = key;
    m_Actions.push_back(a);
    return Wait(settle);
  }
  Route& Click(f32 x, f32 y, u32 settle = 20) {
    Action a;
    a.kind = Action::kClick;
    a.x = x;
    a.y = y;
    m_Actions.push_back(a);
    return Wait(settle);
  }
  Route& Move(f32 x, f32 y) {
    Action a;
    a.kind = Action::kMove;
    a.x = x;
    a.y = y;
    m_Actions.push_back(a);
    return Wait(2);
  }
  Route& Call(std::function<void()> call) {
    Action a;
    a.kind = Action::kCall;
    a.call = std::move(call);
    m_Actions.push_back(a);
    return *this;
  }
  Route& Shot(const std::string& name) {
    Action a;
    a.kind = Action::kShot;
    a.name = name;
    m_Actions.push_back(a);
    return *this;
  }
  std::vector<Action> Take() { return std::move(m_Actions); }

 private:
  std::vector<Action> m_Actions;
};

TitleMenuNode* Title() { return static_cast<TitleMenuNode*>(FindNode("TitleMenuNode")); }
PrimaryMenuNode* MainMenu() { return static_cast<PrimaryMenuNode*>(FindNode("PrimaryMenuNode")); }

}  // namespace

std::vector<Action> BuildRoute() {
  Route r;
  auto atList = [] { return MainMenu() && MainMenu()->GetState() == PrimaryMenuNode::kStateList; };
  auto backToList = [&] { r.WaitFor("the main menu's list", atList).WaitForMenu("PrimaryMenuNode"); };

  r.WaitFor("the splash", [] { return Title() && Title()->GetTitleState() == TitleMenuNode::kTitleSplash; })
      .Wait(120)
      .Shot("splash");
  r.WaitFor("the title", [] { return Title() && Title()->GetTitleState() == TitleMenuNode::kTitlePressStart; })
      .Wait(kSettle)
      .Shot("title");
  r.Key(kEnter).WaitForMenu("PrimaryMenuNode").Wait(kSettle).Shot("main-menu");

  // The main menu's two questions: the item server (before Local Game) and Exit Game.
  r.Key(kEnter, kSettle).Shot("question-item-server");
  r.Key(kEscape);
  backToList();
  r.Click(0.48f, -0.76f, kSettle).Shot("question-exit-game");
  r.Key(kEscape);
  backToList();

  // Local Game: story or arena, the difficulty, the player set-up with one and four players.
  r.Key(kEnter, 30).Key(kEnter).WaitForMenu("CampaignArenaMenuNode").Wait(kSettle).Shot("story-or-arena");
  r.Key(kEnter).WaitForMenu("DifficultyMenuNode").Wait(kSettle).Shot("difficulty");
  r.Key(kEnter).WaitForMenu("PlayerMenuNode").Wait(kSettle).Shot("player-setup-1");
  r.Key(kEscape).WaitForMenu("DifficultyMenuNode");
  r.Call([] { for (u32 c = 1; c < 4; ++c) PendingLocalJoins[c] = 1; });
  r.Key(kEnter).WaitForMenu("PlayerMenuNode").Wait(kSettle).Shot("player-setup-4");
  r.Call([] { for (u32 c = 1; c < 4; ++c) PendingLocalJoins[c] = 0; });
  r.Key(kEscape).WaitForMenu("DifficultyMenuNode");
  r.Key(kEscape).WaitForMenu("CampaignArenaMenuNode");
  // Other stories: the story playlists.
  r.Key(kLeft).Key(kEnter).WaitForMenu("StoryMenuNode").Wait(kSettle).Shot("story-playlists");
  r.Key(kEscape).WaitForMenu("CampaignArenaMenuNode");
  // The arena: co-op or versus, then the mode board.
  r.Key(kUp).Key(kDown).Key(kEnter).WaitForMenu("CoopVersusMenuNode").Wait(kSettle).Shot("coop-or-versus");
  r.Key(kEnter).WaitForMenu("ModeMenuNode").Wait(kSettle).Shot("mode-board");
  r.Key(kEscape).WaitForMenu("CoopVersusMenuNode");
  r.Key(kEscape).WaitForMenu("CampaignArenaMenuNode");
  r.Key(kEscape);
  backToList();

  // Leaderboards.
  r.Click(-0.48f, -0.76f).WaitForMenu("LeaderboardMenuNode").Wait(kSettle).Shot("leaderboards");
  r.Key(kEscape);
  backToList();

  // Help and options, and each of its pages.
  r.Click(0.18f, -0.76f).WaitForMenu("HelpMenuNode").Wait(kSettle).Shot("help-options");
  return r.Take();
}

}  // namespace gallery
