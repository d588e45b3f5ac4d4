#include "Pieces/PiecesC.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// CampaignMenuPiece
i32 CampaignMenuPiece::kSlideInClip = -1;
i32 CampaignMenuPiece::kChaptersClip = -1;
namespace {
const ClipSlot kCampaignMenuPieceBound[] = {
    {"kSlideInClip", &CampaignMenuPiece::kSlideInClip},
    {"kChaptersClip", &CampaignMenuPiece::kChaptersClip},
};
const char* const kCampaignMenuPieceLang[] = {"kLangChapter1Clip", "kLangChapter2Clip", "kLangChapter3Clip",
                                              "kLangChapter4Clip", "kLangChapter5Clip", "kLangChapter6Clip",
                                              "kLangChapter7Clip", "kLangChapter8Clip"};
}  // namespace
const PieceClipSet CampaignMenuPiece::kClipSet = {kCampaignMenuPieceBound,
                                                  std::size(kCampaignMenuPieceBound),
                                                  kCampaignMenuPieceLang,
                                                  std::size(kCampaignMenuPieceLang),
                                                  nullptr,
                                                  0};

int CampaignMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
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

// CheckpointPiece
i32 CheckpointPiece::kMainClip = -1;
i32 CheckpointPiece::kFlagRiseClip = -1;
i32 CheckpointPiece::kFlagActivatedClip = -1;
namespace {
const ClipSlot kCheckpointPieceBound[] = {
    {"kMainClip", &CheckpointPiece::kMainClip},
    {"kFlagRiseClip", &CheckpointPiece::kFlagRiseClip},
    {"kFlagActivatedClip", &CheckpointPiece::kFlagActivatedClip},
};
}  // namespace
const PieceClipSet CheckpointPiece::kClipSet = {
    kCheckpointPieceBound, std::size(kCheckpointPieceBound), nullptr, 0, nullptr, 0};

int CheckpointPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// CheckpointScreenPiece
i32 CheckpointScreenPiece::kMainClip = -1;
namespace {
const ClipSlot kCheckpointScreenPieceBound[] = {
    {"kMainClip", &CheckpointScreenPiece::kMainClip},
};
}  // namespace
const PieceClipSet CheckpointScreenPiece::kClipSet = {
    kCheckpointScreenPieceBound, std::size(kCheckpointScreenPieceBound), nullptr, 0, nullptr, 0};

int CheckpointScreenPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ClockPiece
i32 ClockPiece::kNumbersAClip = -1;
i32 ClockPiece::kNumbersBClip = -1;
i32 ClockPiece::kNumbers1Clip = -1;
i32 ClockPiece::kNumbers2Clip = -1;
i32 ClockPiece::kNumbers3Clip = -1;
i32 ClockPiece::kNumbers4Clip = -1;
i32 ClockPiece::kIconListClip = -1;
namespace {
const ClipSlot kClockPieceBound[] = {
    {"kNumbersAClip", &ClockPiece::kNumbersAClip}, {"kNumbersBClip", &ClockPiece::kNumbersBClip},
    {"kNumbers1Clip", &ClockPiece::kNumbers1Clip}, {"kNumbers2Clip", &ClockPiece::kNumbers2Clip},
    {"kNumbers3Clip", &ClockPiece::kNumbers3Clip}, {"kNumbers4Clip", &ClockPiece::kNumbers4Clip},
    {"kIconListClip", &ClockPiece::kIconListClip},
};
}  // namespace
const PieceClipSet ClockPiece::kClipSet = {kClockPieceBound, std::size(kClockPieceBound), nullptr, 0, nullptr, 0};

int ClockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// CloudBackPiece
i32 CloudBackPiece::kMainClip = -1;
namespace {
const ClipSlot kCloudBackPieceBound[] = {
    {"kMainClip", &CloudBackPiece::kMainClip},
};
}  // namespace
const PieceClipSet CloudBackPiece::kClipSet = {
    kCloudBackPieceBound, std::size(kCloudBackPieceBound), nullptr, 0, nullptr, 0};

int CloudBackPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// CloudPiece
i32 CloudPiece::kCloudClip = -1;
namespace {
const ClipSlot kCloudPieceBound[] = {
    {"kCloudClip", &CloudPiece::kCloudClip},
};
}  // namespace
const PieceClipSet CloudPiece::kClipSet = {kCloudPieceBound, std::size(kCloudPieceBound), nullptr, 0, nullptr, 0};

int CloudPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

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

// ConfettiCloudPiece
i32 ConfettiCloudPiece::kCloudDownClip = -1;
namespace {
const ClipSlot kConfettiCloudPieceBound[] = {
    {"kCloudDownClip", &ConfettiCloudPiece::kCloudDownClip},
};
}  // namespace
const PieceClipSet ConfettiCloudPiece::kClipSet = {
    kConfettiCloudPieceBound, std::size(kConfettiCloudPieceBound), nullptr, 0, nullptr, 0};

int ConfettiCloudPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ConfettiStarPiece
i32 ConfettiStarPiece::kStarDownClip = -1;
namespace {
const ClipSlot kConfettiStarPieceBound[] = {
    {"kStarDownClip", &ConfettiStarPiece::kStarDownClip},
};
}  // namespace
const PieceClipSet ConfettiStarPiece::kClipSet = {
    kConfettiStarPieceBound, std::size(kConfettiStarPieceBound), nullptr, 0, nullptr, 0};

int ConfettiStarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ConfettiTopPiece
i32 ConfettiTopPiece::kHandsClip = -1;
namespace {
const ClipSlot kConfettiTopPieceBound[] = {
    {"kHandsClip", &ConfettiTopPiece::kHandsClip},
};
}  // namespace
const PieceClipSet ConfettiTopPiece::kClipSet = {
    kConfettiTopPieceBound, std::size(kConfettiTopPieceBound), nullptr, 0, nullptr, 0};

int ConfettiTopPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ConveyorPiece
i32 ConveyorPiece::kMainClip = -1;
i32 ConveyorPiece::kRightLoopClip = -1;
i32 ConveyorPiece::kLeftLoopClip = -1;
i32 ConveyorPiece::kBounceLoopClip = -1;
i32 ConveyorPiece::kWheelLoopClip = -1;
namespace {
const ClipSlot kConveyorPieceBound[] = {
    {"kMainClip", &ConveyorPiece::kMainClip},           {"kRightLoopClip", &ConveyorPiece::kRightLoopClip},
    {"kLeftLoopClip", &ConveyorPiece::kLeftLoopClip},   {"kBounceLoopClip", &ConveyorPiece::kBounceLoopClip},
    {"kWheelLoopClip", &ConveyorPiece::kWheelLoopClip},
};
}  // namespace
const PieceClipSet ConveyorPiece::kClipSet = {
    kConveyorPieceBound, std::size(kConveyorPieceBound), nullptr, 0, nullptr, 0};

int ConveyorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// CubePiece
i32 CubePiece::kCubeTypeClip = -1;
u32 CubePiece::CubeTypeCount = 0;
namespace {
const ClipSlot kCubePieceBound[] = {
    {"kCubeTypeClip", &CubePiece::kCubeTypeClip},
};
}  // namespace
const PieceClipSet CubePiece::kClipSet = {kCubePieceBound, std::size(kCubePieceBound), nullptr, 0, nullptr, 0};

int CubePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  CubeTypeCount = anim->GetClipFrameCount(kCubeTypeClip);
  return 0;
}

void CubePiece::Rebind(const CubePiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  if (anim && anim->IsLoaded()) CubeTypeCount = anim->GetClipFrameCount(kCubeTypeClip);
}

// CurtainsPiece
i32 CurtainsPiece::kMainClip = -1;
i32 CurtainsPiece::kOpenAnimClip = -1;
i32 CurtainsPiece::kJailOpen1Clip = -1;
i32 CurtainsPiece::kCurtainFastOpenClip = -1;
i32 CurtainsPiece::kJailOpen2Clip = -1;
i32 CurtainsPiece::kOpenAnim2Clip = -1;
i32 CurtainsPiece::kWhiteFadeOutClip = -1;
i32 CurtainsPiece::kBlackFadeOutClip = -1;
i32 CurtainsPiece::kCloseAnimClip = -1;
i32 CurtainsPiece::kJailClose1Clip = -1;
i32 CurtainsPiece::kCurtainFastCloseClip = -1;
i32 CurtainsPiece::kJailClose2Clip = -1;
i32 CurtainsPiece::kCloseAnim2Clip = -1;
i32 CurtainsPiece::kWhiteFadeInClip = -1;
i32 CurtainsPiece::kBlackFadeInClip = -1;
i32 CurtainsPiece::kBlackCurtainClip = -1;
i32 CurtainsPiece::kSecretOffClip = -1;
i32 CurtainsPiece::kSecretOnClip = -1;
namespace {
const ClipSlot kCurtainsPieceBound[] = {
    {"kMainClip", &CurtainsPiece::kMainClip},
    {"kOpenAnimClip", &CurtainsPiece::kOpenAnimClip},
    {"kJailOpen1Clip", &CurtainsPiece::kJailOpen1Clip},
    {"kCurtainFastOpenClip", &CurtainsPiece::kCurtainFastOpenClip},
    {"kJailOpen2Clip", &CurtainsPiece::kJailOpen2Clip},
    {"kOpenAnim2Clip", &CurtainsPiece::kOpenAnim2Clip},
    {"kWhiteFadeOutClip", &CurtainsPiece::kWhiteFadeOutClip},
    {"kBlackFadeOutClip", &CurtainsPiece::kBlackFadeOutClip},
    {"kCloseAnimClip", &CurtainsPiece::kCloseAnimClip},
    {"kJailClose1Clip", &CurtainsPiece::kJailClose1Clip},
    {"kCurtainFastCloseClip", &CurtainsPiece::kCurtainFastCloseClip},
    {"kJailClose2Clip", &CurtainsPiece::kJailClose2Clip},
    {"kCloseAnim2Clip", &CurtainsPiece::kCloseAnim2Clip},
    {"kWhiteFadeInClip", &CurtainsPiece::kWhiteFadeInClip},
    {"kBlackFadeInClip", &CurtainsPiece::kBlackFadeInClip},
    {"kBlackCurtainClip", &CurtainsPiece::kBlackCurtainClip},
    {"kSecretOffClip", &CurtainsPiece::kSecretOffClip},
    {"kSecretOnClip", &CurtainsPiece::kSecretOnClip},
};
}  // namespace
const PieceClipSet CurtainsPiece::kClipSet = {
    kCurtainsPieceBound, std::size(kCurtainsPieceBound), nullptr, 0, nullptr, 0};

int CurtainsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  SetClipToLastFrame(anim, kOpenAnimClip);
  SetClipToLastFrame(anim, kJailOpen1Clip);
  return 0;
}
