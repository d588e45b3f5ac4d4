/*
 * Turns menu choices into frames of the piece's bound clips. SetChoice selects the page on the
 * main clip and puts that page's own clips into a starting state, and the remaining setters then
 * change single clips within it. The clip ids are static, so all instances share them, and they
 * hold -1 until a load binds them.
 */
#include "Pieces/Menus/MenuPlaylistPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

i32 MenuPlaylistPiece::kNameTagClip = -1;
i32 MenuPlaylistPiece::kPlaylistChoice = -1;
i32 MenuPlaylistPiece::kMainClip = -1;
i32 MenuPlaylistPiece::kPlayListShort = -1;
i32 MenuPlaylistPiece::kLeaderboard1Clip = -1;
i32 MenuPlaylistPiece::kLeaderboard2Clip = -1;

namespace {
const ClipSlot kMenuPlaylistPieceBound[] = {
    {"kNameTagClip", &MenuPlaylistPiece::kNameTagClip},
    {"kPlaylistChoice", &MenuPlaylistPiece::kPlaylistChoice},
    {"kMainClip", &MenuPlaylistPiece::kMainClip},
    {"kPlayListShort", &MenuPlaylistPiece::kPlayListShort},
    {"kLeaderboard1Clip", &MenuPlaylistPiece::kLeaderboard1Clip},
    {"kLeaderboard2Clip", &MenuPlaylistPiece::kLeaderboard2Clip},
};
}  // namespace

const PieceClipSet MenuPlaylistPiece::kClipSet = {
    kMenuPlaylistPieceBound, std::size(kMenuPlaylistPieceBound), nullptr, 0, nullptr, 0};

int MenuPlaylistPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
constexpr u32 kWhite = 0xFFFFFFFF;

// The offset is written straight into the translation row, so the scale does not apply to it: a
// point at y = 1 ends at 1.48 - 0.1 = 1.38.
Matrix PlaylistMatrix() {
  Matrix m = Scaling(2.25f, 1.48f);
  m.m[3][1] = -0.1f;
  return m;
}
const Matrix kPlaylistMatrix = PlaylistMatrix();
}  // namespace

int MenuPlaylistPiece::Draw(f32 depth) {
  return BasePiece::Draw(kPlaylistMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}

void MenuPlaylistPiece::SetChoice(u32 choice) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, choice);
  switch (choice) {
    case 0:
    case 1:
      Set(*a, kNameTagClip, 2);
      Set(*a, kPlaylistChoice, 1);
      break;
    // Leaves the same tag and choice frames as SetPlaylistChoice(0).
    case 2:
      Set(*a, kNameTagClip, 1);
      Set(*a, kPlaylistChoice, 0);
      break;
    case 3: Rewind(*a, kPlayListShort); break;
    case 6: Rewind(*a, kLeaderboard1Clip); break;
    case 7: Rewind(*a, kLeaderboard2Clip); break;
    // Choices 4, 5 and those above 7 only switch the main clip.
    default: break;
  }
}

void MenuPlaylistPiece::SetShortList(u32 n) {
  FlashObject* a = Anim(*this);
  if (a && Shows(*a, kMainClip, 3)) Set(*a, kPlayListShort, n);
}

// Leaves the name tag alone, unlike SetPlaylistChoice.
void MenuPlaylistPiece::SetPlaylistChoiceFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kPlaylistChoice, n);
}

void MenuPlaylistPiece::SetPlaylistChoice(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kPlaylistChoice, n);
  // Tag frame 2 comes only from SetChoice(0) or SetChoice(1).
  Set(*a, kNameTagClip, n == 0 ? 1 : 0);
}

void MenuPlaylistPiece::SetLeaderboard1Frame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kLeaderboard1Clip, n);
}

void MenuPlaylistPiece::SetLeaderboard2Frame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kLeaderboard2Clip, n);
}
