// Menu pieces of the confirmation dialogs, the level editor's pause menu, the help and options pages
// with their key-binding rows, and the how-to-play pages with their grid of arena modes. Each class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its
// template loads; Load returns 0, or 1 when the animation could not be loaded. The menus draw the
// shared templates through the screen camera; a pointing hand ("kHandBounce") bounces onto the
// highlighted entry each time the highlight moves. Without a loaded animation every operation
// changes nothing and returns the value its comment gives for that case.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuConfirmPiece : public BasePiece {
 public:
  static i32 kMainClip, kResetConfirmClip, kHandBounce, kExitLevelConfirmClip, kExitGameConfirmClip, kSaveDiscardClip,
      kOverwriteClip, kTrashConfirmClip, kYesNoClip, kSingleDuoClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // At scale 2.5 at the given depth.
  void Draw(f32 depth);
  // Which dialog of the asset shows; the hand does not move.
  void SetMainFrame(u32 n);
  // The pointer family: the dialog's highlighted answer n, and the hand bounces onto it.
  void ShowResetConfirm(u32 n);
  void ShowExitLevelConfirm(u32 n);
  void ShowExitGameConfirm(u32 n);
  void ShowSaveDiscard(u32 n);
  void ShowOverwrite(u32 n);
  void ShowTrashConfirm(u32 n);
  void ShowYesNo(u32 n);
  void ShowSingleDuo(u32 n);
};

class MenuEditorPausePiece : public BasePiece {
 public:
  static i32 kEditorPauseMenuClip, kHandBounce;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // At scale 2, depth -946000.
  void Draw();
  void ShowEditorPauseMenu(u32 n);
};

class MenuHelpOptionsPiece : public BasePiece {
 public:
  static i32 kMainClip, kHandBounce, kMainMenuClip, kKeyEnterClip, kKeyEnterAltClip, kKeyBackClip, kKeyBackAltClip,
      kKeyUpClip, kKeyUpAltClip, kKeyDownClip, kKeyDownAltClip, kKeyRightClip, kKeyRightAltClip, kKeyLeftClip,
      kKeyLeftAltClip, kKeyPressToTalkClip, kKeyPressToTalkAltClip, kKeySwapClip, kKeySwapAltClip, kKeyHudClip,
      kKeyHudAltClip, kKeyGrabClip, kKeyGrabAltClip, kKeyHelpClip, kKeyHelpAltClip, kKeyJumpClip, kKeyJumpAltClip,
      kKeyAttackClip, kKeyAttackAltClip, kKeyShoveClip, kKeyShoveAltClip, kKeyReliefClip, kKeyReliefAltClip,
      kKeyCameraUpClip, kKeyCameraUpAltClip, kKeyCameraDownClip, kKeyCameraDownAltClip, kKeyCameraRightClip,
      kKeyCameraRightAltClip, kKeyCameraLeftClip, kKeyCameraLeftAltClip, kEdUpClip, kEdUpAltClip, kEdDownClip,
      kEdDownAltClip, kEdRightClip, kEdRightAltClip, kEdLeftClip, kEdLeftAltClip, kEdRotateUpClip, kEdRotateUpAltClip,
      kEdRotateDownClip, kEdRotateDownAltClip, kEdRotateRightClip, kEdRotateRightAltClip, kEdRotateLeftClip,
      kEdRotateLeftAltClip, kEdPlaceBlockClip, kEdPlaceBlockAltClip, kEdDeleteBlockClip, kEdDeleteBlockAltClip,
      kEdBlockPaletteClip, kEdBlockPaletteAltClip, kEdOptionsPaletteClip, kEdOptionsPaletteAltClip, kEdZoomInClip,
      kEdZoomInAltClip, kEdZoomOutClip, kEdZoomOutAltClip, kEdPauseClip, kEdPauseAltClip, kEdHowToPlayClip,
      kEdHowToPlayAltClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Frame of a key-binding row: the row of the slot being changed, and the row waiting for its new key.
  static constexpr u32 kRowSelected = 1;
  static constexpr u32 kRowWaiting = 6;

  // At scale 2, depth -946000; 1 without animation.
  int Draw();
  void ShowMain(u32 n);
  void ShowMainMenu(u32 n);
  // Highlights the row of a slot of keyboard binding set 1 (game keys) or set 2 (editor keys; its
  // slots 25, 26, 28 and 29 light two rows each); every other row of the page shows 0. waiting
  // marks the row whose new key the options menu waits for. A slot without a row lights none.
  void ShowKeyboardBindings(u32 selectedSlot, u8 waiting);
  void ShowEditorBindings(u32 selectedSlot, u8 waiting);
};

class MenuHowToPlayPiece : public BasePiece {
 public:
  static i32 kMainClip, kSwipeInClip, kSwipeOutClip, kTopClip, kPageClip, kArenaModeClip, kOptionsAnimationClip,
      kLTonoffClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Identity matrix, depth -946000; 1 without animation.
  int Draw();
  void ShowPage(u32 page);
  void SetTopFrame(u32 n);
  bool IsSwipeInDone() const;
  bool IsSwipeOutDone() const;
  void ShowSwipeOut();
  void SetArenaModeFrame(u32 n);
  // One step on the arena-mode grid (frames 0-3 above 4-7); a step off the grid stays. Each returns
  // the frame shown afterwards; 0 without animation.
  u32 MoveArenaModeLeft();
  u32 MoveArenaModeRight();
  u32 MoveArenaModeUp();
  u32 MoveArenaModeDown();
  // 0 without animation.
  u32 GetOptionsAnimationFrame() const;
  void SetLTonoffFrame(u8 on);

 private:
  u32 MoveArenaMode(i32 step);
};
