/*
 * Switches block animations between their looks by setting frames through class-wide clip ids,
 * which Load fills. In the exploding, riddle and shuffle blocks the main clip picks the look, and
 * further clips carry the motion inside it. The riddle block also keeps m_Face and m_State in the
 * object, and these decide how later face changes, touches and solidity queries turn out.
 */
#include "Pieces/World/BlockPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// ExplodingBlockPiece
i32 ExplodingBlockPiece::kMainClip = -1;
i32 ExplodingBlockPiece::kExplodingClip = -1;
i32 ExplodingBlockPiece::kGrowClip = -1;

namespace {
// Pairs a clip name in the asset with the address of the id it fills. A new clip needs a static id
// and a row here; the count follows through std::size.
const ClipSlot kExplodingBlockPieceBound[] = {
    {"kMainClip", &ExplodingBlockPiece::kMainClip},
    {"kExplodingClip", &ExplodingBlockPiece::kExplodingClip},
    {"kGrowClip", &ExplodingBlockPiece::kGrowClip},
};
}  // namespace

const PieceClipSet ExplodingBlockPiece::kClipSet = {
    kExplodingBlockPieceBound, std::size(kExplodingBlockPieceBound), nullptr, 0, nullptr, 0};

int ExplodingBlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The clip is rewound before it plays, so a second call starts the explosion from the beginning
// again instead of going on from the frame it had reached.
void ExplodingBlockPiece::StartExploding() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 0);
    RewindClip(*anim, kExplodingClip);
    PlayClipOnce(*anim, kExplodingClip);
  }
}

// Same order of steps as StartExploding, but with main frame 2. The exploding clip is not touched
// here.
void ExplodingBlockPiece::StartGrow() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 2);
    RewindClip(*anim, kGrowClip);
    PlayClipOnce(*anim, kGrowClip);
  }
}

// RiddleBlockPiece
i32 RiddleBlockPiece::kFaceClip = -1;
i32 RiddleBlockPiece::kMainClip = -1;
i32 RiddleBlockPiece::kSolvedClip = -1;
i32 RiddleBlockPiece::kTouchedClip = -1;

namespace {
const ClipSlot kRiddleBlockPieceBound[] = {
    {"kFaceClip", &RiddleBlockPiece::kFaceClip},
    {"kMainClip", &RiddleBlockPiece::kMainClip},
    {"kSolvedClip", &RiddleBlockPiece::kSolvedClip},
    {"kTouchedClip", &RiddleBlockPiece::kTouchedClip},
};
}  // namespace

const PieceClipSet RiddleBlockPiece::kClipSet = {
    kRiddleBlockPieceBound, std::size(kRiddleBlockPieceBound), nullptr, 0, nullptr, 0};

int RiddleBlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Reset ahead of the load, so the fields hold face 0 and unsolved even when the load fails.
  m_Face = 0;
  m_State = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The face clip holds the unsolved faces at frames 0 to 3 and the solved ones at 4 to 7: face 2
// shows frame 2, or frame 6 once solved. Callers must pass 0 to 3, since 4 on an unsolved block
// would land on the solved look of face 0. Without animation m_Face keeps its old value too.
void RiddleBlockPiece::SetFace(u32 face) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  m_Face = face;
  anim->SetClipFrame(kFaceClip, m_State == 2 ? face + 4 : face);
}

// From face 2 the sum 3 is passed on; from face 3 the sum 4 wraps to 0. Going through SetFace
// keeps the solved look on a solved block.
void RiddleBlockPiece::NextFace() { SetFace(m_Face + 1 >= 4 ? 0 : m_Face + 1); }

void RiddleBlockPiece::ShowSolved() {
  m_State = 2;
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The offset goes into the frame and not into m_Face, which stays 0 to 3, so a later SetFace or
  // NextFace adds the 4 just once.
  anim->SetClipFrame(kFaceClip, m_Face + 4);
  anim->SetClipFrame(kMainClip, 2);
  // Not rewound, unlike the touch: going back to frame 0 on a repeated call would make IsSolid
  // answer true again.
  PlayClipOnce(*anim, kSolvedClip);
}

void RiddleBlockPiece::StartTouched() {
  FlashObject* anim = LiveAnim(*this);
  // The solved test keeps a late touch from moving the main clip from 2 back to 1 and so replacing
  // the solved look.
  if (!anim || m_State == 2) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindAndPlayOnce(*anim, kTouchedClip);
}

bool RiddleBlockPiece::IsSolid() const {
  if (m_State != 2) return true;
  const FlashObject* anim = LiveAnim(*this);
  // Frame 10 still blocks and frame 11 lets players through.
  return !anim || anim->GetClipFrame(kSolvedClip) < 11;
}

bool RiddleBlockPiece::IsSolvedDone() const {
  const FlashObject* anim = LiveAnim(*this);
  return anim && m_State == 2 && ClipDone(*anim, kSolvedClip);
}

// ShufflePiece
i32 ShufflePiece::kMainClip = -1;
i32 ShufflePiece::kWoodSettle = -1;
i32 ShufflePiece::kFromLeft = -1;
i32 ShufflePiece::kFromRight = -1;

namespace {
const ClipSlot kShufflePieceBound[] = {
    {"kMainClip", &ShufflePiece::kMainClip},
    {"kWoodSettle", &ShufflePiece::kWoodSettle},
    {"kFromLeft", &ShufflePiece::kFromLeft},
    {"kFromRight", &ShufflePiece::kFromRight},
};
}  // namespace

const PieceClipSet ShufflePiece::kClipSet = {kShufflePieceBound, std::size(kShufflePieceBound), nullptr, 0, nullptr, 0};

int ShufflePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The kind doubles as the main clip's frame, so the cases must match the order of the main frames.
// For example, kind 1 with frame 5 puts the main clip at 1 and kFromLeft at 5, while the other two
// motion clips keep their frames.
void ShufflePiece::SetShuffle(u32 kind, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, kind);
  switch (kind) {
    case 0: anim->SetClipFrame(kWoodSettle, frame); break;
    case 1: anim->SetClipFrame(kFromLeft, frame); break;
    case 2: anim->SetClipFrame(kFromRight, frame); break;
    default: break;
  }
}

// TeamStartPiece
i32 TeamStartPiece::kTeamClip = -1;

namespace {
const ClipSlot kTeamStartPieceBound[] = {
    {"kTeamClip", &TeamStartPiece::kTeamClip},
};
}  // namespace

const PieceClipSet TeamStartPiece::kClipSet = {
    kTeamStartPieceBound, std::size(kTeamStartPieceBound), nullptr, 0, nullptr, 0};

int TeamStartPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TeamStartPiece::SetTeamFrame(u32 frame) { SetPieceClipFrame(*this, kTeamClip, frame); }

// EndPiece
i32 EndPiece::kExitStatusClip = -1;

namespace {
const ClipSlot kEndPieceBound[] = {
    {"kExitStatusClip", &EndPiece::kExitStatusClip},
};
}  // namespace

const PieceClipSet EndPiece::kClipSet = {kEndPieceBound, std::size(kEndPieceBound), nullptr, 0, nullptr, 0};

int EndPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void EndPiece::SetExitStatusFrame(u32 frame) { SetPieceClipFrame(*this, kExitStatusClip, frame); }
