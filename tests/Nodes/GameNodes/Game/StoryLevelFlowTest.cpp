// The story campaign's level flow on a stepped clock, with the generated chapter and hub playlists
// and the chapter lobbies and boss hall of the generated data: the order in which a chapter's levels
// follow each other and return to the chapter's lobby, the chapter's end through its score screen
// back into the hub, the secret exit into the chapter's secret level, the lobby's doors counted as
// votes, and the campaign's deaths (a level nobody finishes alive is played again).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/Random.h"
#include "Nodes/GameNodes/AI/BlobBossNode.h"
#include "Nodes/GameNodes/AI/BotFixture.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"
#include "Pieces/AssetFactory.h"
#include "TestEnv.h"

namespace {

class StoryGame : public LocalGameNode {
 public:
  using LocalGameNode::LocalGameNode;
  // Playing the hub at one of its areas.
  void EnterHub(i8 level) {
    m_GameFlags |= kGameFlagHub;
    m_LevelIndex = level;
  }
  // Playing a chapter (not the hub) at one of its levels.
  void EnterChapter(u8 chapter, i8 level) {
    m_GameFlags &= u8(~kGameFlagHub);
    m_HubIndex = chapter;
    m_LevelIndex = level;
  }
};

// The score screens and the title card as the game sees them: each is noted when it opens and is
// finished at once.
class NotedMenus : public GameMenus {
 public:
  struct Screen : ObjectNode {
    int Update(f32) override { return 0; }
    int Render(int, f32) override { return 0; }
    int OnEvent(int, u64) override { return 0; }
  };
  ObjectNode* NewLevelScore(PlatformRenderer*, GameNode* game, i32 levelId) override {
    m_Opened.push_back("level score " + std::to_string(levelId));
    // The screen's replay answer, given as it opens.
    if (m_Replay) game->RequestReplayLevel();
    return new Screen;
  }
  ObjectNode* NewSequenceScore(PlatformRenderer*, GameNode*, i32) override {
    m_Opened.push_back("chapter score");
    return new Screen;
  }
  ObjectNode* NewTitleCard(PlatformRenderer*, u32 chapter, i32) override {
    m_Opened.push_back("title card " + std::to_string(chapter));
    return new Screen;
  }
  ObjectNode* NewPlayerMenu(PlatformRenderer*, GameSetup*, GameNode*, u32) override {
    m_Opened.push_back("player set-up");
    return new Screen;
  }
  ObjectNode* NewLocalPauseMenu(PlatformRenderer*, SessionNode*, GameNode*, i32, bool) override { return nullptr; }
  bool IsFinished(ObjectNode*) override { return true; }
  bool PollTitleCard(ObjectNode*) override { return true; }
  bool IsTallyDone(ObjectNode*) override { return true; }
  void OpenPauseMenu(ObjectNode*, u32) override {}
  void ClosePauseMenu(ObjectNode*) override {}
  void HidePauseMenu(ObjectNode*) override {}
  void AskExitDoor(ObjectNode*, i32) override {}
  void ShowPrisonerNotice(ObjectNode*) override {}
  void OpenPrimaryMenu(PlatformRenderer*) override {}

  std::vector<std::string> m_Opened;
  bool m_Replay = false;
};

std::u16string Wide(const char* text) {
  std::u16string out;
  for (; *text; ++text) out += char16_t(u8(*text));
  return out;
}

// How the test ends a level: every player through the exit, or the level's end without anybody
// having finished it (the players' levels set, as the clock's end does).
enum class End { Finish, NoFinish };

class StoryLevelFlow : public bottest::BotWorld {
 protected:
  void SetUp() override {
    BotWorld::SetUp();
    delete m_Game;
    m_Game = nullptr;
    m_Data.emplace(DataDir());
    // The special levels the flow loads from the asset set: the chapters' lobbies, the store and the
    // boss halls.
    AssetFactory* f = m_Factory.get();
    ASSERT_TRUE(AssetFactory::LoadChapter1LobbyMap(f, "Playlists\\Lobby\\LobbyChapter1"));
    ASSERT_TRUE(AssetFactory::LoadChapter2LobbyMap(f, "Playlists\\Lobby\\LobbyChapter2"));
    ASSERT_TRUE(AssetFactory::LoadChapter3LobbyMap(f, "Playlists\\Lobby\\LobbyChapter3"));
    ASSERT_TRUE(AssetFactory::LoadChapter4LobbyMap(f, "Playlists\\Lobby\\LobbyChapter4"));
    ASSERT_TRUE(AssetFactory::LoadChapter5LobbyMap(f, "Playlists\\Lobby\\LobbyChapter5"));
    ASSERT_TRUE(AssetFactory::LoadChapter6LobbyMap(f, "Playlists\\Lobby\\LobbyChapter6"));
    ASSERT_TRUE(AssetFactory::LoadChapter7LobbyMap(f, "Playlists\\Lobby\\LobbyChapter7"));
    ASSERT_TRUE(AssetFactory::LoadChapter8LobbyMap(f, "Playlists\\Lobby\\LobbyChapter8"));
    ASSERT_TRUE(AssetFactory::LoadStoreLobbyMap(f, "Playlists\\Lobby\\Store"));
    ASSERT_TRUE(AssetFactory::LoadBossHallMap(f, "Playlists\\BossHalls\\BossHall"));
    ASSERT_TRUE(AssetFactory::LoadVaultBossHallMap(f, "Playlists\\BossHalls\\VaultBossHall"));
    m_PreviousMenus = g_GameMenus;
    g_GameMenus = &m_Menus;
  }
  void TearDown() override {
    delete m_Flow;
    m_Flow = nullptr;
    g_GameMenus = m_PreviousMenus;
    BotWorld::TearDown();
    m_Data.reset();
  }

  // The built-in playlist of that name, listed with the others and loaded.
  static PlatformContent* BuiltIn(const char* name) {
    auto* content = new PlatformContent();
    content->StartListing(0, 1);
    for (u32 i = 0; i < 10 && content->UpdateListing() == PlatformContent::kListBusy; ++i) {
    }
    const i32 index = content->FindPlaylist(Wide(name).c_str());
    EXPECT_GE(index, 0) << name;
    content->SetSelection(index);
    content->BeginLoad(0);
    EXPECT_EQ(content->UpdateLoad(), PlatformContent::kLoadWithLevels) << name;
    return content;
  }

  // A story game of the main campaign in the chapter's playlist at the level, with one player or two.
  StoryGame* Start(u8 chapter, i8 level, u32 players = 1, u32 style = kGameStyleRegular,
                   const char* playlist = nullptr, u32 levelCount = 0) {
    delete m_Flow;
    m_Flow = nullptr;
    m_Seen.clear();
    m_Menus.m_Opened.clear();
    m_Menus.m_Replay = false;
    m_Setup = GameSetup{};
    m_Setup.m_GameType = kGameTypeMainStory;
    m_Setup.m_IsStory = 1;
    m_Setup.m_GameStyle = style;
    m_Setup.m_NumTeams = 1;
    for (u32 slot = 0; slot < players; ++slot) m_Setup.m_Players[slot].m_Present = 1;
    const std::string name =
        playlist ? playlist : (players == 1 ? "Campaign" : "CampaignCoOp") + std::to_string(chapter + 1);
    PlatformContent* content = BuiltIn(name.c_str());
    if (levelCount) content->FindRecord()->m_LevelCount = u8(levelCount);
    m_Flow = new StoryGame(nullptr, &m_Session, &m_Setup, content);
    m_Flow->Random().Seed(20261219);
    m_Flow->EnterChapter(chapter, level);
    return m_Flow;
  }

  void Step(u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      m_Input->Feed(m_Held);
      m_Flow->Update(playertest::kStep);
      if (MapNode* map = m_Flow->GetMap()) map->Update(playertest::kStep);
      Note();
    }
  }
  void Note() {
    const u8 state = m_Flow->GetLevelState();
    if (m_Seen.empty() || m_Seen.back() != state) m_Seen.push_back(state);
  }
  std::string Seen() const {
    std::string out;
    for (u8 s : m_Seen) out += std::to_string(s) + " ";
    return out;
  }
  // Steps until the level is played and the game runs (past the count-in, nothing frozen), and with
  // players set, every player is in play and on its feet (a story level opens with the players
  // climbing out of its start).
  bool Play(u32 limit = 1200, bool players = true) {
    for (u32 i = 0; i < limit; ++i) {
      Step(1);
      MapNode* map = m_Flow->GetMap();
      if (m_Flow->GetLevelState() != kLevelPlaying || !map || !map->IsLoaded() || g_GameFrozen ||
          m_Flow->GetLevelClock() < 0 || m_Flow->GetInputCooldown() != 0)
        continue;
      bool ready = true;
      for (LivePlayerNode* p : players ? Humans() : std::vector<LivePlayerNode*>{})
        if (p->IsOutOfPlay() || p->IsDown() || p->GetState() != PS_IdleStand) ready = false;
      if (ready) return true;
    }
    return false;
  }
  // Steps until the flow has left kLevelPlaying and runs the next level (or the limit).
  bool PlayNext(u32 limit = 2400) {
    u32 i = 0;
    for (; i < limit && m_Flow->GetLevelState() == kLevelPlaying; ++i) Step(1);
    return i < limit && Play(limit, false);
  }
  std::vector<LivePlayerNode*> Humans() const {
    std::vector<LivePlayerNode*> out;
    for (u32 slot = 0; slot < 4; ++slot)
      if (LivePlayerNode* p = m_Flow->GetPlayerNode(slot)) out.push_back(p);
    return out;
  }
  void EndLevel(End how) {
    if (how == End::Finish)
      for (LivePlayerNode* p : Humans()) p->FinishLevel();
    else
      m_Flow->SetPlayersLevelId();
  }
  // A death by a grenade's blast at the player's feet, stepped until the death has run its course.
  void Kill(LivePlayerNode* p) {
    f32 x = 0, y = 0;
    p->GetPosition(&x, &y);
    p->HitByBlast(x, y - 0.5f, 0xFFFFFFFFu, 1, 1);
    EXPECT_TRUE(p->IsDown()) << "killed";
    const u32 reentry = p->GetLevelReentry();
    for (u32 i = 0; i < 600 && p->GetLevelReentry() == reentry && !p->IsOutOfPlay(); ++i) {
      Step(1);
    }
  }
  i32 MapLevel() const { return m_Flow->GetMap() ? m_Flow->GetMap()->GetLevelId() : -100; }

  std::optional<ScopedDataFolder> m_Data;
  NotedMenus m_Menus;
  GameMenus* m_PreviousMenus = nullptr;
  StoryGame* m_Flow = nullptr;
  std::vector<u8> m_Seen;
};

// Every level of a chapter ended through its exit: which states follow, which screens open and which
// level is played next. The first two levels of each act lead on, the third back to the chapter's
// lobby; the boss level leads straight on to the chapter's last level, and the last level ends the
// chapter: its score screen, then the hub area of the chapter's door. A last level that nobody
// finished is played again.
TEST_F(StoryLevelFlow, EachLevelOfAChapterLeadsToItsNext) {
  const std::vector<u8> onward = {kLevelPlaying, kLevelEndNext, kLevelResultsNext, kLevelStart, kLevelPlaying};
  const std::vector<u8> toLobby = {kLevelPlaying, kLevelEndToLobby, kLevelResultsToLobby, kLevelStart,
                                   kLevelPlaying};
  struct Case {
    u8 chapter;
    i8 from;
    End end;
    std::vector<u8> states;
    std::vector<std::string> screens;
    i8 next;
    bool hub;
  };
  const Case cases[] = {
      {0, 0, End::Finish, onward, {"level score 0"}, 1, false},
      {0, 1, End::Finish, onward, {"level score 1"}, 2, false},
      {0, 2, End::Finish, toLobby, {"level score 2"}, GameNode::kLobbyLevel, false},
      {0, 3, End::Finish, onward, {"level score 3"}, 4, false},
      {0, 4, End::Finish, onward, {"level score 4"}, 5, false},
      {0, 5, End::Finish, toLobby, {"level score 5"}, GameNode::kLobbyLevel, false},
      {0, 6, End::Finish, onward, {"level score 6"}, 7, false},
      {0, 7, End::Finish, onward, {"level score 7"}, 8, false},
      {0, 8, End::Finish, toLobby, {"level score 8"}, GameNode::kLobbyLevel, false},
      // The boss level: results without a score screen, then the last level.
      {0, 9, End::Finish, {kLevelPlaying, kLevelStart, kLevelPlaying}, {}, 10, false},
      // The chapter's end: its score screen, then the hub playlist at the area of the first
      // chapter's door.
      {0, 10, End::Finish,
       {kLevelPlaying, kLevelSequenceScore, kLevelSequenceDone, kLevelLoadPlaylist, kLevelLoadPlaylistLevels,
        kLevelStart, kLevelPlaying},
       {"chapter score"}, 1, true},
      {0, 10, End::NoFinish, onward, {"level score 10"}, 10, false},
      {0, 11, End::Finish, toLobby, {"level score 11"}, GameNode::kLobbyLevel, false},
      {0, 13, End::Finish, toLobby, {"level score 13"}, GameNode::kLobbyLevel, false},
      {0, 14, End::Finish, toLobby, {"level score 14"}, GameNode::kLobbyLevel, false},
      // The last chapter's end leads to the hub's closing level, with no chapter score.
      {7, 10, End::Finish,
       {kLevelPlaying, kLevelNext, kLevelReturnToHub, kLevelLoadPlaylist, kLevelLoadPlaylistLevels, kLevelStart,
        kLevelPlaying},
       {}, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " level " + std::to_string(c.from) +
                 (c.end == End::Finish ? " finished" : " not finished"));
    StoryGame* game = Start(c.chapter, c.from);
    ASSERT_TRUE(Play()) << Seen();
    ASSERT_EQ(MapLevel(), c.from);
    ASSERT_EQ(Humans().size(), 1u);
    m_Seen.clear();
    m_Menus.m_Opened.clear();
    Note();
    EndLevel(c.end);
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(m_Seen, c.states) << Seen();
    EXPECT_EQ(m_Menus.m_Opened, c.screens);
    EXPECT_EQ(game->GetLevelIndex(), c.next);
    EXPECT_EQ(MapLevel(), c.next) << "the level loaded is the one chosen";
    EXPECT_EQ(game->IsHubPlaylist(), c.hub);
    if (c.hub) {
      EXPECT_EQ(game->GetResultsLevel(), 10) << "the chapter's results are its last level's";
      ASSERT_NE(game->GetPlaylistRecord(), nullptr);
      EXPECT_EQ(std::u16string(game->GetPlaylistRecord()->m_Name), u"CampaignHub1") << "the hub playlist is loaded";
    }
  }
}

// A door of a hub area leads by the hub's door table: to another area of the hub, into a chapter
// (its playlist loaded behind the chapter's title card, then the chapter's lobby) or to the game's
// end; a door the table does not know keeps the players where they are.
TEST_F(StoryLevelFlow, AHubDoorLeadsToItsAreaOrChapter) {
  struct Case {
    const char* what;
    i8 from;
    i8 door;
    std::vector<u8> states;  // empty: the area stays
    std::vector<std::string> screens;
    i8 next;
    bool hub;
    const char* playlist;
  };
  const Case cases[] = {
      {"the first area's door to the second", 1, 2, {kLevelPlaying, kLevelStart, kLevelPlaying}, {}, 2, true,
       "CampaignHub1"},
      {"the first area's door to the first chapter", 1, 0,
       {kLevelPlaying, kLevelLoadPlaylist, kLevelLoadPlaylistLevels, kLevelCampaignMenu, kLevelPlaying},
       {"title card 0"}, GameNode::kLobbyLevel, false, "Campaign1"},
      {"the second area's door to the fourth chapter", 2, 1,
       {kLevelPlaying, kLevelLoadPlaylist, kLevelLoadPlaylistLevels, kLevelCampaignMenu, kLevelPlaying},
       {"title card 3"}, GameNode::kLobbyLevel, false, "Campaign4"},
      {"a door the area does not have", 1, 7, {}, {}, 1, true, "CampaignHub1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoryGame* game = Start(0, 0, 1, kGameStyleRegular, "CampaignHub1");
    game->EnterHub(c.from);
    ASSERT_TRUE(Play()) << Seen();
    ASSERT_EQ(MapLevel(), c.from);
    m_Seen.clear();
    m_Menus.m_Opened.clear();
    Note();
    LivePlayerNode* player = Humans().at(0);
    game->SetPlayerProgress(player->Id(), i8(c.from), c.door, 1);
    if (c.states.empty()) {
      Step(120);
      EXPECT_EQ(m_Seen, std::vector<u8>{kLevelPlaying}) << Seen();
      EXPECT_EQ(MapLevel(), c.from);
      EXPECT_EQ(game->GetLevelPlayerRecords()[0].m_Level, -1) << "the player's door is forgotten";
      continue;
    }
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(m_Seen, c.states) << Seen();
    EXPECT_EQ(m_Menus.m_Opened, c.screens);
    EXPECT_EQ(game->GetLevelIndex(), c.next);
    EXPECT_EQ(MapLevel(), c.next);
    EXPECT_EQ(game->IsHubPlaylist(), c.hub);
    ASSERT_NE(game->GetPlaylistRecord(), nullptr);
    EXPECT_EQ(std::u16string(game->GetPlaylistRecord()->m_Name), Wide(c.playlist));
  }
  // The door of the game's last area, and the pause menu's quit anywhere in the hub, end the session.
  struct Ending {
    const char* what;
    i8 from;
    bool quit;
    u8 state;
  };
  const Ending endings[] = {
      {"the game's end", 13, false, kLevelSessionEnding},
      {"a quit in the hub", 2, true, kLevelSessionEnd},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    m_Session.SetSessionOver(0);
    StoryGame* game = Start(0, 0, 1, kGameStyleRegular, "CampaignHub1");
    game->EnterHub(e.from);
    ASSERT_TRUE(Play(1200, false)) << Seen();
    ASSERT_EQ(MapLevel(), e.from);
    m_Seen.clear();
    Note();
    if (e.quit)
      game->RequestLevelQuit();
    else
      game->SetPlayerProgress(Humans().at(0)->Id(), e.from, 0, 1);
    for (u32 i = 0; i < 900 && game->GetLevelState() == kLevelPlaying; ++i) Step(1);
    Step(20);
    EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, e.state})) << Seen();
    EXPECT_TRUE(m_Session.IsSessionOver());
    EXPECT_TRUE(m_Menus.m_Opened.empty());
  }
}

// The boss hall of a chapter leads into the chapter's boss level; a boss hall left through the pause
// menu returns to the chapter's lobby without any results.
TEST_F(StoryLevelFlow, TheBossHallLeadsToTheBossLevel) {
  StoryGame* game = Start(0, -5);
  ASSERT_TRUE(Play()) << Seen();
  ASSERT_EQ(MapLevel(), -5);
  m_Seen.clear();
  Note();
  EndLevel(End::Finish);
  ASSERT_TRUE(PlayNext()) << Seen();
  EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelStart, kLevelPlaying})) << Seen();
  EXPECT_EQ(game->GetLevelIndex(), 9);
  EXPECT_EQ(MapLevel(), 9);
  EXPECT_EQ(game->GetResultsLevel(), -5);

  game = Start(0, -5);
  ASSERT_TRUE(Play()) << Seen();
  game->RequestLevelQuit();
  ASSERT_TRUE(PlayNext()) << Seen();
  EXPECT_EQ(game->GetLevelIndex(), GameNode::kLobbyLevel);
  EXPECT_EQ(MapLevel(), GameNode::kLobbyLevel);
  EXPECT_TRUE(m_Menus.m_Opened.empty());
}

// The boss hall's blob boss beaten by the fire balls the player throws at it (each hit is 10 of its
// 250 points; the hall's lasers and turrets strike it too, so fewer may do) finishes the hall as its
// exit would: on to the chapter's boss level. Where the hall's level holds no boss block, a boss is
// made where the block would stand.
TEST_F(StoryLevelFlow, BeatingTheBlobBossFinishesTheBossHall) {
  StoryGame* game = Start(0, -5);
  ASSERT_TRUE(Play()) << Seen();
  ASSERT_EQ(MapLevel(), -5);
  BlobBossNode* boss = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (!boss && game->NextObject(&cursor, &object, kBlobBossNodeType) == 0) boss = dynamic_cast<BlobBossNode*>(object);
  if (!boss) boss = new BlobBossNode(game->Context(), 12, 3);
  ASSERT_TRUE(boss->IsRegistered());
  const u32 bossId = boss->NetId();
  LivePlayerNode* player = Humans().at(0);
  m_Seen.clear();
  Note();
  u32 frames = 0, thrown = 0;
  bool beaten = false;
  for (; frames < 60 * 120 && game->GetLevelState() == kLevelPlaying; ++frames) {
    auto* b = dynamic_cast<BlobBossNode*>(game->FindObjectById(bossId));
    beaten = beaten || !b || b->Phase() == BlobBossNode::kDying;
    if (b && b->Phase() != BlobBossNode::kHurt && b->Phase() != BlobBossNode::kDying && frames % 20 == 0) {
      // A fire ball of the player's, thrown from beside the boss at the height of its middle.
      f32 bx = 0, by = 0;
      b->GetPosition(&bx, &by);
      GameNode::ThrowArgs a;
      a.throwerId = player->Id();
      a.x = bx - 1.5f;
      a.y = by + 0.4f;
      a.facingRight = true;
      if (game->SpawnThrownObject(kFireballNodeType, a)) ++thrown;
    }
    Step(1);
  }
  auto* b = dynamic_cast<BlobBossNode*>(game->FindObjectById(bossId));
  EXPECT_TRUE(beaten || !b || b->Phase() == BlobBossNode::kDying) << thrown << " fire balls, " << frames << " frames";
  EXPECT_GE(thrown, 1u);
  ASSERT_TRUE(PlayNext()) << Seen();
  EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelStart, kLevelPlaying})) << Seen();
  EXPECT_EQ(game->GetLevelIndex(), 9);
  EXPECT_EQ(MapLevel(), 9);
  EXPECT_EQ(game->GetResultsLevel(), -5);
}

// The pause menu's quit in a chapter level returns to the chapter's lobby with no score screen.
TEST_F(StoryLevelFlow, QuittingAChapterLevelReturnsToTheLobby) {
  StoryGame* game = Start(0, 4);
  ASSERT_TRUE(Play()) << Seen();
  m_Seen.clear();
  Note();
  game->RequestLevelQuit();
  ASSERT_TRUE(PlayNext()) << Seen();
  EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelStart, kLevelPlaying})) << Seen();
  EXPECT_EQ(game->GetLevelIndex(), GameNode::kLobbyLevel);
  EXPECT_EQ(MapLevel(), GameNode::kLobbyLevel);
  EXPECT_TRUE(m_Menus.m_Opened.empty());
}

// A secret exit counts only in a chapter of the full fifteen levels: it ends the level at once, shows
// the chapter's score and leads to the chapter's secret level (its fifteenth), whose own end returns
// to the lobby. Elsewhere the level goes on.
TEST_F(StoryLevelFlow, TheSecretExitLeadsToTheChaptersSecretLevel) {
  struct Case {
    const char* what;
    u32 levelCount;  // 0: the chapter as generated
    i8 from;
    bool taken;
  };
  const Case cases[] = {
      {"a chapter of fifteen levels, its first level", 0, 0, true},
      {"a chapter of fifteen levels, an act's last level", 0, 5, true},
      {"a chapter of fourteen levels", 14, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoryGame* game = Start(0, c.from, 1, kGameStyleRegular, nullptr, c.levelCount);
    ASSERT_TRUE(Play()) << Seen();
    m_Seen.clear();
    m_Menus.m_Opened.clear();
    Note();
    game->TakeSecretExit();
    EXPECT_EQ(game->IsSecretExitTaken(), c.taken);
    if (!c.taken) {
      Step(300);
      EXPECT_EQ(m_Seen, std::vector<u8>{kLevelPlaying}) << Seen();
      EXPECT_EQ(MapLevel(), c.from);
      continue;
    }
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelSequenceScore, kLevelSequenceDone, kLevelStart,
                                       kLevelPlaying}))
        << Seen();
    EXPECT_EQ(m_Menus.m_Opened, std::vector<std::string>{"chapter score"});
    EXPECT_EQ(game->GetResultsLevel(), c.from) << "the results are the level's that was left";
    EXPECT_EQ(game->GetLevelIndex(), 14);
    EXPECT_EQ(MapLevel(), 14);
    EXPECT_FALSE(game->IsSecretExitTaken()) << "the secret level starts without it";
    // The secret level ends like the third level of an act.
    m_Seen.clear();
    Note();
    EndLevel(End::Finish);
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(game->GetLevelIndex(), GameNode::kLobbyLevel) << Seen();
    EXPECT_EQ(MapLevel(), GameNode::kLobbyLevel);
  }
  // Outside a story game the secret exit is nobody's.
  delete m_Flow;
  m_Flow = nullptr;
  m_Setup = GameSetup{};
  m_Setup.m_GameType = kGameTypeGrabGold;
  GameNode arena(nullptr, &m_Session, &m_Setup, BuiltIn("Campaign1"));
  arena.TakeSecretExit();
  EXPECT_FALSE(arena.IsSecretExitTaken());
}

// The chapter's lobby counts its doors as votes once every player has gone through one: the level
// with the most votes is played (the ninth door leads to the chapter's boss hall first), the store
// door leads to the store only when no level has a vote, a vote to leave returns to the hub, and a
// tie is drawn.
TEST_F(StoryLevelFlow, TheLobbysVotesChooseTheNextLevel) {
  struct Case {
    const char* what;
    u8 chapter;
    std::vector<i8> votes;  // one a player
    std::set<i32> next;     // the level loaded after the lobby (any of them, by the draw)
    bool hub;
    i32 entry;  // the start the hub area is entered at; -1 any
  };
  const Case cases[] = {
      {"one door", 0, {3}, {3}, false, -1},
      {"both players through one door", 0, {6, 6}, {6}, false, -1},
      {"a tie", 0, {1, 4}, {1, 4}, false, -1},
      {"the boss door", 0, {9}, {-5}, false, -1},
      {"the last chapter's boss door", 7, {9}, {-6}, false, -1},
      {"the store", 0, {-4}, {-4}, false, -1},
      {"the store and a level", 0, {-4, 4}, {4}, false, -1},
      // Leaving a chapter returns to the hub area of its door.
      {"a vote to leave", 0, {3, -2}, {1}, true, 1},
      {"a vote to leave the fourth chapter", 3, {-2}, {2}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<i32> seen;
    for (u32 seed = 1; seed <= (c.next.size() > 1 || c.votes.size() > 1 ? 8u : 1u); ++seed) {
      StoryGame* game = Start(c.chapter, GameNode::kLobbyLevel, u32(c.votes.size()));
      ASSERT_TRUE(Play()) << Seen();
      ASSERT_EQ(MapLevel(), GameNode::kLobbyLevel);
      SharedRandom.Seed(seed);
      const std::vector<LivePlayerNode*> players = Humans();
      ASSERT_EQ(players.size(), c.votes.size());
      for (size_t i = 0; i < players.size(); ++i)
        game->SetPlayerProgress(players[i]->Id(), GameNode::kLobbyLevel, c.votes[i], 1);
      ASSERT_TRUE(PlayNext()) << Seen();
      seen.insert(game->GetLevelIndex());
      EXPECT_EQ(MapLevel(), game->GetLevelIndex());
      EXPECT_EQ(game->IsHubPlaylist(), c.hub);
      if (c.entry >= 0) {
        EXPECT_EQ(game->GetEntryStartIndex(), c.entry);
      }
      EXPECT_TRUE(m_Menus.m_Opened.empty()) << "no score screen after the lobby";
    }
    EXPECT_EQ(seen, c.next);
  }
}

// The level score screen's replay plays the level just ended again, wherever the flow was going.
TEST_F(StoryLevelFlow, TheScoreScreensReplayPlaysTheLevelAgain) {
  struct Case {
    i8 from;
    std::vector<u8> states;
  };
  const Case cases[] = {
      {1, {kLevelPlaying, kLevelEndNext, kLevelResultsNext, kLevelStart, kLevelPlaying}},
      {5, {kLevelPlaying, kLevelEndToLobby, kLevelResultsToLobby, kLevelStart, kLevelPlaying}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.from));
    StoryGame* game = Start(0, c.from);
    m_Menus.m_Replay = true;
    ASSERT_TRUE(Play()) << Seen();
    m_Seen.clear();
    Note();
    EndLevel(End::Finish);
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(m_Seen, c.states) << Seen();
    EXPECT_EQ(m_Menus.m_Opened, std::vector<std::string>{"level score " + std::to_string(c.from)});
    EXPECT_EQ(game->GetLevelIndex(), c.from);
    EXPECT_EQ(MapLevel(), c.from);
    EXPECT_FALSE(game->IsQuitRequested());
    // Played to its end again without a replay, the level leads on as before.
    m_Menus.m_Replay = false;
    ASSERT_TRUE(Play()) << Seen();
    EndLevel(End::Finish);
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(game->GetLevelIndex(), c.from == 1 ? 2 : GameNode::kLobbyLevel);
  }
}

// The store, reached from the lobby, is left once every player has left it: through the player
// set-up when a player asked for it, else after a short wait, back into the chapter's lobby.
TEST_F(StoryLevelFlow, TheStoreReturnsToTheLobby) {
  for (bool setupAsked : {false, true}) {
    SCOPED_TRACE(setupAsked ? "the player set-up asked for" : "no player set-up");
    StoryGame* game = Start(0, GameNode::kLobbyLevel);
    ASSERT_TRUE(Play()) << Seen();
    game->SetPlayerProgress(Humans().at(0)->Id(), GameNode::kLobbyLevel, GameNode::kStoreLevel, 1);
    ASSERT_TRUE(PlayNext()) << Seen();
    ASSERT_EQ(MapLevel(), GameNode::kStoreLevel);
    ASSERT_TRUE(Play()) << Seen();
    if (setupAsked) game->SetPlayerMenuAllowed();
    m_Seen.clear();
    Note();
    game->SetPlayerProgress(Humans().at(0)->Id(), GameNode::kStoreLevel, -1, 1);
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, setupAsked ? kLevelPlayerMenu : kLevelPlayerMenuSkip,
                                       kLevelStart, kLevelPlaying}))
        << Seen();
    EXPECT_EQ(m_Menus.m_Opened, setupAsked ? std::vector<std::string>{"player set-up"} : std::vector<std::string>{});
    EXPECT_EQ(game->GetLevelIndex(), GameNode::kLobbyLevel);
    EXPECT_EQ(MapLevel(), GameNode::kLobbyLevel);
    EXPECT_EQ(game->GetPlayerMenu(), nullptr) << "the set-up is gone";
  }
}

// In the campaign's strict style a player who dies is out for the rest of the level. Once nobody is
// left playing, the level is played again unless somebody finished it alive, whichever came first;
// in the regular style a death only respawns the player.
TEST_F(StoryLevelFlow, DeathsInTheCampaignReplayTheLevelOrLetItEnd) {
  enum Event { Die0, Die1, Finish0, Finish1 };
  struct Case {
    const char* what;
    u32 style;
    u32 players;
    std::vector<Event> events;
    std::vector<u8> states;  // empty: the level goes on
    i8 next;
  };
  const std::vector<u8> replay = {kLevelPlaying, kLevelStart, kLevelPlaying};
  const std::vector<u8> onward = {kLevelPlaying, kLevelEndNext, kLevelResultsNext, kLevelStart, kLevelPlaying};
  const Case cases[] = {
      {"strict, the only player dies", kGameStyleInsane, 1, {Die0}, replay, 3},
      {"strict, both die", kGameStyleInsane, 2, {Die0, Die1}, replay, 3},
      {"strict, one dies and the other finishes", kGameStyleInsane, 2, {Die0, Finish1}, onward, 4},
      {"strict, one finishes and the other dies", kGameStyleInsane, 2, {Finish1, Die0}, onward, 4},
      {"strict, one of two dies", kGameStyleInsane, 2, {Die0}, {}, 3},
      {"regular, the only player dies", kGameStyleRegular, 1, {Die0}, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoryGame* game = Start(0, 3, c.players, c.style);
    ASSERT_TRUE(Play()) << Seen();
    ASSERT_EQ(MapLevel(), 3);
    const std::vector<LivePlayerNode*> players = Humans();
    ASSERT_EQ(players.size(), c.players);
    m_Seen.clear();
    Note();
    for (Event e : c.events) {
      if (e == Die0 || e == Die1) {
        LivePlayerNode* p = players[e == Die0 ? 0 : 1];
        Kill(p);
        if (c.style == kGameStyleInsane) {
          EXPECT_EQ(p->GetLevelReentry(), 0u) << "the death is the campaign's";
        }
      } else {
        players[e == Finish0 ? 0 : 1]->FinishLevel();
      }
    }
    if (c.states.empty()) {
      Step(900);
      EXPECT_EQ(m_Seen, std::vector<u8>{kLevelPlaying}) << Seen();
      EXPECT_EQ(MapLevel(), 3);
      if (c.style == kGameStyleRegular) {
        EXPECT_FALSE(players[0]->IsOutOfPlay()) << "respawned";
      }
      continue;
    }
    ASSERT_TRUE(PlayNext()) << Seen();
    EXPECT_EQ(m_Seen, c.states) << Seen();
    EXPECT_EQ(game->GetLevelIndex(), c.next);
    EXPECT_EQ(MapLevel(), c.next);
    EXPECT_FALSE(game->GetPresentationFlags() & kPresentReplay) << "the replay is done";
    // Everybody plays the level that follows (the dead come back), and a death there is the
    // campaign's again.
    ASSERT_TRUE(Play()) << "every player in play";
    for (LivePlayerNode* p : Humans()) EXPECT_EQ(p->GetLevelReentry(), 1u);
    if (c.states == replay) {
      Kill(Humans()[0]);
      EXPECT_EQ(Humans()[0]->GetLevelReentry(), 0u);
    }
  }
}

}  // namespace
