// A level entering the map: the blocks adapted to play or editing and to the game mode, the lists and
// per-cell arrays built from the grid, the level's time limit, the intros of the story hub, the
// foreground and backdrop chosen by the header, and every level of the data set built cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Nodes/GameNodes/LevelFixture.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/ForegroundPieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Score/ScoreArenaPieces.h"
#include "Pieces/Score/ScorecardPiece.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/WaterPieces.h"

using namespace leveltest;

namespace {

class LevelBuildTest : public LevelTest {};

TEST_F(LevelBuildTest, FansAndRiddleBlocksForPlayAndForTheEditor) {
  const std::vector<std::string> rows = {"##########", "#F.....rr#", "#.rrrr.rr#", "#M.y.....#", "##########"};
  const std::string header = "legend r 76\nlegend y 75\nlegend F 39";
  ASSERT_EQ(Build(header, rows, 1, true), 0u);
  EXPECT_EQ(m_Map->GetBlock(1, 1), 39);
  EXPECT_EQ(m_Map->GetBlock(2, 2), 76);
  EXPECT_EQ(m_Map->GetBlock(3, 3), 71);  // crumbling blocks enter whole
  EXPECT_EQ(m_Map->GetRiddleCount(), 8u);

  ASSERT_EQ(Build(header, rows, 1, false), 0u);
  EXPECT_EQ(m_Map->GetBlock(1, 1), 40);
  ASSERT_EQ(m_Map->GetFanCount(), 1u);
  EXPECT_EQ(m_Map->GetFan(0)->state, 2u);  // running, its sound not started
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(1, 3)), 1u);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(3, 3)), 1u);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(2, 3)), 0u);
  // Every riddle block faces otherwise than the one to its left and the one above it.
  auto face = [this](i32 c, i32 r) { return i32(m_Map->GetBlock(c, r)) - 76; };
  for (i32 r = 1; r <= 2; ++r) {
    for (i32 c = 2; c <= 8; ++c) {
      const u8 id = m_Map->GetBlock(c, r);
      if (id < 76 || id > 87) continue;
      EXPECT_LE(id, 79);
      const u8 left = m_Map->GetBlock(c - 1, r), up = m_Map->GetBlock(c, r - 1);
      if (left >= 76 && left <= 79) {
        EXPECT_NE(face(c, r), face(c - 1, r)) << c << " " << r;
      }
      if (up >= 76 && up <= 79) {
        EXPECT_NE(face(c, r), face(c, r - 1)) << c << " " << r;
      }
    }
  }
}

TEST_F(LevelBuildTest, BlocksByGameMode) {
  struct Case {
    const char* header;
    u8 exit, exit6, secret, checkpoint, doorExit;
  };
  // The row holds 3, 6, 26, 106 and 111.
  const std::vector<std::string> rows = {"########", "#E6QCX.#", "#S.....#", "########"};
  const Case cases[] = {
      {"mode story", 3, 3, 26, 106, 111},  {"mode challenge\ntime 30", 3, 3, 26, 106, 111},
      {"mode gold", 7, 7, 7, 7, 7},        {"mode ball", 7, 7, 7, 7, 7},
      {"mode colour", 7, 7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Build(std::string(c.header) + "\nlegend 6 6", rows), 0u) << c.header;
    EXPECT_EQ(m_Map->GetBlock(1, 1), c.exit) << c.header;
    EXPECT_EQ(m_Map->GetBlock(2, 1), c.exit6) << c.header;
    EXPECT_EQ(m_Map->GetBlock(3, 1), c.secret) << c.header;
    EXPECT_EQ(m_Map->GetBlock(4, 1), c.checkpoint) << c.header;
    EXPECT_EQ(m_Map->GetBlock(5, 1), c.doorExit) << c.header;
  }
  // Colour mode, worked by hand in grid order: the top border's plain block over the open cell
  // counts, the exit becomes a counted plain block, and so does the bottom border's block under the
  // open cell (its neighbour above the exit has turned plain by then). The block colours are fixed.
  ASSERT_EQ(Build("mode colour\ncolours 3 4 5 6", {"#####", "#E.S#", "#####"}), 0u);
  EXPECT_EQ(m_Map->GetBlock(1, 1), 7);
  EXPECT_EQ(m_Map->GetPaintableCount(), 3u);
  EXPECT_EQ(m_Map->GetColorIndex0(), 19u);
  EXPECT_EQ(m_Map->GetColorIndex1(), 14u);
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 60.0f);
  EXPECT_EQ(m_Map->GetColourOwner(Cell(1, 1)), 0xFFFFFFFFu);

  // Insane story play: the checkpoints go.
  m_Setup.m_GameStyle = kGameStyleInsane;
  MakeGame();
  ASSERT_EQ(Build("mode story\nlegend 6 6", rows), 0u);
  EXPECT_EQ(m_Map->GetBlock(4, 1), 7);
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 0.0f);
}

TEST_F(LevelBuildTest, StyleNameEndTimeAndUntranslatableData) {
  std::vector<u8> level = CompileLevel("mode colour\nstyle 3", {"#####", "#S.E#", "#####"});
  level[kMapStyleByte] = 12;
  ASSERT_EQ(m_Map->SetMapData(level.data(), u32(level.size()), 1, false, u"A name of twenty ch"), 0u);
  EXPECT_EQ(m_Map->GetStyle(), 0u);
  EXPECT_EQ(std::u16string(m_Map->GetLevelName()), u"A name of twent");
  level[kMapGameModeByte] = 0;
  ASSERT_EQ(m_Map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr), 0u);
  EXPECT_EQ(m_Map->GetStyle(), 12u);  // only colour mode limits the style
  EXPECT_EQ(m_Map->GetLevelName()[0], 0);

  level = CompileLevel("mode challenge\ntime 45", {"#####", "#S.E#", "#####"});
  ASSERT_EQ(m_Map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr), 0u);
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 60.0f);

  level[kMapVersionByte] = 20;
  EXPECT_EQ(m_Map->SetMapData(level.data(), u32(level.size()), 2, false, nullptr), 1u);
  EXPECT_FALSE(m_Map->IsLoaded());
  const u8* data = nullptr;
  u32 size = 9;
  EXPECT_EQ(m_Map->GetMapData(&data, &size), 1u);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(LevelBuildTest, ListsAndArraysOfTheBuiltLevel) {
  ASSERT_EQ(Build("legend a 100\nlegend b 104\nlegend n 190\nlegend N 189\nlegend k 137\nlegend p 34\nlegend h 136",
                  {"############", "#S.a.b.n.N.#", "#=..p..C.kh#", "#Y.Y.F.#E..#", "############"}),
            0u);
  EXPECT_EQ(m_Map->GetCatapultCount(), 2u);
  EXPECT_EQ(m_Map->GetNetCount(), 2u);
  EXPECT_EQ(m_Map->GetCheckpointCount(), 1u);
  EXPECT_TRUE(m_Map->HasHatPickup());
  EXPECT_TRUE(m_Map->HasKeyPickup());
  ASSERT_EQ(m_Map->GetPlateCount(), 2u);
  EXPECT_EQ(m_Map->GetPlate(0)->direction, 1u);  // plate 33 grows towards larger x
  EXPECT_EQ(m_Map->GetPlate(1)->direction, 0u);
  EXPECT_EQ(m_Map->GetPlate(1)->column, 4u);
  // The yellow gems became spots and left the grid.
  ASSERT_EQ(m_Map->GetGemSpotCount(), 2u);
  EXPECT_EQ(m_Map->GetGemSpot(0), Cell(1, 3));
  EXPECT_EQ(m_Map->GetBlock(1, 3), 0);
  EXPECT_EQ(m_Map->GetFanCount(), 1u);
  EXPECT_EQ(m_Map->GetFan(0)->cell, Cell(5, 3));
  const u8* data = nullptr;
  u32 size = 0;
  EXPECT_EQ(m_Map->GetMapData(&data, &size), 0u);
  EXPECT_EQ(size, 16u + 12 * 5);
  EXPECT_EQ(data[kMapWidthByte], 12);
}

TEST_F(LevelBuildTest, ChallengeCheckpointTimesSurviveARebuildOfTheSameLevel) {
  const std::vector<std::string> rows = {"########", "#S.C..E#", "########"};
  ASSERT_EQ(Build("mode challenge\ntime 20", rows, 4), 0u);
  m_Map->GetCheckpointRecord(0)->teamTimes[0] = 11;
  m_Map->GetCheckpointRecord(0)->teamTimes[1] = 22;
  // Rebuilt under the same id with no team chosen for the round: both times stay.
  ASSERT_EQ(Build("mode challenge\ntime 20", rows, 4), 0u);
  EXPECT_EQ(m_Map->GetCheckpointRecord(0)->teamTimes[0], 11);
  EXPECT_EQ(m_Map->GetCheckpointRecord(0)->teamTimes[1], 22);
  ASSERT_EQ(Build("mode challenge\ntime 20", rows, 5), 0u);
  EXPECT_EQ(m_Map->GetCheckpointRecord(0)->teamTimes[0], 0);
  EXPECT_EQ(m_Map->GetCheckpointRecord(0)->teamTimes[1], 0);
}

TEST_F(LevelBuildTest, BoundsSizeAndTeamColours) {
  std::vector<std::string> rows(29, std::string(39, '.'));
  rows[0] = rows[28] = std::string(39, '#');
  rows[5][5] = 'S';
  ASSERT_EQ(Build("colours 4 9 0 0", rows), 0u);
  FloatRect r;
  m_Map->GetBoundsRect(&r, true);
  EXPECT_FLOAT_EQ(r.left, -19 * 0.12f);
  EXPECT_FLOAT_EQ(r.right, 20 * 0.12f);
  EXPECT_FLOAT_EQ(r.top, 1.4f);
  EXPECT_FLOAT_EQ(r.bottom, -1.5f);
  m_Map->GetBoundsRect(&r, false);
  EXPECT_EQ(r.right, 39.0f);
  EXPECT_EQ(r.bottom, 29.0f);
  EXPECT_EQ(m_Map->GetTeamColor(0), LevelPaletteColour(4));
  EXPECT_EQ(m_Map->GetTeamColor(1), LevelPaletteColour(9));
  EXPECT_EQ(m_Map->GetTeamColor(2), 0xFFFFFFFFu);
  m_Map->ClearDirty();
  EXPECT_TRUE(m_Map->SetMapSize(20, 10));
  EXPECT_TRUE(m_Map->IsDirty());
  EXPECT_EQ(m_Map->GetRecordHead(0).m_Header.Length(), 20u * 10 + 28);
}

TEST_F(LevelBuildTest, TheStoryHubsIntros) {
  MakeGame(new PlaylistRecord());  // the main story's hub playlist
  ASSERT_TRUE(m_Game->IsHubPlaylist());
  const std::vector<std::string> rows = {"######", "#S..E#", "######"};
  ASSERT_EQ(Build("", rows, 6), 0u);
  EXPECT_EQ(m_Map->GetIntroKind(), 1u);
  EXPECT_TRUE(m_Game->HasLevelIntro());
  EXPECT_TRUE(m_Map->IsIntroFinished());  // no count-in art: nothing to wait for
  ASSERT_EQ(Build("", rows, 11), 0u);
  EXPECT_EQ(m_Map->GetIntroKind(), 2u);
  // Without a renderer the intro movie cannot play, so it is over at once.
  EXPECT_TRUE(m_Map->IsIntroFinished());
  ASSERT_EQ(Build("", rows, 2), 0u);
  EXPECT_EQ(m_Map->GetIntroKind(), 0u);
  EXPECT_FALSE(m_Game->HasLevelIntro());
  EXPECT_EQ(m_Game->GetLevelState(), 0u);
  // The entry door is the level built last.
  EXPECT_EQ(m_Map->GetEntryDoor(), 2);
}

TEST_F(LevelBuildTest, BackdropsDecideWhetherTheBackgroundSteps) {
  struct Case {
    u32 backdrop;
    bool steps;
  };
  const Case cases[] = {{0, true},   {1, false},  {2, true},  {14, true},  {15, false}, {16, true},
                        {17, false}, {18, false}, {19, false}, {23, false}, {24, true},  {25, true},
                        {40, true},  {41, true},  {42, true},  {43, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(Build("backdrop " + std::to_string(c.backdrop), {"#####", "#S.E#", "#####"}), 0u);
    EXPECT_EQ(m_Map->StepsBackground(), c.steps) << c.backdrop;
  }
}

// ---- with the level art ----

TEST_F(LevelArtTest, BackdropAndForegroundPiecesByHeader) {
  struct Case {
    u32 backdrop, foreground;
    bool (*backdropIs)(BackdropPiece*);
    u32 foregrounds;  // pieces made
  };
  const Case cases[] = {
      {1, 1, [](BackdropPiece* p) { return dynamic_cast<BackdropStorePiece*>(p) != nullptr; }, 1},
      {3, 3, [](BackdropPiece* p) { return dynamic_cast<BackdropLobbyPiece*>(p) != nullptr; }, 1},
      {19, 15, [](BackdropPiece* p) { return dynamic_cast<BackdropHub1Piece*>(p) != nullptr; }, 2},
      {23, 0, [](BackdropPiece* p) { return dynamic_cast<BackdropHub5Piece*>(p) != nullptr; }, 4},
      {30, 39, [](BackdropPiece* p) { return dynamic_cast<BackdropBossPiece*>(p) != nullptr; }, 5},
      {0, 44, [](BackdropPiece* p) { return p == nullptr; }, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Build("backdrop " + std::to_string(c.backdrop) + "\nforeground " + std::to_string(c.foreground),
                    {"#####", "#S.E#", "#####"}),
              0u);
    EXPECT_TRUE(c.backdropIs(m_Map->GetBackdrop())) << c.backdrop;
    u32 made = 0;
    for (u32 i = 0; i < 6; ++i) made += m_Map->GetForeground(i) != nullptr;
    EXPECT_EQ(made, c.foregrounds) << c.foreground;
  }
}

// Every level text the data generator compiles, built and run for a few frames with the level art,
// in the ways the game builds it: as a playlist level, for the editor, and (for the lobby files) as
// each special level with a full playlist.
TEST_F(LevelArtTest, EveryLevelOfTheDataSetBuildsWithoutAnError) {
  namespace fs = std::filesystem;
  u32 levels = 0;
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "data" / "levels")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    MapTextLevel level;
    std::string error;
    ASSERT_TRUE(CompileMapText(text.str(), &level, &error)) << entry.path() << ": " << error;
    ++levels;
    LogCapture log;
    for (bool editing : {false, true}) {
      MakeGame();
      ASSERT_EQ(m_Map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 0, editing, nullptr), 0u);
      m_Map->SpawnObjects();
      Frames(120);
    }
    if (entry.path().parent_path().filename() == "Lobby") {
      for (u8 story : {0, 1}) {
        m_Setup.m_IsStory = story;
        MakeGame(MakePlaylist(15));
        for (i16 id : {i16(-3), i16(-4), i16(-5), i16(-6)}) {
          m_Map->LoadLobbyLevel(id, 0);
          m_Map->SpawnObjects();
          Frames(300);
        }
      }
      m_Setup.m_IsStory = 0;
    }
    for (const std::string& line : log.Lines())
      EXPECT_EQ(line.find("ERROR"), std::string::npos) << entry.path() << ": " << line;
  }
  EXPECT_GE(levels, 20u);
}

}  // namespace

namespace {

// What the game node asks of its map and players.
TEST_F(LevelBuildTest, TheGameNodeReadsItsMapAndPlayers) {
  m_Setup.m_IsStory = 1;
  m_Setup.m_Players[0].m_Present = 1;
  MakeGame();
  EXPECT_EQ(m_Game->GetTeamCount(), 2u);
  LivePlayerNode* a = AddPlayer(0, 2, 2);
  LivePlayerNode* b = AddPlayer(1, 3, 2);
  // Gates of the first hub area open by the players' inventory bits at level 1.
  ASSERT_EQ(Build("legend O 114\nlegend o 116", {"########", "#..o.o.#", "#S.O.O.#", "########"}, 1), 0u);
  m_Game->SetLevelIndex(1);
  b->SetInventoryBits(1u << 2);
  EXPECT_EQ(m_Game->OpenHubGates(), 2u);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 114);
  EXPECT_EQ(m_Map->GetBlock(5, 2), 115);
  EXPECT_TRUE(m_Game->AnyPlayerHasInventoryBits(0x4));
  EXPECT_FALSE(m_Game->AnyPlayerHasInventoryBits(0x2));

  // Stored results: for the level being played, in the campaign's player mode (solo here).
  EXPECT_FALSE(m_Game->AnyPlayerHasLevelResult());
  a->SetLevelResultWord(1, 0x4000);  // a co-operative result only
  EXPECT_FALSE(m_Game->AnyPlayerHasLevelResult());
  a->SetLevelResultWord(1, 0x0040);
  EXPECT_TRUE(m_Game->AnyPlayerHasLevelResult());

  m_Game->SetAllPlayersOutOfPlay();
  EXPECT_TRUE(a->IsOutOfPlay() && b->IsOutOfPlay());
  EXPECT_FALSE(a->CanBeHit());
  m_Game->ReturnAllPlayersToPlay();
  EXPECT_TRUE(a->CanBeHit() && b->CanBeHit());

  EXPECT_FALSE(m_Game->IsInLobbyLevel());
  m_Map->ClearDirty();
  m_Game->ReapplyBlockAt(3, 2);
  EXPECT_TRUE(m_Map->IsDirty());
  EXPECT_EQ(m_Map->GetBlock(3, 2), 114);
  m_Game->ReapplyBlockAt(300, 2);  // off the grid: nothing
}

}  // namespace
