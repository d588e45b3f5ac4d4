// Pieces C: the chapter card, cash register, cat saucer, checkpoints, clock, clouds, puffs, confetti, conveyors, cubes
// and the curtains. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when
// its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class CampaignMenuPiece : public BasePiece {
 public:
  static i32 kSlideInClip, kChaptersClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CashRegisterPiece : public BasePiece {
 public:
  static i32 kCashPopClip, kNumbersBClip, kNumbers1Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CatUFOPiece : public BasePiece {
 public:
  static i32 kMainClip, kDamageStatesClip, kCatFaceClip, kLeftClip, kLeftStatesClip, kRightClip, kRightStatesClip,
      kUFOExplosionClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CheckpointPiece : public BasePiece {
 public:
  static i32 kMainClip, kFlagRiseClip, kFlagActivatedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CheckpointScreenPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ClockPiece : public BasePiece {
 public:
  static i32 kNumbersAClip, kNumbersBClip, kNumbers1Clip, kNumbers2Clip, kNumbers3Clip, kNumbers4Clip, kIconListClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CloudBackPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CloudPiece : public BasePiece {
 public:
  static i32 kCloudClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ColorpuffFXPiece : public BasePiece {
 public:
  static i32 kColorPuffClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ConfettiCloudPiece : public BasePiece {
 public:
  static i32 kCloudDownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ConfettiStarPiece : public BasePiece {
 public:
  static i32 kStarDownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ConfettiTopPiece : public BasePiece {
 public:
  static i32 kHandsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ConveyorPiece : public BasePiece {
 public:
  static i32 kMainClip, kRightLoopClip, kLeftLoopClip, kBounceLoopClip, kWheelLoopClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CubePiece : public BasePiece {
 public:
  static i32 kCubeTypeClip;
  // Frame count of the cube-type clip, read at load; 0 until then.
  static u32 CubeTypeCount;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Binds the ids and the count again from a loaded template.
  static void Rebind(const CubePiece& from);
};

class CurtainsPiece : public BasePiece {
 public:
  static i32 kMainClip, kOpenAnimClip, kJailOpen1Clip, kCurtainFastOpenClip, kJailOpen2Clip, kOpenAnim2Clip,
      kWhiteFadeOutClip, kBlackFadeOutClip, kCloseAnimClip, kJailClose1Clip, kCurtainFastCloseClip, kJailClose2Clip,
      kCloseAnim2Clip, kWhiteFadeInClip, kBlackFadeInClip, kBlackCurtainClip, kSecretOffClip, kSecretOnClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
