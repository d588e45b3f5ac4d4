// Pieces S to Z: blocks, mechanisms and effects, the player set-up parts, the store door, the trading post, tutorials
// and the working title. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class SelectDoorPiece : public BasePiece {
 public:
  static i32 kDoorStagesClip, kDoorOpenClip, kDoorCloseClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SelectHeadPiece : public BasePiece {
 public:
  static i32 kHeadShapeChoiceClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SelectSliderPiece : public BasePiece {
 public:
  static i32 kPositionClip, kUp1Clip, kUp2Clip, kUp3Clip, kDown1Clip, kDown2Clip, kDown3Clip, kRightLightClip,
      kLeftLightClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ShrapnelFXPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ShufflePiece : public BasePiece {
 public:
  static i32 kMainClip, kWoodSettle, kFromLeft, kFromRight;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SideFloaterPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SignInMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kHandBounce, kSignInClip, kSignIn2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SmackFXPiece : public BasePiece {
 public:
  static i32 kArrayClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SoulSparklePiece : public BasePiece {
 public:
  static i32 kCloudRiseClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SparklePiece : public BasePiece {
 public:
  static i32 kMainClip, kSparkleClip, kAllGemsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class SpikePiece : public BasePiece {
 public:
  static i32 kMainClip, kSlasherClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class StoreDoorGuardPiece : public BasePiece {
 public:
  static i32 kMainClip, kGuardLoopClip, kSpeechAppearClip, kSpeechDisappearClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class StoreDoorPiece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TarPiece : public BasePiece {
 public:
  static i32 kTarBlockClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TarTrailPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TeamStartPiece : public BasePiece {
 public:
  static i32 kTeamClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TeleportFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kTeleportClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TeleportPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ThankYouPiece : public BasePiece {
 public:
  static i32 kMainClip, kSelectItemClip, kThumbsUpClip, kRatingClip, kHandStarClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ToasterPiece : public BasePiece {
 public:
  static i32 kPopClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TradingPostPiece : public BasePiece {
 public:
  static i32 kTradeConfirmClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TradingPost2Piece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TradingPostTVPiece : public BasePiece {
 public:
  static i32 kLeftArrowClip, kReadyUpClip, kYellowBlinkClip, kTrans1Clip, kTrans2Clip, kRightArrowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TradingPostQMPiece : public BasePiece {
 public:
  static i32 kHeadFrameClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TriggerBlockFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kReappearClip, kWipeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GhostBlockFXPiece : public BasePiece {
 public:
  static i32 kOnceThereClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TurretPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MiniTutorialGuyPiece : public BasePiece {
 public:
  static i32 kQuickRulesClip, kColorRulesClip, kKingRulesClip, kGoldRulesClip, kSoulRulesClip, kClassRulesClip,
      kHorseRulesClip, kBallRulesClip, kMuckleRulesClip, kChallengeDropClip, kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TutorialSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kThrowLoopClip, kBoatLoopClip, kHelpLoopClip, kRockThrowLoopClip, kHorseLoopClip,
      kSlideLoopClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TVFramePiece : public BasePiece {
 public:
  static i32 kStaticClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class UnlockDoorFXPiece : public BasePiece {
 public:
  static i32 kUnlockClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class WallHuggerPiece : public BasePiece {
 public:
  static i32 kOrientClip, kExplodeClip, kWarningClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class WaterPiece : public BasePiece {
 public:
  static i32 kMainClip, kPostRenderClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class WaterSplashPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class WeaponPiece : public BasePiece {
 public:
  static i32 kWeaponChoiceClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class WonderWozzlePiece : public BasePiece {
 public:
  static i32 kBirdStandClip, kBirdWalkClip, kBirdRunClip, kBirdFlyClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The motion clip the last motion change chose.
  u32 m_CurrentClip = u32(-1);
};

class WorkingTitlePiece : public BasePiece {
 public:
  static i32 kMainClip, kTitleClip, kEndClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ZapFXPiece : public BasePiece {
 public:
  static i32 kZapGrowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
