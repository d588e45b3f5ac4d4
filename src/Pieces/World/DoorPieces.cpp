/*
 * Poses three kinds of door by moving named clips of a Flash animation between frames. Each Load
 * hands its class's table to LoadPieceClips, which must succeed before the static ids, -1 until
 * then, are of use. The level door keeps no state variable here: the frame of its main clip tells
 * an opening door (1) from a shut or closing one (2), and the start and finish calls read that
 * frame before they act. The boss and hub doors mostly set a frame directly.
 */
#include "Pieces/World/DoorPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// DoorPiece
i32 DoorPiece::kMainClip = -1;
i32 DoorPiece::kDoorClose = -1;
i32 DoorPiece::kDoorOpeningClip = -1;
i32 DoorPiece::kIconListClip = -1;
i32 DoorPiece::kDoorFrameClip = -1;
i32 DoorPiece::kDoorPanelClip = -1;
i32 DoorPiece::kDoorPanel2Clip = -1;
i32 DoorPiece::kDoorPanel3Clip = -1;
i32 DoorPiece::kLockStatesClip = -1;
i32 DoorPiece::kGemStrawberryClip = -1;

namespace {
// Each row ties a clip name to the address of the static id that receives it, so one id serves all
// copies of the door.
const ClipSlot kDoorPieceBound[] = {
    {"kMainClip", &DoorPiece::kMainClip},
    {"kDoorClose", &DoorPiece::kDoorClose},
    {"kDoorOpeningClip", &DoorPiece::kDoorOpeningClip},
    {"kIconListClip", &DoorPiece::kIconListClip},
    {"kDoorFrameClip", &DoorPiece::kDoorFrameClip},
    {"kDoorPanelClip", &DoorPiece::kDoorPanelClip},
    {"kDoorPanel2Clip", &DoorPiece::kDoorPanel2Clip},
    {"kDoorPanel3Clip", &DoorPiece::kDoorPanel3Clip},
    {"kLockStatesClip", &DoorPiece::kLockStatesClip},
    {"kGemStrawberryClip", &DoorPiece::kGemStrawberryClip},
};
}  // namespace

const PieceClipSet DoorPiece::kClipSet = {kDoorPieceBound, std::size(kDoorPieceBound), nullptr, 0, nullptr, 0};

int DoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // GetAnim needs no null test because a failed load has already returned. The template then takes
  // the pose that ShowClosed also asks for, so it doesn't begin by swinging shut.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 2);
  SetClipToLastFrame(anim, kDoorClose);
  return 0;
}

void DoorPiece::ShowClosed() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 2);
    SetClipLast(*anim, kDoorClose);
  }
}

void DoorPiece::StartOpening() {
  FlashObject* anim = LiveAnim(*this);
  // Main frame 1 means the door has already started to open, so a repeated call leaves the opening
  // clip running instead of throwing it back to its start.
  if (!anim || ClipShows(*anim, kMainClip, 1)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kDoorOpeningClip);
}

void DoorPiece::StartClosing() {
  FlashObject* anim = LiveAnim(*this);
  // ShowClosed, FinishClosing and Load also leave main frame 2, so right after one of them this
  // call does nothing.
  if (!anim || ClipShows(*anim, kMainClip, 2)) return;
  anim->SetClipFrame(kMainClip, 2);
  RewindClip(*anim, kDoorClose);
}

void DoorPiece::SetMainFrameTo3() { SetPieceClipFrame(*this, kMainClip, 3); }

void DoorPiece::FinishClosing() {
  FlashObject* anim = LiveAnim(*this);
  // At frame 2 a closing clip still under way is left to run, and at frame 1 an opening door isn't
  // snapped shut.
  if (!anim || !ClipShows(*anim, kMainClip, 3)) return;
  anim->SetClipFrame(kMainClip, 2);
  SetClipLast(*anim, kDoorClose);
}

void DoorPiece::SetLockStatesFrameTo1() { SetPieceClipFrame(*this, kLockStatesClip, 1); }

void DoorPiece::ShowGemStrawberry(u32 icon, u8 flag) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kIconListClip, icon);
  // For other icons the strawberry clip keeps the frame it had, and flag has no effect.
  if (icon == 0) anim->SetClipFrame(kGemStrawberryClip, flag ? 1 : 0);
}

void DoorPiece::SetMainFrameTo4() { SetPieceClipFrame(*this, kMainClip, 4); }

void DoorPiece::SetDoorStyle(u32 style) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kDoorFrameClip, style);
    anim->SetClipFrame(kDoorPanelClip, style);
    anim->SetClipFrame(kDoorPanel2Clip, style);
    anim->SetClipFrame(kDoorPanel3Clip, style);
  }
}

// BossDoorPiece
i32 BossDoorPiece::kMainClip = -1;
i32 BossDoorPiece::kOpenCloseClip = -1;

namespace {
const ClipSlot kBossDoorPieceBound[] = {
    {"kMainClip", &BossDoorPiece::kMainClip},
    {"kOpenCloseClip", &BossDoorPiece::kOpenCloseClip},
};
}  // namespace

const PieceClipSet BossDoorPiece::kClipSet = {
    kBossDoorPieceBound, std::size(kBossDoorPieceBound), nullptr, 0, nullptr, 0};

int BossDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void BossDoorPiece::SetOpenCloseFrameTo1() {
  SetPieceClipFrame(*this, kOpenCloseClip, 1);
}

void BossDoorPiece::SetOpenCloseFrameTo0() {
  SetPieceClipFrame(*this, kOpenCloseClip, 0);
}

void BossDoorPiece::ForceOpenCloseFrame1() {
  FlashObject* anim = LiveAnim(*this);
  // From frame 5, say, this goes to 1 while AdvanceOpenCloseFrom0 stays at 5; from frame 0 both go
  // to 1.
  if (anim && anim->GetClipFrame(kOpenCloseClip) != 1) anim->SetClipFrame(kOpenCloseClip, 1);
}

void BossDoorPiece::AdvanceOpenCloseFrom0() {
  FlashObject* anim = LiveAnim(*this);
  if (anim && anim->GetClipFrame(kOpenCloseClip) == 0) anim->SetClipFrame(kOpenCloseClip, 1);
}

void BossDoorPiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

// HubDoorPiece
i32 HubDoorPiece::kMainClip = -1;

namespace {
const ClipSlot kHubDoorPieceBound[] = {
    {"kMainClip", &HubDoorPiece::kMainClip},
};
}  // namespace

const PieceClipSet HubDoorPiece::kClipSet = {kHubDoorPieceBound, std::size(kHubDoorPieceBound), nullptr, 0, nullptr, 0};

int HubDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void HubDoorPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }
