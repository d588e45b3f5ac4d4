// The help and options pages with their key-binding rows. The menus draw the shared templates through the screen
// camera; a pointing hand ("kHandBounce") bounces onto the highlighted entry each time the highlight moves. The class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load
// returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing
// and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
