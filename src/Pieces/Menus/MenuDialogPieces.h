// The confirmation dialogs (MenuConfirmPiece) and the level editor's pause menu (MenuEditorPausePiece). The menus
// draw the shared templates through the screen camera; a pointing hand ("kHandBounce") bounces onto the highlighted
// entry each time the highlight moves. Each class binds its asset's named clips into class-wide clip ids (kClipSet,
// in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

// Where a dialog draws one of its answers' buttons, in cursor units (x -1..1 across the view, y
// up): the hit area the menus give that answer.
struct ConfirmButtonArea {
  f32 left, right, top, bottom;
  FloatRect Rect() const { return FloatRect(left, right, top, bottom); }
};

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

  // The buttons' places. The yes/no dialog (frame 6: the item server's question, the save
  // dialogue's questions and every other yes/no question) has no on the left (ShowYesNo(0)) and
  // yes on the right (ShowYesNo(1)); a menu that asks it takes these areas for its answers.
  static constexpr ConfirmButtonArea kYesNoLeft{-0.29f, -0.01f, 0.09f, -0.2f};
  static constexpr ConfirmButtonArea kYesNoRight{0.04f, 0.31f, 0.1f, -0.19f};
  // The other dialogs' two buttons on a row (the pause menus' questions: resume on the left, the
  // action on the right), the save question's third button under them and the overwrite
  // question's buttons.
  static constexpr ConfirmButtonArea kLeft{-0.27f, 0.0f, 0.1f, -0.18f};
  static constexpr ConfirmButtonArea kRight{0.06f, 0.33f, 0.11f, -0.18f};
  static constexpr ConfirmButtonArea kLowMiddle{-0.135f, 0.135f, -0.22f, -0.5f};
  // The editor's overwrite question: "Yes" above "No", both in the middle.
  static constexpr ConfirmButtonArea kHighMiddle{-0.13f, 0.14f, 0.12f, -0.16f};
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
