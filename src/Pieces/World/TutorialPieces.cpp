/*
 * Picks tutorial pictures by number: a sign or mode number serves directly as a frame of one main
 * clip, and a switch maps the same number to the clip with the matching detail. The clip ids are
 * static, start at -1 and are tied to clip names by the slot tables that Load passes on through
 * kClipSet. Both lookup functions read these shared ids, so their answers are useful only once
 * Load has bound them. A number without a detail clip gives -1, the same value as an unbound id.
 */
#include "Pieces/World/TutorialPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceOps.h"

// TutorialSignPiece
i32 TutorialSignPiece::kMainClip = -1;
i32 TutorialSignPiece::kThrowLoopClip = -1;
i32 TutorialSignPiece::kBoatLoopClip = -1;
i32 TutorialSignPiece::kHelpLoopClip = -1;
i32 TutorialSignPiece::kRockThrowLoopClip = -1;
i32 TutorialSignPiece::kHorseLoopClip = -1;
i32 TutorialSignPiece::kSlideLoopClip = -1;

namespace {
const ClipSlot kTutorialSignPieceBound[] = {
    {"kMainClip", &TutorialSignPiece::kMainClip},
    {"kThrowLoopClip", &TutorialSignPiece::kThrowLoopClip},
    {"kBoatLoopClip", &TutorialSignPiece::kBoatLoopClip},
    {"kHelpLoopClip", &TutorialSignPiece::kHelpLoopClip},
    {"kRockThrowLoopClip", &TutorialSignPiece::kRockThrowLoopClip},
    {"kHorseLoopClip", &TutorialSignPiece::kHorseLoopClip},
    {"kSlideLoopClip", &TutorialSignPiece::kSlideLoopClip},
};
// These clips are given by name only; no id is kept for them, and no method here addresses them.
const char* const kTutorialSignPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace

const PieceClipSet TutorialSignPiece::kClipSet = {
    kTutorialSignPieceBound, std::size(kTutorialSignPieceBound), nullptr, 0,
    kTutorialSignPieceNamed, std::size(kTutorialSignPieceNamed)};

int TutorialSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Signs 1 to 6 and those above 11 have no loop clip. A new animated sign needs a case here, or
// SetSign will not move its loop.
i32 TutorialSignPiece::LoopClip(u32 sign) {
  switch (sign) {
    case 0: return kThrowLoopClip;
    case 7: return kBoatLoopClip;
    case 8: return kHelpLoopClip;
    case 9: return kRockThrowLoopClip;
    case 10: return kHorseLoopClip;
    case 11: return kSlideLoopClip;
    default: return -1;
  }
}

void TutorialSignPiece::SetSign(u32 sign, u32 time) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The sign number is used unchecked as the main clip's frame, so the order of the frames in the
  // asset must match the numbers in LoopClip.
  anim->SetClipFrame(kMainClip, sign);
  // Integer division holds each loop frame for two units of time: times 6 and 7 both give frame 3.
  // The time is not wrapped to the clip's length here. For a sign without a loop the call is still
  // made, with clip -1.
  anim->SetClipFrame(LoopClip(sign), time / 2);
}

// These getters read a fixed clip whichever sign is shown, so the caller must choose the one that
// belongs to the current sign.
u32 TutorialSignPiece::GetThrowLoopFrame() const { return PieceClipFrame(*this, kThrowLoopClip); }
u32 TutorialSignPiece::GetBoatLoopFrame() const { return PieceClipFrame(*this, kBoatLoopClip); }
u32 TutorialSignPiece::GetHelpLoopFrame() const { return PieceClipFrame(*this, kHelpLoopClip); }
u32 TutorialSignPiece::GetRockThrowLoopFrame() const { return PieceClipFrame(*this, kRockThrowLoopClip); }
u32 TutorialSignPiece::GetHorseLoopFrame() const { return PieceClipFrame(*this, kHorseLoopClip); }
u32 TutorialSignPiece::GetSlideLoopFrame() const { return PieceClipFrame(*this, kSlideLoopClip); }

// MiniTutorialGuyPiece
i32 MiniTutorialGuyPiece::kQuickRulesClip = -1;
i32 MiniTutorialGuyPiece::kColorRulesClip = -1;
i32 MiniTutorialGuyPiece::kKingRulesClip = -1;
i32 MiniTutorialGuyPiece::kGoldRulesClip = -1;
i32 MiniTutorialGuyPiece::kSoulRulesClip = -1;
i32 MiniTutorialGuyPiece::kClassRulesClip = -1;
i32 MiniTutorialGuyPiece::kHorseRulesClip = -1;
i32 MiniTutorialGuyPiece::kBallRulesClip = -1;
i32 MiniTutorialGuyPiece::kMuckleRulesClip = -1;
i32 MiniTutorialGuyPiece::kChallengeDropClip = -1;
i32 MiniTutorialGuyPiece::kGemStrawberryClip = -1;

namespace {
// The order here is the binding order, not the mode order; RulesClip alone ties modes to clips.
const ClipSlot kMiniTutorialGuyPieceBound[] = {
    {"kQuickRulesClip", &MiniTutorialGuyPiece::kQuickRulesClip},
    {"kColorRulesClip", &MiniTutorialGuyPiece::kColorRulesClip},
    {"kKingRulesClip", &MiniTutorialGuyPiece::kKingRulesClip},
    {"kGoldRulesClip", &MiniTutorialGuyPiece::kGoldRulesClip},
    {"kSoulRulesClip", &MiniTutorialGuyPiece::kSoulRulesClip},
    {"kClassRulesClip", &MiniTutorialGuyPiece::kClassRulesClip},
    {"kHorseRulesClip", &MiniTutorialGuyPiece::kHorseRulesClip},
    {"kBallRulesClip", &MiniTutorialGuyPiece::kBallRulesClip},
    {"kMuckleRulesClip", &MiniTutorialGuyPiece::kMuckleRulesClip},
    {"kChallengeDropClip", &MiniTutorialGuyPiece::kChallengeDropClip},
    {"kGemStrawberryClip", &MiniTutorialGuyPiece::kGemStrawberryClip},
};
}  // namespace

const PieceClipSet MiniTutorialGuyPiece::kClipSet = {
    kMiniTutorialGuyPieceBound, std::size(kMiniTutorialGuyPieceBound), nullptr, 0, nullptr, 0};

int MiniTutorialGuyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The mode numbers do not follow the slot table: mode 5 is the muckle clip and mode 6 the horse
// clip, though horse comes earlier in the table.
i32 MiniTutorialGuyPiece::RulesClip(u32 mode) {
  switch (mode) {
    case 0: return kColorRulesClip;
    case 1: return kKingRulesClip;
    case 2: return kGoldRulesClip;
    case 3: return kSoulRulesClip;
    case 4: return kClassRulesClip;
    case 5: return kMuckleRulesClip;
    case 6: return kHorseRulesClip;
    case 7: return kChallengeDropClip;
    case 8: return kBallRulesClip;
    default: return -1;
  }
}

void MiniTutorialGuyPiece::ShowRules(u32 mode) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kQuickRulesClip, mode);
  // The bound must match the last case of RulesClip, as it keeps -1 from being played: mode 9
  // still sets the quick-rules frame but starts nothing. A rules clip started by an earlier call
  // is not stopped here.
  if (mode <= 8) RewindAndPlayOnce(*anim, RulesClip(mode));
}

void MiniTutorialGuyPiece::SetGemStrawberryFrame(bool strawberry) {
  // The clip is used as a two-way switch: frame 1 for the strawberry, frame 0 otherwise.
  SetPieceClipFrame(*this, kGemStrawberryClip, strawberry ? 1 : 0);
}
