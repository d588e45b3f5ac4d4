#include "Pieces/PiecesFG.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// FanPiece
i32 FanPiece::kMainClip = -1;
i32 FanPiece::kOnOffClip = -1;
i32 FanPiece::kLeftOnOffClip = -1;
i32 FanPiece::kRightLoopClip = -1;
i32 FanPiece::kLeftLoopClip = -1;
i32 FanPiece::kTopOnOffClip = -1;
i32 FanPiece::kUpLoopClip = -1;
i32 FanPiece::kBottomOnOffClip = -1;
i32 FanPiece::kDownLoopClip = -1;
i32 FanPiece::kLightLoopClip = -1;
i32 FanPiece::kSwooshClip = -1;
namespace {
const ClipSlot kFanPieceBound[] = {
    {"kMainClip", &FanPiece::kMainClip},           {"kOnOffClip", &FanPiece::kOnOffClip},
    {"kLeftOnOffClip", &FanPiece::kLeftOnOffClip}, {"kRightLoopClip", &FanPiece::kRightLoopClip},
    {"kLeftLoopClip", &FanPiece::kLeftLoopClip},   {"kTopOnOffClip", &FanPiece::kTopOnOffClip},
    {"kUpLoopClip", &FanPiece::kUpLoopClip},       {"kBottomOnOffClip", &FanPiece::kBottomOnOffClip},
    {"kDownLoopClip", &FanPiece::kDownLoopClip},   {"kLightLoopClip", &FanPiece::kLightLoopClip},
    {"kSwooshClip", &FanPiece::kSwooshClip},
};
}  // namespace
const PieceClipSet FanPiece::kClipSet = {kFanPieceBound, std::size(kFanPieceBound), nullptr, 0, nullptr, 0};

int FanPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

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

// FireballPiece
i32 FireballPiece::kMainClip = -1;
i32 FireballPiece::kFireBallHitClip = -1;
i32 FireballPiece::kFireBallShrinkClip = -1;
namespace {
const ClipSlot kFireballPieceBound[] = {
    {"kMainClip", &FireballPiece::kMainClip},
    {"kFireBallHitClip", &FireballPiece::kFireBallHitClip},
    {"kFireBallShrinkClip", &FireballPiece::kFireBallShrinkClip},
};
}  // namespace
const PieceClipSet FireballPiece::kClipSet = {
    kFireballPieceBound, std::size(kFireballPieceBound), nullptr, 0, nullptr, 0};

int FireballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// FireTrailPiece
i32 FireTrailPiece::kFireTrailClip = -1;
namespace {
const ClipSlot kFireTrailPieceBound[] = {
    {"kFireTrailClip", &FireTrailPiece::kFireTrailClip},
};
}  // namespace
const PieceClipSet FireTrailPiece::kClipSet = {
    kFireTrailPieceBound, std::size(kFireTrailPieceBound), nullptr, 0, nullptr, 0};

int FireTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ForceballPiece
i32 ForceballPiece::kVisualModeClip = -1;
i32 ForceballPiece::kForceExplodeClip = -1;
i32 ForceballPiece::kMainClip = -1;
namespace {
const ClipSlot kForceballPieceBound[] = {
    {"kVisualModeClip", &ForceballPiece::kVisualModeClip},
    {"kForceExplodeClip", &ForceballPiece::kForceExplodeClip},
    {"kMainClip", &ForceballPiece::kMainClip},
};
}  // namespace
const PieceClipSet ForceballPiece::kClipSet = {
    kForceballPieceBound, std::size(kForceballPieceBound), nullptr, 0, nullptr, 0};

int ForceballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// FrisbeePiece
i32 FrisbeePiece::kMainClip = -1;
i32 FrisbeePiece::kWobbleClip = -1;
i32 FrisbeePiece::kFlashingClip = -1;
i32 FrisbeePiece::kExplode1Clip = -1;
namespace {
const ClipSlot kFrisbeePieceBound[] = {
    {"kMainClip", &FrisbeePiece::kMainClip},
    {"kWobbleClip", &FrisbeePiece::kWobbleClip},
    {"kFlashingClip", &FrisbeePiece::kFlashingClip},
    {"kExplode1Clip", &FrisbeePiece::kExplode1Clip},
};
}  // namespace
const PieceClipSet FrisbeePiece::kClipSet = {kFrisbeePieceBound, std::size(kFrisbeePieceBound), nullptr, 0, nullptr, 0};

int FrisbeePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  m_CurrentClip = kWobbleClip;
  return 0;
}

// GameBallPiece
i32 GameBallPiece::kMainClip = -1;
i32 GameBallPiece::kBounceClip = -1;
i32 GameBallPiece::kShrinkClip = -1;
i32 GameBallPiece::kBallRotateClip = -1;
i32 GameBallPiece::kScoreClip = -1;
namespace {
const ClipSlot kGameBallPieceBound[] = {
    {"kMainClip", &GameBallPiece::kMainClip},     {"kBounceClip", &GameBallPiece::kBounceClip},
    {"kShrinkClip", &GameBallPiece::kShrinkClip}, {"kBallRotateClip", &GameBallPiece::kBallRotateClip},
    {"kScoreClip", &GameBallPiece::kScoreClip},
};
}  // namespace
const PieceClipSet GameBallPiece::kClipSet = {
    kGameBallPieceBound, std::size(kGameBallPieceBound), nullptr, 0, nullptr, 0};

int GameBallPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GemCounterPiece
i32 GemCounterPiece::kYarnDrop1Clip = -1;
i32 GemCounterPiece::kGemFlash1Clip = -1;
i32 GemCounterPiece::kGemFlash2Clip = -1;
i32 GemCounterPiece::kGemFlash3Clip = -1;
i32 GemCounterPiece::kGemFlash4Clip = -1;
i32 GemCounterPiece::kGemFlash5Clip = -1;
i32 GemCounterPiece::kGemFlash6Clip = -1;
i32 GemCounterPiece::kGemFlash7Clip = -1;
i32 GemCounterPiece::kExitOnOffClip = -1;
i32 GemCounterPiece::kExitDropClip = -1;
i32 GemCounterPiece::kExitFlourishClip = -1;
i32 GemCounterPiece::kYarnOrangeClip = -1;
i32 GemCounterPiece::kGemStrawberryClip = -1;
namespace {
const ClipSlot kGemCounterPieceBound[] = {
    {"kYarnDrop1Clip", &GemCounterPiece::kYarnDrop1Clip},
    {"kGemFlash1Clip", &GemCounterPiece::kGemFlash1Clip},
    {"kGemFlash2Clip", &GemCounterPiece::kGemFlash2Clip},
    {"kGemFlash3Clip", &GemCounterPiece::kGemFlash3Clip},
    {"kGemFlash4Clip", &GemCounterPiece::kGemFlash4Clip},
    {"kGemFlash5Clip", &GemCounterPiece::kGemFlash5Clip},
    {"kGemFlash6Clip", &GemCounterPiece::kGemFlash6Clip},
    {"kGemFlash7Clip", &GemCounterPiece::kGemFlash7Clip},
    {"kExitOnOffClip", &GemCounterPiece::kExitOnOffClip},
    {"kExitDropClip", &GemCounterPiece::kExitDropClip},
    {"kExitFlourishClip", &GemCounterPiece::kExitFlourishClip},
    {"kYarnOrangeClip", &GemCounterPiece::kYarnOrangeClip},
    {"kGemStrawberryClip", &GemCounterPiece::kGemStrawberryClip},
};
const char* const kGemCounterPieceLang[] = {"kLangExitClip"};
}  // namespace
const PieceClipSet GemCounterPiece::kClipSet = {kGemCounterPieceBound,
                                                std::size(kGemCounterPieceBound),
                                                kGemCounterPieceLang,
                                                std::size(kGemCounterPieceLang),
                                                nullptr,
                                                0};

int GemCounterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GemFlashFXPiece
i32 GemFlashFXPiece::kGemFxClip = -1;
i32 GemFlashFXPiece::kGemYarn1Clip = -1;
i32 GemFlashFXPiece::kGemYarn2Clip = -1;
namespace {
const ClipSlot kGemFlashFXPieceBound[] = {
    {"kGemFxClip", &GemFlashFXPiece::kGemFxClip},
    {"kGemYarn1Clip", &GemFlashFXPiece::kGemYarn1Clip},
    {"kGemYarn2Clip", &GemFlashFXPiece::kGemYarn2Clip},
};
}  // namespace
const PieceClipSet GemFlashFXPiece::kClipSet = {
    kGemFlashFXPieceBound, std::size(kGemFlashFXPieceBound), nullptr, 0, nullptr, 0};

int GemFlashFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GemPiece
i32 GemPiece::kGemTypeClip = -1;
i32 GemPiece::kGem1Clip = -1;
namespace {
const ClipSlot kGemPieceBound[] = {
    {"kGemTypeClip", &GemPiece::kGemTypeClip},
    {"kGem1Clip", &GemPiece::kGem1Clip},
};
}  // namespace
const PieceClipSet GemPiece::kClipSet = {kGemPieceBound, std::size(kGemPieceBound), nullptr, 0, nullptr, 0};

int GemPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GemThrowFXPiece
i32 GemThrowFXPiece::kGemThrownClip = -1;
namespace {
const ClipSlot kGemThrowFXPieceBound[] = {
    {"kGemThrownClip", &GemThrowFXPiece::kGemThrownClip},
};
}  // namespace
const PieceClipSet GemThrowFXPiece::kClipSet = {
    kGemThrowFXPieceBound, std::size(kGemThrowFXPieceBound), nullptr, 0, nullptr, 0};

int GemThrowFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GoldCoinPiece
i32 GoldCoinPiece::kMainCoin = -1;
i32 GoldCoinPiece::kCoinLandingClip = -1;
i32 GoldCoinPiece::kCoinLanding2Clip = -1;
namespace {
const ClipSlot kGoldCoinPieceBound[] = {
    {"kMainCoin", &GoldCoinPiece::kMainCoin},
    {"kCoinLandingClip", &GoldCoinPiece::kCoinLandingClip},
    {"kCoinLanding2Clip", &GoldCoinPiece::kCoinLanding2Clip},
};
}  // namespace
const PieceClipSet GoldCoinPiece::kClipSet = {
    kGoldCoinPieceBound, std::size(kGoldCoinPieceBound), nullptr, 0, nullptr, 0};

int GoldCoinPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GoldFloaterPiece
i32 GoldFloaterPiece::kGoldPrepareClip = -1;
i32 GoldFloaterPiece::kGoldActions = -1;
i32 GoldFloaterPiece::kGoldSpitClip = -1;
i32 GoldFloaterPiece::kGoldPrepare2Clip = -1;
i32 GoldFloaterPiece::kGoldFloatClip = -1;
namespace {
const ClipSlot kGoldFloaterPieceBound[] = {
    {"kGoldPrepareClip", &GoldFloaterPiece::kGoldPrepareClip},
    {"kGoldActions", &GoldFloaterPiece::kGoldActions},
    {"kGoldSpitClip", &GoldFloaterPiece::kGoldSpitClip},
    {"kGoldPrepare2Clip", &GoldFloaterPiece::kGoldPrepare2Clip},
    {"kGoldFloatClip", &GoldFloaterPiece::kGoldFloatClip},
};
}  // namespace
const PieceClipSet GoldFloaterPiece::kClipSet = {
    kGoldFloaterPieceBound, std::size(kGoldFloaterPieceBound), nullptr, 0, nullptr, 0};

int GoldFloaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  m_State = 0;
  m_FirstSpitEvent = 0;
  m_SecondSpitEvent = 0;
  m_FirstEventTaken = 0;
  m_SecondEventTaken = 0;
  m_SpitRequested = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GoldIndicatorPiece
i32 GoldIndicatorPiece::kIndicatorClip = -1;
namespace {
const ClipSlot kGoldIndicatorPieceBound[] = {
    {"kIndicatorClip", &GoldIndicatorPiece::kIndicatorClip},
};
}  // namespace
const PieceClipSet GoldIndicatorPiece::kClipSet = {
    kGoldIndicatorPieceBound, std::size(kGoldIndicatorPieceBound), nullptr, 0, nullptr, 0};

int GoldIndicatorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GoldTrailPiece
i32 GoldTrailPiece::kGoldFallClip = -1;
namespace {
const ClipSlot kGoldTrailPieceBound[] = {
    {"kGoldFallClip", &GoldTrailPiece::kGoldFallClip},
};
}  // namespace
const PieceClipSet GoldTrailPiece::kClipSet = {
    kGoldTrailPieceBound, std::size(kGoldTrailPieceBound), nullptr, 0, nullptr, 0};

int GoldTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GrassPiece
i32 GrassPiece::kGrassClip = -1;
namespace {
const ClipSlot kGrassPieceBound[] = {
    {"kGrassClip", &GrassPiece::kGrassClip},
};
}  // namespace
const PieceClipSet GrassPiece::kClipSet = {kGrassPieceBound, std::size(kGrassPieceBound), nullptr, 0, nullptr, 0};

int GrassPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GrenadePiece
i32 GrenadePiece::kMainClip = -1;
i32 GrenadePiece::kBounceClip = -1;
i32 GrenadePiece::kGrenadeExplosion1Clip = -1;
i32 GrenadePiece::kGrenadeSpinClip = -1;
namespace {
const ClipSlot kGrenadePieceBound[] = {
    {"kMainClip", &GrenadePiece::kMainClip},
    {"kBounceClip", &GrenadePiece::kBounceClip},
    {"kGrenadeExplosion1Clip", &GrenadePiece::kGrenadeExplosion1Clip},
    {"kGrenadeSpinClip", &GrenadePiece::kGrenadeSpinClip},
};
}  // namespace
const PieceClipSet GrenadePiece::kClipSet = {kGrenadePieceBound, std::size(kGrenadePieceBound), nullptr, 0, nullptr, 0};

int GrenadePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
