// The main menu's page (main, pause and online entries with their pointing hand) and its foreground (MainMenuFGPiece,
// which loads with BasePiece::Load and binds no clips of its own). Each class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MainMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kHandBounce, kMainMenuClip, kPauseMenu2Clip, kPauseMenu1Clip, kOnlineMenuClip, kOnlineMenuClip2;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // At scale 2 through the screen camera, depth -946000.
  int Draw();
  // The same draw of another piece (the main menu's foreground template) at depth -961000, in front
  // of the menu.
  static int DrawForeground(BasePiece* foreground);

  // The pointer family: each sets its clip(s) to n and bounces the hand ("kHandBounce" rewound and
  // played once).
  void ShowMain(u32 n);      // which page of the main menu shows
  void ShowMainMenu(u32 n);  // the highlighted entry
  void ShowPauseMenu1(u32 n);
  void ShowPauseMenu2(u32 n);
  void ShowOnlineMenu(u32 n);  // both online clips
  // Shows the last test-play entry locked (1) or unlocked (0), when the asset has the lock clip
  // ("kLockC5Clip"); otherwise nothing changes.
  void SetLockC5Frame(u32 frame);
};

class MainMenuFGPiece : public BasePiece {};
