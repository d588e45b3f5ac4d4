/*
 * Drives two menu animations by setting clip frames: one shows a page with its unlock marks, the
 * other an unlock message with a notice clip. Load fills class-wide clip ids, and the operations
 * that set or query clips first fetch the live animation, changing nothing without one. After
 * ShowMessage a caller can poll the two notice queries, which look at the notice clip only while
 * the main clip is on frame 0, the frame of message 0.
 */
#include "Pieces/Menus/MenuCinemaPieces.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// MenuCinemaPiece
i32 MenuCinemaPiece::kMainClip = -1;
// The single mark set by ShowUnlock; the ten numbered clips below are set together by
// SetUnlockMask.
i32 MenuCinemaPiece::kUnlockClip = -1;
i32 MenuCinemaPiece::kUnlock1Clip = -1;
i32 MenuCinemaPiece::kUnlock2Clip = -1;
i32 MenuCinemaPiece::kUnlock3Clip = -1;
i32 MenuCinemaPiece::kUnlock4Clip = -1;
i32 MenuCinemaPiece::kUnlock5Clip = -1;
i32 MenuCinemaPiece::kUnlock6Clip = -1;
i32 MenuCinemaPiece::kUnlock7Clip = -1;
i32 MenuCinemaPiece::kUnlock8Clip = -1;
i32 MenuCinemaPiece::kUnlock9Clip = -1;
i32 MenuCinemaPiece::kUnlock10Clip = -1;

namespace {
const ClipSlot kMenuCinemaPieceBound[] = {
    {"kMainClip", &MenuCinemaPiece::kMainClip},       {"kUnlockClip", &MenuCinemaPiece::kUnlockClip},
    {"kUnlock1Clip", &MenuCinemaPiece::kUnlock1Clip}, {"kUnlock2Clip", &MenuCinemaPiece::kUnlock2Clip},
    {"kUnlock3Clip", &MenuCinemaPiece::kUnlock3Clip}, {"kUnlock4Clip", &MenuCinemaPiece::kUnlock4Clip},
    {"kUnlock5Clip", &MenuCinemaPiece::kUnlock5Clip}, {"kUnlock6Clip", &MenuCinemaPiece::kUnlock6Clip},
    {"kUnlock7Clip", &MenuCinemaPiece::kUnlock7Clip}, {"kUnlock8Clip", &MenuCinemaPiece::kUnlock8Clip},
    {"kUnlock9Clip", &MenuCinemaPiece::kUnlock9Clip}, {"kUnlock10Clip", &MenuCinemaPiece::kUnlock10Clip},
};
}  // namespace

const PieceClipSet MenuCinemaPiece::kClipSet = {
    kMenuCinemaPieceBound, std::size(kMenuCinemaPieceBound), nullptr, 0, nullptr, 0};

int MenuCinemaPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The scaled matrices of the screen-space panels.
const Matrix kScale2 = ScaledPlacement(2.0f, 2.0f);

// Holds the addresses of the ids, not their values, because the ids are still -1 when this table
// is built and get their numbers in Load. The order fixes which mask bit belongs to which clip.
i32* const kUnlockClips[10] = {&MenuCinemaPiece::kUnlock1Clip, &MenuCinemaPiece::kUnlock2Clip,
                               &MenuCinemaPiece::kUnlock3Clip, &MenuCinemaPiece::kUnlock4Clip,
                               &MenuCinemaPiece::kUnlock5Clip, &MenuCinemaPiece::kUnlock6Clip,
                               &MenuCinemaPiece::kUnlock7Clip, &MenuCinemaPiece::kUnlock8Clip,
                               &MenuCinemaPiece::kUnlock9Clip, &MenuCinemaPiece::kUnlock10Clip};
}  // namespace

// Bit 0 belongs to kUnlock1Clip. A set bit gives frame 0 and a clear one frame 1, so mask 5 puts
// the first and third clips on frame 0 and the other eight on frame 1. Bits from 10 up are
// ignored.
void MenuCinemaPiece::SetUnlockMask(u32 mask) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  for (u32 i = 0; i < std::size(kUnlockClips); ++i) anim->SetClipFrame(*kUnlockClips[i], (mask >> i) & 1 ? 0 : 1);
}

void MenuCinemaPiece::ShowUnlock(u32 frame, bool unlocked) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, frame);
  // Frame 0 means unlocked here too, as in SetUnlockMask.
  anim->SetClipFrame(kUnlockClip, unlocked ? 0 : 1);
}

int MenuCinemaPiece::Draw(f32 depth) {
  // Named through BasePiece because this class has a Draw of its own.
  return BasePiece::Draw(kScale2, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

// MenuUnlockPiece
i32 MenuUnlockPiece::kMainClip = -1;
i32 MenuUnlockPiece::kUnlockNoticeClip = -1;
i32 MenuUnlockPiece::kMessageClip = -1;

namespace {
const ClipSlot kMenuUnlockPieceBound[] = {
    {"kMainClip", &MenuUnlockPiece::kMainClip},
    {"kUnlockNoticeClip", &MenuUnlockPiece::kUnlockNoticeClip},
    {"kMessageClip", &MenuUnlockPiece::kMessageClip},
};
}  // namespace

const PieceClipSet MenuUnlockPiece::kClipSet = {
    kMenuUnlockPieceBound, std::size(kMenuUnlockPieceBound), nullptr, 0, nullptr, 0};

int MenuUnlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Message 0 has main frame 0 to itself; the others share frame 1 and differ only in the message
// clip. The notice is rewound each time, so that an earlier run does not count as done for a new
// message.
void MenuUnlockPiece::ShowMessage(u32 message) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, message == 0 ? 0 : 1);
  RewindClip(*anim, kUnlockNoticeClip);
  anim->SetClipFrame(kMessageClip, message);
}

bool MenuUnlockPiece::IsNoticeDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // Without an animation, or with another message than 0, there is no notice to wait for, so the
  // answer is true and a waiting caller can go on.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return true;
  return ClipDone(*anim, kUnlockNoticeClip);
}

bool MenuUnlockPiece::IsNoticeWaiting() const {
  const FlashObject* anim = LiveAnim(*this);
  // The same cases answer false here, since no notice is being held.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return false;
  const u32 frame = anim->GetClipFrame(kUnlockNoticeClip);
  // Both ends belong to the range: frames 42 and 161 count as waiting, 41 and 162 do not.
  return frame >= 42 && frame <= 161;
}
