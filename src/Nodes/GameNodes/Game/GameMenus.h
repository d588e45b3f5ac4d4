// The menus a running game creates, polls and deletes (the local pause menu, the level and chapter
// score screens, the chapter title card, the player set-up of the store level) and the main menu it
// returns to, as the game world sees them. The menus live above the game world, so the game reaches
// them through this table, which the front end fills once at start-up (InstallGameMenus). Without a
// table the game makes no menus and treats every menu it waits for as finished.
#pragma once
#include "Core/Types.h"

class GameNode;
class ObjectNode;
class PlatformContent;
class PlatformRenderer;
class SessionNode;
struct GameSetup;

class GameMenus {
 public:
  virtual ~GameMenus() = default;

  // Each returns the new menu (already in the frame lists), or null when it could not be made.
  virtual ObjectNode* NewLevelScore(PlatformRenderer* renderer, GameNode* game, i32 levelId) = 0;
  virtual ObjectNode* NewSequenceScore(PlatformRenderer* renderer, GameNode* game, i32 levelIndex) = 0;
  // The chapter title card; controller -1 takes no input.
  virtual ObjectNode* NewTitleCard(PlatformRenderer* renderer, u32 chapter, i32 controller) = 0;
  // The player set-up of the store level (the in-game form).
  virtual ObjectNode* NewPlayerMenu(PlatformRenderer* renderer, GameSetup* setup, GameNode* game, u32 owner) = 0;
  virtual ObjectNode* NewLocalPauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game,
                                        i32 owner, bool wasEditing) = 0;

  // The pause menu of an online game (it deletes itself once the session is over); null where the
  // front end has none.
  virtual ObjectNode* NewLivePauseMenu(PlatformRenderer* renderer, SessionNode* session, GameNode* game,
                                       PlatformContent* playlist, i32 owner) {
    return nullptr;
  }
  // The menu reports that its owner may delete it.
  virtual bool IsFinished(ObjectNode* menu) = 0;
  // Title card: the level may start behind it.
  virtual bool PollTitleCard(ObjectNode* card) = 0;
  // Chapter score screen: its tally has ended.
  virtual bool IsTallyDone(ObjectNode* screen) = 0;

  // The local pause menu's operations.
  virtual void OpenPauseMenu(ObjectNode* menu, u32 controller) = 0;
  virtual void ClosePauseMenu(ObjectNode* menu) = 0;
  virtual void HidePauseMenu(ObjectNode* menu) = 0;
  virtual void AskExitDoor(ObjectNode* menu, i32 controller) = 0;
  virtual void ShowPrisonerNotice(ObjectNode* menu) = 0;

  // Opens the main menu.
  virtual void OpenPrimaryMenu(PlatformRenderer* renderer) = 0;
};

// The table the game uses; null until the front end installs one.
extern GameMenus* g_GameMenus;
