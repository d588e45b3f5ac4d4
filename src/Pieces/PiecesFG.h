// Pieces F and G: fans, thrown weapons, balls, gems, gold and grass.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class FanPiece : public BasePiece {
 public:
  static i32 kMainClip, kOnOffClip, kLeftOnOffClip, kRightLoopClip, kLeftLoopClip, kTopOnOffClip, kUpLoopClip,
      kBottomOnOffClip, kDownLoopClip, kLightLoopClip, kSwooshClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class FeatherPiece : public BasePiece {
 public:
  static i32 kFeatherClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class FireballPiece : public BasePiece {
 public:
  static i32 kMainClip, kFireBallHitClip, kFireBallShrinkClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class FireTrailPiece : public BasePiece {
 public:
  static i32 kFireTrailClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ForceballPiece : public BasePiece {
 public:
  static i32 kVisualModeClip, kForceExplodeClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class FrisbeePiece : public BasePiece {
 public:
  static i32 kMainClip, kWobbleClip, kFlashingClip, kExplode1Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The clip the last flash or explosion chose.
  i32 m_CurrentClip = -1;
};

class GameBallPiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kShrinkClip, kBallRotateClip, kScoreClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GemCounterPiece : public BasePiece {
 public:
  static i32 kYarnDrop1Clip, kGemFlash1Clip, kGemFlash2Clip, kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip,
      kGemFlash6Clip, kGemFlash7Clip, kExitOnOffClip, kExitDropClip, kExitFlourishClip, kYarnOrangeClip,
      kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GemFlashFXPiece : public BasePiece {
 public:
  static i32 kGemFxClip, kGemYarn1Clip, kGemYarn2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GemPiece : public BasePiece {
 public:
  static i32 kGemTypeClip, kGem1Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GemThrowFXPiece : public BasePiece {
 public:
  static i32 kGemThrownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GoldCoinPiece : public BasePiece {
 public:
  static i32 kMainCoin, kCoinLandingClip, kCoinLanding2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GoldFloaterPiece : public BasePiece {
 public:
  static i32 kGoldPrepareClip, kGoldActions, kGoldSpitClip, kGoldPrepare2Clip, kGoldFloatClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // 0 floating, 1 preparing, 2 spitting, 3 recovering.
  u32 m_State = 0;
  // The two moments of a spit (1 and 2 once reached) and whether each was taken.
  u32 m_FirstSpitEvent = 0;
  u32 m_SecondSpitEvent = 0;
  u8 m_FirstEventTaken = 0;
  u8 m_SecondEventTaken = 0;
  u8 m_SpitRequested = 0;
};

class GoldIndicatorPiece : public BasePiece {
 public:
  static i32 kIndicatorClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GoldTrailPiece : public BasePiece {
 public:
  static i32 kGoldFallClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GrassPiece : public BasePiece {
 public:
  static i32 kGrassClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GrenadePiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kGrenadeExplosion1Clip, kGrenadeSpinClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
