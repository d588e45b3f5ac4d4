// The gallery's walk: from the splash through the title to the main menu, into each of its screens
// and back, with a picture of each screen once its opening animations have settled.
#include "GalleryRoute.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "Autopilot.h"
#include "LevelShots.h"
#include "LobbyGuest.h"
#include "ScoreSheets.h"
#include "Pieces/AssetFactory.h"

#include <set>

#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/VirtualKeys.h"
#include "Nodes/EditorNodes/EditorEntryMenus.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Nodes/PriorityList.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/SearchMenuNode.h"
#include "Online/PlaylistRecord.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Pieces/AssetFactory.h"

namespace gallery {
namespace {

constexpr u32 kControl = 0x11, kSpace = 0x20, kGrab = 0x57;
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
  Route& Level(const LevelShot& shot) {
    Action a;
    a.kind = Action::kShot;
    a.name = shot.name;
    a.picture = [shot](Image* out) { return DrawLevelShot(shot, out); };
    m_Actions.push_back(a);
    return *this;
  }
  // A picture of a score screen filled for four players, drawn offscreen.
  Route& SheetShot(const std::string& name, ScoreSheet sheet) {
    Action a;
    a.kind = Action::kShot;
    a.name = name;
    a.picture = [sheet](Image* out) { return DrawScoreSheet(sheet, out); };
    m_Actions.push_back(a);
    return *this;
  }
  std::vector<Action> Take() { return std::move(m_Actions); }

 private:
  std::vector<Action> m_Actions;
};

LocalGameNode* Game() {
  for (ObjectNode* node : *UpdateList)
    if (auto* session = dynamic_cast<LocalSessionNode*>(node)) return dynamic_cast<LocalGameNode*>(session->GetGameNode());
  return nullptr;
}

// A level of the hub or of another playlist is in play behind open curtains.
bool IsInGame(bool hub, i32 level) {
  LocalGameNode* game = Game();
  MapNode* map = game ? game->GetMap() : nullptr;
  return map && map->IsLoaded() && game->IsHubPlaylist() == hub && map->GetLevelId() == level &&
         game->GetLevelState() == kLevelPlaying && CurtainMgrNode::IsOpen();
}
std::function<bool()> InGame(bool hub, i32 level) {
  return [hub, level] { return IsInGame(hub, level); };
}

// A key held down from one call to the next while on is true; answers !on.
bool Hold(u32 key, bool on) {
  static std::set<u32> held;
  if (on && !held.count(key)) {
    g_InputMgr->KeyDown(key);
    held.insert(key);
  } else if (!on && held.count(key)) {
    g_InputMgr->KeyUp(key);
    held.erase(key);
  }
  return !on;
}
// A key pressed on one call and let go on the next.
void Tap(u32 key) {
  static u32 frame = 0;
  Hold(key, ++frame % 30 == 0);
}

// Presses the accept key now and then (it skips a cinematic level) until the level is in play.
std::function<bool()> SkipTo(bool hub, i32 level) {
  return [hub, level] {
    if (IsInGame(hub, level)) return Hold(kEnter, false);
    Tap(kEnter);
    return false;
  };
}

// Walks the first player to the column x of the level (tiles) and stands there.
std::function<bool()> Walk(bool hub, i32 level, f32 target) {
  return [hub, level, target] {
    LocalGameNode* game = Game();
    LivePlayerNode* player = game && IsInGame(hub, level) ? game->GetPlayerNode(0) : nullptr;
    if (!player) return false;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    const bool left = Hold(kLeft, x > target + 0.25f), right = Hold(kRight, x < target - 0.25f);
    return left && right;
  };
}

// Walks the first player to the door at column x and presses the interact key now and then until
// the level has been left.
std::function<bool()> Through(bool hub, i32 level, f32 x) {
  auto walk = Walk(hub, level, x);
  auto entered = std::make_shared<bool>(false);
  return [hub, level, walk, entered] {
    if (!IsInGame(hub, level)) {
      LocalGameNode* game = Game();
      const bool left = *entered && game && game->GetLevelState() != kLevelPlaying;
      if (left) Hold(kLeft, false), Hold(kRight, false), Hold(kControl, false);
      return left;
    }
    *entered = true;
    if (walk()) Tap(kControl);
    return false;
  };
}

// Plays the level to its end as a player would: the whole-program tests' computer player chooses
// each frame's keys (the gem holders, then the exit, jumping what is in the way), and they are held.
std::function<bool()> PlayToTheEnd() {
  auto pilot = std::make_shared<Autopilot>();
  return [pilot] {
    PilotKeys keys;
    LocalGameNode* game = Game();
    LivePlayerNode* player = game ? game->GetPlayerNode(0) : nullptr;
    const bool over = HasNode("LevelScoreMenuNode");
    if (!over && player && game->GetLevelState() == kLevelPlaying) keys = pilot->PlayToExit(game, player);
    Hold(kLeft, keys.left), Hold(kRight, keys.right), Hold(kSpace, keys.jump), Hold(kGrab, keys.grab);
    Hold(kControl, keys.interact);
    return over;
  };
}

// The item service of the gallery's player is damaged on purpose (for the main menu's question),
// so a level's end tells that the gems were not recorded: the notice is answered while waiting.
std::function<bool()> AnsweringNotices(std::function<bool()> until) {
  return [until] {
    static u32 frame = 0;
    if (g_ErrorMenuNode && g_ErrorMenuNode->IsActive()) {
      Hold(kEnter, ++frame % 2 == 0);
      return false;
    }
    Hold(kEnter, false);
    return until();
  };
}
// The local game of the running local session (null when there is none).
LocalGameNode* EditorGame() {
  if (!UpdateList) return nullptr;
  for (void* item = UpdateList->Begin(nullptr); item; item = UpdateList->Next())
    if (auto* session = dynamic_cast<LocalSessionNode*>(static_cast<ObjectNode*>(item)))
      return dynamic_cast<LocalGameNode*>(session->GetGameNode());
  return nullptr;
}
EditorPauseMenuNode* EditorPause() {
  return EditorGame() ? dynamic_cast<EditorPauseMenuNode*>(EditorGame()->GetEditorPauseMenu()) : nullptr;
}

TitleMenuNode* Title() { return static_cast<TitleMenuNode*>(FindNode("TitleMenuNode")); }
PrimaryMenuNode* MainMenu() { return static_cast<PrimaryMenuNode*>(FindNode("PrimaryMenuNode")); }
LiveLobbyMenuNode* Lobby() { return static_cast<LiveLobbyMenuNode*>(FindNode("LiveLobbyMenuNode")); }
// The second player of the online lobby's pictures.
std::unique_ptr<LobbyGuest> g_Guest;

// Writes a playlist of the player's own into the cloud folder: `levels` levels, each a level of
// the mode its function gives (only the playlist manager's questions read them).
void WriteOwnPlaylist(const char* file, const char16_t* name, u32 levels, u8 (*modeOf)(u32)) {
  auto record = std::make_unique<PlaylistRecord>();
  record->m_Version = kPlaylistVersion;
  record->m_LevelCount = u8(levels);
  for (u32 i = 0; name[i] && i + 1 < kPlaylistNameLength; ++i) record->m_Name[i] = name[i];
  for (u32 i = 0; i < levels && i < kPlaylistMaxLevels; ++i) {
    const std::u16string level = u"Stage " + std::u16string(1, char16_t(u'A' + i));
    for (u32 k = 0; k < level.size() && k + 1 < kPlaylistNameLength; ++k) record->m_LevelNames[i][k] = level[k];
    record->m_Levels[i].m_Size = 64;
    record->m_Levels[i].m_Data[kMapWidthByte] = 20;
    record->m_Levels[i].m_Data[kMapHeightByte] = 12;
    record->m_Levels[i].m_Data[kMapGameModeByte] = modeOf(i);
  }
  std::ofstream out(CloudFolder() / file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record.get()), std::streamsize(sizeof(PlaylistRecord)));
}
PlaylistMenuNode* Manager() { return static_cast<PlaylistMenuNode*>(FindNode("PlaylistMenuNode")); }

// The level pictures, once every asset has loaded.
void AddLevelShots(Route& r) {
  r.WaitFor("every asset", [] {
    return g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1);
  });
  for (const LevelShot& shot : LevelShots()) r.Level(shot);
}

}  // namespace

void EndRoute() {
  g_EachFrame = nullptr;
  g_Guest.reset();
}

std::vector<Action> BuildLevelRoute(const std::vector<std::string>& texts) {
  Route r;
  if (texts.empty()) {
    AddLevelShots(r);
    return r.Take();
  }
  r.WaitFor("every asset", [] {
    return g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1);
  });
  for (const std::string& text : texts) {
    const std::string base = std::filesystem::path(text).stem().string();
    r.Level({"level-" + base, text, -1, LevelView::kWhole, true});
    r.Level({"level-" + base + "-start", text, -1, LevelView::kStart, true});
  }
  return r.Take();
}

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

  // Achievements: the game's own page, with a few of them held.
  r.Call([] {
    if (g_PlatformDashboard)
      for (u32 held : {0u, 3u, 8u, 10u, 19u}) g_PlatformDashboard->SetAchievement(0, held);
  });
  r.Click(-0.125f, -0.76f);
  open("AchievementsMenuNode");
  r.Shot("achievements");
  r.Key(kDown, 14).Key(kDown, 14).Key(kDown, 14).Key(kDown, kSettle).Shot("achievements-scrolled");
  r.Key(kEscape);
  backToList();
  r.Move(-0.315f, -0.165f);  // the highlight back on Local Game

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
  // The damaged item store has served its question: the games below run with a sound one (a new,
  // empty store and the profile connected to it again).
  r.Call([] {
    if (const char* home = std::getenv("CAPERWICK_HOME")) std::remove((std::string(home) + "/items.json").c_str());
    PlatformItemServer::CloseLocal();
    if (g_SaveDataManager) g_SaveDataManager->Reload();
  });
  r.Key(kEnter).Key(kEnter).Key(kEnter).Key(kEnter, 15).Shot("player-setup-countdown");
  // The story's game: the count-in and the opening movie (a press skips each), the hub's rooms door
  // by door to the first chapter, its lobby, its first level played to the exit and the score screen;
  // the pause menu and its exit question on the way.
  r.WaitFor("the count-in", InGame(true, 6)).Wait(45).Shot("story-count-in");
  // The movie runs two seconds: the picture is taken in its first, before it ends into the hub.
  r.WaitFor("the opening movie", SkipTo(true, 11)).Wait(40).Shot("story-opening-movie");
  r.WaitFor("outside the playhouse", SkipTo(true, 7)).Wait(60).Shot("hub-playhouse");
  r.WaitFor("the pause menu", [] {
     auto* pause = static_cast<BaseMenuNode*>(FindNode("LocalPauseMenuNode"));
     const bool shown = pause && pause->GetState() == LocalPauseMenuNode::kStateMenu && pause->GetInputDelay() == 0;
     if (!shown) Tap(kEnter);
     return shown && Hold(kEnter, false);
   })
      .Wait(kSettle)
      .Shot("pause-menu");
  // Exit Game is the last of the nine entries; its question with each answer highlighted. Back
  // leaves a question for the menu's first entry.
  r.Key(kDown).Key(kDown).Key(kRight).Key(kRight).Key(kEnter, kSettle).Shot("pause-exit-question");
  r.Key(kRight, kSettle).Shot("pause-exit-question-exit");
  r.Key(kEscape, 30);
  // Reset Level (the first of the bottom row) and Exit Level (the middle one), each answer.
  r.Key(kDown).Key(kDown).Key(kEnter, kSettle).Shot("pause-reset-question");
  r.Key(kRight, kSettle).Shot("pause-reset-question-reset");
  r.Key(kEscape, 30);
  r.Key(kDown).Key(kDown).Key(kRight).Key(kEnter, kSettle).Shot("pause-exit-level-question");
  r.Key(kRight, kSettle).Shot("pause-exit-level-question-exit");
  r.Key(kEscape, 30);
  // And the Exit Game question again, answered No, as the walk goes on.
  r.Key(kDown).Key(kDown).Key(kRight).Key(kRight).Key(kEnter, kSettle);
  r.WaitFor("the game resumed", [] {
    auto* pause = static_cast<BaseMenuNode*>(FindNode("LocalPauseMenuNode"));
    LocalGameNode* game = Game();
    // Accept answers the question No and then resumes from the menu's first entry.
    if (pause && pause->GetState() != LocalPauseMenuNode::kStateHidden) Tap(kEnter);
    return pause && pause->GetState() == LocalPauseMenuNode::kStateHidden && game && !game->IsPaused() &&
           Hold(kEnter, false);
  });
  for (const auto& [level, x] : {std::pair<i32, f32>{7, 38.5f}, {8, 27.5f}, {9, 2.5f}, {10, 8.5f}, {0, 13.5f}, {1, 12.5f}})
    r.WaitFor("a hub door", Through(true, level, x));
  r.WaitFor("the chapter's title card", [] { return HasNode("CampaignMenuNode"); }).Wait(40).Shot("chapter-title-card");
  r.WaitFor("the chapter's lobby", InGame(false, -3)).Wait(60).Shot("chapter-lobby");
  // At the first level's door its preview opens over it.
  r.WaitFor("at the first level's door", Walk(false, -3, 8.5f)).Wait(60).Shot("chapter-lobby-door");
  r.WaitFor("the first level's door", Through(false, -3, 8.5f));
  // The rules card slides up as the level opens (a level without it goes on to the level).
  r.WaitFor("the rules card", [] { return HasNode("MiniTutorialGuyNode") || IsInGame(false, 0); })
      .Wait(45)
      .Shot("rules-card-story");
  r.WaitFor("the first level", InGame(false, 0)).Wait(90).Shot("level-story-play");
  r.WaitFor("the level's end", AnsweringNotices(PlayToTheEnd()));
  r.WaitFor("the story score screen", AnsweringNotices([] { return HasNode("LevelScoreMenuNode"); }));
  r.Wait(120).Shot("score-story");
  // The gallery leaves the game as a finished session does: the game ends and the main menu opens.
  r.Call([] {
    for (ObjectNode* node : *UpdateList)
      if (auto* session = dynamic_cast<LocalSessionNode*>(node)) {
        (void)session->EndGame();  // a session that has ended already is left as it is
        break;
      }
    CurtainMgrNode::Open();
    if (g_InputMgr) g_InputMgr->SetInputMode(0);  // the menus' input, as the thank-you screen leaves it
    if (g_GameMenus) g_GameMenus->OpenPrimaryMenu(MainRenderer);
  });
  r.WaitFor("the main menu after the game", [] { return MainMenu() && MainMenu()->GetState() == PrimaryMenuNode::kStateList; })
      .WaitForMenu("PrimaryMenuNode")
      .Wait(30);
  r.Key(kEnter, 30).Key(kEnter);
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

  // A loader that has read its playlist starts the game at once (its input off, the curtain
  // closing): each is shot while it reads, and after it the session ends the game it started and the
  // curtain opens on the main menu again.
  const auto closeLoader = [](const char* name) {
    delete static_cast<BaseMenuNode*>(FindNode(name));
    for (ObjectNode* node : *UpdateList)
      if (auto* session = dynamic_cast<LocalSessionNode*>(node)) {
        (void)session->EndGame();
        break;
      }
    CurtainMgrNode::Open();
  };
  // The two playlist loaders, opened as the player set-up will open them.
  r.Call([] {
    if (GameSetup* setup = NewGameSetup(0)) {
      setup->m_GameType = kGameTypeKingOfTheHill;
      new LoadPlaylistMenuNode(MainRenderer, setup);
    }
  });
  r.WaitFor("the playlist loader", [] { return HasNode("LoadPlaylistMenuNode"); }).Wait(6).Shot("playlist-loader");
  r.Call([closeLoader] { closeLoader("LoadPlaylistMenuNode"); }).Wait(60);
  r.Call([] {
    if (GameSetup* setup = NewGameSetup(0)) {
      setup->m_GameType = kGameTypeFeatured;
      new LoadUGCMenuNode(MainRenderer, setup);
    }
  });
  r.WaitFor("the user playlist loader", [] { return HasNode("LoadUGCMenuNode"); }).Wait(6).Shot("playlist-loader-user");
  r.Call([closeLoader] { closeLoader("LoadUGCMenuNode"); }).Wait(60);
  r.Call([] {
    if (MainMenu()) MainMenu()->EnableInput();
  });
  backToList();

  // The online lobby: this program hosts an arena match (its playlist loader starts the session and
  // the lobby, as the host's player set-up leads there), and a second player on this machine joins
  // it and is ready. Then the lobby's help page and its leave question, each answer, and leaving.
  r.Call([] {
    if (GameSetup* setup = NewGameSetup(0)) {
      setup->m_OnlineMode = kOnlineModeHost;
      setup->m_GameType = kGameTypeGrabGold;
      setup->m_GameStyle = kGameStyleVersus;
      // The lobby opens a main menu of its own when it is left.
      delete MainMenu();
      new LoadPlaylistMenuNode(MainRenderer, setup);
    }
  });
  r.WaitFor("the online lobby", [] {
    LiveLobbyMenuNode* lobby = Lobby();
    return lobby && lobby->GetState() == LiveLobbyMenuNode::kStateLobby && lobby->GetSession() &&
           lobby->GetSession()->GetLobbyId() != 0 && CurtainMgrNode::IsOpen();
  });
  r.Call([] {
    g_Guest = std::make_unique<LobbyGuest>();
    if (Lobby() && !g_Guest->Join(Lobby()->GetSession()->GetLobbyId(), kGameTypeGrabGold))
      std::fprintf(stderr, "gallery: the second player could not join the lobby\n");
    g_EachFrame = [] {
      if (g_Guest) g_Guest->Step();
    };
  });
  r.WaitFor("the second player in the lobby", [] {
    return g_Guest && g_Guest->IsJoined() && Lobby() && Lobby()->GetRow(2).entry >= 0;
  });
  r.Call([] { g_Guest->SetReady(true); });
  r.Wait(kSettle).Shot("online-lobby");
  r.Key(0xDB, kSettle).Shot("online-lobby-help");  // '[', the controls' key
  r.Key(kEscape, 30);
  r.Key(kEscape, kSettle).Shot("online-lobby-leave");
  r.Key(kRight, kSettle).Shot("online-lobby-leave-exit");
  r.Key(kEnter);
  r.WaitFor("the main menu after the lobby", [] { return !Lobby() && MainMenu(); });
  r.Call([] {
    if (g_Guest) g_Guest->Leave();
  });
  r.Wait(30).Call([] {
    g_EachFrame = nullptr;
    g_Guest.reset();
  });
  backToList();

  // The lobby search of a player joining, as the player set-up opens it, with the second player's
  // public lobby found; its help page.
  r.Call([] {
    g_Guest = std::make_unique<LobbyGuest>();
    if (!g_Guest->Host(kGameTypeGrabGold)) std::fprintf(stderr, "gallery: the second player could not host\n");
    g_EachFrame = [] {
      if (g_Guest) g_Guest->Step();
    };
  });
  r.WaitFor("the second player's lobby", [] { return g_Guest && g_Guest->IsJoined() && g_Guest->GetLobbyId() != 0; });
  r.Call([] {
    if (GameSetup* setup = NewGameSetup(0)) {
      setup->m_OnlineMode = kOnlineModeJoin;
      setup->m_GameType = kGameTypeGrabGold;
      setup->m_GameStyle = kGameStyleVersus;
      delete MainMenu();
      new SearchMenuNode(MainRenderer, setup);
    }
  });
  auto search = [] { return static_cast<SearchMenuNode*>(FindNode("SearchMenuNode")); };
  r.WaitFor("the search's list", [search] {
    return search() && search()->GetState() == SearchMenuNode::kStateList && search()->GetInputDelay() == 0;
  });
  r.Wait(kSettle).Shot("online-search");
  r.Key(0xDB, kSettle).Shot("online-search-help");  // '[', the controls' key
  r.Key(kEscape);
  r.Call([search] {
    delete search();
    if (g_Guest) g_Guest->Leave();
    OpenPrimaryMenu(MainRenderer);
  });
  r.Wait(30).Call([] {
    g_EachFrame = nullptr;
    g_Guest.reset();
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
    // The notice's lines come from the web service; the gallery shows two of the interface's own,
    // in the language of the walk.
    if (g_UnlockedMenuNode && g_StringTableA)
      g_UnlockedMenuNode->QueueNotice(0, g_StringTableA->GetString(1024), g_StringTableA->GetString(1025));
  });
  r.Wait(kSettle).Shot("unlock-popup");

  // Levels, once every asset has loaded (LevelShots.cpp lists them), and the door prompt over a
  // player on the keyboard and on a pad.
  AddLevelShots(r);
  for (const LevelShot& shot : DoorPromptShots()) r.Level(shot);

  // The level editor: its entry menu and the level-size menu, then an editor game of four players
  // on the first story level (the keyboard's player and three pads' cursors), the block palette and
  // the parameter panel the keyboard's player holds open, the pause menu and the playlist-name entry
  // of a first save.
  r.WaitFor("the unlock popup to go", [] { return !g_UnlockedMenuNode || g_UnlockedMenuNode->GetState() == UnlockedMenuNode::kStateIdle; });
  r.Wait(kSettle);
  r.Call([] {
    if (MainMenu()) MainMenu()->EnableInput();
  });
  backToList();
  r.Click(0.3f, -0.1f);
  open("EditorModeMenuNode");
  r.Shot("editor-entry");

  // The playlist manager with two playlists of the player's own (an arena playlist of three levels
  // and a story of fifteen) and its questions: deleting, uploading, the unsaved moves, and a story's
  // solo or co-op.
  r.Call([] {
    WriteOwnPlaylist("robins_arena", u"Robin's Arena", 3, [](u32) { return u8(3); });
    WriteOwnPlaylist("robins_story", u"Robin's Story", 15, [](u32 i) { return u8(i >= 9 && i < 14 ? 7 : 0); });
  });
  auto managerAt = [](u32 state) {
    return [state] { return Manager() && Manager()->GetState() == state && Manager()->GetInputDelay() == 0; };
  };
  r.Key(kRight).Key(kRight).Key(kEnter);
  r.WaitFor("the playlist manager's list", managerAt(PlaylistMenuNode::kList)).Wait(kSettle).Shot("playlist-manager");
  r.Key(kEnter);
  r.WaitFor("the playlist's levels", managerAt(PlaylistMenuNode::kEdit)).Wait(kSettle).Shot("playlist-manager-edit");
  r.Key('T');
  r.WaitFor("the delete question", managerAt(PlaylistMenuNode::kAskDeletePlaylist)).Wait(kSettle).Shot("question-delete");
  r.Key(kRight, kSettle).Shot("question-delete-yes");
  r.Key(kLeft).Key(kEscape);
  r.WaitFor("the playlist's levels again", managerAt(PlaylistMenuNode::kEdit));
  r.Key('U');
  r.WaitFor("the upload question", managerAt(PlaylistMenuNode::kAskUpload)).Wait(kSettle).Shot("question-upload");
  r.Key(kLeft, kSettle).Shot("question-upload-no");
  r.Key(kEscape);
  r.WaitFor("the playlist's levels after the upload question", managerAt(PlaylistMenuNode::kEdit));
  // A level moved: leaving asks about the unsaved move.
  r.Key(kDown).Key(kEnter);
  r.WaitFor("a level carried", managerAt(PlaylistMenuNode::kMoving));
  r.Key(kRight).Key(kEnter);
  r.WaitFor("the level put down", managerAt(PlaylistMenuNode::kEdit));
  r.Key(kEscape);
  r.WaitFor("the save question", managerAt(PlaylistMenuNode::kAskSave)).Wait(kSettle).Shot("question-save-discard");
  r.Key(kRight, kSettle).Shot("question-save-discard-discard");
  // Discarding the move leaves the manager for the editor's entry menu, as Back would have without
  // the move: the manager is opened again from there.
  r.Key(kEnter);
  open("EditorModeMenuNode");
  r.Key(kRight).Key(kRight).Key(kEnter);
  r.WaitFor("the list after the discarded move", managerAt(PlaylistMenuNode::kList)).Wait(30);
  r.Key(kDown).Key(kEnter);
  r.WaitFor("the story's levels", managerAt(PlaylistMenuNode::kEdit));
  r.Key('U');
  r.WaitFor("the solo or co-op question", managerAt(PlaylistMenuNode::kAskSoloOrCoop)).Wait(kSettle)
      .Shot("question-solo-or-co-op");
  r.Key(kRight, kSettle).Shot("question-solo-or-co-op-co-op");
  r.Key(kEscape);
  r.WaitFor("the story's levels again", managerAt(PlaylistMenuNode::kEdit));
  r.Key(kEscape);
  r.WaitFor("the manager's list again", managerAt(PlaylistMenuNode::kList));
  r.Key(kEscape);
  open("EditorModeMenuNode");
  // The editor's first save below asks for a new playlist: none of the player's own is left.
  r.Call([] {
    std::error_code ec;
    for (const char* file : {"robins_arena", "robins_story"}) std::filesystem::remove(CloudFolder() / file, ec);
  });
  r.Key(kLeft).Key(kLeft);
  r.Key(kEnter);
  open("EditorParamMenuNode");
  r.Key(kRight, 30).Shot("editor-size");
  r.Call([] {
    auto* menu = static_cast<EditorParamMenuNode*>(FindNode("EditorParamMenuNode"));
    if (GameSetup* setup = menu ? menu->GetSetup() : nullptr)
      for (u32 slot = 1; slot < 4; ++slot) setup->m_Players[slot].m_Present = 1;
  });
  r.Key(kEnter);
  r.WaitFor("the editor", [] { return EditorGame() && EditorGame()->GetEditor() && CurtainMgrNode::IsOpen(); });
  r.Call([] {
    LocalGameNode* game = EditorGame();
    std::ifstream in(DataFolder() / "Levels/Samples/FirstSteps", std::ios::binary);
    const std::vector<u8> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!game || level.empty() || !game->LoadEditorLevel(0, level.data(), u32(level.size()), u"First Steps")) return;
    // The four cursors spread over the level, each with a brush of its own.
    const f32 spots[4][2] = {{6.5f, 9.5f}, {14.5f, 5.5f}, {22.5f, 9.5f}, {30.5f, 4.5f}};
    const u8 brushes[4] = {7, 22, 1, 11};
    for (u32 p = 0; p < 4; ++p) {
      g_EditorCursorX[p] = spots[p][0];
      g_EditorCursorY[p] = spots[p][1];
      g_EditorBrush[p] = brushes[p];
    }
    EditorNode::SetMirrorMode(2, 1);
  });
  // The pause menu's tip about the editor's tips goes after its five seconds.
  r.Wait(330).Shot("editor");
  // The keyboard's palette key (Tab) and parameter key (Shift), held.
  r.Call([] { g_InputMgr->KeyDown(kVkTab); });
  r.Wait(40).Shot("editor-palette");
  r.Call([] { g_InputMgr->KeyUp(kVkTab); });
  r.Wait(30);
  r.Call([] { g_InputMgr->KeyDown(kVkShift); });
  // Right held for 15 frames: from the mirror column to the first colour's.
  r.Wait(40).Call([] { g_InputMgr->KeyDown(kVkRight); });
  r.Wait(15).Call([] { g_InputMgr->KeyUp(kVkRight); });
  r.Wait(40).Shot("editor-parameters");
  r.Call([] { g_InputMgr->KeyUp(kVkShift); });
  r.Wait(30);
  r.Key(kEscape);
  r.WaitFor("the editor's pause menu", [] {
    return EditorPause() && EditorPause()->GetState() == EditorPauseMenuNode::kMain && EditorPause()->GetInputDelay() == 0;
  });
  r.Wait(kSettle).Shot("editor-pause");
  // Save Level: with no playlist of the player's own, the name of a new playlist is asked.
  r.Call([] {
    if (EditorPause()) EditorPause()->BeginSave();
  });
  r.WaitFor("the playlist name entry", [] {
    return EditorPause() && EditorPause()->GetState() == EditorPauseMenuNode::kPlaylistNameEntry;
  });
  r.Wait(30);
  r.Call([] {
    for (char16_t c : std::u16string(u"Robin's Levels"))
      if (g_KeyboardHelper) g_KeyboardHelper->OnChar(c);
  });
  r.Wait(30).Shot("editor-text-entry");

  // The editor's questions: leaving with unsaved changes (save, discard or cancel), and saving onto
  // a slot of a playlist that holds a level there.
  auto editorAt = [](u32 state) {
    return [state] { return EditorPause() && EditorPause()->GetState() == state && EditorPause()->GetInputDelay() == 0; };
  };
  r.Key(kEscape);
  r.WaitFor("the editor's pause menu after the name entry", editorAt(EditorPauseMenuNode::kMain));
  r.Call([] { g_EditorLevelDirty = 1; });
  {
    const FloatRect& exit = EditorPauseMenuNode::kEntryAreas[EditorPauseMenuNode::kExitEditor];
    r.Click((exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2);
  }
  r.WaitFor("the leave question", editorAt(EditorPauseMenuNode::kAskLeave)).Wait(kSettle).Shot("editor-leave-question");
  r.Key(kRight, kSettle).Shot("editor-leave-question-discard");
  r.Key(kEscape);
  r.WaitFor("the editor's pause menu after the leave question", editorAt(EditorPauseMenuNode::kMain));
  r.Call([] {
    WriteOwnPlaylist("robins_arena", u"Robin's Arena", 3, [](u32) { return u8(3); });
    if (EditorPause()) EditorPause()->BeginSave();
  });
  r.WaitFor("the save chooser", editorAt(EditorPauseMenuNode::kSaveChooser)).Wait(kSettle);
  {
    const FloatRect slot = EditorPauseMenuNode::SlotArea(0);
    r.Click((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
  }
  r.WaitFor("the overwrite question", editorAt(EditorPauseMenuNode::kAskOverwriteSlot)).Wait(kSettle)
      .Shot("editor-overwrite-question");
  r.Key(kUp, kSettle).Shot("editor-overwrite-question-yes");
  r.Key(kEscape);

  // The score screens filled for four players (last: a screen binds and unbinds the menus' input),
  // drawn offscreen: a story level's sheet, an arena level's sheet and the match wins board after
  // it, a challenge run's sheet and a match's closing tally.
  r.SheetShot("score-sheet-story", ScoreSheet::kStory);
  r.SheetShot("score-sheet-story-1", ScoreSheet::kStoryOne);
  r.SheetShot("score-sheet-arena", ScoreSheet::kArena);
  r.SheetShot("score-sheet-arena-1", ScoreSheet::kArenaOne);
  r.SheetShot("score-sheet-arena-wins", ScoreSheet::kArenaWins);
  r.SheetShot("score-sheet-challenge", ScoreSheet::kChallenge);
  r.SheetShot("score-sheet-tally", ScoreSheet::kTally);
  return r.Take();
}

}  // namespace gallery
