// The real program in its stepped-frame mode, driven through the window's own key and text events: a level
// built in the level editor from the main menu (a start, three strawberries and an exit placed with
// the palette and the cursor), saved into a new playlist whose name is typed, then played from Local
// Game through the player's own playlists until its exit ends it. The child program writes what it
// reached to its log; the test reads the log. With CAPERWICK_TEST_FRAMES set to a folder the run
// also writes a picture of each step there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/EditorNodes/EditorEntryMenus.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/MenuNodes/UserLevelsMenuNode.h"
#include "ProgramDriver.h"

namespace {

GameNode* SessionGame() {
  auto* session = FindNode<LocalSessionNode>();
  return session ? session->GetGameNode() : nullptr;
}
// The editor game while it edits (its editor and the editor's pause menu), and a game being played.
struct EditingGame {
  LocalGameNode* game;
  EditorNode* GetEditor() const { return dynamic_cast<EditorNode*>(game->GetEditor()); }
  EditorPauseMenuNode* GetPauseMenu() const { return dynamic_cast<EditorPauseMenuNode*>(game->GetEditorPauseMenu()); }
  MapNode* GetMap() const { return game->GetMap(); }
};
std::optional<EditingGame> Editing() {
  auto* game = dynamic_cast<LocalGameNode*>(SessionGame());
  if (!game || !game->IsEditorTest()) return std::nullopt;
  return EditingGame{game};
}
LocalGameNode* Playing() {
  auto* game = dynamic_cast<LocalGameNode*>(SessionGame());
  return game && !game->IsEditorTest() ? game : nullptr;
}

void Note(const std::string& what) { ProgramDriver::Note(what); }

// A block to put into the new level: found on the palette by its category, placed at a cell.
struct Placement {
  u8 sameCategoryAs;  // a block of the category wanted (the palette entry found is the first of it)
  i32 x, y;
};

// Where a block of the category is on the palette (false when it is not there).
bool PaletteSpot(u8 sameCategoryAs, u32* page, u32* entry) {
  for (u32 p = 0; p < EditorNode::kPalettePages; ++p)
    for (u32 e = 0; e < EditorNode::PaletteEntryCount(p); ++e) {
      const u8 block = EditorNode::PaletteBlock(p, e);
      if (block != 0 && BlockCategoryOf(block) == BlockCategoryOf(sameCategoryAs)) {
        *page = p;
        *entry = e;
        return true;
      }
    }
  return false;
}

// Moves the editor pause menu's selection one step towards the entry; true once it is there. The
// entries by row: the top row 0 1, the middle row 2 3 4 5, the bottom row 6 9.
bool SelectPauseEntry(ProgramDriver& r, EditorPauseMenuNode* pause, i32 entry) {
  const i32 at = pause->GetSelection();
  if (at == entry) return true;
  const auto rowOf = [](i32 e) { return e <= 1 ? 0 : e <= 5 ? 1 : 2; };
  SDL_Scancode key = SDL_SCANCODE_RIGHT;
  if (rowOf(entry) > rowOf(at)) key = SDL_SCANCODE_DOWN;
  else if (rowOf(entry) < rowOf(at)) key = SDL_SCANCODE_UP;
  else if (entry < at) key = SDL_SCANCODE_LEFT;
  r.Keys({key}, 20);
  return false;
}

}  // namespace

// Main menu, Level Editor, Create New Level of the first size; a start, three strawberries and an
// exit on the floor of the new level; Save Level into a new playlist named by typing, and a name for
// the level; Exit Level Editor. Then Local Game, the arena, co-op, the community playlists, "Playlists
// I Created", the new playlist and its level, the player set-up: the level is played to its exit.
TEST(EditorToLocalGame, ALevelBuiltAndSavedInTheEditorIsPlayedFromLocalGame) {
  struct Seen {
    u32 phase = 0;
    u32 placed = 0;
    u32 steps = 0;
    std::string last;
    u32 player = 0;
  };
  auto seen = std::make_shared<Seen>();
  // The floor is the new level's bottom border (row 19 of 30 x 20): everything stands on row 18.
  const std::vector<Placement> level = {{1, 4, 18}, {129, 9, 18}, {129, 12, 18}, {129, 15, 18}, {3, 22, 18}};
  const std::string log = ProgramDriver::Run(
      [seen, level](ProgramDriver& r) {
        const auto once = [&](const std::string& what) {
          if (seen->last == what) return;
          seen->last = what;
          Note(what);
          r.Shot(what);
        };
        switch (seen->phase) {
          case 0: {  // the title, then the main menu's Level Editor
            if (auto* title = FindNode<TitleMenuNode>()) {
              if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({SDL_SCANCODE_RETURN}, 60);
              return true;
            }
            auto* menu = ReadyMenu<PrimaryMenuNode>();
            if (!menu || menu->GetState() != PrimaryMenuNode::kStateList) return true;
            once("main menu");
            if (menu->GetSelection() != PrimaryMenuNode::kLevelEditor) {
              r.Keys({SDL_SCANCODE_RIGHT}, 20);
              return true;
            }
            r.Keys({SDL_SCANCODE_RETURN}, 60);
            seen->phase = 1;
            return true;
          }
          case 1:  // the entry menu's Create New Level, the size menu's first size
            if (ReadyMenu<EditorModeMenuNode>()) {
              once("editor entry menu");
              r.Keys({SDL_SCANCODE_RETURN}, 60);
            } else if (ReadyMenu<EditorParamMenuNode>()) {
              once("level size menu");
              r.Keys({SDL_SCANCODE_RETURN}, 60);
            } else if (Editing() && Editing()->GetEditor() && Editing()->GetPauseMenu() && CurtainMgrNode::IsOpen()) {
              once("editor");
              seen->player = u32(Editing()->GetPauseMenu()->GetController());
              seen->phase = 2;
              r.Wait(60);
            }
            return true;
          case 2: {  // the level: each block chosen on the palette, the cursor moved there, placed
            const std::optional<EditingGame> game = Editing();
            EditorNode* editor = game ? game->GetEditor() : nullptr;
            if (!editor) return true;
            const u32 p = seen->player;
            if (seen->placed == level.size()) {
              once("level built");
              r.LetGoAll();
              r.Keys({SDL_SCANCODE_ESCAPE}, 60);
              seen->phase = 3;
              return true;
            }
            const Placement& want = level[seen->placed];
            u32 page = 0, entry = 0;
            if (!PaletteSpot(want.sameCategoryAs, &page, &entry)) {
              Note("no palette entry for block " + std::to_string(want.sameCategoryAs));
              return false;
            }
            const u8 brush = EditorNode::PaletteBlock(page, entry);
            if (g_EditorBrush[p] != brush || editor->GetMode(p) == kEditorModePalette) {
              // Tab held opens the palette; the arrows walk its pages and entries; letting go keeps it.
              if (!r.IsHeld(SDL_SCANCODE_TAB)) {
                r.Hold(SDL_SCANCODE_TAB, true);
                return true;
              }
              if (editor->GetMode(p) != kEditorModePalette) return true;
              const u32 column = editor->GetMenuColumn(p), row = editor->GetMenuRow(p);
              r.Hold(SDL_SCANCODE_RIGHT, column < page);
              r.Hold(SDL_SCANCODE_LEFT, column > page);
              r.Hold(SDL_SCANCODE_DOWN, column == page && row < entry);
              r.Hold(SDL_SCANCODE_UP, column == page && row > entry);
              if (column == page && row == entry) {
                r.LetGoAll();
                r.Wait(10);
              }
              return true;
            }
            // The arrows move the cursor a tenth of a cell a frame: across first, then down.
            const i32 cx = g_EditorCursorCellX[p], cy = g_EditorCursorCellY[p];
            r.Hold(SDL_SCANCODE_RIGHT, cx < want.x);
            r.Hold(SDL_SCANCODE_LEFT, cx > want.x);
            r.Hold(SDL_SCANCODE_DOWN, cx == want.x && cy < want.y);
            r.Hold(SDL_SCANCODE_UP, cx == want.x && cy > want.y);
            if (cx != want.x || cy != want.y) return true;
            r.LetGoAll();
            if (editor->GetInputDelay(p) > 0) return true;
            MapNode* map = game->GetMap();
            const u8 under = map ? u8(map->GetBlock(want.x, want.y)) : 0;
            if (seen->steps == 0) {
              r.Keys({SDL_SCANCODE_RETURN}, 20);
              seen->steps = 1;
              return true;
            }
            seen->steps = 0;
            if (under != brush) {
              Note("block " + std::to_string(brush) + " was not placed at " + std::to_string(want.x) + " " +
                   std::to_string(want.y));
              return false;
            }
            ++seen->placed;
            return true;
          }
          case 3: {  // the pause menu: Save Level
            EditorPauseMenuNode* pause = Editing() ? Editing()->GetPauseMenu() : nullptr;
            if (!pause || pause->GetInputDelay() > 0) return true;
            if (pause->GetState() != EditorPauseMenuNode::kMain) return true;
            once("editor pause menu");
            if (!SelectPauseEntry(r, pause, EditorPauseMenuNode::kSaveLevel)) return true;
            r.Keys({SDL_SCANCODE_RETURN}, 30);
            seen->phase = 4;
            return true;
          }
          case 4: {  // the names typed, the level written
            EditorPauseMenuNode* pause = Editing() ? Editing()->GetPauseMenu() : nullptr;
            if (!pause) return true;
            const u32 state = pause->GetState();
            if ((state == EditorPauseMenuNode::kPlaylistNameEntry || state == EditorPauseMenuNode::kLevelNameEntry) &&
                g_KeyboardHelper && seen->steps != state) {
              const bool playlist = state == EditorPauseMenuNode::kPlaylistNameEntry;
              once(playlist ? "playlist name entry" : "level name entry");
              ProgramDriver::Type(playlist ? "My Levels" : "Meadow Walk");
              r.Wait(30);
              seen->steps = state;
              return true;
            }
            if (seen->steps == state && g_KeyboardHelper) {
              once(state == EditorPauseMenuNode::kPlaylistNameEntry ? "playlist name typed" : "level name typed");
              r.Keys({SDL_SCANCODE_RETURN}, 30);
              seen->steps = 0;
              return true;
            }
            if (state == EditorPauseMenuNode::kSaved && pause->GetInputDelay() == 0) {
              once("level saved");
              r.Keys({SDL_SCANCODE_RETURN}, 30);
              seen->phase = 5;
              return true;
            }
            if (state >= EditorPauseMenuNode::kRefused && state <= EditorPauseMenuNode::kBlankLevelName &&
                state != EditorPauseMenuNode::kSaved) {
              Note("the save stopped in state " + std::to_string(state));
              return false;
            }
            return true;
          }
          case 5: {  // Exit Level Editor, back to the main menu
            if (ReadyMenu<PrimaryMenuNode>() && !Editing()) {
              seen->phase = 6;
              return true;
            }
            EditorPauseMenuNode* pause = Editing() ? Editing()->GetPauseMenu() : nullptr;
            if (!pause || pause->GetInputDelay() > 0) return true;
            if (pause->GetState() == EditorPauseMenuNode::kMain) {
              if (!SelectPauseEntry(r, pause, EditorPauseMenuNode::kExitEditor)) return true;
              once("exit level editor");
              r.Keys({SDL_SCANCODE_RETURN}, 30);
            } else if (pause->GetState() == EditorPauseMenuNode::kAskLeave) {
              Note("asked before leaving though the level was saved");
              return false;
            }
            return true;
          }
          case 6: {  // Local Game: the arena, co-op, the community playlists
            if (auto* menu = ReadyMenu<PrimaryMenuNode>()) {
              if (menu->GetState() != PrimaryMenuNode::kStateList) return true;
              once("main menu again");
              if (menu->GetSelection() != PrimaryMenuNode::kLocalGame) r.Keys({SDL_SCANCODE_LEFT}, 20);
              else r.Keys({SDL_SCANCODE_RETURN}, 60);
            } else if (ReadyMenu<CampaignArenaMenuNode>()) {
              once("story or arena");
              r.Keys({SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}, 30);
            } else if (ReadyMenu<CoopVersusMenuNode>()) {
              once("co-op or versus");
              r.Keys({SDL_SCANCODE_RETURN}, 30);
            } else if (auto* modes = ReadyMenu<ModeMenuNode>()) {
              if (modes->GetState() != ModeMenuNode::kStateBoard) return true;
              once("mode board");
              // The hand starts top right; the community playlists are bottom right.
              if (modes->GetSelection() != ModeMenuNode::kModeCommunity) r.Keys({SDL_SCANCODE_DOWN}, 20);
              else r.Keys({SDL_SCANCODE_RETURN}, 60);
            } else if (auto* ugc = ReadyMenu<UGCMenuNode>()) {
              if (ugc->GetState() != UGCMenuNode::kTopMenu) return true;
              once("community playlists");
              if (ugc->GetSelection() != i32(UGCMenuNode::kOptionOwn)) r.Keys({SDL_SCANCODE_RIGHT}, 20);
              else r.Keys({SDL_SCANCODE_RETURN}, 60);
            } else if (auto* own = ReadyMenu<UserLevelsMenuNode>()) {
              if (own->GetState() == 1) {
                once("own playlists");
                r.Keys({SDL_SCANCODE_RETURN}, 30);
              } else if (own->GetState() == 0) {
                once("own playlist opened");
                r.Keys({SDL_SCANCODE_RETURN}, 60);
              } else if (own->GetState() >= 6 && own->GetState() <= 9) {
                Note("the own playlists show notice " + std::to_string(own->GetState()));
                return false;
              }
            } else if (auto* players = ReadyMenu<PlayerMenuNode>()) {
              if (players->GetState() != PlayerMenuNode::kStateChoosing) return true;
              once("player set-up");
              r.Keys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN}, 15);
            } else if (auto* loader = FindNode<LoadPlaylistMenuNode>()) {
              if (loader->GetState() >= LoadPlaylistMenuNode::kNoticeDamaged &&
                  loader->GetState() <= LoadPlaylistMenuNode::kNoticeUnusable) {
                Note("the playlist loader shows notice " + std::to_string(loader->GetState()));
                return false;
              }
            } else if (Playing()) {
              seen->phase = 7;
            }
            return true;
          }
          case 7: {  // the game: the lobby's door, the level to its exit, the score screen, the lobby
            LocalGameNode* game = Playing();
            if (!game) return true;
            MapNode* map = game->GetMap();
            if (auto* score = FindNode<LevelScoreMenuNode>()) {
              r.LetGoAll();
              once("score screen");
              seen->steps = 1;
              if (score->GetInputDelay() == 0) r.Keys({SDL_SCANCODE_RETURN}, 30);
              return true;
            }
            if (!map || !map->IsLoaded() || !CurtainMgrNode::IsOpen() || game->GetLevelState() != kLevelPlaying)
              return true;
            LivePlayerNode* player = game->GetPlayerNode(0);
            if (!player) return true;
            f32 x = 0, y = 0;
            player->GetPosition(&x, &y);
            if (map->GetLevelId() == GameNode::kLobbyLevel) {
              if (seen->steps == 1) {
                once("back in the lobby");
                // Exit Game is the last of the pause menu's nine entries; its question's yes is on
                // the right.
                r.Keys({SDL_SCANCODE_RETURN}, 60);
                r.Keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT,
                        SDL_SCANCODE_RETURN}, 30);
                r.Keys({SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}, 60);
                seen->phase = 8;
                return true;
              }
              once("lobby");
              // The playlist's level is behind the lobby's first door, at column 8.
              const bool left = x > 8.75f, right = x < 8.25f;
              r.Hold(SDL_SCANCODE_LEFT, left);
              r.Hold(SDL_SCANCODE_RIGHT, right);
              if (!left && !right) r.Keys({SDL_SCANCODE_LCTRL}, 60);
              return true;
            }
            if (map->GetLevelId() < 0) return true;
            const char16_t* played = game->GetPlaylistLevelName(map->GetLevelId());
            const std::u16string name = played ? played : u"";
            if (name != u"Meadow Walk") {
              std::string ascii;
              for (char16_t c : name) ascii += c < 128 ? char(c) : '?';
              Note("another level: '" + ascii + "'");
            }
            once(name == u"Meadow Walk" ? "the saved level" : "another level");
            // The start is a block the player stands on; the strawberries lie on the floor on the
            // way; the exit opens with the third and is taken by landing on it: a jump from two cells
            // before it, then the arrows keep the player over its middle.
            const f32 exitX = 22.5f;
            const bool onFloor = y > 18.99f && y < 19.01f;
            if (x < exitX - 2.0f) {
              r.Hold(SDL_SCANCODE_RIGHT, true);
              r.Hold(SDL_SCANCODE_SPACE, false);
              return true;
            }
            if (map->GetBlock(22, 18) != 6 && y < 18.01f && x > exitX - 0.5f) {
              Note("the exit is still closed");
              return false;
            }
            if (onFloor && !r.IsHeld(SDL_SCANCODE_SPACE)) {
              r.Hold(SDL_SCANCODE_SPACE, true);
              return true;
            }
            r.Hold(SDL_SCANCODE_SPACE, !onFloor || r.Frames() % 30 < 15);
            r.Hold(SDL_SCANCODE_RIGHT, x < exitX - 0.15f);
            r.Hold(SDL_SCANCODE_LEFT, x > exitX + 0.15f);
            return true;
          }
          case 8:  // the game ends through the thank-you screen
            if (FindNode<ThankYouMenuNode>()) {
              once("thank-you screen");
              r.Keys({SDL_SCANCODE_RETURN}, 60);
            } else if (!Playing() && ReadyMenu<PrimaryMenuNode>()) {
              once("main menu at the end");
              return false;
            }
            return true;
          default:
            return false;
        }
      },
      {.frameLimit = 40000});
  for (const char* step :
       {"reached: editor entry menu", "reached: level size menu", "reached: editor", "reached: level built",
        "reached: playlist name typed", "reached: level name typed", "reached: level saved",
        "reached: main menu again", "reached: community playlists", "reached: own playlists",
        "reached: own playlist opened", "reached: player set-up", "reached: lobby", "reached: the saved level",
        "reached: score screen", "reached: back in the lobby", "reached: main menu at the end"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log);
  EXPECT_EQ(log.find("reached: another level"), std::string::npos) << LogTail(log);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << LogTail(log);
}
