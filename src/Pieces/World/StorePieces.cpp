/*
 * Binds and drives the clips of the store door, its guard and the cash register. The guard and the
 * register keep class-wide clip ids that their Load fills, and their other methods use those ids
 * on the object's animation. The door keeps no id: it looks its one clip up by name while loading.
 * The guard's main clip frame doubles as its speech state.
 */
#include "Pieces/World/StorePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

namespace {
const char* const kStoreDoorPieceNamed[] = {"kMainClip"};
}  // namespace

// StoreDoorPiece
const PieceClipSet StoreDoorPiece::kClipSet = {
    nullptr, 0, nullptr, 0, kStoreDoorPieceNamed, std::size(kStoreDoorPieceNamed)};

// Returns before GetAnim when loading fails, since the animation is then used without a null
// check. A loaded door starts at main frame 1.
int StoreDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(anim->FindClip("kMainClip"), 1);
  return 0;
}

// StoreDoorGuardPiece
i32 StoreDoorGuardPiece::kMainClip = -1;
i32 StoreDoorGuardPiece::kGuardLoopClip = -1;
i32 StoreDoorGuardPiece::kSpeechAppearClip = -1;
i32 StoreDoorGuardPiece::kSpeechDisappearClip = -1;

namespace {
const ClipSlot kStoreDoorGuardPieceBound[] = {
    {"kMainClip", &StoreDoorGuardPiece::kMainClip},
    {"kGuardLoopClip", &StoreDoorGuardPiece::kGuardLoopClip},
    {"kSpeechAppearClip", &StoreDoorGuardPiece::kSpeechAppearClip},
    {"kSpeechDisappearClip", &StoreDoorGuardPiece::kSpeechDisappearClip},
};
}  // namespace

const PieceClipSet StoreDoorGuardPiece::kClipSet = {
    kStoreDoorGuardPieceBound, std::size(kStoreDoorGuardPieceBound), nullptr, 0, nullptr, 0};

int StoreDoorGuardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void StoreDoorGuardPiece::SetGuardLoopFrame(bool late) { SetPieceClipFrame(*this, kGuardLoopClip, late ? 46 : 0); }

// Main frame 1 marks the bubble as appearing; IsSpeechAppearDone tests it along with the clip.
void StoreDoorGuardPiece::StartSpeechAppear() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindAndPlayOnce(*anim, kSpeechAppearClip);
}

// Main frame 2 makes IsSpeechAppearDone false, even if the appearing clip still rests on its last
// frame.
void StoreDoorGuardPiece::StartSpeechDisappear() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 2);
  RewindAndPlayOnce(*anim, kSpeechDisappearClip);
}

bool StoreDoorGuardPiece::IsSpeechAppearDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  return anim->GetClipFrame(kMainClip) == 1 && anim->IsClipAtLastFrame(kSpeechAppearClip);
}

// CashRegisterPiece
i32 CashRegisterPiece::kCashPopClip = -1;
i32 CashRegisterPiece::kNumbersBClip = -1;
i32 CashRegisterPiece::kNumbers1Clip = -1;

namespace {
const ClipSlot kCashRegisterPieceBound[] = {
    {"kCashPopClip", &CashRegisterPiece::kCashPopClip},
    {"kNumbersBClip", &CashRegisterPiece::kNumbersBClip},
    {"kNumbers1Clip", &CashRegisterPiece::kNumbers1Clip},
};
}  // namespace

const PieceClipSet CashRegisterPiece::kClipSet = {
    kCashRegisterPieceBound, std::size(kCashRegisterPieceBound), nullptr, 0, nullptr, 0};

int CashRegisterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// An amount of 37 shows frame 3 on the tens clip and frame 7 on the ones clip; amounts from 0 to
// 99 give one digit to each.
void CashRegisterPiece::ShowAmount(u32 amount) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipPlaying(kCashPopClip, true, false);
  // Back to frame 0, so a new amount restarts a pop that is still under way.
  anim->SetClipFrame(kCashPopClip, 0);
  anim->SetClipFrame(kNumbersBClip, amount / 10);
  anim->SetClipFrame(kNumbers1Clip, amount % 10);
}

// The last argument is the answer given without an animation.
bool CashRegisterPiece::IsCashPopDone() const { return PieceClipDone(*this, kCashPopClip, true); }
u32 CashRegisterPiece::GetCashPopFrame() const { return PieceClipFrame(*this, kCashPopClip); }
