// Menu pieces of the confirmation dialogs, the editor pause menu, help and options, and how to play.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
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
};

class MenuEditorPausePiece : public BasePiece {
 public:
  static i32 kEditorPauseMenuClip, kHandBounce;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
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
};

class MenuHowToPlayPiece : public BasePiece {
 public:
  static i32 kMainClip, kSwipeInClip, kSwipeOutClip, kTopClip, kPageClip, kArenaModeClip, kOptionsAnimationClip,
      kLTonoffClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
