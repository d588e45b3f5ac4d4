/*
 * Drives the short effect pieces: hits, signs, score changes, thrown roses, puffs, block and door
 * effects and the feather. Every class follows one pattern: a table pairs clip names with static
 * ids, Load passes it to the shared loader, and the other methods use the bound ids to choose a
 * frame or ask whether a clip has ended. The state lives in the animation's clip frames, not in
 * fields here. Load therefore has to succeed before a setter has any effect.
 */
#include "Pieces/Effects/FXPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// HitHeadFXPiece
i32 HitHeadFXPiece::kStarClip = -1;
i32 HitHeadFXPiece::kMainClip = -1;

namespace {
const ClipSlot kHitHeadFXPieceBound[] = {
    {"kStarClip", &HitHeadFXPiece::kStarClip},
    {"kMainClip", &HitHeadFXPiece::kMainClip},
};
}  // namespace

// Only the first group, names paired with id variables, is filled; the other two are empty. The
// count comes from the table itself, so a new row needs no second edit.
const PieceClipSet HitHeadFXPiece::kClipSet = {
    kHitHeadFXPieceBound, std::size(kHitHeadFXPieceBound), nullptr, 0, nullptr, 0};

int HitHeadFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // The loader's result is reduced to 0 or 1, as in the other Load methods below.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The last argument is the answer without an animation: the effect counts as done, so code waiting
// for it can move on.
bool HitHeadFXPiece::IsStarDone() const { return PieceClipDone(*this, kStarClip, true); }

void HitHeadFXPiece::SetMainFrame(u32 n) {
  // The argument counts from 1 while frames count from 0: 1 gives frame 0 and 3 gives frame 2.
  // Zero is ignored, since the unsigned subtraction would wrap round to 4294967295.
  if (n != 0) SetPieceClipFrame(*this, kMainClip, n - 1);
}

// NoSignFXPiece
i32 NoSignFXPiece::kNoSignClip = -1;

namespace {
const ClipSlot kNoSignFXPieceBound[] = {
    {"kNoSignClip", &NoSignFXPiece::kNoSignClip},
};
}  // namespace

const PieceClipSet NoSignFXPiece::kClipSet = {
    kNoSignFXPieceBound, std::size(kNoSignFXPieceBound), nullptr, 0, nullptr, 0};

int NoSignFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Asks about the only clip this class binds, and changes nothing, so it can be polled as often as
// needed.
bool NoSignFXPiece::IsNoSignDone() const { return PieceClipDone(*this, kNoSignClip, true); }

// PlusOneFXPiece
i32 PlusOneFXPiece::kMainClip = -1;
i32 PlusOneFXPiece::kPlusMinusClip = -1;

namespace {
const ClipSlot kPlusOneFXPieceBound[] = {
    {"kMainClip", &PlusOneFXPiece::kMainClip},
    {"kPlusMinusClip", &PlusOneFXPiece::kPlusMinusClip},
};
}  // namespace

const PieceClipSet PlusOneFXPiece::kClipSet = {
    kPlusOneFXPieceBound, std::size(kPlusOneFXPieceBound), nullptr, 0, nullptr, 0};

int PlusOneFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Splits the number over two clips, one for the sign and one for the magnitude. For example, -10
// puts kPlusMinusClip on frame 1 and kMainClip on frame 6.
void PlusOneFXPiece::SetValue(i32 value) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Zero is treated like a positive value and gets frame 0.
  anim->SetClipFrame(kPlusMinusClip, value < 0 ? 1 : 0);
  // Widened first: the magnitude of the most negative value does not fit an i32.
  const i64 magnitude = value < 0 ? -i64(value) : i64(value);
  // Frame 0 is used for a magnitude of 1 and also for any magnitude without a case below, such as
  // 0 or 7.
  u32 frame = 0;
  // The frames run on without gaps while the magnitudes do not: 2 to 6 use frames 1 to 5, then 10,
  // 20, 25 and 30 use frames 6 to 9. A new amount needs both a case here and a matching frame in
  // the clip.
  switch (magnitude) {
    case 2:
      frame = 1;
      break;
    case 3:
      frame = 2;
      break;
    case 4:
      frame = 3;
      break;
    case 5:
      frame = 4;
      break;
    case 6:
      frame = 5;
      break;
    case 10:
      frame = 6;
      break;
    case 20:
      frame = 7;
      break;
    case 25:
      frame = 8;
      break;
    case 30:
      frame = 9;
      break;
    default:
      break;
  }
  anim->SetClipFrame(kMainClip, frame);
}

// RoseThrowFXPiece
i32 RoseThrowFXPiece::kMainAnimClip = -1;

namespace {
const ClipSlot kRoseThrowFXPieceBound[] = {
    {"kMainAnimClip", &RoseThrowFXPiece::kMainAnimClip},
};
}  // namespace

const PieceClipSet RoseThrowFXPiece::kClipSet = {
    kRoseThrowFXPieceBound, std::size(kRoseThrowFXPieceBound), nullptr, 0, nullptr, 0};

int RoseThrowFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void RoseThrowFXPiece::StopMainAnim() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Stopping alone would leave the clip wherever it was; the rewind after it puts the rose back at
  // the start, ready for PlayMainAnim.
  StopClip(*anim, kMainAnimClip);
  RewindClip(*anim, kMainAnimClip);
}

void RoseThrowFXPiece::PlayMainAnim() {
  // Asks for a single run and no explicit rewind, so StopMainAnim is the method that returns the
  // clip to its beginning.
  if (FlashObject* anim = LiveAnim(*this)) PlayClipOnce(*anim, kMainAnimClip);
}

// ShrapnelFXPiece
i32 ShrapnelFXPiece::kMainClip = -1;

namespace {
const ClipSlot kShrapnelFXPieceBound[] = {
    {"kMainClip", &ShrapnelFXPiece::kMainClip},
};
}  // namespace

const PieceClipSet ShrapnelFXPiece::kClipSet = {
    kShrapnelFXPieceBound, std::size(kShrapnelFXPieceBound), nullptr, 0, nullptr, 0};

int ShrapnelFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Takes the frame number as it is, counted from 0, unlike HitHeadFXPiece::SetMainFrame, which
// counts from 1.
void ShrapnelFXPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// SmackFXPiece
i32 SmackFXPiece::kArrayClip = -1;

namespace {
const ClipSlot kSmackFXPieceBound[] = {
    {"kArrayClip", &SmackFXPiece::kArrayClip},
};
}  // namespace

const PieceClipSet SmackFXPiece::kClipSet = {kSmackFXPieceBound, std::size(kSmackFXPieceBound), nullptr, 0, nullptr, 0};

int SmackFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The same kind of query as IsStarDone, including the answer of true without an animation.
bool SmackFXPiece::IsArrayDone() const { return PieceClipDone(*this, kArrayClip, true); }

// ZapFXPiece
i32 ZapFXPiece::kZapGrowClip = -1;

namespace {
const ClipSlot kZapFXPieceBound[] = {
    {"kZapGrowClip", &ZapFXPiece::kZapGrowClip},
};
}  // namespace

const PieceClipSet ZapFXPiece::kClipSet = {kZapFXPieceBound, std::size(kZapFXPieceBound), nullptr, 0, nullptr, 0};

int ZapFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Follows the growing clip, the one id this class has, so the zap counts as over once that clip is
// done.
bool ZapFXPiece::IsZapGrowDone() const { return PieceClipDone(*this, kZapGrowClip, true); }

// ColorpuffFXPiece
i32 ColorpuffFXPiece::kColorPuffClip = -1;
i32 ColorpuffFXPiece::kMainClip = -1;

namespace {
const ClipSlot kColorpuffFXPieceBound[] = {
    {"kColorPuffClip", &ColorpuffFXPiece::kColorPuffClip},
    {"kMainClip", &ColorpuffFXPiece::kMainClip},
};
}  // namespace

const PieceClipSet ColorpuffFXPiece::kClipSet = {
    kColorpuffFXPieceBound, std::size(kColorpuffFXPieceBound), nullptr, 0, nullptr, 0};

int ColorpuffFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ColorpuffFXPiece::SetDirection(u32 dir) {
  // Directions are single bits and the frames follow a different order, so each is mapped by hand:
  // 1, 2, 4 and 8 give frames 0, 2, 3 and 1. Zero and combined bits such as 3 match no case and
  // leave the current frame alone.
  switch (dir) {
    case 1: SetPieceClipFrame(*this, kMainClip, 0); break;
    case 2: SetPieceClipFrame(*this, kMainClip, 2); break;
    case 4: SetPieceClipFrame(*this, kMainClip, 3); break;
    case 8: SetPieceClipFrame(*this, kMainClip, 1); break;
    default: break;
  }
}

// Tests the puff clip and not kMainClip, whose frame only holds the direction chosen by
// SetDirection.
bool ColorpuffFXPiece::IsColorPuffDone() const { return PieceClipDone(*this, kColorPuffClip, true); }

// TriggerBlockFXPiece
i32 TriggerBlockFXPiece::kMainClip = -1;
i32 TriggerBlockFXPiece::kReappearClip = -1;
i32 TriggerBlockFXPiece::kWipeClip = -1;

namespace {
const ClipSlot kTriggerBlockFXPieceBound[] = {
    {"kMainClip", &TriggerBlockFXPiece::kMainClip},
    {"kReappearClip", &TriggerBlockFXPiece::kReappearClip},
    {"kWipeClip", &TriggerBlockFXPiece::kWipeClip},
};
}  // namespace

// Three clips work together here: the main clip's frame selects the phase, and the other two are
// the ones IsDone can wait for.
const PieceClipSet TriggerBlockFXPiece::kClipSet = {
    kTriggerBlockFXPieceBound, std::size(kTriggerBlockFXPieceBound), nullptr, 0, nullptr, 0};

int TriggerBlockFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// This choice also decides what IsDone watches: frame 0 means kWipeClip, and frame 1, set by the
// next method, means kReappearClip.
void TriggerBlockFXPiece::SetMainFrameTo0() { SetPieceClipFrame(*this, kMainClip, 0); }
void TriggerBlockFXPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

bool TriggerBlockFXPiece::IsDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // Only the clip of the current phase counts. With the main clip on frame 1, a wipe that has
  // already ended does not make the effect done.
  return anim->IsClipAtLastFrame(anim->GetClipFrame(kMainClip) != 0 ? kReappearClip : kWipeClip);
}

// GhostBlockFXPiece
i32 GhostBlockFXPiece::kOnceThereClip = -1;

namespace {
const ClipSlot kGhostBlockFXPieceBound[] = {
    {"kOnceThereClip", &GhostBlockFXPiece::kOnceThereClip},
};
}  // namespace

const PieceClipSet GhostBlockFXPiece::kClipSet = {
    kGhostBlockFXPieceBound, std::size(kGhostBlockFXPieceBound), nullptr, 0, nullptr, 0};

int GhostBlockFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Putting the clip back to its first frame lets the same piece run the effect again, with
// IsOnceThereDone following the new run.
void GhostBlockFXPiece::SetOnceThereFrameTo0() { SetPieceClipFrame(*this, kOnceThereClip, 0); }
bool GhostBlockFXPiece::IsOnceThereDone() const { return PieceClipDone(*this, kOnceThereClip, true); }

// UnlockDoorFXPiece
i32 UnlockDoorFXPiece::kUnlockClip = -1;

namespace {
const ClipSlot kUnlockDoorFXPieceBound[] = {
    {"kUnlockClip", &UnlockDoorFXPiece::kUnlockClip},
};
}  // namespace

const PieceClipSet UnlockDoorFXPiece::kClipSet = {
    kUnlockDoorFXPieceBound, std::size(kUnlockDoorFXPieceBound), nullptr, 0, nullptr, 0};

int UnlockDoorFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// True without an animation as well, so a door whose effect failed to load does not keep its
// caller waiting.
bool UnlockDoorFXPiece::IsUnlockDone() const { return PieceClipDone(*this, kUnlockClip, true); }

// FeatherPiece
i32 FeatherPiece::kFeatherClip = -1;

namespace {
const ClipSlot kFeatherPieceBound[] = {
    {"kFeatherClip", &FeatherPiece::kFeatherClip},
};
}  // namespace

const PieceClipSet FeatherPiece::kClipSet = {kFeatherPieceBound, std::size(kFeatherPieceBound), nullptr, 0, nullptr, 0};

int FeatherPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Reads the shared id but this piece's own animation, so several feathers can be at different
// points and each answers for itself.
bool FeatherPiece::IsFeatherDone() const { return PieceClipDone(*this, kFeatherClip, true); }
