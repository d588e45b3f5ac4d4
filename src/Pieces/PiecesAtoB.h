// Pieces A to B: the act sign, the monster, sandwich and saw-blade creatures, arrows, auras, the blob, boats, weapons,
// boss doors, bridges and buttons. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ActNameSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kActNumClip, kSceneNumClip, kNameDownClip, kActDownClip, kSceneDownClip, kNameUpClip,
      kActUpClip, kSceneUpClip, kFinaleDownClip, kFinaleUpClip, kEncoreDownClip, kEncoreUpClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class AIMonsterPiece : public BasePiece {
 public:
  static i32 kPantLoopClip, kMonsterRunClip, kAsleepClip, kAwakenClip, kMonsterTurnClip, kFallClip, kEatenClip,
      kEaten2Clip, kJumpClip, kAwakeSleepClip, kPantClip, kMainClip, kSleepFramesClip, kStunnedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class AISandwichPiece : public BasePiece {
 public:
  static i32 kToastRunClip, kIdleClip, kJumpClip, kToastTurnClip, kToastAttackClip, kToastFallClip, kToastFlyingClip,
      kToastDieingClip, kSmashClip, kToastClimbClip, kShrapnelDeathClip, kMainClip, kToastFaceClip, kToastSpawnClip,
      kDrowningClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The action clip the last state change chose.
  i32 m_CurrentClip = -1;
};

class AISawbladePiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ArrowPiece : public BasePiece {
 public:
  static i32 kArrowDirClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class AurasPiece : public BasePiece {
 public:
  static i32 kSparkleClip, kSparkle2Clip, kSparkle3Clip, kSparkle4Clip, kFireBurningClip, kTeleportTrailClip,
      kAromaClip, kTargetClip, kFireTypesClip, kFlowerAuraClip, kHatAuraClip, kMainClip, kAllGemsClip, kKingClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BlobPiece : public BasePiece {
 public:
  static i32 kRotateClip, kMainClip, kBlobTrailClip, kFaceBob, kFaceStates;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BoatPiece : public BasePiece {
 public:
  static i32 kInOutWaterClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BoomerangPiece : public BasePiece {
 public:
  static i32 kBoomerangFlyClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BossDoorPiece : public BasePiece {
 public:
  static i32 kMainClip, kOpenCloseClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BridgePiece : public BasePiece {
 public:
  static i32 kMainClip, kHologramClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BulletPiece : public BasePiece {
 public:
  static i32 kMainAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BulletTrailPiece : public BasePiece {
 public:
  static i32 kPinkTrailClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ButtonPiece : public BasePiece {
 public:
  static i32 kButtonTypeClip, kBallPassClip, kPLoop1Clip, kPloop2Clip, kWeapSwapClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
