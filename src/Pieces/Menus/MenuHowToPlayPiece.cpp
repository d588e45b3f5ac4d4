/*
 * Loads the how-to-play template and steers its clips for the menus. Load fills the clip ids,
 * which every instance shares and which stay -1 until then, so it must succeed before the other
 * methods are of use. A page comes in through ShowPage and leaves through ShowSwipeOut; each
 * switches the main clip and rewinds its swipe, whose end the matching query reports. The
 * arena-mode selection has no field of its own: it is the current frame of its clip.
 */
#include "Pieces/Menus/MenuHowToPlayPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

i32 MenuHowToPlayPiece::kMainClip = -1;
i32 MenuHowToPlayPiece::kSwipeInClip = -1;
i32 MenuHowToPlayPiece::kSwipeOutClip = -1;
i32 MenuHowToPlayPiece::kTopClip = -1;
i32 MenuHowToPlayPiece::kPageClip = -1;
i32 MenuHowToPlayPiece::kArenaModeClip = -1;
i32 MenuHowToPlayPiece::kOptionsAnimationClip = -1;
i32 MenuHowToPlayPiece::kLTonoffClip = -1;

namespace {
const ClipSlot kMenuHowToPlayPieceBound[] = {
    {"kMainClip", &MenuHowToPlayPiece::kMainClip},
    {"kSwipeInClip", &MenuHowToPlayPiece::kSwipeInClip},
    {"kSwipeOutClip", &MenuHowToPlayPiece::kSwipeOutClip},
    {"kTopClip", &MenuHowToPlayPiece::kTopClip},
    {"kPageClip", &MenuHowToPlayPiece::kPageClip},
    {"kArenaModeClip", &MenuHowToPlayPiece::kArenaModeClip},
    {"kOptionsAnimationClip", &MenuHowToPlayPiece::kOptionsAnimationClip},
    {"kLTonoffClip", &MenuHowToPlayPiece::kLTonoffClip},
};
}  // namespace

const PieceClipSet MenuHowToPlayPiece::kClipSet = {
    kMenuHowToPlayPieceBound, std::size(kMenuHowToPlayPieceBound), nullptr, 0, nullptr, 0};

int MenuHowToPlayPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kHowToPlayMatrix;
constexpr f32 kMenuPageDepth = -946000;

// Takes the piece as a BasePiece because the Draw declared in this class hides the base overload
// with the drawing arguments.
int DrawPage(BasePiece& piece, const Matrix& matrix, f32 depth) {
  return piece.Draw(matrix, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}
}  // namespace

int MenuHowToPlayPiece::Draw() { return DrawPage(*this, kHowToPlayMatrix, kMenuPageDepth); }

// Main frame 0 goes with the swipe-in, as frame 1 does with the swipe-out.
void MenuHowToPlayPiece::ShowPage(u32 page) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 0);
  Rewind(*a, kSwipeInClip);
  Set(*a, kPageClip, page);
}

void MenuHowToPlayPiece::SetTopFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kTopClip, n);
}

// A missing animation counts as finished, so a menu that waits for the swipe can move on.
bool MenuHowToPlayPiece::IsSwipeInDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kSwipeInClip);
}

bool MenuHowToPlayPiece::IsSwipeOutDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kSwipeOutClip);
}

void MenuHowToPlayPiece::ShowSwipeOut() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 1);
  Rewind(*a, kSwipeOutClip);
}

void MenuHowToPlayPiece::SetArenaModeFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kArenaModeClip, n);
}

// step -1 left, +1 right, -4 up, +4 down on the two rows of four.
u32 MenuHowToPlayPiece::MoveArenaMode(i32 step) {
  FlashObject* a = Anim(*this);
  if (!a) return 0;
  const u32 f = a->GetClipFrame(kArenaModeClip);
  u32 g = f;
  // Row f / 4, column f % 4, with no wrapping: from frame 5 left gives 4, right 6 and up 1, while
  // right from frame 3 stays at 3. Frames from 8 up lie outside the grid and are written back as
  // they are.
  if (f < 8) {
    const u32 column = f % 4, row = f / 4;
    if (step == -1 && column > 0) g = f - 1;
    if (step == 1 && column < 3) g = f + 1;
    if (step == -4 && row == 1) g = f - 4;
    if (step == 4 && row == 0) g = f + 4;
  }
  Set(*a, kArenaModeClip, g);
  return g;
}

u32 MenuHowToPlayPiece::MoveArenaModeLeft() { return MoveArenaMode(-1); }
u32 MenuHowToPlayPiece::MoveArenaModeRight() { return MoveArenaMode(1); }
u32 MenuHowToPlayPiece::MoveArenaModeUp() { return MoveArenaMode(-4); }
u32 MenuHowToPlayPiece::MoveArenaModeDown() { return MoveArenaMode(4); }

u32 MenuHowToPlayPiece::GetOptionsAnimationFrame() const {
  FlashObject* a = Anim(*this);
  return a ? a->GetClipFrame(kOptionsAnimationClip) : 0;
}

void MenuHowToPlayPiece::SetLTonoffFrame(u8 on) {
  if (FlashObject* a = Anim(*this)) Set(*a, kLTonoffClip, on ? 1 : 0);
}
