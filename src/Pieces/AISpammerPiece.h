// The computer-controlled fighter's animation (asset AI_newspammer): the player's state numbers
// select its action clips. kIdleClipSecond is a second id bound to the idle clip.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AISpammerPiece : public BasePiece {
 public:
  static i32 kIdleClip, kWalkClip, kJumpClip, kStarClip, kDrowningClip, kSlideClip, kSlideTwoClip, kFrisbeeTossClip,
      kZapWiggleClip, kKnockedOutClip, kSmashedClip, kSmashDeadClip, kKarateClip, kCrazySpinClip, kStunMoveClip,
      kIceBlockClip, kIceBounceClip, kIceGunClip, kJump2Clip, kWallPlaceClip, kFanBlowClip, kWallPlace2Clip,
      kSliderClip, kThrowPrepClip, kBittenClip, kBitten2Clip, kBlankDeathClip, kKnockedBackClip, kThrowYouClip,
      kClimbAnimClip, kWallSpikeClip, kUpperCutClip, kRagDollClip, kSpikeTopClip, kHeadBounceClip, kJudoFrontClip,
      kFlyingSmashClip, kFlyingSmashedClip, kWallStandClip, kSpikeDeathClip, kMainClip, kFanVacuumClip,
      kWeaponChoiceClip, kIdleClipSecond, kWallPushClip, kWallPullClip, kSkullBounceClip;
  static const PieceClipSet kClipSet;

  // The current clip starts as the id the idle clip holds at that moment (-1 before binding).
  AISpammerPiece();
  AISpammerPiece(const AISpammerPiece& from) = default;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The action clip the last state change chose.
  i32 m_CurrentClip;
};
