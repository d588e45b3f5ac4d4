/*
 * Poses the creature and boss animations by setting frames on named clips and answers how far
 * those clips have played. Each class pairs clip names with static ids in a table, and its Load
 * fills the ids, which all pieces of that class then share. The operations take the piece's
 * animation and address clips by these ids, so loading comes first. Only the bird also keeps a
 * current clip of its own, which a motion change selects and its done query reads.
 */
#include "Pieces/Creatures/CreaturePieces.h"

#include <iterator>

#include "Core/Random.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// AISawbladePiece
i32 AISawbladePiece::kMainClip = -1;

namespace {
const ClipSlot kAISawbladePieceBound[] = {
    {"kMainClip", &AISawbladePiece::kMainClip},
};
}  // namespace

const PieceClipSet AISawbladePiece::kClipSet = {
    kAISawbladePieceBound, std::size(kAISawbladePieceBound), nullptr, 0, nullptr, 0};

int AISawbladePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The frame number goes to the clip helper as given; no range is checked here.
void AISawbladePiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

// BlobPiece
i32 BlobPiece::kRotateClip = -1;
i32 BlobPiece::kMainClip = -1;
i32 BlobPiece::kBlobTrailClip = -1;
i32 BlobPiece::kFaceBob = -1;
i32 BlobPiece::kFaceStates = -1;

namespace {
const ClipSlot kBlobPieceBound[] = {
    {"kRotateClip", &BlobPiece::kRotateClip},       {"kMainClip", &BlobPiece::kMainClip},
    {"kBlobTrailClip", &BlobPiece::kBlobTrailClip}, {"kFaceBob", &BlobPiece::kFaceBob},
    {"kFaceStates", &BlobPiece::kFaceStates},
};
}  // namespace

const PieceClipSet BlobPiece::kClipSet = {kBlobPieceBound, std::size(kBlobPieceBound), nullptr, 0, nullptr, 0};

int BlobPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// A random frame of the clip, drawn after its count is taken; a clip without frames stays as it is
// and draws nothing.
void SetRandomFrame(FlashObject& anim, i32 clip) {
  // With a count of 8, a random value of 21 gives frame 21 % 8 = 5, so the result stays in 0 to
  // count - 1.
  const u32 count = anim.GetClipFrameCount(clip);
  // A zero count would make the remainder below a division by zero.
  if (count == 0) return;
  anim.SetClipFrame(clip, SharedRandom.NextU32() % count);
}
}  // namespace

// The rotation is picked anew on each call, so calling this repeatedly makes the blob jump between
// angles.
void BlobPiece::Spin() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetRandomFrame(*anim, kRotateClip);
  anim->SetClipFrame(kMainClip, 1);
}

void BlobPiece::SetMainFrameTo2() {
  SetPieceClipFrame(*this, kMainClip, 2);
}

bool BlobPiece::IsBlobTrailDone() const { return PieceClipDone(*this, kBlobTrailClip, true); }

void BlobPiece::SetFace(u32 face) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The face-bob frame of each face; -1: the face has none.
  constexpr i32 kFaceFrames[] = {0, 8, 4, -1, 6, 7, 5, -1, 2, 1, 3};
  // The size test comes first, so a face of 11 or more never indexes the array. Face 1 selects
  // frame 8 and face 10 frame 3, while faces 3 and 7 hit -1 and leave the clip alone.
  if (face >= std::size(kFaceFrames) || kFaceFrames[face] < 0) return;
  anim->SetClipFrame(kFaceBob, u32(kFaceFrames[face]));
}

void BlobPiece::SetFaceStatesFrame(u32 frame) {
  SetPieceClipFrame(*this, kFaceStates, frame);
}

namespace {
// The clip's frame has reached half its frame count (rounded down); true without animation.
bool IsPastHalf(const BasePiece& piece, i32 clip) {
  FlashObject* anim = LiveAnim(piece);
  // A clip of 9 frames counts as past half from frame 4 on, as 9 / 2 is 4. With 0 or 1 frames the
  // limit is 0, so the answer is true at once.
  return anim ? anim->GetClipFrame(clip) >= anim->GetClipFrameCount(clip) / 2 : true;
}
}  // namespace

// CatUFOPiece
i32 CatUFOPiece::kMainClip = -1;
i32 CatUFOPiece::kDamageStatesClip = -1;
i32 CatUFOPiece::kCatFaceClip = -1;
i32 CatUFOPiece::kLeftClip = -1;
i32 CatUFOPiece::kLeftStatesClip = -1;
i32 CatUFOPiece::kRightClip = -1;
i32 CatUFOPiece::kRightStatesClip = -1;
i32 CatUFOPiece::kUFOExplosionClip = -1;

namespace {
const ClipSlot kCatUFOPieceBound[] = {
    {"kMainClip", &CatUFOPiece::kMainClip},
    {"kDamageStatesClip", &CatUFOPiece::kDamageStatesClip},
    {"kCatFaceClip", &CatUFOPiece::kCatFaceClip},
    {"kLeftClip", &CatUFOPiece::kLeftClip},
    {"kLeftStatesClip", &CatUFOPiece::kLeftStatesClip},
    {"kRightClip", &CatUFOPiece::kRightClip},
    {"kRightStatesClip", &CatUFOPiece::kRightStatesClip},
    {"kUFOExplosionClip", &CatUFOPiece::kUFOExplosionClip},
};
}  // namespace

const PieceClipSet CatUFOPiece::kClipSet = {kCatUFOPieceBound, std::size(kCatUFOPieceBound), nullptr, 0, nullptr, 0};

int CatUFOPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CatUFOPiece::SetDamageStatesFrame(u32 frame) { SetPieceClipFrame(*this, kDamageStatesClip, frame); }

// The main and face clips are set together so that they stay in step; ShowCatFaceAt0 is the
// counterpart that takes both back.
void CatUFOPiece::ShowCatFaceAt1() {
  SetPieceClipFrame(*this, kMainClip, 1);
  SetPieceClipFrame(*this, kCatFaceClip, 1);
}

void CatUFOPiece::ShowCatFaceAt0() {
  SetPieceClipFrame(*this, kMainClip, 0);
  SetPieceClipFrame(*this, kCatFaceClip, 0);
}

// Returning the side clip to frame 0 also restarts what IsLeftPastHalf measures, and
// ShowRightStates does the same for the right side.
void CatUFOPiece::ShowLeftStates() {
  SetPieceClipFrame(*this, kLeftClip, 0);
  SetPieceClipFrame(*this, kLeftStatesClip, 1);
}

void CatUFOPiece::ShowRightStates() {
  SetPieceClipFrame(*this, kRightClip, 0);
  SetPieceClipFrame(*this, kRightStatesClip, 1);
}

bool CatUFOPiece::IsLeftPastHalf() const { return IsPastHalf(*this, kLeftClip); }
bool CatUFOPiece::IsRightPastHalf() const { return IsPastHalf(*this, kRightClip); }
void CatUFOPiece::SetMainFrameTo2() { SetPieceClipFrame(*this, kMainClip, 2); }
// The true is the answer without animation, so a caller waiting for the explosion is not held up.
bool CatUFOPiece::IsUFOExplosionDone() const { return PieceClipDone(*this, kUFOExplosionClip, true); }

// WonderWozzlePiece
i32 WonderWozzlePiece::kBirdStandClip = -1;
i32 WonderWozzlePiece::kBirdWalkClip = -1;
i32 WonderWozzlePiece::kBirdRunClip = -1;
i32 WonderWozzlePiece::kBirdFlyClip = -1;
i32 WonderWozzlePiece::kMainClip = -1;

namespace {
const ClipSlot kWonderWozzlePieceBound[] = {
    {"kBirdStandClip", &WonderWozzlePiece::kBirdStandClip}, {"kBirdWalkClip", &WonderWozzlePiece::kBirdWalkClip},
    {"kBirdRunClip", &WonderWozzlePiece::kBirdRunClip},     {"kBirdFlyClip", &WonderWozzlePiece::kBirdFlyClip},
    {"kMainClip", &WonderWozzlePiece::kMainClip},
};
}  // namespace

const PieceClipSet WonderWozzlePiece::kClipSet = {
    kWonderWozzlePieceBound, std::size(kWonderWozzlePieceBound), nullptr, 0, nullptr, 0};

int WonderWozzlePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // The pointer is used without a null test because a failed load has already returned.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  // This has to follow LoadPieceClips, which binds the id; earlier the static would still be -1.
  m_CurrentClip = u32(kBirdWalkClip);
  return 0;
}

// Motion 2 selects the run clip, puts the main clip on frame 2 and the run clip on frame 0. Motion
// 7 keeps the current clip but still passes 7 to the main clip and restarts the kept one.
void WonderWozzlePiece::SetMotion(u32 motion) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (motion) {
    case 0: m_CurrentClip = u32(kBirdStandClip); break;
    case 1: m_CurrentClip = u32(kBirdWalkClip); break;
    case 2: m_CurrentClip = u32(kBirdRunClip); break;
    case 3: m_CurrentClip = u32(kBirdFlyClip); break;
    default: break;
  }
  anim->SetClipFrame(kMainClip, motion);
  // The field is unsigned while clip ids are signed, so the cast turns a stored 0xFFFFFFFF back
  // into -1.
  anim->SetClipFrame(i32(m_CurrentClip), 0);
}

bool WonderWozzlePiece::IsCurrentClipDone() const {
  FlashObject* anim = LiveAnim(*this);
  // Without an animation this stays false, unlike the blob and saucer queries, so a loop waiting
  // on it needs another way out.
  return anim ? anim->IsClipAtLastFrame(i32(m_CurrentClip)) : false;
}
