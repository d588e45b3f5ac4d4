// A returning player's way into the second chapter, on the real program on a stepped clock in a
// small window, alone at the keyboard or with a second player on a pad. Before the title is passed,
// the first chapter is recorded as finished through the save data, with the calls the game makes
// when a chapter's levels are graded (each level's grade, the finale's unlock, the first finished
// level's flag), and written to the player's folder. Then the main menu's Local Game, the story and
// the player set-up; the count-in leads returning players into the jail cell, whose door leads to
// the first hall, whose second door leads to the second chapter; its title card, its lobby and the
// lobby's first door; the chapter's first level played to its exit by an autopilot for each player,
// and the story sheet that follows it: each player's row (name and face), the gems the play
// collected, stamped one by one, and the grade the ribbon shows. On the walk through the first hall
// its greeting stays inside the camera's view. With CAPERWICK_TEST_FRAMES set to a folder, pictures
// of the rooms on the way, the level and the sheet are kept there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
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
constexpr u32 kSoloKind = 1, kCoopKind = 2;
constexpr u32 kLastRegularLevel = 10, kFirstFinaleLevel = 11;
constexpr u32 kRecordedGrade = 3;
// Game frames the level is given before the run fails (three minutes), and the whole run's limit.
constexpr u32 kLevelFrames = 180 * 60;
constexpr u32 kRunFrames = 9000 + kLevelFrames;

// The first chapter finished by the primary player in the kind of game the run plays (alone, or
// with others), as the level scoring records it.
void RecordFirstChapterFinished(SaveDataManager* save, u32 kind) {
  const u32 slot = save->GetPrimaryPlayer();
  for (u32 level = 0; level <= kLastRegularLevel; ++level) save->RecordLevelGrade(slot, 0, level, kRecordedGrade, kind, 0);
  save->UnlockLevel(slot, 0, kFirstFinaleLevel, kind, 0);
  save->SetLevelFlags(slot, 1, kind, 0);
}

// A player of the run and the controller it plays with: the keyboard, or a virtual pad.
struct Hand {
  Autopilot pilot;
  bool pad = false;
  u32 slot = 0;  // the controller slot (the pad's number for a pad)
  u32 atDoor = 0;
  SDL_Joystick* joystick = nullptr;

  LivePlayerNode* Player(LocalGameNode* game) const { return game->GetPlayerNode(pad ? slot : g_InputMgr->GetKeyboardSlot()); }
  // The autopilot's keys for the next frame, on the keyboard (arrows, space, W, control) or the
  // pad (d-pad, A, the right trigger, Y).
  void Apply(ProgramDriver& r, const PilotKeys& k) {
    if (!pad) {
      r.Hold(SDL_SCANCODE_LEFT, k.left);
      r.Hold(SDL_SCANCODE_RIGHT, k.right);
      r.Hold(SDL_SCANCODE_SPACE, k.jump);
      r.Hold(SDL_SCANCODE_W, k.grab);
      r.Hold(SDL_SCANCODE_LCTRL, k.interact);
      return;
    }
    r.PadButton(slot, SDL_CONTROLLER_BUTTON_DPAD_LEFT, k.left);
    r.PadButton(slot, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, k.right);
    r.PadButton(slot, SDL_CONTROLLER_BUTTON_A, k.jump);
    r.PadButton(slot, SDL_CONTROLLER_BUTTON_Y, k.interact);
    // The virtual pads are the only joysticks: pad n is device n, held open once for its trigger.
    if (!joystick) joystick = SDL_JoystickOpen(int(slot));
    if (joystick) SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, k.grab ? 32767 : 0);
  }
  void LetGo(ProgramDriver& r) { Apply(r, PilotKeys{}); }
  // One press of the interact button.
  void Interact(ProgramDriver& r) const {
    if (pad) r.PadButtons(slot, {SDL_CONTROLLER_BUTTON_Y}, 20);
    else r.Keys({SDL_SCANCODE_LCTRL}, 20);
  }
};

struct SheetCase {
  const char* name;
  u32 players;  // the keyboard's, and a pad's for each further one
};

// The case's name in the test's report instead of its bytes.
void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.name; }

class SecondChapterSheet : public ::testing::TestWithParam<SheetCase> {};

}  // namespace

TEST_P(SecondChapterSheet, AReturningPlayerGoesThroughTheHubIntoTheSecondChapterAndItsFirstSheetShowsTheirRowGemsAndGrade) {
  const SheetCase c = GetParam();
  struct Seen {
    std::vector<Hand> hands;
    bool saved = false, card = false, lobby = false, ended = false;
    std::string where;
    u32 levelFrames = 0, sheetFrames = 0, ribbonFrames = 0;
    i32 level = -99;
    u32 gemsInPlay = 0;  // the gems the game counted for the team while the level was played
  };
  auto seen = std::make_shared<Seen>();
  // The keyboard's player first (the primary player, who passes the title), then the pads'.
  seen->hands.resize(c.players);
  for (u32 i = 1; i < c.players; ++i) {
    seen->hands[i].pad = true;
    seen->hands[i].slot = i - 1;
  }
  const std::string log = ProgramDriver::Run(
      [seen, c](ProgramDriver& r) {
        std::vector<Hand>& hands = seen->hands;
        if (!seen->saved) {
          // The save is read at start-up; the chapter is recorded once it has been.
          if (!g_SaveDataManager || g_SaveDataManager->IsLoading()) return true;
          RecordFirstChapterFinished(g_SaveDataManager, c.players == 1 ? kSoloKind : kCoopKind);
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
            // A press joins a controller without a panel or moves its panel one row on; the last
            // row's press marks it ready. The pads' players first, the keyboard's last.
            if (players->GetState() != PlayerMenuNode::kStateChoosing) return true;
            for (u32 i = c.players; i-- > 0;) {
              const Hand& hand = hands[i];
              const i32 panel = players->FindPanel(hand.pad ? hand.slot : g_InputMgr->GetKeyboardSlot());
              if (panel >= 0 && players->GetPanel(u32(panel)).ready) continue;
              if (hand.pad) r.PadButtons(hand.slot, {SDL_CONTROLLER_BUTTON_A}, 15);
              else r.Keys({SDL_SCANCODE_RETURN}, 15);
              return true;
            }
          } else if (ReadyMenu<CampaignArenaMenuNode>() || ReadyMenu<DifficultyMenuNode>()) {
            r.Keys({SDL_SCANCODE_RETURN}, 20);
          }
          return true;
        }
        // The sheet after the level: read once its gems have been stamped, then the run ends.
        if (auto* sheet = FindNode<LevelScoreMenuNode>()) {
          for (Hand& hand : hands) hand.LetGo(r);
          ++seen->sheetFrames;
          if (sheet->GetScreenState() < 16) return seen->sheetFrames < 1200;
          // A picture of the sheet with its ribbon, then the reading.
          if (++seen->ribbonFrames < 40) return true;
          if (seen->ribbonFrames == 40) {
            r.Shot(std::string(c.name) + "-sheet");
            return true;
          }
          std::string rows;
          for (u32 i = 0; i < sheet->GetRowCount(); ++i) {
            const LevelScoreMenuNode::Row& row = sheet->GetRow(i);
            std::string name;
            for (const char16_t* ch = row.name; *ch; ++ch) name += *ch < 128 ? char(*ch) : '?';
            rows += " row " + std::to_string(i) + " '" + name + "' face " + std::to_string(int(row.playerPiece != nullptr)) +
                    " finished " + std::to_string(u32(row.finished));
          }
          char text[160];
          std::snprintf(text, sizeof text, "sheet of chapter %d level %d: sequence %u rows %u gems %u in play %u grade %u;",
                        int(game->GetHubIndex()), seen->level, u32(sheet->GetSequence()), sheet->GetRowCount(),
                        sheet->GetStepCount(), seen->gemsInPlay, sheet->GetGrade());
          Note(text + rows);
          return false;
        }
        MapNode* map = game->GetMap();
        if (FindNode<CampaignMenuNode>() && !seen->card) {
          seen->card = true;
          Note("chapter title card of chapter " + std::to_string(game->GetHubIndex()));
        }
        bool everyone = map && map->IsLoaded();
        for (const Hand& hand : hands) everyone = everyone && hand.Player(game);
        if (!everyone || game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen() || game->IsGameplayBlocked()) {
          for (Hand& hand : hands) hand.LetGo(r);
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
          for (Hand& hand : hands) {
            hand.pilot.Restart();
            hand.atDoor = 0;
            hand.LetGo(r);
          }
          Note(where + " at frame " + std::to_string(r.Frames()));
        }
        // Every player walks to a door; there each presses interact.
        auto throughDoor = [&](i32 column, i32 row, const std::string& shot) {
          bool all = true;
          for (Hand& hand : hands) {
            bool arrived = false;
            hand.Apply(r, hand.pilot.WalkTo(game, hand.Player(game), column, row, &arrived));
            hand.atDoor = arrived ? hand.atDoor + 1 : 0;
            all = all && arrived;
          }
          if (hands[0].atDoor == 1 && !shot.empty()) r.Shot(shot);
          // Players stand on each other's heads when they crowd into one door: the first one's
          // press takes them all through once the others have had time to get there.
          if (!all && hands[0].atDoor < 120) return;
          if (hands[0].atDoor % 40 == 2)
            for (const Hand& hand : hands) hand.Interact(r);
        };
        if (hub) {
          // In the first hall the greeting keeps whole inside the camera's view while the players walk.
          if (level == kFirstHall)
            if (GameCameraNode* camera = game->GetCameraView()) {
              FloatRect view;
              camera->GetViewRect(&view);
              MapNode::GreetingLayout greeting;
              if (MapNode::LayoutGreeting(map->GreetingAnchorX(), view, &greeting))
                for (u32 k = 0; k < MapNode::kGreetingLines; ++k)
                  if (greeting.left[k] < view.left || greeting.right[k] > view.right)
                    Note("greeting line " + std::to_string(k) + " outside the view at frame " + std::to_string(r.Frames()));
            }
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
          throughDoor(column, row, std::string(c.name) + "-hub-" + std::to_string(level) + "-door-" + std::to_string(door));
          return true;
        }
        if (level == GameNode::kLobbyLevel) {
          const u32 cell = map->GetDoorCell(0), width = map->GetWidth();
          if (hands[0].atDoor > 0) seen->lobby = true;
          throughDoor(i32(cell % width), i32(cell / width), seen->lobby ? "" : std::string(c.name) + "-lobby");
          return true;
        }
        if (level != 0) {
          Note("off the way in " + where);
          return false;
        }
        seen->level = level;
        seen->gemsInPlay = game->GetTeamWins(0);
        if (++seen->levelFrames == 120) r.Shot(std::string(c.name) + "-chapter-" + std::to_string(game->GetHubIndex()) + "-level-0");
        if (seen->levelFrames > kLevelFrames) {
          Note("stuck in the level aiming at " + hands[0].pilot.Aim());
          return false;
        }
        for (Hand& hand : hands) hand.Apply(r, hand.pilot.PlayToExit(game, hand.Player(game)));
        return true;
      },
      {.frameLimit = kRunFrames, .pads = c.players - 1, .args = {"-width", "640", "-height", "360", "-windowed"}});
  EXPECT_NE(log.find("reached: first chapter recorded and saved"), std::string::npos) << LogTail(log, 6000);
  for (const char* step : {"reached: hub 0 at", "reached: hub 1 at", "reached: chapter title card of chapter 1",
                           "reached: chapter 1 level -3 at", "reached: chapter 1 level 0 at"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: off the way"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: greeting line"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: stuck"), std::string::npos) << LogTail(log, 6000);
  const size_t at = log.find("reached: sheet of chapter ");
  ASSERT_NE(at, std::string::npos) << LogTail(log, 6000);
  const std::string line = log.substr(at, log.find('\n', at) - at);
  int chapter = -1, level = -1;
  unsigned sequence = 9, rows = 0, gems = 0, inPlay = 0, grade = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "reached: sheet of chapter %d level %d: sequence %u rows %u gems %u in play %u grade %u;",
                        &chapter, &level, &sequence, &rows, &gems, &inPlay, &grade),
            7)
      << line;
  EXPECT_EQ(chapter, 1) << line;
  EXPECT_EQ(level, 0) << line;
  EXPECT_EQ(sequence, u32(LevelScoreMenuNode::kStory)) << line;
  // A row for every player: a name, a face, and the exit reached.
  EXPECT_EQ(rows, c.players) << line;
  for (u32 i = 0; i < c.players; ++i) {
    const std::string row = " row " + std::to_string(i) + " '";
    const size_t r = line.find(row);
    ASSERT_NE(r, std::string::npos) << line;
    EXPECT_NE(line[r + row.size()], '\'') << "row " << i << " has no name: " << line;
    EXPECT_NE(line.find("' face 1 finished ", r), std::string::npos) << line;
  }
  EXPECT_EQ(line.find("finished 0"), std::string::npos) << "a player short of the exit: " << line;
  // The exit opens on three gems; the sheet stamps every gem the play collected.
  EXPECT_GE(inPlay, 3u) << line;
  EXPECT_EQ(gems, inPlay) << line;
  EXPECT_GE(grade, 1u) << line;
}

INSTANTIATE_TEST_SUITE_P(Players, SecondChapterSheet,
                         ::testing::Values(SheetCase{"one", 1}, SheetCase{"two", 2}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });
