// The confirmation dialogs (MenuConfirmPiece) and the level editor's pause menu (MenuEditorPausePiece). The menus
// draw the shared templates through the screen camera; a pointing hand ("kHandBounce") bounces onto the highlighted
// entry each time the highlight moves. Each class binds its asset's named clips into class-wide clip ids (kClipSet,
// in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // At scale 2, depth -946000.
  void Draw();
  void ShowEditorPauseMenu(u32 n);
};
