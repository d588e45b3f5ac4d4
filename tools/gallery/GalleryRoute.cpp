// The gallery's walk: from the splash through the title to the main menu, into each of its screens
// and back, with a picture of each screen once its opening animations have settled.
#include "GalleryRoute.h"

#include <chrono>
#include <thread>

#include "LevelShots.h"
#include "Pieces/AssetFactory.h"

#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Pieces/AssetFactory.h"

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
  // A picture of a generated level, drawn offscreen through its own game node and map.
  Route& LevelShot(const std::string& name, const std::string& path, LevelView view) {
    Action a;
    a.kind = Action::kShot;
    a.name = name;
    a.picture = [path, view](Image* out) { return DrawLevelPicture(path, view, out); };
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
  auto backToList = [&] { r.WaitFor("the main menu's list", atList).WaitForMenu("PrimaryMenuNode").Wait(30); };
  // A menu that has opened and finished its opening animation.
  auto open = [&](const char* menu) { r.WaitForMenu(menu).Wait(kSettle); };
  auto help = [] { return static_cast<HelpMenuNode*>(FindNode("HelpMenuNode")); };
  auto helpAt = [&](u32 state) {
    return [help, state] { return help() && help()->GetState() == state && help()->GetInputDelay() == 0; };
  };
  auto backToHelp = [&] { r.WaitFor("the help and options list", helpAt(HelpMenuNode::kStateMain)).Wait(30); };

  // The splash is drawn once the first asset record has loaded, and only until its seconds on the
  // stepped clock are over: the loader runs on real time, so each frame gives it some until then.
  r.WaitFor("the splash", [] {
     const bool loaded = g_AssetFactory && g_AssetFactory->IsAssetLoaded(AssetFactory::kVariantDefault, 0);
     if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(50));
     return loaded && Title() && Title()->GetTitleState() == TitleMenuNode::kTitleSplash;
   })
      .Wait(2)
      .Shot("splash");
  r.WaitFor("the title", [] { return Title() && Title()->GetTitleState() == TitleMenuNode::kTitlePressStart; })
      .Wait(kSettle)
      .Shot("title");
  r.Key(kEnter);
  open("PrimaryMenuNode");
  r.Shot("main-menu");

  // The main menu's two questions: the item server (before Local Game) and Exit Game.
  r.Key(kEnter, kSettle).Shot("question-item-server");
  r.Key(kEscape);
  backToList();
  r.Click(0.48f, -0.76f, kSettle).Shot("question-exit-game");
  r.Key(kEscape);
  backToList();

  // Local Game: story or arena, the difficulty and the player set-up of the story (one player).
  r.Key(kEnter, 30).Key(kEnter);
  open("CampaignArenaMenuNode");
  r.Shot("story-or-arena");
  r.Key(kEnter);
  open("DifficultyMenuNode");
  r.Shot("difficulty");
  r.Key(kEnter);
  open("PlayerMenuNode");
  r.Shot("player-setup-1");
  // Through the four rows to ready: the countdown runs (the start is then refused, as no game is
  // built yet, and the set-up comes back).
  r.Key(kEnter).Key(kEnter).Key(kEnter).Key(kEnter, 15).Shot("player-setup-countdown");
  r.WaitFor("the player set-up after the refused start", [] {
    auto* menu = static_cast<PlayerMenuNode*>(FindNode("PlayerMenuNode"));
    return menu && menu->GetState() == PlayerMenuNode::kStateChoosing && CurtainMgrNode::IsOpen() &&
           menu->GetInputDelay() == 0;
  });
  r.Wait(30);
  r.Key(kEscape);
  open("DifficultyMenuNode");
  r.Key(kEscape);
  open("CampaignArenaMenuNode");
  // Other stories: the story playlists.
  r.Key(kLeft);
  r.Key(kEnter);
  open("StoryMenuNode");
  r.Shot("story-playlists");
  r.Key(kEscape);
  open("CampaignArenaMenuNode");
  // The arena: co-op or versus, the mode board, and the player set-up with four players.
  r.Key(kUp).Key(kDown).Key(kEnter);
  open("CoopVersusMenuNode");
  r.Shot("coop-or-versus");
  r.Key(kEnter);
  open("ModeMenuNode");
  r.Shot("mode-board");
  r.Call([] { for (u32 c = 1; c < 4; ++c) PendingLocalJoins[c] = 1; });
  r.Key(kEnter);
  open("PlayerMenuNode");
  r.Call([] { for (u32 c = 1; c < 4; ++c) PendingLocalJoins[c] = 0; });
  r.Shot("player-setup-4");
  r.Key(kEscape);
  open("ModeMenuNode");
  r.Key(kEscape);
  open("CoopVersusMenuNode");
  r.Key(kEscape);
  open("CampaignArenaMenuNode");
  r.Key(kEscape);
  backToList();

  // The two playlist loaders, opened as the player set-up will open them.
  r.Call([] {
    if (GameSetup* setup = NewGameSetup(0)) {
      setup->m_GameType = kGameTypeKingOfTheHill;
      new LoadPlaylistMenuNode(MainRenderer, setup);
    }
  });
  r.WaitForMenu("LoadPlaylistMenuNode").Wait(40).Shot("playlist-loader");
  r.Call([] { delete static_cast<BaseMenuNode*>(FindNode("LoadPlaylistMenuNode")); });
  r.Call([] {
    if (GameSetup* setup = NewGameSetup(0)) {
      setup->m_GameType = kGameTypeFeatured;
      new LoadUGCMenuNode(MainRenderer, setup);
    }
  });
  r.WaitForMenu("LoadUGCMenuNode").Wait(40).Shot("playlist-loader-user");
  r.Call([] { delete static_cast<BaseMenuNode*>(FindNode("LoadUGCMenuNode")); });
  r.Call([] {
    if (MainMenu()) MainMenu()->EnableInput();
  });
  backToList();

  // Leaderboards, and from a player's line the statistics.
  r.Click(-0.48f, -0.76f);
  open("LeaderboardMenuNode");
  r.Shot("leaderboards");
  r.Key(kEscape);
  backToList();

  // Help and options, and each of its pages.
  r.Click(0.18f, -0.76f);
  open("HelpMenuNode");
  r.Shot("help-options");
  r.Click(-0.13f, 0.2f);
  open("HowToPlayMenuNode");
  r.Shot("how-to-play-topics");
  r.Key(kEnter, kSettle).Shot("how-to-play-page");
  // The arena topic (the fourth) opens the list of the arena modes; right moves to the other column.
  r.Key(kEscape, kSettle).Key(kDown).Key(kDown).Key(kDown).Key(kEnter, kSettle).Key(kRight, 30).Shot("how-to-play-arena");
  r.Key(kEscape, kSettle).Key(kEscape);
  backToHelp();
  r.Click(0.135f, 0.2f, kSettle).Shot("help-controls");
  r.Key(kRight).Key(kEnter, 30).Shot("help-controls-waiting");
  r.Key(kUp, 30).Key(kEscape);
  backToHelp();
  r.Click(-0.245f, -0.08f, kSettle).Shot("help-settings");
  r.Key(kDown).Key(kDown, 30).Shot("help-settings-slider");
  r.Key(kEscape);
  backToHelp();
  r.Click(0.0f, -0.08f);
  open("PlayerMenuNode");
  r.Shot("help-player-setup");
  r.Key(kEscape);
  backToHelp();
  r.Click(0.245f, -0.08f, kSettle).Shot("help-voice-chat");
  r.Key(kEscape);
  backToHelp();
  r.Click(-0.245f, -0.38f, kSettle).Shot("help-cinema");
  r.Key(kRight, 30).Shot("help-cinema-locked");
  r.Key(kEscape);
  backToHelp();
  r.Click(0.0f, -0.38f);
  open("LeaderboardMenuNode");
  r.Shot("help-player-profile");
  r.Key(kEnter);
  open("StatsMenuNode");
  r.Shot("statistics");
  r.Key(kEscape);
  open("LeaderboardMenuNode");
  r.Key(kEscape);
  backToHelp();
  r.Click(0.245f, -0.38f, 240).Shot("help-credits");
  r.Key(kEscape);
  backToHelp();
  r.Key(kEscape);
  backToList();

  // The message overlay (an item-server notice) and the unlock popup, over the main menu.
  r.Call([] {
    if (g_ErrorMenuNode) g_ErrorMenuNode->ShowServiceNotice(1);
  });
  r.Wait(kSettle).Shot("message-overlay");
  r.Call([] {
    if (g_ErrorMenuNode) g_ErrorMenuNode->ClearServiceNotice();
  });
  backToList();
  r.Call([] {
    if (g_UnlockedMenuNode) g_UnlockedMenuNode->QueueNotice(0, u"A new head to wear!", u"Look for it in the player set-up.");
  });
  r.Wait(kSettle).Shot("unlock-popup");

  // Levels, once every asset has loaded: the first story level whole and as it opens, an arena.
  r.WaitFor("every asset", [] {
    return g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1);
  });
  r.LevelShot("level-story", "Levels/Samples/FirstSteps", LevelView::kWhole);
  r.LevelShot("level-story-start", "Levels/Samples/FirstSteps", LevelView::kStart);
  r.LevelShot("level-arena", "Levels/Tests/Arena", LevelView::kWhole);
  return r.Take();
}

}  // namespace gallery
