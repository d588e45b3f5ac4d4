/*
 * Binds the named clips of each score-screen asset to class-wide ids and turns screen-level
 * requests into operations on those clips. Each class pairs clip names with static ids in a table,
 * wraps the table in kClipSet, and passes that to LoadPieceClips from Load. The operations then
 * fetch the piece's FlashObject through Anim, return early when there is none, and address clips
 * by the bound ids, so Load has to come first. Most state lives in the clips themselves, as
 * current frames; ScoreArenaNumbersPiece alone also keeps fields, which its Update reads to end a
 * digit roll.
 */
#include "Pieces/ScorePieces.h"

#include <iterator>

#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

// ScorecardPiece
i32 ScorecardPiece::kScrollBarClip = -1;
// Every id starts at -1, meaning not bound. The ids are static, so all instances of the class
// share them, and a load that rebinds them changes them for every instance.
i32 ScorecardPiece::kMainClip = -1;
i32 ScorecardPiece::kScrollUpClip = -1;
i32 ScorecardPiece::kScrollDownClip = -1;
i32 ScorecardPiece::kNoPlayerClip = -1;
i32 ScorecardPiece::kP1W1 = -1;
i32 ScorecardPiece::kP1W2 = -1;
i32 ScorecardPiece::kP1W3 = -1;
i32 ScorecardPiece::kP1W4 = -1;
i32 ScorecardPiece::kP1W5 = -1;
i32 ScorecardPiece::kP1W6 = -1;
i32 ScorecardPiece::kP1W7 = -1;
i32 ScorecardPiece::kP1W8 = -1;
i32 ScorecardPiece::kP1W9 = -1;
i32 ScorecardPiece::kP1W10 = -1;
i32 ScorecardPiece::kP1W11 = -1;
i32 ScorecardPiece::kP1W12 = -1;
i32 ScorecardPiece::kP1W13 = -1;
i32 ScorecardPiece::kP2W1 = -1;
i32 ScorecardPiece::kP2W2 = -1;
i32 ScorecardPiece::kP2W3 = -1;
i32 ScorecardPiece::kP2W4 = -1;
i32 ScorecardPiece::kP2W5 = -1;
i32 ScorecardPiece::kP2W6 = -1;
i32 ScorecardPiece::kP2W7 = -1;
i32 ScorecardPiece::kP2W8 = -1;
i32 ScorecardPiece::kP2W9 = -1;
i32 ScorecardPiece::kP2W10 = -1;
i32 ScorecardPiece::kP2W11 = -1;
i32 ScorecardPiece::kP2W12 = -1;
i32 ScorecardPiece::kP2W13 = -1;
i32 ScorecardPiece::kLevelMeter2Clip = -1;
i32 ScorecardPiece::kLevelMeterAClip = -1;
i32 ScorecardPiece::kLevelMeterClip = -1;
i32 ScorecardPiece::kLevelMeterA2Clip = -1;
namespace {
// Each entry pairs a clip name with the address of the id that receives its index. The string is
// what gets looked up in the asset, so renaming the C++ member is harmless while changing the
// string breaks the binding.
const ClipSlot kScorecardPieceBound[] = {
    {"kScrollBarClip", &ScorecardPiece::kScrollBarClip},
    {"kMainClip", &ScorecardPiece::kMainClip},
    {"kScrollUpClip", &ScorecardPiece::kScrollUpClip},
    {"kScrollDownClip", &ScorecardPiece::kScrollDownClip},
    {"kNoPlayerClip", &ScorecardPiece::kNoPlayerClip},
    {"kP1W1", &ScorecardPiece::kP1W1},
    {"kP1W2", &ScorecardPiece::kP1W2},
    {"kP1W3", &ScorecardPiece::kP1W3},
    {"kP1W4", &ScorecardPiece::kP1W4},
    {"kP1W5", &ScorecardPiece::kP1W5},
    {"kP1W6", &ScorecardPiece::kP1W6},
    {"kP1W7", &ScorecardPiece::kP1W7},
    {"kP1W8", &ScorecardPiece::kP1W8},
    {"kP1W9", &ScorecardPiece::kP1W9},
    {"kP1W10", &ScorecardPiece::kP1W10},
    {"kP1W11", &ScorecardPiece::kP1W11},
    {"kP1W12", &ScorecardPiece::kP1W12},
    {"kP1W13", &ScorecardPiece::kP1W13},
    {"kP2W1", &ScorecardPiece::kP2W1},
    {"kP2W2", &ScorecardPiece::kP2W2},
    {"kP2W3", &ScorecardPiece::kP2W3},
    {"kP2W4", &ScorecardPiece::kP2W4},
    {"kP2W5", &ScorecardPiece::kP2W5},
    {"kP2W6", &ScorecardPiece::kP2W6},
    {"kP2W7", &ScorecardPiece::kP2W7},
    {"kP2W8", &ScorecardPiece::kP2W8},
    {"kP2W9", &ScorecardPiece::kP2W9},
    {"kP2W10", &ScorecardPiece::kP2W10},
    {"kP2W11", &ScorecardPiece::kP2W11},
    {"kP2W12", &ScorecardPiece::kP2W12},
    {"kP2W13", &ScorecardPiece::kP2W13},
    {"kLevelMeter2Clip", &ScorecardPiece::kLevelMeter2Clip},
    {"kLevelMeterAClip", &ScorecardPiece::kLevelMeterAClip},
    {"kLevelMeterClip", &ScorecardPiece::kLevelMeterClip},
    {"kLevelMeterA2Clip", &ScorecardPiece::kLevelMeterA2Clip},
};
}  // namespace
// Only the first of the set's three lists is used; the other two are empty, each a null pointer
// with count 0. std::size keeps the count in step when an entry is added to the table.
const PieceClipSet ScorecardPiece::kClipSet = {
    kScorecardPieceBound, std::size(kScorecardPieceBound), nullptr, 0, nullptr, 0};

// Folds any nonzero result of LoadPieceClips into 1, so callers can test for failure but cannot
// tell one cause from another. The other Load methods below work the same way with their own
// kClipSet.
int ScorecardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreMeterPiece
i32 ScoreMeterPiece::kSideClip = -1;
i32 ScoreMeterPiece::kCatActionsClip = -1;
i32 ScoreMeterPiece::kCatDrawLoop = -1;
i32 ScoreMeterPiece::kRiseBarClip = -1;
i32 ScoreMeterPiece::kCatDrawClip = -1;
i32 ScoreMeterPiece::kCatHandTowardsClip = -1;
i32 ScoreMeterPiece::kCatHandAwayClip = -1;
i32 ScoreMeterPiece::kCircleClip = -1;
namespace {
// kCatDrawLoop lacks the Clip suffix of its neighbours but is bound and used as a clip id like
// them.
const ClipSlot kScoreMeterPieceBound[] = {
    {"kSideClip", &ScoreMeterPiece::kSideClip},
    {"kCatActionsClip", &ScoreMeterPiece::kCatActionsClip},
    {"kCatDrawLoop", &ScoreMeterPiece::kCatDrawLoop},
    {"kRiseBarClip", &ScoreMeterPiece::kRiseBarClip},
    {"kCatDrawClip", &ScoreMeterPiece::kCatDrawClip},
    {"kCatHandTowardsClip", &ScoreMeterPiece::kCatHandTowardsClip},
    {"kCatHandAwayClip", &ScoreMeterPiece::kCatHandAwayClip},
    {"kCircleClip", &ScoreMeterPiece::kCircleClip},
};
}  // namespace
const PieceClipSet ScoreMeterPiece::kClipSet = {
    kScoreMeterPieceBound, std::size(kScoreMeterPieceBound), nullptr, 0, nullptr, 0};

int ScoreMeterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScorePlayerInfoPiece
i32 ScorePlayerInfoPiece::kGem1Clip = -1;
i32 ScorePlayerInfoPiece::kGem2Clip = -1;
i32 ScorePlayerInfoPiece::kGem3Clip = -1;
i32 ScorePlayerInfoPiece::kGem4Clip = -1;
i32 ScorePlayerInfoPiece::kGem5Clip = -1;
i32 ScorePlayerInfoPiece::kColumnClip = -1;
i32 ScorePlayerInfoPiece::kGemFlashClip = -1;
i32 ScorePlayerInfoPiece::kGemFlash2Clip = -1;
i32 ScorePlayerInfoPiece::kGemFlash3Clip = -1;
i32 ScorePlayerInfoPiece::kGemFlash4Clip = -1;
i32 ScorePlayerInfoPiece::kGemFlash5Clip = -1;
i32 ScorePlayerInfoPiece::kGemStrawb1Clip = -1;
i32 ScorePlayerInfoPiece::kGemStrawb2Clip = -1;
namespace {
// The first flash clip carries no number: kGemFlashClip belongs to gem 1, and kGemFlash2Clip to
// kGemFlash5Clip follow for gems 2 to 5. FlashGem relies on this pairing.
const ClipSlot kScorePlayerInfoPieceBound[] = {
    {"kGem1Clip", &ScorePlayerInfoPiece::kGem1Clip},
    {"kGem2Clip", &ScorePlayerInfoPiece::kGem2Clip},
    {"kGem3Clip", &ScorePlayerInfoPiece::kGem3Clip},
    {"kGem4Clip", &ScorePlayerInfoPiece::kGem4Clip},
    {"kGem5Clip", &ScorePlayerInfoPiece::kGem5Clip},
    {"kColumnClip", &ScorePlayerInfoPiece::kColumnClip},
    {"kGemFlashClip", &ScorePlayerInfoPiece::kGemFlashClip},
    {"kGemFlash2Clip", &ScorePlayerInfoPiece::kGemFlash2Clip},
    {"kGemFlash3Clip", &ScorePlayerInfoPiece::kGemFlash3Clip},
    {"kGemFlash4Clip", &ScorePlayerInfoPiece::kGemFlash4Clip},
    {"kGemFlash5Clip", &ScorePlayerInfoPiece::kGemFlash5Clip},
    {"kGemStrawb1Clip", &ScorePlayerInfoPiece::kGemStrawb1Clip},
    {"kGemStrawb2Clip", &ScorePlayerInfoPiece::kGemStrawb2Clip},
};
}  // namespace
const PieceClipSet ScorePlayerInfoPiece::kClipSet = {
    kScorePlayerInfoPieceBound, std::size(kScorePlayerInfoPieceBound), nullptr, 0, nullptr, 0};

int ScorePlayerInfoPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreClipboardPiece
i32 ScoreClipboardPiece::kMainClip = -1;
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
// The numbered stamps fall into two separate families: kStamped1Clip to kStamped9Clip are chosen
// by gem count in SetGemCount, kDoorStamp1Clip to kDoorStamp13Clip by door through DoorStampClip.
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
const PieceClipSet ScoreClipboardPiece::kClipSet = {
    kScoreClipboardPieceBound, std::size(kScoreClipboardPieceBound), nullptr, 0, nullptr, 0};

int ScoreClipboardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreDoorCrossoutPiece
i32 ScoreDoorCrossoutPiece::kCatStampClip = -1;
i32 ScoreDoorCrossoutPiece::kHandStampClip = -1;
namespace {
// ScoreCatStampPiece binds the same two clip names, but into its own statics. The ids of the two
// classes are independent and must not be exchanged, since each belongs to its own asset.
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

// ScoreMeterMVPPiece
i32 ScoreMeterMVPPiece::kRibbonAppearClip = -1;
i32 ScoreMeterMVPPiece::kRibbonClip = -1;
i32 ScoreMeterMVPPiece::kPlusTwoClip = -1;
i32 ScoreMeterMVPPiece::kMainClip = -1;
i32 ScoreMeterMVPPiece::kGemStrawberryClip = -1;
i32 ScoreMeterMVPPiece::kPlusTwoStrawberriesClip = -1;
namespace {
// Two clips exist for the plus-two effect, one plain and one for strawberries. Reset and Show
// always handle them together.
const ClipSlot kScoreMeterMVPPieceBound[] = {
    {"kRibbonAppearClip", &ScoreMeterMVPPiece::kRibbonAppearClip},
    {"kRibbonClip", &ScoreMeterMVPPiece::kRibbonClip},
    {"kPlusTwoClip", &ScoreMeterMVPPiece::kPlusTwoClip},
    {"kMainClip", &ScoreMeterMVPPiece::kMainClip},
    {"kGemStrawberryClip", &ScoreMeterMVPPiece::kGemStrawberryClip},
    {"kPlusTwoStrawberriesClip", &ScoreMeterMVPPiece::kPlusTwoStrawberriesClip},
};
}  // namespace
const PieceClipSet ScoreMeterMVPPiece::kClipSet = {
    kScoreMeterMVPPieceBound, std::size(kScoreMeterMVPPieceBound), nullptr, 0, nullptr, 0};

int ScoreMeterMVPPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreArenaWinsPiece
i32 ScoreArenaWinsPiece::kArenaTallyClip = -1;
namespace {
const ClipSlot kScoreArenaWinsPieceBound[] = {
    {"kArenaTallyClip", &ScoreArenaWinsPiece::kArenaTallyClip},
};
}  // namespace
const PieceClipSet ScoreArenaWinsPiece::kClipSet = {
    kScoreArenaWinsPieceBound, std::size(kScoreArenaWinsPieceBound), nullptr, 0, nullptr, 0};

int ScoreArenaWinsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreArenaNumbersPiece
i32 ScoreArenaNumbersPiece::kTensClip = -1;
i32 ScoreArenaNumbersPiece::kOnesClip = -1;
namespace {
// Tens and ones are separate clips, so each digit can be positioned and rolled without moving the
// other.
const ClipSlot kScoreArenaNumbersPieceBound[] = {
    {"kTensClip", &ScoreArenaNumbersPiece::kTensClip},
    {"kOnesClip", &ScoreArenaNumbersPiece::kOnesClip},
};
}  // namespace
const PieceClipSet ScoreArenaNumbersPiece::kClipSet = {
    kScoreArenaNumbersPieceBound, std::size(kScoreArenaNumbersPieceBound), nullptr, 0, nullptr, 0};

int ScoreArenaNumbersPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreTimeCatHandPiece
i32 ScoreTimeCatHandPiece::kWinnerClip = -1;
namespace {
const ClipSlot kScoreTimeCatHandPieceBound[] = {
    {"kWinnerClip", &ScoreTimeCatHandPiece::kWinnerClip},
};
}  // namespace
const PieceClipSet ScoreTimeCatHandPiece::kClipSet = {
    kScoreTimeCatHandPieceBound, std::size(kScoreTimeCatHandPieceBound), nullptr, 0, nullptr, 0};

int ScoreTimeCatHandPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ScoreSceneFailedPiece
i32 ScoreSceneFailedPiece::kMainClip = -1;
namespace {
const ClipSlot kScoreSceneFailedPieceBound[] = {
    {"kMainClip", &ScoreSceneFailedPiece::kMainClip},
};
}  // namespace
const PieceClipSet ScoreSceneFailedPiece::kClipSet = {
    kScoreSceneFailedPieceBound, std::size(kScoreSceneFailedPieceBound), nullptr, 0, nullptr, 0};

int ScoreSceneFailedPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ---- Operations ----

namespace {
using namespace menuclip;

// The card and its background are drawn at scale 2.
const Matrix ScorecardMatrix = Scaling(2, 2);
// The card and its background share matrix and camera, so they line up on screen; only the depth
// tells them apart.
constexpr f32 kCardDepth = -950000;
constexpr f32 kCardBackgroundDepth = -940000;
// The scroll bar's frame count covers positions 0 to 107.
constexpr u32 kScrollBarPositions = 107;
// Doors are numbered 0 to 14. The bound also keeps the shift of doneMask in StampDoors below 32,
// where shifting a u32 would be undefined.
constexpr u32 kDoorCount = 15;
// Zero can stand for "no stamp" because real stamps count from 1.
constexpr u32 kNoStamp = 0;

int DrawCardPiece(BasePiece& piece, f32 depth) {
  return piece.Draw(ScorecardMatrix, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

// The stamp (1..13) of a clipboard door 0..14: doors 9 and 10 share the tenth, door 14 has none.
u32 DoorStamp(u32 door) {
  // Doors 0 to 9 map one up, so door 0 gives 1 and door 9 gives 10. Door 10 then gives 10 again,
  // and from there door and stamp number agree up to 13. Door 14 and anything above give kNoStamp.
  if (door <= 9) return door + 1;
  if (door <= 13) return door;
  return kNoStamp;
}

// Returns the clip id of a door's stamp, or -1 for a door without one. That is also the value of
// an id not yet bound, so a caller testing for a negative result covers both cases.
i32 DoorStampClip(u32 door) {
  // The table holds pointers in stamp order, and the id is read through them at the time of the
  // call, after binding. The order matters: slot n holds stamp n + 1.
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
  // Stamps count from 1 and the table from 0, hence the subtraction: door 10 has stamp 10 and
  // reads slot 9, kDoorStamp10Clip. Testing kNoStamp first keeps 0 - 1 from wrapping into a huge
  // index.
  return stamp == kNoStamp ? -1 : *stamps[stamp - 1];
}
}  // namespace

// ScorecardPiece

void ScorecardPiece::SetScrollBarPosition(u32 position) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // Multiplies before dividing, because position / 107 alone would truncate to 0 for every
  // position below 107. With 214 frames, position 50 gives 214 * 50 / 107 = frame 100. The
  // position is not clamped here, so callers must keep it within 0 to 107.
  Set(*a, kScrollBarClip, a->GetClipFrameCount(kScrollBarClip) * position / kScrollBarPositions);
}

// Puts both scroll animations back to rest. The main clip goes to frame 1, the same frame
// ScrollDown uses, while ScrollUp uses frame 0.
void ScorecardPiece::SetScroll() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 1);
  RewindAndStop(*a, kScrollUpClip);
  RewindAndStop(*a, kScrollDownClip);
}

void ScorecardPiece::ScrollUp() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 0);
  RewindAndPlayOnce(*a, kScrollUpClip);
  // Stops the opposite animation so that up and down do not run together. It is not rewound, so it
  // keeps its frame until the next ScrollDown or SetScroll; ScrollDown mirrors this.
  Stop(*a, kScrollDownClip);
}

void ScorecardPiece::ScrollDown() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 1);
  RewindAndPlayOnce(*a, kScrollDownClip);
  Stop(*a, kScrollUpClip);
}

// Answers true without an animation, so a caller that waits for the scroll to finish is not held
// up forever. The other "done" queries follow the same rule.
bool ScorecardPiece::IsScrollUpDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kScrollUpClip);
}

bool ScorecardPiece::IsScrollDownDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kScrollDownClip);
}

// Lets a caller follow the scroll while it runs. A result of 0 is ambiguous: it can mean the
// clip's first frame or no animation at all.
u32 ScorecardPiece::GetScrollUpFrame() const {
  FlashObject* a = Anim(*this);
  return a ? a->GetClipFrame(kScrollUpClip) : 0;
}

u32 ScorecardPiece::GetScrollDownFrame() const {
  FlashObject* a = Anim(*this);
  return a ? a->GetClipFrame(kScrollDownClip) : 0;
}

void ScorecardPiece::SetNoPlayerFrame(bool none) {
  if (FlashObject* a = Anim(*this)) Set(*a, kNoPlayerClip, none ? 1 : 0);
}

void ScorecardPiece::SetMark(u32 row, u32 index, bool on) {
  FlashObject* a = Anim(*this);
  // The index test must come before the lookups below, as both tables have exactly 13 entries, 0
  // to 12.
  if (!a || index > 12) return;
  const i32* const first[] = {&kP1W1, &kP1W2, &kP1W3,  &kP1W4,  &kP1W5,  &kP1W6, &kP1W7,
                              &kP1W8, &kP1W9, &kP1W10, &kP1W11, &kP1W12, &kP1W13};
  const i32* const second[] = {&kP2W1, &kP2W2, &kP2W3,  &kP2W4,  &kP2W5,  &kP2W6, &kP2W7,
                               &kP2W8, &kP2W9, &kP2W10, &kP2W11, &kP2W12, &kP2W13};
  // Row 0 picks the kP1 marks and every other row the kP2 marks, so a row of 5 writes to the
  // second row rather than being ignored. SetMark(1, 3, true) sets kP2W4 to frame 1.
  Set(*a, *(row == 0 ? first : second)[index], on ? 1 : 0);
}

void ScorecardPiece::SetLevelMeters(u32 row, u32 a, u32 b) {
  FlashObject* anim = Anim(*this);
  if (!anim) return;
  // The digit in a meter's name is not its row: row 0 owns kLevelMeter2Clip and kLevelMeterAClip,
  // row 1 owns kLevelMeterClip and kLevelMeterA2Clip. In both rows a goes to the unlettered meter
  // and b to the A meter.
  if (row == 0) {
    Set(*anim, kLevelMeter2Clip, a);
    Set(*anim, kLevelMeterAClip, b);
  } else if (row == 1) {
    Set(*anim, kLevelMeterClip, a);
    Set(*anim, kLevelMeterA2Clip, b);
  }
}

int ScorecardPiece::DrawCard() { return DrawCardPiece(*this, kCardDepth); }

// Static because it draws another piece, handed in by the caller, and needs nothing from the score
// card. A null background is not drawn and returns 1; otherwise the result is that of the draw.
int ScorecardPiece::DrawCardBackground(BasePiece* background) {
  return background ? DrawCardPiece(*background, kCardBackgroundDepth) : 1;
}

// ScoreMeterPiece

void ScoreMeterPiece::ShowCatActions(u32 side) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kSideClip, side);
  Set(*a, kCatActionsClip, 3);
}

void ScoreMeterPiece::StartCatDraw() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Loop(*a, kCatDrawLoop);
  Set(*a, kCatActionsClip, 1);
}

// Gives the bar and the cat drawing the same frame, so they advance in step under the caller's
// control. The selector is left alone; StartCatDraw is what switches it to the drawing, so call
// that first.
void ScoreMeterPiece::ShowCatDraw(u32 frame) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kRiseBarClip, frame);
  Set(*a, kCatDrawClip, frame);
}

void ScoreMeterPiece::StartCatHandTowards() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kCatActionsClip, 3);
  // Played without a rewind, unlike the circle, so the clip goes on from the frame it stands at.
  // The same holds for the hand moving away.
  PlayOnce(*a, kCatHandTowardsClip);
}

void ScoreMeterPiece::StartCatHandAway() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kCatActionsClip, 2);
  PlayOnce(*a, kCatHandAwayClip);
}

void ScoreMeterPiece::PlayCircle() {
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kCircleClip);
}

bool ScoreMeterPiece::IsCatHandTowardsDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kCatHandTowardsClip);
}

bool ScoreMeterPiece::IsCatHandAwayDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kCatHandAwayClip);
}

bool ScoreMeterPiece::IsCircleDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kCircleClip);
}

// ScorePlayerInfoPiece

void ScorePlayerInfoPiece::SetColumn(u32 column, bool strawberries) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kGemStrawb1Clip, strawberries ? 1 : 0);
  Set(*a, kGemStrawb2Clip, strawberries ? 1 : 0);
  Set(*a, kColumnClip, column);
}

void ScorePlayerInfoPiece::SetGems(u32 column, u32 first, u32 count, bool strawberries) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // Sets the column and gem kind first, then the five gem frames, so one call describes the whole
  // column except for flashes, which it leaves as they are.
  SetColumn(column, strawberries);
  const i32 gems[] = {kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip};
  // With first 2 and count 2 the five gems get frames 2, 2, 1, 1, 0. A first of 5 or more gives 2
  // everywhere, and a count reaching past the fifth gem is simply cut off by the loop.
  for (u32 i = 0; i < 5; ++i) {
    // first + count is taken in 64 bits so that a huge count cannot wrap below i.
    const u32 frame = i < first ? 2 : (u64(i) < u64(first) + count ? 1 : 0);
    Set(*a, gems[i], frame);
  }
}

void ScorePlayerInfoPiece::FlashGem(u32 gem) {
  FlashObject* a = Anim(*this);
  // Gems count from 0 here although the clip names count from 1, so gem 4 is kGem5Clip. Anything
  // higher is refused before it can index past the tables.
  if (!a || gem > 4) return;
  const i32 gems[] = {kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip};
  const i32 flashes[] = {kGemFlashClip, kGemFlash2Clip, kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip};
  // Frame 1 is the one SetGems uses for newly won gems, so a flashed gem stays in that state after
  // its flash ends. The flash is rewound, so repeated calls restart it.
  Set(*a, gems[gem], 1);
  RewindAndPlayOnce(*a, flashes[gem]);
}

// ScoreClipboardPiece

void ScoreClipboardPiece::SetHeader(u32 act, u32 modeType, u32 brimsbyCat, u32 greyGems) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kActNumClip, act);
  // Only mode type 2 writes kGreyGemsClip; the other types leave its earlier frame in place. Frame
  // 3 of kModeTypeClip is used by StampDoors and StampDoor, so calling SetHeader after them
  // replaces the door view.
  if (modeType == 1) {
    Set(*a, kModeTypeClip, 1);
  } else if (modeType == 2) {
    Set(*a, kModeTypeClip, 2);
    // The gem number counts from 1 and the frames from 0, so 3 selects frame 2. greyGems must be
    // at least 1 for this type, because 0 - 1 wraps in unsigned arithmetic.
    Set(*a, kGreyGemsClip, greyGems - 1);
  } else {
    Set(*a, kModeTypeClip, 0);
  }
  Set(*a, kBrimsbyCatClip, brimsbyCat);
}

void ScoreClipboardPiece::ShowYarnOrange(bool yarn) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // Both clips take the same frame, and the flag is inverted: yarn gives 0, no yarn gives 1.
  Set(*a, kGemStrawberryClip, yarn ? 0 : 1);
  Set(*a, kYarnOrangeClip, yarn ? 0 : 1);
}

void ScoreClipboardPiece::SetGemCount(u32 count) {
  FlashObject* a = Anim(*this);
  // Returning when the count already shows makes this fit to call on every update: the stamp
  // starts only when the count changes. The guard compares with the current frame alone, so going
  // from 3 to 4 and back to 3 plays the third stamp again.
  if (!a || Shows(*a, kGemCountClip, count)) return;
  Set(*a, kGemCountClip, count);
  const i32 stamped[] = {kStamped1Clip, kStamped2Clip, kStamped3Clip, kStamped4Clip, kStamped5Clip,
                         kStamped6Clip, kStamped7Clip, kStamped8Clip, kStamped9Clip};
  // Count 3 plays stamped[2], kStamped3Clip. Zero and counts above 9 still set the count clip
  // above but have no stamp to play, and the test keeps them from indexing outside the table.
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

// Switches the main clip to frame 1 and sets the fly-off back to its start, so IsFlyOffDone does
// not report on an earlier run.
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

// Shows the finished state at once, without playing any stamp. The current door is left unstamped
// even when its bit is set, which leaves its stamp free to be played afterwards by StampDoor.
void ScoreClipboardPiece::StampDoors(u32 current, u32 doneMask) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kModeTypeClip, 3);
  // In door order, so the tenth stamp ends as door 10 leaves it.
  for (u32 door = 0; door < kDoorCount; ++door) {
    const i32 stamp = DoorStampClip(door);
    // Passes over door 14, which has no stamp, and any stamp whose id is still -1.
    if (stamp < 0) continue;
    // The shift binds tighter than the &, so this tests bit number door. With current 2 and
    // doneMask 7, doors 0 and 1 count as stamped while door 2 does not.
    const bool stamped = door != current && (doneMask >> door & 1) != 0;
    // The last frame is the completed stamp and frame 0 the blank one. The Stop that follows holds
    // the clip there, so a stamp that was still playing cannot move on.
    Set(*a, stamp, stamped ? LastFrame(*a, stamp) : 0);
    Stop(*a, stamp);
  }
}

void ScoreClipboardPiece::StampDoor(u32 door) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kModeTypeClip, 3);
  // Does not rewind, so StampDoors should have put the stamp at frame 0 first for it to play in
  // full. A door of 15 or more plays nothing, though the mode clip has already gone to frame 3.
  if (door < kDoorCount) PlayOnce(*a, DoorStampClip(door));
}

// ScoreDoorCrossoutPiece

void ScoreDoorCrossoutPiece::ShowHandStamp(u32 door) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // The stamp number serves directly as the frame: door 3 shows frame 4, doors 9 and 10 both show
  // frame 10, and door 14 shows frame 0. Values of 15 and up are not doors and pass through
  // unchanged as frames.
  Set(*a, kCatStampClip, door < kDoorCount ? DoorStamp(door) : door);
  Rewind(*a, kHandStampClip);
}

// ScoreCatStampPiece

void ScoreCatStampPiece::Stamp(u32 frame) {
  FlashObject* a = Anim(*this);
  // Without this guard, calling Stamp on every update would rewind the hand each time and its
  // animation would never finish. A different frame starts the hand again.
  if (!a || Shows(*a, kCatStampClip, frame)) return;
  Set(*a, kCatStampClip, frame);
  RewindAndPlayOnce(*a, kHandStampClip);
}

bool ScoreCatStampPiece::IsHandStampDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kHandStampClip);
}

// ScoreMeterMVPPiece

void ScoreMeterMVPPiece::Reset(u32 ribbon, bool strawberries) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  RewindAndStop(*a, kRibbonAppearClip);
  Set(*a, kRibbonClip, ribbon);
  RewindAndStop(*a, kPlusTwoClip);
  RewindAndStop(*a, kPlusTwoStrawberriesClip);
  // The sense is the reverse of ScorePlayerInfoPiece: here strawberries select frame 0 and plain
  // gems frame 1.
  Set(*a, kGemStrawberryClip, strawberries ? 0 : 1);
}

// Starts the ribbon and both plus-two clips together, whichever gem kind is set. Only the ribbon
// is rewound here, so the plus-two clips depend on an earlier Reset to play from their beginning.
void ScoreMeterMVPPiece::Show() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  RewindAndPlayOnce(*a, kRibbonAppearClip);
  PlayOnce(*a, kPlusTwoClip);
  PlayOnce(*a, kPlusTwoStrawberriesClip);
}

bool ScoreMeterMVPPiece::IsRibbonAppearDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kRibbonAppearClip);
}

// Reset does not touch the main clip, so a frame set here stays across it.
void ScoreMeterMVPPiece::SetMainFrame(u32 frame) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, frame);
}

// ScoreArenaWinsPiece

void ScoreArenaWinsPiece::SetArenaTallyFrameTo0() {
  if (FlashObject* a = Anim(*this)) Rewind(*a, kArenaTallyClip);
}

void ScoreArenaWinsPiece::PlayArenaTally() {
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kArenaTallyClip);
}

bool ScoreArenaWinsPiece::IsArenaTallyDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kArenaTallyClip);
}

// ScoreArenaNumbersPiece

void ScoreArenaNumbersPiece::SetNumber(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  m_Tens = n / 10;
  m_Ones = n % 10;
  // Checking the tens after the split caps everything from 100 up: 100 gives tens 10, so both
  // digits become 9. Setting only the tens would show 90 instead of 99.
  if (m_Tens > 9) m_Tens = m_Ones = 9;
  // Each digit goes to the first frame of its run: 47 puts the tens at 13 * 4 = 52 and the ones at
  // 13 * 7 = 91.
  Set(*a, kTensClip, kDigitFrames * m_Tens);
  Set(*a, kOnesClip, kDigitFrames * m_Ones);
  Stop(*a, kTensClip);
  Stop(*a, kOnesClip);
  // Also cancels a roll in progress, so Update will not act on a number that has been replaced.
  m_Counting = 0;
}

// Plays from wherever the clips stand, so SetNumber must come first to place them at the start of
// their runs. From 47 only the ones digit moves; from 49 the tens roll along. The fields keep the
// old number even after the roll, so call SetNumber with the new value before counting again.
void ScoreArenaNumbersPiece::StartCount() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  PlayOnce(*a, kOnesClip);
  if (m_Ones == 9) PlayOnce(*a, kTensClip);
  m_Counting = 1;
}

int ScoreArenaNumbersPiece::Update(f32 dt) {
  // The base update runs first, so the test below sees the frame reached in this step, and its
  // result is returned whether or not a roll is active.
  const int result = BasePiece::Update(dt);
  FlashObject* a = Anim(*this);
  if (!a || !m_Counting) return result;
  // Ends the roll on the last frame of the digit's run: for a 7 that is 13 * 7 + 12 = 103, just
  // before the 8 starts at 104. Using >= rather than == still catches the end when a long step
  // jumps over that frame.
  if (a->GetClipFrame(kOnesClip) >= kDigitFrames * m_Ones + kDigitFrames - 1) {
    Stop(*a, kOnesClip);
    // The tens clip has no end test of its own. It started together with the ones, so it is
    // stopped with them, under the same condition StartCount used to start it.
    if (m_Ones == 9) Stop(*a, kTensClip);
    m_Counting = 0;
  }
  return result;
}

// ScoreTimeCatHandPiece

void ScoreTimeCatHandPiece::PlayWinner() {
  // Rewinds before playing, so each call shows the clip in full even if an earlier run was cut
  // short; IsWinnerDone then tells when it has ended.
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kWinnerClip);
}

bool ScoreTimeCatHandPiece::IsWinnerDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kWinnerClip);
}

// ScoreSceneFailedPiece

void ScoreSceneFailedPiece::PlayMain() {
  // Calling this again while the clip runs starts it over, so call it once and then poll
  // IsMainDone.
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kMainClip);
}

bool ScoreSceneFailedPiece::IsMainDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kMainClip);
}
