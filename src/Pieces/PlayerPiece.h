// The animated puppet of the player character, also used by the player-shaped fighters and creatures,
// the menus' heads and bodies, the score screens and the level editor (asset LittleGuyAnims). Its
// template binds 142 named clips into class-wide ids; copies keep their own playback state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class FlashObject;
class PlatformRenderer;

class PlayerPiece : public BasePiece {
 public:
  static i32 kSphereFaceClip, kTriFaceClip, kBlockFaceClip, kCylinderFaceClip, kSpecialFaceClip, kEnemyFaceClip,
      kUserFaceClip, kIdleStandClip, kWingFlapClip, kHeadClip, kAcidSkullClip, kZapHeadClip, kWalkClip, kDuckClip,
      kDblJumpClip, kLevelEndClip, kJumpClip, kPushClip, kConnectStatesClip, kIdleGrabClip, kPullClip, kJumpBlockClip,
      kReachDownClip, kDieingClip, kStarClip, kTarSlideClip, kDrowningClip, kHandHangClip, kHandPullClip,
      kWaterReachClip, kZapOutClip, kZapInClip, kSuicideClip, kCarryClip, kShoveClip, kSlideClip, kWaitingToSpawnClip,
      kTossGemClip, kShrugClip, kFrisbeeTossClip, kFrisbeeBlockClip, kClunkClip, kRiderClip, kRiderIdleClip,
      kZapWiggleClip, kShootClip, kKnockedOutClip, kSmashedClip, kSpinAwayClip, kSmashDeadClip, kKarateClip,
      kCrazySpinClip, kStunMoveClip, kIceBlockClip, kIceBounceClip, kFireTossClip, kIceGunClip, kJump2Clip,
      kWallPlaceClip, kFanBlowClip, kWallPlace2Clip, kSliderClip, kThrowPrepClip, kBittenClip, kBitten2Clip,
      kBlankDeathClip, kWhirlyLoopClip, kKnockedBackClip, kThrowYouClip, kGrowingLegsClip, kClimbAnimClip,
      kClimbStopClip, kWallSpikeClip, kUpperCutClip, kRagDollClip, kSpikeTopClip, kWantClip, kPlayerPayClip, kDartClip,
      kTripKickClip, kTripKickedClip, kTripKicked2Clip, kHeadBounceClip, kJudoFrontClip, kThrownSpinClip, kRockIdleClip,
      kRockDropClip, kForceBallClip, kHeadClunkedClip, kBreadCaughtClip, kFlyingSmashClip, kFlyingSmashedClip,
      kWallStandClip, kGrenadeSuckAnglesClip, kGrenadeSuck1Clip, kGrenadeSuck2Clip, kDanceClip, kSpikeDeathClip,
      kJetPackLoopClip, kSOSClip, kCageClip, kTossGem2Clip, kGumBallClip, kYarnPassClip, kUpAttackClip,
      kProjectileGuyClip, kMainClip, kWingClip1, kWingClip2, kFanVacuumClip, kWeaponChoiceClip, kIdleClip,
      kWallPushClip, kWallPullClip, kHelpMirrorClip, kHatIsFoundClip, kBlankLevelEndClip, kWhirlyOnOffClip,
      kReadyStatesClip, kPopUpClip, kPopDownClip, kInDuckClip, kFlyingFartClip, kSkullBounceClip, kCageClimbClip,
      kTradingPostEnterClip, kPassClip, kBallThrowClip, kBallSmashClip, kBallKickClip, kBackpackGemClip, kCrownClip,
      kHorseKickClip, kHorseRearClip, kBallDropClip, kTradingWaitClip, kGoldenExitClip, kWalkInClip, kWallIdleInClip,
      kYouMadeItClip, kYouMadeIt2Clip;
  static const PieceClipSet kClipSet;
  // The wing timer's value that holds the wings out.
  static constexpr u32 WingHoldTime = 30;

  // The current clip starts as the id the idle-stand clip holds at that moment (-1 before binding).
  PlayerPiece();
  PlayerPiece(const PlayerPiece& from);

  // Loads the animation, binds the clips, reads the face counts and puts the back items away.
  // 0 ok, 1 when the animation could not be loaded.
  int Load(PlatformRenderer* owner, const char* fileName);
  // Binds the class-wide ids and counts again from a loaded template.
  static void Rebind(const PlayerPiece& from);

  // Frame counts of the face clips, read at load.
  static u32 GetSphereFaceCount() { return s_SphereFaceCount; }
  static u32 GetTriFaceCount() { return s_TriFaceCount; }
  static u32 GetBlockFaceCount() { return s_BlockFaceCount; }
  static u32 GetCylinderFaceCount() { return s_CylinderFaceCount; }
  static u32 GetSpecialFaceCount() { return s_SpecialFaceCount; }
  static u32 GetEnemyFaceCount() { return s_EnemyFaceCount; }
  // How many user-face pictures were accepted at load.
  static u32 GetUserFaceCount() { return s_UserFaceCount; }

  // Derives the wing frame and visibility from the wing fields and applies them to both wing clips.
  void UpdateWings();

  // The action clip chosen by the last state change.
  u32 m_CurrentClip;
  u32 m_WingTimer = 0;
  u32 m_WingCarryMode = 0;
  u32 m_WingMode = 0;
  u8 m_WingFlagB = 0;
  u8 m_WingFlagC = 0;
  u8 m_WingFlagA = 0;
  // The last known state of the "Remote User Faces" option.
  u8 m_FaceSetting = 1;

 private:
  static void ReadFaceCounts(FlashObject& anim);

  static u32 s_SphereFaceCount, s_TriFaceCount, s_BlockFaceCount, s_CylinderFaceCount, s_SpecialFaceCount,
      s_EnemyFaceCount, s_UserFaceCount;
};
