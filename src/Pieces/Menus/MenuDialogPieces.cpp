/*
 * Shows question boxes and the level editor's pause page by setting named clips of a loaded
 * animation to chosen frames. Loading fills each class's static clip ids through its clip set, so
 * it has to come before the calls that use those ids. After that the highlight calls go through
 * PointAt, which sets one clip and restarts the hand, and drawing goes through DrawPage with each
 * class's own scale.
 */
#include "Pieces/Menus/MenuDialogPieces.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// MenuConfirmPiece
i32 MenuConfirmPiece::kMainClip = -1;
i32 MenuConfirmPiece::kResetConfirmClip = -1;
i32 MenuConfirmPiece::kHandBounce = -1;
i32 MenuConfirmPiece::kExitLevelConfirmClip = -1;
i32 MenuConfirmPiece::kExitGameConfirmClip = -1;
i32 MenuConfirmPiece::kSaveDiscardClip = -1;
i32 MenuConfirmPiece::kOverwriteClip = -1;
i32 MenuConfirmPiece::kTrashConfirmClip = -1;
i32 MenuConfirmPiece::kYesNoClip = -1;
i32 MenuConfirmPiece::kSingleDuoClip = -1;

namespace {
// Each entry pairs a clip's name in the asset with the address of the id it fills; the text has to
// match the asset, not just the C++ field.
const ClipSlot kMenuConfirmPieceBound[] = {
    {"kMainClip", &MenuConfirmPiece::kMainClip},
    {"kResetConfirmClip", &MenuConfirmPiece::kResetConfirmClip},
    {"kHandBounce", &MenuConfirmPiece::kHandBounce},
    {"kExitLevelConfirmClip", &MenuConfirmPiece::kExitLevelConfirmClip},
    {"kExitGameConfirmClip", &MenuConfirmPiece::kExitGameConfirmClip},
    {"kSaveDiscardClip", &MenuConfirmPiece::kSaveDiscardClip},
    {"kOverwriteClip", &MenuConfirmPiece::kOverwriteClip},
    {"kTrashConfirmClip", &MenuConfirmPiece::kTrashConfirmClip},
    {"kYesNoClip", &MenuConfirmPiece::kYesNoClip},
    {"kSingleDuoClip", &MenuConfirmPiece::kSingleDuoClip},
};
}  // namespace

const PieceClipSet MenuConfirmPiece::kClipSet = {
    kMenuConfirmPieceBound, std::size(kMenuConfirmPieceBound), nullptr, 0, nullptr, 0};

int MenuConfirmPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kConfirmMatrix = Scaling(2.5f, 2.5f);

// Both classes draw through here; the colour 0xFFFFFFFF leaves the piece untinted.
int DrawPage(BasePiece& piece, const Matrix& matrix, f32 depth) {
  return piece.Draw(matrix, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

// Restarts the hand on every call, even when n has not changed, so call it when the highlight
// moves and not once a frame, or the bounce would keep starting over.
void PointAt(BasePiece& piece, i32 clip, i32 hand, u32 n) {
  FlashObject* a = Anim(piece);
  if (!a) return;
  Set(*a, clip, n);
  RewindAndPlayOnce(*a, hand);
}
}  // namespace

void MenuConfirmPiece::Draw(f32 depth) { DrawPage(*this, kConfirmMatrix, depth); }

// Picks the dialog only; the highlighted answer sits in a clip of its own. A yes/no question with
// yes lit takes SetMainFrame(6) and ShowYesNo(1).
void MenuConfirmPiece::SetMainFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, n);
}

void MenuConfirmPiece::ShowResetConfirm(u32 n) { PointAt(*this, kResetConfirmClip, kHandBounce, n); }
void MenuConfirmPiece::ShowExitLevelConfirm(u32 n) { PointAt(*this, kExitLevelConfirmClip, kHandBounce, n); }
void MenuConfirmPiece::ShowExitGameConfirm(u32 n) { PointAt(*this, kExitGameConfirmClip, kHandBounce, n); }
void MenuConfirmPiece::ShowSaveDiscard(u32 n) { PointAt(*this, kSaveDiscardClip, kHandBounce, n); }
void MenuConfirmPiece::ShowOverwrite(u32 n) { PointAt(*this, kOverwriteClip, kHandBounce, n); }
void MenuConfirmPiece::ShowTrashConfirm(u32 n) { PointAt(*this, kTrashConfirmClip, kHandBounce, n); }
void MenuConfirmPiece::ShowYesNo(u32 n) { PointAt(*this, kYesNoClip, kHandBounce, n); }
void MenuConfirmPiece::ShowSingleDuo(u32 n) { PointAt(*this, kSingleDuoClip, kHandBounce, n); }

// MenuEditorPausePiece
i32 MenuEditorPausePiece::kEditorPauseMenuClip = -1;
// Kept apart from MenuConfirmPiece's id of the same name, because an id belongs to the asset it
// was bound from.
i32 MenuEditorPausePiece::kHandBounce = -1;

namespace {
const ClipSlot kMenuEditorPausePieceBound[] = {
    {"kEditorPauseMenuClip", &MenuEditorPausePiece::kEditorPauseMenuClip},
    {"kHandBounce", &MenuEditorPausePiece::kHandBounce},
};
}  // namespace

const PieceClipSet MenuEditorPausePiece::kClipSet = {
    kMenuEditorPausePieceBound, std::size(kMenuEditorPausePieceBound), nullptr, 0, nullptr, 0};

int MenuEditorPausePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kEditorPauseMatrix = Scaling(2, 2);

constexpr f32 kMenuPageDepth = -946000;
}  // namespace

void MenuEditorPausePiece::Draw() { DrawPage(*this, kEditorPauseMatrix, kMenuPageDepth); }

void MenuEditorPausePiece::ShowEditorPauseMenu(u32 n) { PointAt(*this, kEditorPauseMenuClip, kHandBounce, n); }
