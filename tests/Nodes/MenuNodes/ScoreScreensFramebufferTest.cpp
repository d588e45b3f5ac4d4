// The level and chapter score screens of a game of four players, drawn by OpenGL from the generated
// data and read back in several languages: every number a sheet writes or its pieces show (the
// teams' scores, the players' times, the gems, the grade, the match wins) is drawn inside its slot
// on the sheet, and the text of the sheet stays inside the slots it is written in.
// CAPERWICK_KEEP_FRAMES=1 keeps the frames as PNG files in the test's temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Language.h"
#include "Core/ProtectedFile.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/SequenceScoreMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlaylistRecord.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Effects/CurtainsPiece.h"
#include "Pieces/FlashObject.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {

constexpr u32 kWidth = 1280, kHeight = 720;

// View coordinates (x -16/9..16/9, y -1..1) to a pixel of the frame.
i32 Px(f32 x) { return i32(f32(kWidth) / 2 + x * f32(kHeight) / 2); }
i32 Py(f32 y) { return i32(f32(kHeight) / 2 - y * f32(kHeight) / 2); }

// A rectangle of the view: left, bottom, right, top.
struct Slot {
  f32 x0, y0, x1, y1;
  bool Holds(i32 px, i32 py) const { return px >= Px(x0) && px < Px(x1) && py >= Py(y1) && py < Py(y0); }
};

// Pixels that differ between two frames, inside a slot or anywhere.
u32 Changed(const Image& a, const Image& b, const Slot& s) {
  u32 n = 0;
  for (i32 y = std::max(0, Py(s.y1)); y < std::min<i32>(kHeight, Py(s.y0)); ++y)
    for (i32 x = std::max(0, Px(s.x0)); x < std::min<i32>(kWidth, Px(s.x1)); ++x) {
      const u8* p = a.At(u32(x), u32(y));
      const u8* q = b.At(u32(x), u32(y));
      n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
    }
  return n;
}
// Changed pixels outside every slot.
u32 ChangedOutside(const Image& a, const Image& b, const std::vector<Slot>& slots) {
  u32 n = 0;
  for (i32 y = 0; y < i32(kHeight); ++y)
    for (i32 x = 0; x < i32(kWidth); ++x) {
      const u8* p = a.At(u32(x), u32(y));
      const u8* q = b.At(u32(x), u32(y));
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 60) continue;
      bool inside = false;
      for (const Slot& s : slots) inside = inside || s.Holds(x, y);
      n += !inside;
    }
  return n;
}

// Pixels inside a slot within a distance of a colour (0xRRGGBB).
u32 Coloured(const Image& frame, const Slot& s, u32 rgb, i32 tolerance = 50) {
  const i32 r = i32(rgb >> 16), g = i32((rgb >> 8) & 255), b = i32(rgb & 255);
  u32 n = 0;
  for (i32 y = std::max(0, Py(s.y1)); y < std::min<i32>(kHeight, Py(s.y0)); ++y)
    for (i32 x = std::max(0, Px(s.x0)); x < std::min<i32>(kWidth, Px(s.x1)); ++x) {
      const u8* p = frame.At(u32(x), u32(y));
      n += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) <= tolerance;
    }
  return n;
}

// A colour of the renderer's layout (alpha low, then red, green, blue) as 0xRRGGBB.
u32 Rgb(u32 renderer) { return ((renderer >> 8) & 255) << 16 | ((renderer >> 16) & 255) << 8 | (renderer >> 24); }

const char* LanguageName(u32 language) {
  switch (language) {
    case kLanguageGerman: return "german";
    case kLanguageJapanese: return "japanese";
    default: return "english";
  }
}

class ScoreScreensTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetThreadSlot(0, CurrentThreadId());
    std::string error;
    (void)PlatformServices::Startup(&error);
    s_Data = new ScopedDataFolder(DataDir());
    s_Gl = new OffscreenRenderer();
    if (!s_Gl->Start(kWidth, kHeight)) return;
    s_Factory = new AssetFactory(s_Gl->Renderer());
    s_Factory->RequestLoad();
    WaitForAssetPass(*s_Factory, [] { s_Gl->Renderer()->FlushQueuedWork(); });
  }
  static void TearDownTestSuite() {
    if (s_Factory) {
      s_Factory->Shutdown();
      delete s_Factory;
    }
    s_Factory = nullptr;
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    delete s_Gl;
    s_Gl = nullptr;
    delete s_Data;
    s_Data = nullptr;
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }
  void SetUp() override {
    ASSERT_TRUE(s_Factory && s_Factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) << s_Gl->Error();
    m_Renderer = s_Gl->Renderer();
    m_Services.Set(g_AssetFactory, s_Factory);
    m_Services.Set(MainRenderer, m_Renderer);
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer);
    m_Camera->Update(0);
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    m_Services.UseOwnLists();
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_Save = std::make_unique<SaveDataManager>();
  }
  void TearDown() override {
    delete m_Screen;
    delete m_Tally;
    DeleteGame();
    m_Services.DeleteListedNodes();
    m_Save.reset();
    m_Dashboard.reset();
    m_Input.reset();
    m_Fonts.reset();
    m_Services.Restore();
    m_Camera.reset();
  }

  // The string tables and screen fonts of a language.
  void UseLanguage(u32 language) {
    LanguageIndex = language;
    m_Fonts.reset();
    ASSERT_EQ(CreateStringTables(language), 0u);
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer);
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(language, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    }
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
  }

  void DeleteGame() {
    delete m_Game;
    m_Game = nullptr;
  }
  // A game of the type with four players on the level (two a team when teams is set), its map
  // built from the level text; the players' heads differ.
  void MakeGame(u32 gameType, bool story, const std::string& header, i16 levelId, bool teams,
                const std::string& row = "#1.2.1.2E#") {
    DeleteGame();
    m_Setup = GameSetup();
    m_Setup.m_GameType = gameType;
    m_Setup.m_IsStory = story;
    for (u32 slot = 0; slot < 4; ++slot) {
      m_Setup.m_Players[slot].m_Present = 1;
      m_Setup.m_Players[slot].m_Team = teams ? u8(slot & 1) : 0;
      m_Save->SetHead(slot, slot % 4, slot * 3 + 1);
    }
    m_Game = new GameNode(m_Renderer, &m_Session, &m_Setup);
    m_Game->Random().Seed(777);
    m_Map = new MapNode(m_Game->Context());
    m_Game->SetMap(m_Map);
    const std::string wall(row.size(), '#');
    m_Level = leveltest::CompileLevel(header, {wall, row, wall});
    ASSERT_EQ(m_Map->SetMapData(m_Level.data(), u32(m_Level.size()), levelId, false, nullptr), 0u);
    for (u32 slot = 0; slot < 4; ++slot) {
      auto* player = new LivePlayerNode(m_Game->Context(), slot);
      player->SetState(PS_IdleStand);
      player->SetOutOfPlay(0);
      player->SetPositionIfLocal(1.5f + 2 * f32(slot), 1.5f);
      player->SetTeam(teams ? u8(slot & 1) : 0);
      m_Players[slot] = player;
      if (LevelPlayerRecord* r = Record(slot)) r->m_Team = teams ? u8(slot & 1) : 0;
    }
  }
  LevelPlayerRecord* Record(u32 slot) { return m_Game->FindPlayerRecord(m_Players[slot]->NetId()); }

  // Steps the screen a frame at a time until its state is reached (false after the limit).
  bool RunTo(u32 state, u32 limit = 3000) {
    for (u32 i = 0; i < limit; ++i) {
      if (m_Screen->GetScreenState() == state) return true;
      m_Screen->Update(1.0f / 60);
    }
    return m_Screen->GetScreenState() == state;
  }

  // The screen's frame, with and without its text (the font batch is drawn last, as the font node
  // does).
  Image Frame(ObjectNode* screen, bool text = true) {
    m_Fonts->Update(0);
    EXPECT_TRUE(m_Renderer->StartFrame());
    screen->Render(0, 0);
    if (text) m_Fonts->Render();
    Image frame = s_Gl->EndFrameAndRead();
    return frame;
  }
  void Keep(const Image& frame, const std::string& name) {
    if (::testing::Test::HasFailure() || std::getenv("CAPERWICK_KEEP_FRAMES")) {
      const auto file = std::filesystem::path(::testing::TempDir()) / (name + ".png");
      EXPECT_TRUE(WritePng(file, frame));
      std::printf("kept %s\n", file.c_str());
    }
  }

  static inline ScopedDataFolder* s_Data = nullptr;
  static inline OffscreenRenderer* s_Gl = nullptr;
  static inline AssetFactory* s_Factory = nullptr;
  ServiceScope m_Services;
  ScopedTempHome m_Home;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<SaveDataManager> m_Save;
  leveltest::LevelSession m_Session;
  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
  MapNode* m_Map = nullptr;
  std::vector<u8> m_Level;
  LivePlayerNode* m_Players[4] = {};
  LevelScoreMenuNode* m_Screen = nullptr;
  SequenceScoreMenuNode* m_Tally = nullptr;
};

// The red of the cat's stamps on the cream sheet.
constexpr u32 kStampRing = 0xD65D5C;
// A gem won in the level, on a player's card.
constexpr u32 kLitGem = 0x4FB4FF;
constexpr u32 kLanguages[] = {kLanguageEnglish, kLanguageGerman, kLanguageJapanese};

TEST_F(ScoreScreensTest, TheArenaSheetShowsBothScoresTheGemsAndTheMatchWins) {
  for (u32 language : kLanguages) {
    SCOPED_TRACE(LanguageName(language));
    UseLanguage(language);
    MakeGame(kGameTypeGrabGold, false, "mode gold", 4, true);
    for (u32 slot = 0; slot < 4; ++slot) {
      LevelPlayerRecord* r = Record(slot);
      ASSERT_NE(r, nullptr);
      r->m_MvpPoints = slot == 2 ? 9 : slot;
      r->m_TeamPoints = 10 + slot;
    }
    m_Game->GetTeamScores()[0] = 47;
    m_Game->GetTeamScores()[1] = 132;
    m_Game->ComputeLevelResults();
    delete m_Screen;
    m_Screen = new LevelScoreMenuNode(m_Renderer, m_Game, 4);
    ASSERT_EQ(m_Screen->GetSequence(), LevelScoreMenuNode::kArena);
    ASSERT_TRUE(RunTo(10));
    for (u32 i = 0; i < 50; ++i) m_Screen->Update(1.0f / 60);
    const Image sheet = Frame(m_Screen), bare = Frame(m_Screen, false);
    Keep(sheet, std::string("ArenaSheet-") + LanguageName(language));
    // Each team's score on its tag over its bar, each name on its player's card, nothing written
    // anywhere else.
    const Slot tags[2] = {{-0.172f, 0.346f, -0.008f, 0.462f}, {0.008f, 0.346f, 0.172f, 0.462f}};
    std::vector<Slot> slots(tags, tags + 2);
    for (u32 row = 0; row < 4; ++row) {
      const f32 x = row % 2 ? 0.42f : -0.42f, y = row < 2 ? 0.185f : -0.09f;
      const Slot card{x - 0.2f, y + 0.044f, x + 0.2f, y + 0.194f};
      EXPECT_GT(Changed(sheet, bare, card), 40u) << "the name of row " << row;
      slots.push_back(card);
      // The gems won in this level flashed in: bright in the card's gem slots.
      const u32 lit = Coloured(sheet, {x - 0.14f, y + 0.04f, x + 0.14f, y + 0.11f}, kLitGem, 60);
      if (m_Screen->GetRow(row).gemsWon > 0) EXPECT_GT(lit, 10u) << "the gems of row " << row;
      else EXPECT_EQ(lit, 0u) << "the gems of row " << row;
    }
    for (u32 team = 0; team < 2; ++team) EXPECT_GT(Changed(sheet, bare, tags[team]), 30u) << "team " << team << "'s score";
    EXPECT_EQ(ChangedOutside(sheet, bare, slots), 0u);
    // The winners' gems flashed in: the gem slots of the cards hold the players' gems in colour.
    ASSERT_TRUE(RunTo(11));
    for (u32 i = 0; i < 200; ++i) m_Screen->Update(1.0f / 60);
    const Image wins = Frame(m_Screen);
    Keep(wins, std::string("ArenaWins-") + LanguageName(language));
    // The wins board: each team's count in its window in the team's colour.
    for (u32 team = 0; team < 2; ++team) {
      const f32 x = team ? 0.535f : -0.475f;
      EXPECT_GT(Coloured(wins, {x - 0.2f, 0.146f - 0.1f, x + 0.1f, 0.146f + 0.1f}, Rgb(m_Game->GetTeamColor(team))), 300u)
          << "team " << team << "'s wins";
    }
  }
}

TEST_F(ScoreScreensTest, TheChallengeSheetShowsEveryTime) {
  for (u32 language : kLanguages) {
    SCOPED_TRACE(LanguageName(language));
    UseLanguage(language);
    MakeGame(kGameTypeChallenge, false, "mode challenge", 4, true);
    // Three finished (the fourth's time is not counted), in hundredths.
    for (u32 slot = 0; slot < 4; ++slot) {
      LevelPlayerRecord* r = Record(slot);
      ASSERT_NE(r, nullptr);
      r->m_Finished = slot != 3;
      r->m_TeamPoints = 4000 + 731 * slot;
    }
    m_Game->ComputeChallengeResults();
    for (u32 slot = 0; slot < 4; ++slot) {
      Record(slot)->m_LevelAward = slot;
      Record(slot)->m_LevelBest = 1;
    }
    delete m_Screen;
    m_Screen = new LevelScoreMenuNode(m_Renderer, m_Game, 4);
    ASSERT_EQ(m_Screen->GetSequence(), LevelScoreMenuNode::kChallenge);
    ASSERT_TRUE(RunTo(21));
    for (u32 i = 0; i < 200; ++i) m_Screen->Update(1.0f / 60);
    const Image sheet = Frame(m_Screen), bare = Frame(m_Screen, false);
    Keep(sheet, std::string("ChallengeSheet-") + LanguageName(language));
    // Each team's time in its ring; each row's name at its left and its time at its right, inside
    // the row's band; nothing written anywhere else.
    std::vector<Slot> slots = {{-0.535f, 0.12f, -0.095f, 0.32f}, {0.095f, 0.12f, 0.535f, 0.32f}};
    for (const Slot& ring : slots) EXPECT_GT(Changed(sheet, bare, ring), 30u) << "a team's time";
    const f32 rowY[4] = {-0.413f, -0.563f, -0.713f, -0.863f};
    for (u32 row = 0; row < 4; ++row) {
      const f32 y = rowY[row];
      const Slot name{-0.47f, y + 0.2f, -0.05f, y + 0.32f}, time{0.12f, y + 0.14f, 0.62f, y + 0.26f};
      EXPECT_GT(Changed(sheet, bare, name), 40u) << "the name of row " << row;
      EXPECT_GT(Changed(sheet, bare, time), 30u) << "the time of row " << row;
      slots.push_back(name);
      slots.push_back(time);
    }
    EXPECT_EQ(ChangedOutside(sheet, bare, slots), 0u);
  }
}

TEST_F(ScoreScreensTest, TheStorySheetShowsTheGemsTheBonusesAndTheGrade) {
  for (u32 language : kLanguages) {
    SCOPED_TRACE(LanguageName(language));
    UseLanguage(language);
    MakeGame(kGameTypeMainStory, true, "mode story\ntime 30", 2, false, "#S*s*S*s*E#");
    for (u32 g = 0; g < 3; ++g) EXPECT_EQ(m_Game->CollectGem(m_Players[g]->NetId(), 0, false), 0u);
    m_Game->CollectGem(m_Players[0]->NetId(), 1, false);
    for (u32 slot = 0; slot < 4; ++slot) m_Game->SetPlayerProgress(m_Players[slot]->NetId(), 2, 0, 1);
    m_Game->ComputeLevelResults();
    delete m_Screen;
    m_Screen = new LevelScoreMenuNode(m_Renderer, m_Game, 2);
    ASSERT_EQ(m_Screen->GetSequence(), LevelScoreMenuNode::kStory);
    ASSERT_TRUE(RunTo(16));
    // The ribbon is in: the sheet as it stands before its page flips to the chapter's doors.
    for (u32 i = 0; i < 40 && m_Screen->GetScreenState() == 16; ++i) m_Screen->Update(1.0f / 60);
    const Image sheet = Frame(m_Screen), bare = Frame(m_Screen, false);
    Keep(sheet, std::string("StorySheet-") + LanguageName(language));
    // Every player's name in its place of the two by two grid, the replay prompt on its bar, and
    // nothing written anywhere else.
    std::vector<Slot> slots = {{-0.25f, -0.96f, 0.32f, -0.8f}};
    for (u32 row = 0; row < 4; ++row) {
      const f32 x = row % 2 ? 0.34f : -0.34f, y = row < 2 ? 0.185f : -0.09f;
      const Slot name{x - 0.2f, y + 0.09f, x + 0.19f, y + 0.2f};
      EXPECT_GT(Changed(sheet, bare, name), 40u) << "the name of row " << row;
      slots.push_back(name);
    }
    EXPECT_GT(Changed(sheet, bare, slots[0]), 40u) << "the replay prompt";
    EXPECT_EQ(ChangedOutside(sheet, bare, slots), 0u);
    // The three gems found stamped in red on the tally row and no fourth; the bonus item and the
    // time bonus stamped after them; the grade's ribbon in under the row.
    for (u32 k = 0; k < 4; ++k) {
      const f32 x = -0.8f + 0.14f * f32(k);
      const u32 red = Coloured(sheet, {x - 0.06f, -0.32f, x + 0.06f, -0.2f}, 0xE85A50, 40);
      if (k < 3) EXPECT_GT(red, 40u) << "gem " << k;
      else EXPECT_EQ(red, 0u) << "gem " << k;
    }
    EXPECT_GT(Coloured(sheet, {0.38f, -0.32f, 0.5f, -0.2f}, kStampRing, 40), 40u) << "the bonus item's stamp";
    EXPECT_GT(Coloured(sheet, {0.56f, -0.32f, 0.68f, -0.2f}, kStampRing, 40), 40u) << "the time bonus's stamp";
    EXPECT_GT(Coloured(sheet, {0.12f, -0.62f, 0.36f, -0.3f}, 0xF8D66D, 50), 200u) << "the grade's ribbon";
  }
}


// A built-in playlist as the game stores it, or null.
std::unique_ptr<PlaylistRecord> LoadBuiltInPlaylist(const char* name) {
  char path[64];
  std::snprintf(path, sizeof path, kBuiltInPlaylistFormat, kBuiltInPlaylistFolder, name);
  u8 key[kProtectedKeySize];
  BuildPlaylistKey(name, key);
  ProtectedFileData file;
  if (!ReadProtectedFile(path, key, kPlaylistChecksumMessage, &file)) return nullptr;
  std::unique_ptr<PlaylistRecord> record;
  if (file.digestMatches && file.BodyAvailable() >= kPlaylistRecordSize) {
    record = std::make_unique<PlaylistRecord>();
    std::memcpy(record.get(), file.Body(), kPlaylistRecordSize);
  }
  ReleaseProtectedFile(&file);
  return record;
}

// The story sheet of every level of the first three chapters as the levels are stored, for a player
// alone and for four: each player's name is written in its row, and the gems collected are stamped
// on the tally row however many gems the level holds.
TEST_F(ScoreScreensTest, EveryChapterLevelsStorySheetShowsItsPlayersAndTheirGems) {
  UseLanguage(kLanguageEnglish);
  for (u32 chapter = 1; chapter <= 3; ++chapter) {
    const std::unique_ptr<PlaylistRecord> playlist = LoadBuiltInPlaylist(("Campaign" + std::to_string(chapter)).c_str());
    ASSERT_NE(playlist, nullptr) << chapter;
    for (u32 level = 0; level < playlist->m_LevelCount; ++level) {
      for (u32 players : {1u, 4u}) {
        SCOPED_TRACE("chapter " + std::to_string(chapter) + " level " + std::to_string(level) + ", " +
                     std::to_string(players) + " players");
        DeleteGame();
        m_Setup = GameSetup();
        m_Setup.m_GameType = kGameTypeMainStory;
        m_Setup.m_IsStory = true;
        m_Setup.m_HubIndex = chapter - 1;
        for (u32 slot = 0; slot < players; ++slot) {
          m_Setup.m_Players[slot].m_Present = 1;
          m_Save->SetHead(slot, slot % 4, slot * 3 + 1);
        }
        m_Game = new GameNode(m_Renderer, &m_Session, &m_Setup);
        m_Game->Random().Seed(777);
        m_Map = new MapNode(m_Game->Context());
        m_Game->SetMap(m_Map);
        const PlaylistLevelRecord& entry = playlist->m_Levels[level];
        ASSERT_EQ(m_Map->SetMapData(entry.m_Data, entry.m_Size, i16(level), false, nullptr), 0u);
        // The level's gem count, as the couch game keeps it when it loads the level.
        m_Game->SetPresentationFlags(u8((m_Game->GetPresentationFlags() & ~kPresentGemCountMask) |
                                        (m_Map->GetGemCount() & kPresentGemCountMask)));
        for (u32 slot = 0; slot < players; ++slot) {
          auto* player = new LivePlayerNode(m_Game->Context(), slot);
          player->SetState(PS_IdleStand);
          player->SetOutOfPlay(0);
          player->SetPositionIfLocal(2.5f + f32(slot), 2.5f);
          m_Players[slot] = player;
        }
        // The three gems that open the exit, then the exit.
        for (u32 g = 0; g < 3; ++g) EXPECT_EQ(m_Game->CollectGem(m_Players[g % players]->NetId(), 0, false), 0u);
        for (u32 slot = 0; slot < players; ++slot) m_Game->SetPlayerProgress(m_Players[slot]->NetId(), 2, 0, 1);
        m_Game->ComputeLevelResults();
        delete m_Screen;
        m_Screen = new LevelScoreMenuNode(m_Renderer, m_Game, i32(level));
        ASSERT_EQ(m_Screen->GetSequence(), LevelScoreMenuNode::kStory);
        EXPECT_EQ(m_Screen->GetRowCount(), players);
        EXPECT_EQ(m_Screen->GetStepCount(), 3u);
        ASSERT_TRUE(RunTo(16));
        for (u32 i = 0; i < 40 && m_Screen->GetScreenState() == 16; ++i) m_Screen->Update(1.0f / 60);
        const Image sheet = Frame(m_Screen), bare = Frame(m_Screen, false);
        Keep(sheet, "ChapterSheet-" + std::to_string(chapter) + "-" + std::to_string(level) + "-" +
                        std::to_string(players));
        for (u32 row = 0; row < players; ++row) {
          const f32 x = row % 2 ? 0.34f : -0.34f, y = row < 2 ? 0.185f : -0.09f;
          EXPECT_GT(Changed(sheet, bare, {x - 0.2f, y + 0.09f, x + 0.19f, y + 0.2f}), 40u) << "the name of row " << row;
        }
        for (u32 k = 0; k < 3; ++k) {
          const f32 x = -0.8f + 0.14f * f32(k);
          EXPECT_GT(Coloured(sheet, {x - 0.06f, -0.32f, x + 0.06f, -0.2f}, 0xE85A50, 40), 40u) << "gem " << k;
        }
      }
    }
  }
}

}  // namespace

