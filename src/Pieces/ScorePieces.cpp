#include "Pieces/ScorePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// ScorecardPiece
i32 ScorecardPiece::kScrollBarClip = -1;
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
const PieceClipSet ScorecardPiece::kClipSet = {
    kScorecardPieceBound, std::size(kScorecardPieceBound), nullptr, 0, nullptr, 0};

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
