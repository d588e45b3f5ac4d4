/*
 * Drives the clips of one HUD animation: the yarn drop, seven gem flashes and the exit sign. Load
 * binds the named clips to static ids shared by the whole class, and the other methods use those
 * ids on the piece's live animation. No state is kept in the piece itself: the exit sign's current
 * state is read back from its clip's frame.
 */
#include "Pieces/Hud/GemCounterPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

i32 GemCounterPiece::kYarnDrop1Clip = -1;
i32 GemCounterPiece::kGemFlash1Clip = -1;
i32 GemCounterPiece::kGemFlash2Clip = -1;
i32 GemCounterPiece::kGemFlash3Clip = -1;
i32 GemCounterPiece::kGemFlash4Clip = -1;
i32 GemCounterPiece::kGemFlash5Clip = -1;
i32 GemCounterPiece::kGemFlash6Clip = -1;
i32 GemCounterPiece::kGemFlash7Clip = -1;
i32 GemCounterPiece::kExitOnOffClip = -1;
i32 GemCounterPiece::kExitDropClip = -1;
i32 GemCounterPiece::kExitFlourishClip = -1;
i32 GemCounterPiece::kYarnOrangeClip = -1;
i32 GemCounterPiece::kGemStrawberryClip = -1;

namespace {
const ClipSlot kGemCounterPieceBound[] = {
    {"kYarnDrop1Clip", &GemCounterPiece::kYarnDrop1Clip},
    {"kGemFlash1Clip", &GemCounterPiece::kGemFlash1Clip},
    {"kGemFlash2Clip", &GemCounterPiece::kGemFlash2Clip},
    {"kGemFlash3Clip", &GemCounterPiece::kGemFlash3Clip},
    {"kGemFlash4Clip", &GemCounterPiece::kGemFlash4Clip},
    {"kGemFlash5Clip", &GemCounterPiece::kGemFlash5Clip},
    {"kGemFlash6Clip", &GemCounterPiece::kGemFlash6Clip},
    {"kGemFlash7Clip", &GemCounterPiece::kGemFlash7Clip},
    {"kExitOnOffClip", &GemCounterPiece::kExitOnOffClip},
    {"kExitDropClip", &GemCounterPiece::kExitDropClip},
    {"kExitFlourishClip", &GemCounterPiece::kExitFlourishClip},
    {"kYarnOrangeClip", &GemCounterPiece::kYarnOrangeClip},
    {"kGemStrawberryClip", &GemCounterPiece::kGemStrawberryClip},
};
// Listed by name alone: unlike the slots above, it has no clip id to receive a binding.
const char* const kGemCounterPieceLang[] = {"kLangExitClip"};
}  // namespace

const PieceClipSet GemCounterPiece::kClipSet = {kGemCounterPieceBound,
                                                std::size(kGemCounterPieceBound),
                                                kGemCounterPieceLang,
                                                std::size(kGemCounterPieceLang),
                                                nullptr,
                                                0};

int GemCounterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// Holds the addresses of the ids, not their values, because the ids are still -1 when this table
// is built and get their clips in Load. SetGemCount plays from the front, so the order here is the
// order of the flashes.
i32* const kGemFlashes[GemCounterPiece::kFlashCount] = {
    &GemCounterPiece::kGemFlash1Clip, &GemCounterPiece::kGemFlash2Clip, &GemCounterPiece::kGemFlash3Clip,
    &GemCounterPiece::kGemFlash4Clip, &GemCounterPiece::kGemFlash5Clip, &GemCounterPiece::kGemFlash6Clip,
    &GemCounterPiece::kGemFlash7Clip,
};
}  // namespace

void GemCounterPiece::SetPlayingYarnDrop1(u8 playing) {
  if (FlashObject* anim = LiveAnim(*this)) {
    // The rewind comes before the play state is set and happens for both values, so a stopped drop
    // rests at its start.
    RewindClip(*anim, kYarnDrop1Clip);
    anim->SetClipPlaying(kYarnDrop1Clip, playing != 0, false);
  }
}

void GemCounterPiece::SetGemCount(u32 count) {
  FlashObject* anim = LiveAnim(*this);
  // A negative number passed as the unsigned count becomes huge and is rejected here too.
  if (!anim || count > kFlashCount) return;
  if (count == 0) {
    for (i32* clip : kGemFlashes) {
      RewindClip(*anim, *clip);
      StopClip(*anim, *clip);
    }
    return;
  }
  // A count of 3 plays entries 0, 1 and 2 and does not touch the other four; only a count of 0
  // resets flashes.
  for (u32 i = 0; i < count; ++i) PlayClipOnce(*anim, *kGemFlashes[i]);
}

void GemCounterPiece::ShowExit(u8 on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The frame shown is the sign's state, 0 off and 1 on. Comparing it with the request lets a
  // caller repeat the same request without restarting the drop and flourish.
  const u32 shown = anim->GetClipFrame(kExitOnOffClip);
  if (!on && shown == 1) {
    anim->SetClipFrame(kExitOnOffClip, 0);
    // Both clips are left stopped at their start, ready for the next time the sign is shown.
    StopClip(*anim, kExitDropClip);
    RewindClip(*anim, kExitDropClip);
    RewindClip(*anim, kExitFlourishClip);
    StopClip(*anim, kExitFlourishClip);
  } else if (on && shown == 0) {
    anim->SetClipFrame(kExitOnOffClip, 1);
    PlayClipOnce(*anim, kExitDropClip);
    RewindClip(*anim, kExitDropClip);
    PlayClipOnce(*anim, kExitFlourishClip);
    RewindClip(*anim, kExitFlourishClip);
  }
}

void GemCounterPiece::ShowGemStrawberry(u8 flag) {
  if (FlashObject* anim = LiveAnim(*this)) {
    // The two clips switch together: frame 1 for any nonzero flag, frame 0 otherwise.
    anim->SetClipFrame(kYarnOrangeClip, flag ? 1 : 0);
    anim->SetClipFrame(kGemStrawberryClip, flag ? 1 : 0);
  }
}
