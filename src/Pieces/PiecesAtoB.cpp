#include "Pieces/PiecesAtoB.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// ActNameSignPiece
i32 ActNameSignPiece::kMainClip = -1;
i32 ActNameSignPiece::kActNumClip = -1;
i32 ActNameSignPiece::kSceneNumClip = -1;
i32 ActNameSignPiece::kNameDownClip = -1;
i32 ActNameSignPiece::kActDownClip = -1;
i32 ActNameSignPiece::kSceneDownClip = -1;
i32 ActNameSignPiece::kNameUpClip = -1;
i32 ActNameSignPiece::kActUpClip = -1;
i32 ActNameSignPiece::kSceneUpClip = -1;
i32 ActNameSignPiece::kFinaleDownClip = -1;
i32 ActNameSignPiece::kFinaleUpClip = -1;
i32 ActNameSignPiece::kEncoreDownClip = -1;
i32 ActNameSignPiece::kEncoreUpClip = -1;
namespace {
const ClipSlot kActNameSignPieceBound[] = {
    {"kMainClip", &ActNameSignPiece::kMainClip},         {"kActNumClip", &ActNameSignPiece::kActNumClip},
    {"kSceneNumClip", &ActNameSignPiece::kSceneNumClip}, {"kNameDownClip", &ActNameSignPiece::kNameDownClip},
    {"kActDownClip", &ActNameSignPiece::kActDownClip},   {"kSceneDownClip", &ActNameSignPiece::kSceneDownClip},
    {"kNameUpClip", &ActNameSignPiece::kNameUpClip},     {"kActUpClip", &ActNameSignPiece::kActUpClip},
    {"kSceneUpClip", &ActNameSignPiece::kSceneUpClip},   {"kFinaleDownClip", &ActNameSignPiece::kFinaleDownClip},
    {"kFinaleUpClip", &ActNameSignPiece::kFinaleUpClip}, {"kEncoreDownClip", &ActNameSignPiece::kEncoreDownClip},
    {"kEncoreUpClip", &ActNameSignPiece::kEncoreUpClip},
};
}  // namespace
const PieceClipSet ActNameSignPiece::kClipSet = {
    kActNameSignPieceBound, std::size(kActNameSignPieceBound), nullptr, 0, nullptr, 0};

int ActNameSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// AIMonsterPiece
i32 AIMonsterPiece::kPantLoopClip = -1;
i32 AIMonsterPiece::kMonsterRunClip = -1;
i32 AIMonsterPiece::kAsleepClip = -1;
i32 AIMonsterPiece::kAwakenClip = -1;
i32 AIMonsterPiece::kMonsterTurnClip = -1;
i32 AIMonsterPiece::kFallClip = -1;
i32 AIMonsterPiece::kEatenClip = -1;
i32 AIMonsterPiece::kEaten2Clip = -1;
i32 AIMonsterPiece::kJumpClip = -1;
i32 AIMonsterPiece::kAwakeSleepClip = -1;
i32 AIMonsterPiece::kPantClip = -1;
i32 AIMonsterPiece::kMainClip = -1;
i32 AIMonsterPiece::kSleepFramesClip = -1;
i32 AIMonsterPiece::kStunnedClip = -1;
namespace {
const ClipSlot kAIMonsterPieceBound[] = {
    {"kPantLoopClip", &AIMonsterPiece::kPantLoopClip},
    {"kMonsterRunClip", &AIMonsterPiece::kMonsterRunClip},
    {"kAsleepClip", &AIMonsterPiece::kAsleepClip},
    {"kAwakenClip", &AIMonsterPiece::kAwakenClip},
    {"kMonsterTurnClip", &AIMonsterPiece::kMonsterTurnClip},
    {"kFallClip", &AIMonsterPiece::kFallClip},
    {"kEatenClip", &AIMonsterPiece::kEatenClip},
    {"kEaten2Clip", &AIMonsterPiece::kEaten2Clip},
    {"kJumpClip", &AIMonsterPiece::kJumpClip},
    {"kAwakeSleepClip", &AIMonsterPiece::kAwakeSleepClip},
    {"kPantClip", &AIMonsterPiece::kPantClip},
    {"kMainClip", &AIMonsterPiece::kMainClip},
    {"kSleepFramesClip", &AIMonsterPiece::kSleepFramesClip},
    {"kStunnedClip", &AIMonsterPiece::kStunnedClip},
};
}  // namespace
const PieceClipSet AIMonsterPiece::kClipSet = {
    kAIMonsterPieceBound, std::size(kAIMonsterPieceBound), nullptr, 0, nullptr, 0};

int AIMonsterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kAsleepClip, 0);
  anim->SetClipPlaying(kAsleepClip, true, true);
  anim->SetClipFrame(kMainClip, 1);
  return 0;
}

// AISandwichPiece
i32 AISandwichPiece::kToastRunClip = -1;
i32 AISandwichPiece::kIdleClip = -1;
i32 AISandwichPiece::kJumpClip = -1;
i32 AISandwichPiece::kToastTurnClip = -1;
i32 AISandwichPiece::kToastAttackClip = -1;
i32 AISandwichPiece::kToastFallClip = -1;
i32 AISandwichPiece::kToastFlyingClip = -1;
i32 AISandwichPiece::kToastDieingClip = -1;
i32 AISandwichPiece::kSmashClip = -1;
i32 AISandwichPiece::kToastClimbClip = -1;
i32 AISandwichPiece::kShrapnelDeathClip = -1;
i32 AISandwichPiece::kMainClip = -1;
i32 AISandwichPiece::kToastFaceClip = -1;
i32 AISandwichPiece::kToastSpawnClip = -1;
i32 AISandwichPiece::kDrowningClip = -1;
namespace {
const ClipSlot kAISandwichPieceBound[] = {
    {"kToastRunClip", &AISandwichPiece::kToastRunClip},
    {"kIdleClip", &AISandwichPiece::kIdleClip},
    {"kJumpClip", &AISandwichPiece::kJumpClip},
    {"kToastTurnClip", &AISandwichPiece::kToastTurnClip},
    {"kToastAttackClip", &AISandwichPiece::kToastAttackClip},
    {"kToastFallClip", &AISandwichPiece::kToastFallClip},
    {"kToastFlyingClip", &AISandwichPiece::kToastFlyingClip},
    {"kToastDieingClip", &AISandwichPiece::kToastDieingClip},
    {"kSmashClip", &AISandwichPiece::kSmashClip},
    {"kToastClimbClip", &AISandwichPiece::kToastClimbClip},
    {"kShrapnelDeathClip", &AISandwichPiece::kShrapnelDeathClip},
    {"kMainClip", &AISandwichPiece::kMainClip},
    {"kToastFaceClip", &AISandwichPiece::kToastFaceClip},
    {"kToastSpawnClip", &AISandwichPiece::kToastSpawnClip},
    {"kDrowningClip", &AISandwichPiece::kDrowningClip},
};
}  // namespace
const PieceClipSet AISandwichPiece::kClipSet = {
    kAISandwichPieceBound, std::size(kAISandwichPieceBound), nullptr, 0, nullptr, 0};

int AISandwichPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  m_CurrentClip = kToastRunClip;
  return 0;
}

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

// ArrowPiece
i32 ArrowPiece::kArrowDirClip = -1;
namespace {
const ClipSlot kArrowPieceBound[] = {
    {"kArrowDirClip", &ArrowPiece::kArrowDirClip},
};
}  // namespace
const PieceClipSet ArrowPiece::kClipSet = {kArrowPieceBound, std::size(kArrowPieceBound), nullptr, 0, nullptr, 0};

int ArrowPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// AurasPiece
i32 AurasPiece::kSparkleClip = -1;
i32 AurasPiece::kSparkle2Clip = -1;
i32 AurasPiece::kSparkle3Clip = -1;
i32 AurasPiece::kSparkle4Clip = -1;
i32 AurasPiece::kFireBurningClip = -1;
i32 AurasPiece::kTeleportTrailClip = -1;
i32 AurasPiece::kAromaClip = -1;
i32 AurasPiece::kTargetClip = -1;
i32 AurasPiece::kFireTypesClip = -1;
i32 AurasPiece::kFlowerAuraClip = -1;
i32 AurasPiece::kHatAuraClip = -1;
i32 AurasPiece::kMainClip = -1;
i32 AurasPiece::kAllGemsClip = -1;
i32 AurasPiece::kKingClip = -1;
namespace {
const ClipSlot kAurasPieceBound[] = {
    {"kSparkleClip", &AurasPiece::kSparkleClip},
    {"kSparkle2Clip", &AurasPiece::kSparkle2Clip},
    {"kSparkle3Clip", &AurasPiece::kSparkle3Clip},
    {"kSparkle4Clip", &AurasPiece::kSparkle4Clip},
    {"kFireBurningClip", &AurasPiece::kFireBurningClip},
    {"kTeleportTrailClip", &AurasPiece::kTeleportTrailClip},
    {"kAromaClip", &AurasPiece::kAromaClip},
    {"kTargetClip", &AurasPiece::kTargetClip},
    {"kFireTypesClip", &AurasPiece::kFireTypesClip},
    {"kFlowerAuraClip", &AurasPiece::kFlowerAuraClip},
    {"kHatAuraClip", &AurasPiece::kHatAuraClip},
    {"kMainClip", &AurasPiece::kMainClip},
    {"kAllGemsClip", &AurasPiece::kAllGemsClip},
    {"kKingClip", &AurasPiece::kKingClip},
};
}  // namespace
const PieceClipSet AurasPiece::kClipSet = {kAurasPieceBound, std::size(kAurasPieceBound), nullptr, 0, nullptr, 0};

int AurasPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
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

// BoatPiece
i32 BoatPiece::kInOutWaterClip = -1;
namespace {
const ClipSlot kBoatPieceBound[] = {
    {"kInOutWaterClip", &BoatPiece::kInOutWaterClip},
};
}  // namespace
const PieceClipSet BoatPiece::kClipSet = {kBoatPieceBound, std::size(kBoatPieceBound), nullptr, 0, nullptr, 0};

int BoatPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BoomerangPiece
i32 BoomerangPiece::kBoomerangFlyClip = -1;
i32 BoomerangPiece::kMainClip = -1;
namespace {
const ClipSlot kBoomerangPieceBound[] = {
    {"kBoomerangFlyClip", &BoomerangPiece::kBoomerangFlyClip},
    {"kMainClip", &BoomerangPiece::kMainClip},
};
}  // namespace
const PieceClipSet BoomerangPiece::kClipSet = {
    kBoomerangPieceBound, std::size(kBoomerangPieceBound), nullptr, 0, nullptr, 0};

int BoomerangPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BossDoorPiece
i32 BossDoorPiece::kMainClip = -1;
i32 BossDoorPiece::kOpenCloseClip = -1;
namespace {
const ClipSlot kBossDoorPieceBound[] = {
    {"kMainClip", &BossDoorPiece::kMainClip},
    {"kOpenCloseClip", &BossDoorPiece::kOpenCloseClip},
};
}  // namespace
const PieceClipSet BossDoorPiece::kClipSet = {
    kBossDoorPieceBound, std::size(kBossDoorPieceBound), nullptr, 0, nullptr, 0};

int BossDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BridgePiece
i32 BridgePiece::kMainClip = -1;
i32 BridgePiece::kHologramClip = -1;
namespace {
const ClipSlot kBridgePieceBound[] = {
    {"kMainClip", &BridgePiece::kMainClip},
    {"kHologramClip", &BridgePiece::kHologramClip},
};
}  // namespace
const PieceClipSet BridgePiece::kClipSet = {kBridgePieceBound, std::size(kBridgePieceBound), nullptr, 0, nullptr, 0};

int BridgePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BulletPiece
i32 BulletPiece::kMainAnimClip = -1;
namespace {
const ClipSlot kBulletPieceBound[] = {
    {"kMainAnimClip", &BulletPiece::kMainAnimClip},
};
}  // namespace
const PieceClipSet BulletPiece::kClipSet = {kBulletPieceBound, std::size(kBulletPieceBound), nullptr, 0, nullptr, 0};

int BulletPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainAnimClip, 0);
  return 0;
}

// BulletTrailPiece
i32 BulletTrailPiece::kPinkTrailClip = -1;
namespace {
const ClipSlot kBulletTrailPieceBound[] = {
    {"kPinkTrailClip", &BulletTrailPiece::kPinkTrailClip},
};
}  // namespace
const PieceClipSet BulletTrailPiece::kClipSet = {
    kBulletTrailPieceBound, std::size(kBulletTrailPieceBound), nullptr, 0, nullptr, 0};

int BulletTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ButtonPiece
i32 ButtonPiece::kButtonTypeClip = -1;
i32 ButtonPiece::kBallPassClip = -1;
i32 ButtonPiece::kPLoop1Clip = -1;
i32 ButtonPiece::kPloop2Clip = -1;
i32 ButtonPiece::kWeapSwapClip = -1;
namespace {
const ClipSlot kButtonPieceBound[] = {
    {"kButtonTypeClip", &ButtonPiece::kButtonTypeClip}, {"kBallPassClip", &ButtonPiece::kBallPassClip},
    {"kPLoop1Clip", &ButtonPiece::kPLoop1Clip},         {"kPloop2Clip", &ButtonPiece::kPloop2Clip},
    {"kWeapSwapClip", &ButtonPiece::kWeapSwapClip},
};
}  // namespace
const PieceClipSet ButtonPiece::kClipSet = {kButtonPieceBound, std::size(kButtonPieceBound), nullptr, 0, nullptr, 0};

int ButtonPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
