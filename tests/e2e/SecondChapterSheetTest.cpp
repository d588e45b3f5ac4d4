// A returning player's way into the second chapter, on the real program on a stepped clock in a
// small window, with the keyboard: before the title is passed, the first chapter is recorded as
// finished through the save data, with the calls the game makes when a chapter's levels are graded
// (each level's grade, the finale's unlock and the first finished level's flag), and written to the
// player's folder. Then the main menu's Local Game, the story and the player set-up; the count-in
// leads a returning player into the jail cell, whose door leads to the first hall, whose second
// door leads to the second chapter; its title card, its lobby and the lobby's first door; the
// chapter's first level played to its exit by the autopilot, and the story sheet that follows it:
// the player's row (name and face), the gems the play collected, stamped one by one, and the grade
// the ribbon shows. With CAPERWICK_TEST_FRAMES set to a folder, pictures of the rooms on the way,
// the level and the sheet are kept there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Autopilot.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Online/SaveDataManager.h"
#include "ProgramDriver.h"

namespace {

LocalGameNode* Game() {
  auto* session = FindNode<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

void Note(const std::string& what) { ProgramDriver::Note(what); }

void Apply(ProgramDriver& r, const PilotKeys& k) {
  r.Hold(SDL_SCANCODE_LEFT, k.left);
  r.Hold(SDL_SCANCODE_RIGHT, k.right);
  r.Hold(SDL_SCANCODE_SPACE, k.jump);
  r.Hold(SDL_SCANCODE_W, k.grab);
  r.Hold(SDL_SCANCODE_LCTRL, k.interact);
}

// The cell of the door block inside a hub-door row's zone of the room, or false.
bool DoorCell(const MapNode* map, i32 level, i32 door, i32* column, i32* row) {
  for (const HubDoor& d : kHubDoors) {
    if (d.hub != 0 || d.level != level || d.door != door) continue;
    for (i32 r = 0; r < i32(map->GetHeight()); ++r)
      for (i32 c = 0; c < i32(map->GetWidth()); ++c)
        if (map->GetBlock(c, r) == 120 && d.x0 < f32(c) + 0.5f && f32(c) + 0.5f < d.x1 && d.y0 < f32(r) + 0.95f &&
            f32(r) + 0.95f < d.y1) {
          *column = c;
          *row = r;
          return true;
        }
  }
  return false;
}

constexpr i32 kJailCell = 0, kFirstHall = 1, kCountIn = 6;
// The first hall's door to the second chapter.
constexpr i32 kSecondChapterDoor = 1;
constexpr u32 kSoloKind = 1;
constexpr u32 kLastRegularLevel = 10, kFirstFinaleLevel = 11;
constexpr u32 kRecordedGrade = 3;
// Game frames the level is given before the run fails (three minutes), and the whole run's limit.
constexpr u32 kLevelFrames = 180 * 60;
constexpr u32 kRunFrames = 9000 + kLevelFrames;

// The first chapter finished by the primary player, as the level scoring records it.
void RecordFirstChapterFinished(SaveDataManager* save) {
  for (u32 level = 0; level <= kLastRegularLevel; ++level)
    save->RecordLevelGrade(0, 0, level, kRecordedGrade, kSoloKind, 0);
  save->UnlockLevel(0, 0, kFirstFinaleLevel, kSoloKind, 0);
  save->SetLevelFlags(0, 1, kSoloKind, 0);
}

}  // namespace

TEST(SecondChapterSheet, AReturningPlayerGoesThroughTheHubIntoTheSecondChapterAndItsFirstSheetShowsTheirRowGemsAndGrade) {
  struct Seen {
    Autopilot pilot;
    bool saved = false, card = false, lobby = false;
    std::string where;
    u32 atDoor = 0, levelFrames = 0, sheetFrames = 0, ribbonFrames = 0;
    i32 level = -99;
    u32 gemsInPlay = 0;  // the gems the game counted for the team while the level was played
    bool ended = false;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        if (!seen->saved) {
          // The save is read at start-up; the chapter is recorded once it has been.
          if (!g_SaveDataManager || g_SaveDataManager->IsLoading()) return true;
          RecordFirstChapterFinished(g_SaveDataManager);
          seen->saved = true;
          Note(g_SaveDataManager->Save() ? "first chapter recorded and saved" : "the save was not written");
          return true;
        }
        LocalGameNode* game = Game();
        if (!game) {
          if (auto* title = FindNode<TitleMenuNode>()) {
            if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({SDL_SCANCODE_RETURN}, 20);
          } else if (auto* menu = ReadyMenu<PrimaryMenuNode>()) {
            if (menu->GetState() == PrimaryMenuNode::kStateList) r.Keys({SDL_SCANCODE_RETURN}, 20);
          } else if (auto* players = ReadyMenu<PlayerMenuNode>()) {
            if (players->GetState() == PlayerMenuNode::kStateChoosing)
              r.Keys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN}, 10);
          } else if (ReadyMenu<CampaignArenaMenuNode>() || ReadyMenu<DifficultyMenuNode>()) {
            r.Keys({SDL_SCANCODE_RETURN}, 20);
          }
          return true;
        }
        // The sheet after the level: read once its gems have been stamped, then the run ends.
        if (auto* sheet = FindNode<LevelScoreMenuNode>()) {
          r.LetGoAll();
          ++seen->sheetFrames;
          if (sheet->GetScreenState() < 16) return seen->sheetFrames < 1200;
          // A picture of the sheet with its ribbon, then the reading.
          if (++seen->ribbonFrames < 40) return true;
          if (seen->ribbonFrames == 40) {
            r.Shot("sheet");
            return true;
          }
          const LevelScoreMenuNode::Row& row = sheet->GetRow(0);
          std::string name;
          for (const char16_t* c = row.name; *c; ++c) name += *c < 128 ? char(*c) : '?';
          char text[256];
          std::snprintf(text, sizeof text,
                        "sheet of chapter %d level %d: sequence %u rows %u name '%s' face %d finished %u gems %u "
                        "in play %u grade %u",
                        int(game->GetHubIndex()), seen->level, u32(sheet->GetSequence()), sheet->GetRowCount(),
                        name.c_str(), int(row.playerPiece != nullptr), u32(row.finished), sheet->GetStepCount(),
                        seen->gemsInPlay, sheet->GetGrade());
          Note(text);
          return false;
        }
        MapNode* map = game->GetMap();
        LivePlayerNode* player = game->GetPlayerNode(0);
        if (FindNode<CampaignMenuNode>() && !seen->card) {
          seen->card = true;
          Note("chapter title card of chapter " + std::to_string(game->GetHubIndex()));
        }
        if (!map || !map->IsLoaded() || !player || game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen() ||
            game->IsGameplayBlocked()) {
          r.LetGoAll();
          // The level's end has begun: what the game counted in its play.
          if (seen->level >= 0 && !seen->ended && game->GetLevelState() != kLevelPlaying) {
            seen->ended = true;
            Note("level " + std::to_string(seen->level) + " ended with " + std::to_string(seen->gemsInPlay) + " gems");
          }
          auto* pause = FindNode<LocalPauseMenuNode>();
          if (pause && pause->GetState() == LocalPauseMenuNode::kStateNoticeIn) r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        const bool hub = game->IsHubPlaylist();
        const i32 level = map->GetLevelId();
        const std::string where = (hub ? "hub " : "chapter " + std::to_string(game->GetHubIndex()) + " level ") +
                                  std::to_string(level);
        if (seen->where != where) {
          seen->where = where;
          seen->pilot.Restart();
          seen->atDoor = 0;
          r.LetGoAll();
          Note(where + " at frame " + std::to_string(r.Frames()));
        }
        if (hub) {
          if (level == kCountIn) {
            r.Keys({SDL_SCANCODE_RETURN}, 30);
            return true;
          }
          const i32 door = level == kJailCell ? 0 : level == kFirstHall ? kSecondChapterDoor : -1;
          i32 column = 0, row = 0;
          if (door < 0 || !DoorCell(map, level, door, &column, &row)) {
            Note("off the way in hub room " + std::to_string(level));
            return false;
          }
          bool arrived = false;
          Apply(r, seen->pilot.WalkTo(game, player, column, row, &arrived));
          if (!arrived) {
            seen->atDoor = 0;
            return true;
          }
          if (++seen->atDoor == 1) r.Shot("hub-" + std::to_string(level) + "-door-" + std::to_string(door));
          if (seen->atDoor % 40 == 2) r.Keys({SDL_SCANCODE_LCTRL}, 20);
          return true;
        }
        if (level == GameNode::kLobbyLevel) {
          if (!seen->lobby) {
            seen->lobby = true;
            r.Shot("lobby");
          }
          const u32 cell = map->GetDoorCell(0), width = map->GetWidth();
          bool arrived = false;
          Apply(r, seen->pilot.WalkTo(game, player, i32(cell % width), i32(cell / width), &arrived));
          if (arrived && ++seen->atDoor % 40 == 1) r.Keys({SDL_SCANCODE_LCTRL}, 20);
          if (!arrived) seen->atDoor = 0;
          return true;
        }
        if (level != 0) {
          Note("off the way in " + where);
          return false;
        }
        seen->level = level;
        seen->gemsInPlay = game->GetTeamWins(0);
        if (++seen->levelFrames == 120) r.Shot("chapter-" + std::to_string(game->GetHubIndex()) + "-level-0");
        if (seen->levelFrames > kLevelFrames) {
          Note("stuck in the level aiming at " + seen->pilot.Aim());
          return false;
        }
        Apply(r, seen->pilot.PlayToExit(game, player));
        return true;
      },
      {.frameLimit = kRunFrames, .args = {"-width", "640", "-height", "360", "-windowed"}});
  EXPECT_NE(log.find("reached: first chapter recorded and saved"), std::string::npos) << LogTail(log, 6000);
  for (const char* step : {"reached: hub 0 at", "reached: hub 1 at", "reached: chapter title card of chapter 1",
                           "reached: chapter 1 level -3 at", "reached: chapter 1 level 0 at"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: off the way"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: stuck"), std::string::npos) << LogTail(log, 6000);
  const size_t at = log.find("reached: sheet of chapter ");
  ASSERT_NE(at, std::string::npos) << LogTail(log, 6000);
  int chapter = -1, level = -1;
  unsigned sequence = 9, rows = 0, face = 0, finished = 0, gems = 0, inPlay = 0, grade = 0;
  char name[64] = {};
  ASSERT_EQ(std::sscanf(log.c_str() + at,
                        "reached: sheet of chapter %d level %d: sequence %u rows %u name '%63[^']' face %u finished %u "
                        "gems %u in play %u grade %u",
                        &chapter, &level, &sequence, &rows, name, &face, &finished, &gems, &inPlay, &grade),
            10)
      << log.substr(at, 300);
  EXPECT_EQ(chapter, 1);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(sequence, u32(LevelScoreMenuNode::kStory));
  EXPECT_EQ(rows, 1u) << "the player's row";
  EXPECT_GT(std::string(name).size(), 0u);
  EXPECT_EQ(face, 1u);
  EXPECT_NE(finished, 0u);
  // The exit opens on three gems; the sheet stamps every gem the play collected.
  EXPECT_GE(inPlay, 3u);
  EXPECT_EQ(gems, inPlay);
  EXPECT_GE(grade, 1u);
}
