#include "Pieces/PiecesHtoL.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// HitHeadFXPiece
i32 HitHeadFXPiece::kStarClip = -1;
i32 HitHeadFXPiece::kMainClip = -1;
namespace {
const ClipSlot kHitHeadFXPieceBound[] = {
    {"kStarClip", &HitHeadFXPiece::kStarClip},
    {"kMainClip", &HitHeadFXPiece::kMainClip},
};
}  // namespace
const PieceClipSet HitHeadFXPiece::kClipSet = {
    kHitHeadFXPieceBound, std::size(kHitHeadFXPieceBound), nullptr, 0, nullptr, 0};

int HitHeadFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HorseCaptureFXPiece
i32 HorseCaptureFXPiece::kHorseCaptureClip = -1;
namespace {
const ClipSlot kHorseCaptureFXPieceBound[] = {
    {"kHorseCaptureClip", &HorseCaptureFXPiece::kHorseCaptureClip},
};
}  // namespace
const PieceClipSet HorseCaptureFXPiece::kClipSet = {
    kHorseCaptureFXPieceBound, std::size(kHorseCaptureFXPieceBound), nullptr, 0, nullptr, 0};

int HorseCaptureFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HorsePiece
i32 HorsePiece::kAnimClip = -1;
i32 HorsePiece::kIdleClip = -1;
i32 HorsePiece::kRunClip = -1;
i32 HorsePiece::kHorseKickClip = -1;
i32 HorsePiece::kHorseRearClip = -1;
namespace {
const ClipSlot kHorsePieceBound[] = {
    {"kAnimClip", &HorsePiece::kAnimClip},
    {"kIdleClip", &HorsePiece::kIdleClip},
    {"kRunClip", &HorsePiece::kRunClip},
    {"kHorseKickClip", &HorsePiece::kHorseKickClip},
    {"kHorseRearClip", &HorsePiece::kHorseRearClip},
};
}  // namespace
const PieceClipSet HorsePiece::kClipSet = {kHorsePieceBound, std::size(kHorsePieceBound), nullptr, 0, nullptr, 0};

int HorsePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kAnimClip, 0);
  anim->SetClipFrame(kIdleClip, 0);
  return 0;
}

// HubDoorPiece
i32 HubDoorPiece::kMainClip = -1;
namespace {
const ClipSlot kHubDoorPieceBound[] = {
    {"kMainClip", &HubDoorPiece::kMainClip},
};
}  // namespace
const PieceClipSet HubDoorPiece::kClipSet = {kHubDoorPieceBound, std::size(kHubDoorPieceBound), nullptr, 0, nullptr, 0};

int HubDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HudScorePiece
i32 HudScorePiece::kStatesClip = -1;
i32 HudScorePiece::kSoulCountClip = -1;
i32 HudScorePiece::kHorseCountClip = -1;
namespace {
const ClipSlot kHudScorePieceBound[] = {
    {"kStatesClip", &HudScorePiece::kStatesClip},
    {"kSoulCountClip", &HudScorePiece::kSoulCountClip},
    {"kHorseCountClip", &HudScorePiece::kHorseCountClip},
};
}  // namespace
const PieceClipSet HudScorePiece::kClipSet = {
    kHudScorePieceBound, std::size(kHudScorePieceBound), nullptr, 0, nullptr, 0};

int HudScorePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HudScoreBulbPiece
i32 HudScoreBulbPiece::kBulbFlashClip = -1;
namespace {
const ClipSlot kHudScoreBulbPieceBound[] = {
    {"kBulbFlashClip", &HudScoreBulbPiece::kBulbFlashClip},
};
}  // namespace
const PieceClipSet HudScoreBulbPiece::kClipSet = {
    kHudScoreBulbPieceBound, std::size(kHudScoreBulbPieceBound), nullptr, 0, nullptr, 0};

int HudScoreBulbPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HudTugOfWarPiece
i32 HudTugOfWarPiece::kTugOfWarClip = -1;
i32 HudTugOfWarPiece::kLeftClip = -1;
i32 HudTugOfWarPiece::kRightClip = -1;
i32 HudTugOfWarPiece::kFrameClip = -1;
i32 HudTugOfWarPiece::kSoulCountClip = -1;
i32 HudTugOfWarPiece::kSoulCount2Clip = -1;
i32 HudTugOfWarPiece::kHorseCountClip = -1;
i32 HudTugOfWarPiece::kHorseCount2Clip = -1;
namespace {
const ClipSlot kHudTugOfWarPieceBound[] = {
    {"kTugOfWarClip", &HudTugOfWarPiece::kTugOfWarClip},     {"kLeftClip", &HudTugOfWarPiece::kLeftClip},
    {"kRightClip", &HudTugOfWarPiece::kRightClip},           {"kFrameClip", &HudTugOfWarPiece::kFrameClip},
    {"kSoulCountClip", &HudTugOfWarPiece::kSoulCountClip},   {"kSoulCount2Clip", &HudTugOfWarPiece::kSoulCount2Clip},
    {"kHorseCountClip", &HudTugOfWarPiece::kHorseCountClip}, {"kHorseCount2Clip", &HudTugOfWarPiece::kHorseCount2Clip},
};
}  // namespace
const PieceClipSet HudTugOfWarPiece::kClipSet = {
    kHudTugOfWarPieceBound, std::size(kHudTugOfWarPieceBound), nullptr, 0, nullptr, 0};

int HudTugOfWarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HudMoneyCounterPiece
i32 HudMoneyCounterPiece::kMainClip = -1;
i32 HudMoneyCounterPiece::kRiseClip = -1;
i32 HudMoneyCounterPiece::kDropClip = -1;
namespace {
const ClipSlot kHudMoneyCounterPieceBound[] = {
    {"kMainClip", &HudMoneyCounterPiece::kMainClip},
    {"kRiseClip", &HudMoneyCounterPiece::kRiseClip},
    {"kDropClip", &HudMoneyCounterPiece::kDropClip},
};
}  // namespace
const PieceClipSet HudMoneyCounterPiece::kClipSet = {
    kHudMoneyCounterPieceBound, std::size(kHudMoneyCounterPieceBound), nullptr, 0, nullptr, 0};

int HudMoneyCounterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 1);
  SetClipToLastFrame(anim, kRiseClip);
  return 0;
}

// IceballPiece
i32 IceballPiece::kMainClip = -1;
i32 IceballPiece::kSnowHitClip = -1;
namespace {
const ClipSlot kIceballPieceBound[] = {
    {"kMainClip", &IceballPiece::kMainClip},
    {"kSnowHitClip", &IceballPiece::kSnowHitClip},
};
}  // namespace
const PieceClipSet IceballPiece::kClipSet = {kIceballPieceBound, std::size(kIceballPieceBound), nullptr, 0, nullptr, 0};

int IceballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// IceBreakPiece
i32 IceBreakPiece::kIceBreakClip = -1;
namespace {
const ClipSlot kIceBreakPieceBound[] = {
    {"kIceBreakClip", &IceBreakPiece::kIceBreakClip},
};
}  // namespace
const PieceClipSet IceBreakPiece::kClipSet = {
    kIceBreakPieceBound, std::size(kIceBreakPieceBound), nullptr, 0, nullptr, 0};

int IceBreakPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// IcePiece
i32 IcePiece::kIceAnimClip = -1;
namespace {
const ClipSlot kIcePieceBound[] = {
    {"kIceAnimClip", &IcePiece::kIceAnimClip},
};
}  // namespace
const PieceClipSet IcePiece::kClipSet = {kIcePieceBound, std::size(kIcePieceBound), nullptr, 0, nullptr, 0};

int IcePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ReleaseButtonPiece
i32 ReleaseButtonPiece::kButtonClip = -1;
i32 ReleaseButtonPiece::kTriggerClip = -1;
namespace {
const ClipSlot kReleaseButtonPieceBound[] = {
    {"kButtonClip", &ReleaseButtonPiece::kButtonClip},
    {"kTriggerClip", &ReleaseButtonPiece::kTriggerClip},
};
}  // namespace
const PieceClipSet ReleaseButtonPiece::kClipSet = {
    kReleaseButtonPieceBound, std::size(kReleaseButtonPieceBound), nullptr, 0, nullptr, 0};

int ReleaseButtonPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kButtonClip, 1);
  return 0;
}

// JetFlamePiece
i32 JetFlamePiece::kFlameClip = -1;
namespace {
const ClipSlot kJetFlamePieceBound[] = {
    {"kFlameClip", &JetFlamePiece::kFlameClip},
};
}  // namespace
const PieceClipSet JetFlamePiece::kClipSet = {
    kJetFlamePieceBound, std::size(kJetFlamePieceBound), nullptr, 0, nullptr, 0};

int JetFlamePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// JetSmokePiece
i32 JetSmokePiece::kSmokeClip = -1;
namespace {
const ClipSlot kJetSmokePieceBound[] = {
    {"kSmokeClip", &JetSmokePiece::kSmokeClip},
};
}  // namespace
const PieceClipSet JetSmokePiece::kClipSet = {
    kJetSmokePieceBound, std::size(kJetSmokePieceBound), nullptr, 0, nullptr, 0};

int JetSmokePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// KingCubePiece
i32 KingCubePiece::kMainClip = -1;
i32 KingCubePiece::kSparkleClip = -1;
u32 KingCubePiece::SparkleCount = 0;
namespace {
const ClipSlot kKingCubePieceBound[] = {
    {"kMainClip", &KingCubePiece::kMainClip},
    {"kSparkleClip", &KingCubePiece::kSparkleClip},
};
}  // namespace
const PieceClipSet KingCubePiece::kClipSet = {
    kKingCubePieceBound, std::size(kKingCubePieceBound), nullptr, 0, nullptr, 0};

int KingCubePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  SparkleCount = anim->GetClipFrameCount(kSparkleClip);
  return 0;
}

void KingCubePiece::Rebind(const KingCubePiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  if (anim && anim->IsLoaded()) SparkleCount = anim->GetClipFrameCount(kSparkleClip);
}

// LaserBeamPiece
i32 LaserBeamPiece::kHorzClip = -1;
i32 LaserBeamPiece::kLazerloop = -1;
i32 LaserBeamPiece::kLaserLoopClip = -1;
i32 LaserBeamPiece::kBeamHelperClip = -1;
i32 LaserBeamPiece::kBeamCurve = -1;
namespace {
const ClipSlot kLaserBeamPieceBound[] = {
    {"kHorzClip", &LaserBeamPiece::kHorzClip},           {"kLazerloop", &LaserBeamPiece::kLazerloop},
    {"kLaserLoopClip", &LaserBeamPiece::kLaserLoopClip}, {"kBeamHelperClip", &LaserBeamPiece::kBeamHelperClip},
    {"kBeamCurve", &LaserBeamPiece::kBeamCurve},
};
}  // namespace
const PieceClipSet LaserBeamPiece::kClipSet = {
    kLaserBeamPieceBound, std::size(kLaserBeamPieceBound), nullptr, 0, nullptr, 0};

int LaserBeamPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// LaserHitPiece
i32 LaserHitPiece::kMainClip = -1;
namespace {
const ClipSlot kLaserHitPieceBound[] = {
    {"kMainClip", &LaserHitPiece::kMainClip},
};
}  // namespace
const PieceClipSet LaserHitPiece::kClipSet = {
    kLaserHitPieceBound, std::size(kLaserHitPieceBound), nullptr, 0, nullptr, 0};

int LaserHitPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// LaserPiece
i32 LaserPiece::kDirClip = -1;
namespace {
const ClipSlot kLaserPieceBound[] = {
    {"kDirClip", &LaserPiece::kDirClip},
};
}  // namespace
const PieceClipSet LaserPiece::kClipSet = {kLaserPieceBound, std::size(kLaserPieceBound), nullptr, 0, nullptr, 0};

int LaserPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// LavaPiece
i32 LavaPiece::kHeatClip = -1;
namespace {
const ClipSlot kLavaPieceBound[] = {
    {"kHeatClip", &LavaPiece::kHeatClip},
};
}  // namespace
const PieceClipSet LavaPiece::kClipSet = {kLavaPieceBound, std::size(kLavaPieceBound), nullptr, 0, nullptr, 0};

int LavaPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// LavaTrailPiece
i32 LavaTrailPiece::kAshAnimClip = -1;
namespace {
const ClipSlot kLavaTrailPieceBound[] = {
    {"kAshAnimClip", &LavaTrailPiece::kAshAnimClip},
};
}  // namespace
const PieceClipSet LavaTrailPiece::kClipSet = {
    kLavaTrailPieceBound, std::size(kLavaTrailPieceBound), nullptr, 0, nullptr, 0};

int LavaTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
