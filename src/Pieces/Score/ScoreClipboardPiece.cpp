/*
 * Drives the clipboard, door-crossing hand and cat stamp animations by setting frames on named
 * clips and starting them. Loading a piece writes the ids of its clips into the class's static
 * members through a binding table, so all instances of a class share them and loading must come
 * before any other call. Each operation then fetches the piece's FlashObject and returns early
 * when there is none. Setters choose a still frame or start a clip, and the matching "done"
 * queries let a caller wait for it. Door numbers are turned into stamp numbers in one place, used
 * by both the clipboard and the crossing hand.
 */
#include "Pieces/Score/ScoreClipboardPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// ScoreClipboardPiece
i32 ScoreClipboardPiece::kMainClip = -1;
// The ids start at -1 and are filled in only by loading; DoorStampClip returns the same -1 for a
// door without a stamp.
i32 ScoreClipboardPiece::kScoreSlideClip = -1;
i32 ScoreClipboardPiece::kGemCountClip = -1;
i32 ScoreClipboardPiece::kGreyGemsClip = -1;
i32 ScoreClipboardPiece::kActNumClip = -1;
i32 ScoreClipboardPiece::kModeTypeClip = -1;
i32 ScoreClipboardPiece::kStamped1Clip = -1;
i32 ScoreClipboardPiece::kStamped2Clip = -1;
i32 ScoreClipboardPiece::kStamped3Clip = -1;
i32 ScoreClipboardPiece::kStamped4Clip = -1;
i32 ScoreClipboardPiece::kStamped5Clip = -1;
i32 ScoreClipboardPiece::kStamped6Clip = -1;
i32 ScoreClipboardPiece::kStamped7Clip = -1;
i32 ScoreClipboardPiece::kStamped8Clip = -1;
i32 ScoreClipboardPiece::kStamped9Clip = -1;
i32 ScoreClipboardPiece::kPaperFlipClip = -1;
i32 ScoreClipboardPiece::kFlyOffClip = -1;
i32 ScoreClipboardPiece::kDoorStamp1Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp2Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp3Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp4Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp5Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp6Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp7Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp8Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp9Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp10Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp11Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp12Clip = -1;
i32 ScoreClipboardPiece::kDoorStamp13Clip = -1;
i32 ScoreClipboardPiece::kBrimsbyCatClip = -1;
i32 ScoreClipboardPiece::kGemStrawberryClip = -1;
i32 ScoreClipboardPiece::kYarnOrangeClip = -1;

namespace {
// Pairs a clip name with the address of the static that receives its id. A new clip needs a
// declaration, a definition and a row here; without the row its id stays -1.
const ClipSlot kScoreClipboardPieceBound[] = {
    {"kMainClip", &ScoreClipboardPiece::kMainClip},
    {"kScoreSlideClip", &ScoreClipboardPiece::kScoreSlideClip},
    {"kGemCountClip", &ScoreClipboardPiece::kGemCountClip},
    {"kGreyGemsClip", &ScoreClipboardPiece::kGreyGemsClip},
    {"kActNumClip", &ScoreClipboardPiece::kActNumClip},
    {"kModeTypeClip", &ScoreClipboardPiece::kModeTypeClip},
    {"kStamped1Clip", &ScoreClipboardPiece::kStamped1Clip},
    {"kStamped2Clip", &ScoreClipboardPiece::kStamped2Clip},
    {"kStamped3Clip", &ScoreClipboardPiece::kStamped3Clip},
    {"kStamped4Clip", &ScoreClipboardPiece::kStamped4Clip},
    {"kStamped5Clip", &ScoreClipboardPiece::kStamped5Clip},
    {"kStamped6Clip", &ScoreClipboardPiece::kStamped6Clip},
    {"kStamped7Clip", &ScoreClipboardPiece::kStamped7Clip},
    {"kStamped8Clip", &ScoreClipboardPiece::kStamped8Clip},
    {"kStamped9Clip", &ScoreClipboardPiece::kStamped9Clip},
    {"kPaperFlipClip", &ScoreClipboardPiece::kPaperFlipClip},
    {"kFlyOffClip", &ScoreClipboardPiece::kFlyOffClip},
    {"kDoorStamp1Clip", &ScoreClipboardPiece::kDoorStamp1Clip},
    {"kDoorStamp2Clip", &ScoreClipboardPiece::kDoorStamp2Clip},
    {"kDoorStamp3Clip", &ScoreClipboardPiece::kDoorStamp3Clip},
    {"kDoorStamp4Clip", &ScoreClipboardPiece::kDoorStamp4Clip},
    {"kDoorStamp5Clip", &ScoreClipboardPiece::kDoorStamp5Clip},
    {"kDoorStamp6Clip", &ScoreClipboardPiece::kDoorStamp6Clip},
    {"kDoorStamp7Clip", &ScoreClipboardPiece::kDoorStamp7Clip},
    {"kDoorStamp8Clip", &ScoreClipboardPiece::kDoorStamp8Clip},
    {"kDoorStamp9Clip", &ScoreClipboardPiece::kDoorStamp9Clip},
    {"kDoorStamp10Clip", &ScoreClipboardPiece::kDoorStamp10Clip},
    {"kDoorStamp11Clip", &ScoreClipboardPiece::kDoorStamp11Clip},
    {"kDoorStamp12Clip", &ScoreClipboardPiece::kDoorStamp12Clip},
    {"kDoorStamp13Clip", &ScoreClipboardPiece::kDoorStamp13Clip},
    {"kBrimsbyCatClip", &ScoreClipboardPiece::kBrimsbyCatClip},
    {"kGemStrawberryClip", &ScoreClipboardPiece::kGemStrawberryClip},
    {"kYarnOrangeClip", &ScoreClipboardPiece::kYarnOrangeClip},
};
}  // namespace

// The count comes from std::size, so it follows the table when rows are added. The other two
// pointer and count pairs are left empty.
const PieceClipSet ScoreClipboardPiece::kClipSet = {
    kScoreClipboardPieceBound, std::size(kScoreClipboardPieceBound), nullptr, 0, nullptr, 0};

// Any nonzero result of LoadPieceClips becomes 1, so callers can rely on just 0 or 1.
int ScoreClipboardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// Bounds the door loop and the door checks here, including the one in ScoreDoorCrossoutPiece. It
// counts doors, not stamps: 15 doors map to 13 stamps.
constexpr u32 kDoorCount = 15;
// Zero is free to mean "no stamp" because real stamps are numbered from 1.
constexpr u32 kNoStamp = 0;

// The stamp (1..13) of a clipboard door 0..14: doors 9 and 10 share the tenth, door 14 has none.
u32 DoorStamp(u32 door) {
  // Door 9 gives 9 + 1 = 10 and door 10 gives 10 on the next line, so from there on the stamp
  // number equals the door number, up to 13.
  if (door <= 9) return door + 1;
  if (door <= 13) return door;
  return kNoStamp;
}

// Turns a door into the id of its stamp clip, or -1 when it has none. Door 3 has stamp 4, which is
// read from stamps[3], kDoorStamp4Clip.
i32 DoorStampClip(u32 door) {
  // Holds addresses rather than values, so the id is read at the moment of the call, after loading
  // has filled it in.
  const i32* const stamps[] = {
      &ScoreClipboardPiece::kDoorStamp1Clip,  &ScoreClipboardPiece::kDoorStamp2Clip,
      &ScoreClipboardPiece::kDoorStamp3Clip,  &ScoreClipboardPiece::kDoorStamp4Clip,
      &ScoreClipboardPiece::kDoorStamp5Clip,  &ScoreClipboardPiece::kDoorStamp6Clip,
      &ScoreClipboardPiece::kDoorStamp7Clip,  &ScoreClipboardPiece::kDoorStamp8Clip,
      &ScoreClipboardPiece::kDoorStamp9Clip,  &ScoreClipboardPiece::kDoorStamp10Clip,
      &ScoreClipboardPiece::kDoorStamp11Clip, &ScoreClipboardPiece::kDoorStamp12Clip,
      &ScoreClipboardPiece::kDoorStamp13Clip,
  };
  const u32 stamp = DoorStamp(door);
  return stamp == kNoStamp ? -1 : *stamps[stamp - 1];
}
}  // namespace

// Sets the act, mode and cat frames together. The grey gem clip is written only for mode 2; with
// other modes it keeps its earlier frame.
void ScoreClipboardPiece::SetHeader(u32 act, u32 modeType, u32 brimsbyCat, u32 greyGems) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kActNumClip, act);
  if (modeType == 1) {
    Set(*a, kModeTypeClip, 1);
  } else if (modeType == 2) {
    // Three grey gems, for example, select frame 2.
    Set(*a, kModeTypeClip, 2);
    // The frame is the gem count less one; a level without gems stays at frame 0 instead of
    // wrapping round to a frame far past the clip's end.
    Set(*a, kGreyGemsClip, greyGems > 0 ? greyGems - 1 : 0);
  } else {
    Set(*a, kModeTypeClip, 0);
  }
  Set(*a, kBrimsbyCatClip, brimsbyCat);
}

// Both clips take the same frame, so they switch together: 0 for yarn, 1 otherwise.
void ScoreClipboardPiece::ShowYarnOrange(bool yarn) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kGemStrawberryClip, yarn ? 0 : 1);
  Set(*a, kYarnOrangeClip, yarn ? 0 : 1);
}

// Returns early when the count already shows, so repeated calls with the same number do not start
// the stamp again. Only a change of count reaches the stamping step.
void ScoreClipboardPiece::SetGemCount(u32 count) {
  FlashObject* a = Anim(*this);
  if (!a || Shows(*a, kGemCountClip, count)) return;
  Set(*a, kGemCountClip, count);
  const i32 stamped[] = {kStamped1Clip, kStamped2Clip, kStamped3Clip, kStamped4Clip, kStamped5Clip,
                         kStamped6Clip, kStamped7Clip, kStamped8Clip, kStamped9Clip};
  // Count 4 plays stamped[3], kStamped4Clip. The lower bound is tested first because count is
  // unsigned and 0 - 1 would wrap; 0 and counts above 9 change the number without a stamp.
  if (count >= 1 && count <= 9) PlayOnce(*a, stamped[count - 1]);
}

void ScoreClipboardPiece::PlayPaperFlip() {
  if (FlashObject* a = Anim(*this)) PlayOnce(*a, kPaperFlipClip);
}

bool ScoreClipboardPiece::IsPaperFlipDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kPaperFlipClip);
}

u32 ScoreClipboardPiece::GetPaperFlipFrame() const {
  FlashObject* a = Anim(*this);
  return a ? a->GetClipFrame(kPaperFlipClip) : 1;
}

// Switches the main clip to frame 1 and rewinds the fly-off clip, the one IsFlyOffDone watches.
void ScoreClipboardPiece::ShowFlyOff() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 1);
  Rewind(*a, kFlyOffClip);
}

bool ScoreClipboardPiece::IsFlyOffDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kFlyOffClip);
}

bool ScoreClipboardPiece::IsScoreSlideDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kScoreSlideClip);
}

// Puts the stamps straight into their final state without playing them. Mode frame 3 replaces the
// header frame 0, 1 or 2 that SetHeader chose, so a later SetHeader call leaves this view again.
void ScoreClipboardPiece::StampDoors(u32 current, u32 doneMask) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kModeTypeClip, 3);
  // In door order, so the tenth stamp ends as door 10 leaves it.
  for (u32 door = 0; door < kDoorCount; ++door) {
    const i32 stamp = DoorStampClip(door);
    // Door 14 has no stamp and is passed over here.
    if (stamp < 0) continue;
    // The current door is left out even if its bit is set, so that StampDoor can play its stamp.
    // With doneMask 5 (doors 0 and 2) and current 2, only door 0 counts as stamped.
    const bool stamped = door != current && (doneMask >> door & 1) != 0;
    // The last frame is the finished stamp and frame 0 the empty one; the stop that follows keeps
    // the clip there.
    Set(*a, stamp, stamped ? LastFrame(*a, stamp) : 0);
    Stop(*a, stamp);
  }
}

// Does not rewind, so the stamp has to stand at its starting frame beforehand, such as the frame 0
// that StampDoors gives the current door.
void ScoreClipboardPiece::StampDoor(u32 door) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kModeTypeClip, 3);
  if (door < kDoorCount) PlayOnce(*a, DoorStampClip(door));
}

// ScoreDoorCrossoutPiece
i32 ScoreDoorCrossoutPiece::kCatStampClip = -1;
// ScoreCatStampPiece has clips of the same two names but its own statics, so loading one class
// does not overwrite the ids of the other.
i32 ScoreDoorCrossoutPiece::kHandStampClip = -1;

namespace {
const ClipSlot kScoreDoorCrossoutPieceBound[] = {
    {"kCatStampClip", &ScoreDoorCrossoutPiece::kCatStampClip},
    {"kHandStampClip", &ScoreDoorCrossoutPiece::kHandStampClip},
};
}  // namespace

const PieceClipSet ScoreDoorCrossoutPiece::kClipSet = {
    kScoreDoorCrossoutPieceBound, std::size(kScoreDoorCrossoutPieceBound), nullptr, 0, nullptr, 0};

int ScoreDoorCrossoutPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The stamp number serves directly as the frame: door 3 shows frame 4, doors 9 and 10 both show
// frame 10, and door 14 shows frame 0. A number of 15 or more is used as the frame unchanged.
void ScoreDoorCrossoutPiece::ShowHandStamp(u32 door) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kCatStampClip, door < kDoorCount ? DoorStamp(door) : door);
  Rewind(*a, kHandStampClip);
}

// ScoreCatStampPiece
i32 ScoreCatStampPiece::kCatStampClip = -1;
i32 ScoreCatStampPiece::kHandStampClip = -1;

namespace {
const ClipSlot kScoreCatStampPieceBound[] = {
    {"kCatStampClip", &ScoreCatStampPiece::kCatStampClip},
    {"kHandStampClip", &ScoreCatStampPiece::kHandStampClip},
};
}  // namespace

const PieceClipSet ScoreCatStampPiece::kClipSet = {
    kScoreCatStampPieceBound, std::size(kScoreCatStampPieceBound), nullptr, 0, nullptr, 0};

int ScoreCatStampPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The comparison has to come before the write, since afterwards the frame would always match.
// Calling again with the same frame neither moves the cat clip nor restarts the hand, so a caller
// may repeat the call while waiting on IsHandStampDone.
void ScoreCatStampPiece::Stamp(u32 frame) {
  FlashObject* a = Anim(*this);
  if (!a || Shows(*a, kCatStampClip, frame)) return;
  Set(*a, kCatStampClip, frame);
  RewindAndPlayOnce(*a, kHandStampClip);
}

bool ScoreCatStampPiece::IsHandStampDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kHandStampClip);
}
