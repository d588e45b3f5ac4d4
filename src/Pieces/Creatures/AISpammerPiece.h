// The computer-controlled fighter's animation (asset AI_newspammer). Its controller drives it with the
// player's state and weapon numbers: each state selects one action clip, which becomes the current
// clip and is rewound. kIdleClipSecond is a second id bound to the idle clip.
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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The name of a player state's action clip, null for a state without one; and its bound id, -1 for
  // a state without one (also when the asset lacks it).
  static const char* StateClipName(u32 state);
  static i32 ClipForState(u32 state);
  // Makes the state's clip current (logging a state without one), shows the state on the main clip
  // and rewinds the current clip.
  void SetPlayerState(u32 state);
  // Weapons 6 and 7 show the fan's vacuum frames; the other weapons up to 12 their choice frame.
  void SetWeaponChoice(u32 weapon);
  int Update(f32 dt) { return BasePiece::Update(dt); }
  // 0 without animation or without a current clip.
  u32 GetCurrentClipFrameCount() const;
  // The shared current-clip queries (see AISandwichPiece).
  u32 GetCurrentClipFrame() const;
  bool IsCurrentClipDone() const;

  // The action clip the last state change chose.
  i32 m_CurrentClip;
};
