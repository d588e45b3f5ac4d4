#include "Pieces/PiecesMtoR.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// MissilePiece
i32 MissilePiece::kMainClip = -1;
namespace {
const ClipSlot kMissilePieceBound[] = {
    {"kMainClip", &MissilePiece::kMainClip},
};
}  // namespace
const PieceClipSet MissilePiece::kClipSet = {kMissilePieceBound, std::size(kMissilePieceBound), nullptr, 0, nullptr, 0};

int MissilePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  return 0;
}

// MissileRobotPiece
i32 MissileRobotPiece::kMainClip = -1;
i32 MissileRobotPiece::kRoboFireClip = -1;
i32 MissileRobotPiece::kEyeStatesClip = -1;
i32 MissileRobotPiece::kWarningLoopClip = -1;
i32 MissileRobotPiece::kStunnedClip = -1;
namespace {
const ClipSlot kMissileRobotPieceBound[] = {
    {"kMainClip", &MissileRobotPiece::kMainClip},           {"kRoboFireClip", &MissileRobotPiece::kRoboFireClip},
    {"kEyeStatesClip", &MissileRobotPiece::kEyeStatesClip}, {"kWarningLoopClip", &MissileRobotPiece::kWarningLoopClip},
    {"kStunnedClip", &MissileRobotPiece::kStunnedClip},
};
}  // namespace
const PieceClipSet MissileRobotPiece::kClipSet = {
    kMissileRobotPieceBound, std::size(kMissileRobotPieceBound), nullptr, 0, nullptr, 0};

int MissileRobotPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MissileTrailPiece
i32 MissileTrailPiece::kThrustFXClip = -1;
namespace {
const ClipSlot kMissileTrailPieceBound[] = {
    {"kThrustFXClip", &MissileTrailPiece::kThrustFXClip},
};
}  // namespace
const PieceClipSet MissileTrailPiece::kClipSet = {
    kMissileTrailPieceBound, std::size(kMissileTrailPieceBound), nullptr, 0, nullptr, 0};

int MissileTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MonkeyBarPiece
i32 MonkeyBarPiece::kMainClip = -1;
i32 MonkeyBarPiece::kMonkeyShineClip = -1;
namespace {
const ClipSlot kMonkeyBarPieceBound[] = {
    {"kMainClip", &MonkeyBarPiece::kMainClip},
    {"kMonkeyShineClip", &MonkeyBarPiece::kMonkeyShineClip},
};
}  // namespace
const PieceClipSet MonkeyBarPiece::kClipSet = {
    kMonkeyBarPieceBound, std::size(kMonkeyBarPieceBound), nullptr, 0, nullptr, 0};

int MonkeyBarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// NetBackPiece
i32 NetBackPiece::kNetTypeClip = -1;
namespace {
const ClipSlot kNetBackPieceBound[] = {
    {"kNetTypeClip", &NetBackPiece::kNetTypeClip},
};
}  // namespace
const PieceClipSet NetBackPiece::kClipSet = {kNetBackPieceBound, std::size(kNetBackPieceBound), nullptr, 0, nullptr, 0};

int NetBackPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// NetFrontPiece
i32 NetFrontPiece::kBasketSwayClip = -1;
i32 NetFrontPiece::kNetTypeClip = -1;
namespace {
const ClipSlot kNetFrontPieceBound[] = {
    {"kBasketSwayClip", &NetFrontPiece::kBasketSwayClip},
    {"kNetTypeClip", &NetFrontPiece::kNetTypeClip},
};
}  // namespace
const PieceClipSet NetFrontPiece::kClipSet = {
    kNetFrontPieceBound, std::size(kNetFrontPieceBound), nullptr, 0, nullptr, 0};

int NetFrontPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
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

// PaperAirplanePiece
i32 PaperAirplanePiece::kStatesClip = -1;
i32 PaperAirplanePiece::kActivatedClip = -1;
i32 PaperAirplanePiece::kPaperExplodeClip = -1;
i32 PaperAirplanePiece::kPlaneStatesClip = -1;
namespace {
const ClipSlot kPaperAirplanePieceBound[] = {
    {"kStatesClip", &PaperAirplanePiece::kStatesClip},
    {"kActivatedClip", &PaperAirplanePiece::kActivatedClip},
    {"kPaperExplodeClip", &PaperAirplanePiece::kPaperExplodeClip},
    {"kPlaneStatesClip", &PaperAirplanePiece::kPlaneStatesClip},
};
}  // namespace
const PieceClipSet PaperAirplanePiece::kClipSet = {
    kPaperAirplanePieceBound, std::size(kPaperAirplanePieceBound), nullptr, 0, nullptr, 0};

int PaperAirplanePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PathTestPiece
i32 PathTestPiece::kNumberClip = -1;
i32 PathTestPiece::kFlagsClip = -1;
namespace {
const ClipSlot kPathTestPieceBound[] = {
    {"kNumberClip", &PathTestPiece::kNumberClip},
    {"kFlagsClip", &PathTestPiece::kFlagsClip},
};
}  // namespace
const PieceClipSet PathTestPiece::kClipSet = {
    kPathTestPieceBound, std::size(kPathTestPieceBound), nullptr, 0, nullptr, 0};

int PathTestPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PlayerIndicatorPiece
i32 PlayerIndicatorPiece::kMainClip = -1;
i32 PlayerIndicatorPiece::kArrowFramesClip = -1;
namespace {
const ClipSlot kPlayerIndicatorPieceBound[] = {
    {"kMainClip", &PlayerIndicatorPiece::kMainClip},
    {"kArrowFramesClip", &PlayerIndicatorPiece::kArrowFramesClip},
};
}  // namespace
const PieceClipSet PlayerIndicatorPiece::kClipSet = {
    kPlayerIndicatorPieceBound, std::size(kPlayerIndicatorPieceBound), nullptr, 0, nullptr, 0};

int PlayerIndicatorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PlayerMenuPiece
i32 PlayerMenuPiece::kMainClip = -1;
i32 PlayerMenuPiece::kReady1Clip = -1;
i32 PlayerMenuPiece::kReady2Clip = -1;
i32 PlayerMenuPiece::kReady3Clip = -1;
i32 PlayerMenuPiece::kReady4Clip = -1;
i32 PlayerMenuPiece::kAButtonShowClip = -1;
namespace {
const ClipSlot kPlayerMenuPieceBound[] = {
    {"kMainClip", &PlayerMenuPiece::kMainClip},     {"kReady1Clip", &PlayerMenuPiece::kReady1Clip},
    {"kReady2Clip", &PlayerMenuPiece::kReady2Clip}, {"kReady3Clip", &PlayerMenuPiece::kReady3Clip},
    {"kReady4Clip", &PlayerMenuPiece::kReady4Clip}, {"kAButtonShowClip", &PlayerMenuPiece::kAButtonShowClip},
};
}  // namespace
const PieceClipSet PlayerMenuPiece::kClipSet = {
    kPlayerMenuPieceBound, std::size(kPlayerMenuPieceBound), nullptr, 0, nullptr, 0};

int PlayerMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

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

// PowerUpPiece
i32 PowerUpPiece::kPowerupsClip = -1;
namespace {
const ClipSlot kPowerUpPieceBound[] = {
    {"kPowerupsClip", &PowerUpPiece::kPowerupsClip},
};
}  // namespace
const PieceClipSet PowerUpPiece::kClipSet = {kPowerUpPieceBound, std::size(kPowerUpPieceBound), nullptr, 0, nullptr, 0};

int PowerUpPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// RiddleBlockPiece
i32 RiddleBlockPiece::kFaceClip = -1;
i32 RiddleBlockPiece::kMainClip = -1;
i32 RiddleBlockPiece::kSolvedClip = -1;
i32 RiddleBlockPiece::kTouchedClip = -1;
namespace {
const ClipSlot kRiddleBlockPieceBound[] = {
    {"kFaceClip", &RiddleBlockPiece::kFaceClip},
    {"kMainClip", &RiddleBlockPiece::kMainClip},
    {"kSolvedClip", &RiddleBlockPiece::kSolvedClip},
    {"kTouchedClip", &RiddleBlockPiece::kTouchedClip},
};
}  // namespace
const PieceClipSet RiddleBlockPiece::kClipSet = {
    kRiddleBlockPieceBound, std::size(kRiddleBlockPieceBound), nullptr, 0, nullptr, 0};

int RiddleBlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  m_Face = 0;
  m_State = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// RockPiece
i32 RockPiece::kCartMoveClip = -1;
namespace {
const ClipSlot kRockPieceBound[] = {
    {"kCartMoveClip", &RockPiece::kCartMoveClip},
};
}  // namespace
const PieceClipSet RockPiece::kClipSet = {kRockPieceBound, std::size(kRockPieceBound), nullptr, 0, nullptr, 0};

int RockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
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

// Round2Piece
i32 Round2Piece::kRound2Clip = -1;
namespace {
const ClipSlot kRound2PieceBound[] = {
    {"kRound2Clip", &Round2Piece::kRound2Clip},
};
}  // namespace
const PieceClipSet Round2Piece::kClipSet = {kRound2PieceBound, std::size(kRound2PieceBound), nullptr, 0, nullptr, 0};

int Round2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
