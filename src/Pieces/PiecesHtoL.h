// Pieces H to L: horses, the HUD counters, ice, jail buttons, jets, lasers and lava.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class HitHeadFXPiece : public BasePiece {
 public:
  static i32 kStarClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HorseCaptureFXPiece : public BasePiece {
 public:
  static i32 kHorseCaptureClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HorsePiece : public BasePiece {
 public:
  static i32 kAnimClip, kIdleClip, kRunClip, kHorseKickClip, kHorseRearClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HubDoorPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HudScorePiece : public BasePiece {
 public:
  static i32 kStatesClip, kSoulCountClip, kHorseCountClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HudScoreBulbPiece : public BasePiece {
 public:
  static i32 kBulbFlashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HudTugOfWarPiece : public BasePiece {
 public:
  static i32 kTugOfWarClip, kLeftClip, kRightClip, kFrameClip, kSoulCountClip, kSoulCount2Clip, kHorseCountClip,
      kHorseCount2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class HudMoneyCounterPiece : public BasePiece {
 public:
  static i32 kMainClip, kRiseClip, kDropClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class IceballPiece : public BasePiece {
 public:
  static i32 kMainClip, kSnowHitClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class IceBreakPiece : public BasePiece {
 public:
  static i32 kIceBreakClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class IcePiece : public BasePiece {
 public:
  static i32 kIceAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ReleaseButtonPiece : public BasePiece {
 public:
  static i32 kButtonClip, kTriggerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Updates left before the button counts as released again.
  u32 m_HoldCounter = 0;
};

class JetFlamePiece : public BasePiece {
 public:
  static i32 kFlameClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class JetSmokePiece : public BasePiece {
 public:
  static i32 kSmokeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class KingCubePiece : public BasePiece {
 public:
  static i32 kMainClip, kSparkleClip;
  // Frame count of the sparkle clip, read at load; 0 until then.
  static u32 SparkleCount;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Binds the ids and the count again from a loaded template.
  static void Rebind(const KingCubePiece& from);
};

class LaserBeamPiece : public BasePiece {
 public:
  static i32 kHorzClip, kLazerloop, kLaserLoopClip, kBeamHelperClip, kBeamCurve;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class LaserHitPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class LaserPiece : public BasePiece {
 public:
  static i32 kDirClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class LavaPiece : public BasePiece {
 public:
  static i32 kHeatClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class LavaTrailPiece : public BasePiece {
 public:
  static i32 kAshAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
