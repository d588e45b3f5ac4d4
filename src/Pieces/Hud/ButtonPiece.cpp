/*
 * Shows one of several button types by using the type number directly as a frame of the type clip,
 * and reports the state of the clips that go with it. The clip ids are static, filled when a piece
 * loads, so one binding serves every instance.
 */
#include "Pieces/Hud/ButtonPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

i32 ButtonPiece::kButtonTypeClip = -1;
i32 ButtonPiece::kBallPassClip = -1;
i32 ButtonPiece::kPLoop1Clip = -1;
i32 ButtonPiece::kPloop2Clip = -1;
i32 ButtonPiece::kWeapSwapClip = -1;

namespace {
const ClipSlot kButtonPieceBound[] = {
    {"kButtonTypeClip", &ButtonPiece::kButtonTypeClip}, {"kBallPassClip", &ButtonPiece::kBallPassClip},
    {"kPLoop1Clip", &ButtonPiece::kPLoop1Clip},         {"kPloop2Clip", &ButtonPiece::kPloop2Clip},
    {"kWeapSwapClip", &ButtonPiece::kWeapSwapClip},
};
}  // namespace

const PieceClipSet ButtonPiece::kClipSet = {kButtonPieceBound, std::size(kButtonPieceBound), nullptr, 0, nullptr, 0};

int ButtonPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ButtonPiece::SetButtonType(u32 type) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kButtonTypeClip, type);
  // Types 4 and 9 have a clip of their own, rewound on each call, even when the type is already
  // shown; other types leave both clips where they were.
  if (type == 4) RewindClip(*anim, kBallPassClip);
  if (type == 9) RewindClip(*anim, kWeapSwapClip);
}

u32 ButtonPiece::GetPLoop1Frame() const {
  return PieceClipFrame(*this, kPLoop1Clip);
}

u32 ButtonPiece::GetPloop2Frame() const {
  return PieceClipFrame(*this, kPloop2Clip);
}

bool ButtonPiece::IsWeapSwapDone() const { return PieceClipDone(*this, kWeapSwapClip, true); }
