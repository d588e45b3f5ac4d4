/*
 * Draws the main menu page and its foreground, and moves the menu's pointer by setting clip
 * frames. Load binds the clip ids first; the Show methods then pick a frame and restart the hand's
 * bounce, and Draw puts the result on screen. Page and foreground share one scale and camera and
 * differ only in depth.
 */
#include "Pieces/Menus/MainMenuPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// MainMenuPiece
i32 MainMenuPiece::kMainClip = -1;
i32 MainMenuPiece::kHandBounce = -1;
i32 MainMenuPiece::kMainMenuClip = -1;
i32 MainMenuPiece::kPauseMenu2Clip = -1;
i32 MainMenuPiece::kPauseMenu1Clip = -1;
i32 MainMenuPiece::kOnlineMenuClip = -1;
i32 MainMenuPiece::kOnlineMenuClip2 = -1;

namespace {
const ClipSlot kMainMenuPieceBound[] = {
    {"kMainClip", &MainMenuPiece::kMainClip},
    {"kHandBounce", &MainMenuPiece::kHandBounce},
    {"kMainMenuClip", &MainMenuPiece::kMainMenuClip},
    {"kPauseMenu2Clip", &MainMenuPiece::kPauseMenu2Clip},
    {"kPauseMenu1Clip", &MainMenuPiece::kPauseMenu1Clip},
    {"kOnlineMenuClip", &MainMenuPiece::kOnlineMenuClip},
    {"kOnlineMenuClip2", &MainMenuPiece::kOnlineMenuClip2},
};
}  // namespace

const PieceClipSet MainMenuPiece::kClipSet = {
    kMainMenuPieceBound, std::size(kMainMenuPieceBound), nullptr, 0, nullptr, 0};

int MainMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// Computed once at start-up and shared by both draws, so page and foreground stay aligned.
const Matrix kMenuPageMatrix = Scaling(2, 2);

constexpr f32 kMainMenuDepth = -946000;
constexpr f32 kMainMenuForegroundDepth = -961000;

constexpr u32 kWhite = 0xFFFFFFFF;

int DrawPage(BasePiece& piece, f32 depth) {
  return piece.Draw(kMenuPageMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}
}  // namespace

int MainMenuPiece::Draw() { return DrawPage(*this, kMainMenuDepth); }

// A null foreground gives 1 without drawing; otherwise the result of the piece's own draw is
// returned.
int MainMenuPiece::DrawForeground(BasePiece* foreground) {
  return foreground ? DrawPage(*foreground, kMainMenuForegroundDepth) : 1;
}

namespace {
// The bounce restarts even when n is already the frame shown, so repeated calls keep the hand at
// the start of its bounce.
void PointAt(BasePiece& piece, i32 clip, u32 n) {
  FlashObject* a = Anim(piece);
  if (!a) return;
  Set(*a, clip, n);
  RewindAndPlayOnce(*a, MainMenuPiece::kHandBounce);
}
}  // namespace

void MainMenuPiece::ShowMain(u32 n) { PointAt(*this, kMainClip, n); }
void MainMenuPiece::ShowMainMenu(u32 n) { PointAt(*this, kMainMenuClip, n); }
void MainMenuPiece::ShowPauseMenu1(u32 n) { PointAt(*this, kPauseMenu1Clip, n); }
void MainMenuPiece::ShowPauseMenu2(u32 n) { PointAt(*this, kPauseMenu2Clip, n); }

// Looks the clip up by name on each call because it has no bound id; a negative result means the
// asset lacks it.
void MainMenuPiece::SetLockC5Frame(u32 frame) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  const i32 clip = a->FindClip("kLockC5Clip");
  if (clip >= 0) Set(*a, clip, frame);
}

// Written out because PointAt sets one clip only, and here both clips must agree before a single
// bounce.
void MainMenuPiece::ShowOnlineMenu(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kOnlineMenuClip2, n);
  Set(*a, kOnlineMenuClip, n);
  RewindAndPlayOnce(*a, kHandBounce);
}
