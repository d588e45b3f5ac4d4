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

  // Direction bits of a fan.
  static constexpr u32 kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
  // Points the fan up, down, left or right (one bit of dir) and switches it on or off; a running
  // fan's blades, light and swoosh show `frame`. Any other dir changes nothing.
  void SetDirection(u32 dir, u8 on, u32 frame);
};

class FeatherPiece : public BasePiece {
 public:
  static i32 kFeatherClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsFeatherDone() const;
};

class FireballPiece : public BasePiece {
 public:
  static i32 kMainClip, kFireBallHitClip, kFireBallShrinkClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
  void SetMainFrameTo2();
  // Main frame 1: the hit has played; frame 2: true; other frames false. True without animation.
  bool IsFireBallHitDone() const;
  // True without animation.
  bool IsFireBallShrinkDone() const;
};

class FireTrailPiece : public BasePiece {
 public:
  static i32 kFireTrailClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsFireTrailDone() const;
};

class ForceballPiece : public BasePiece {
 public:
  static i32 kVisualModeClip, kForceExplodeClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetVisualModeFrame(u32 frame);
  void Explode();
  // Only after an explosion (main frame 1): whether it has played. True without animation.
  bool IsForceExplodeDone() const;
  void FinishForceExplode();
  // Looks the main clip up by name on each call.
  void SetMainFrame(u32 frame);
};

class FrisbeePiece : public BasePiece {
 public:
  static i32 kMainClip, kWobbleClip, kFlashingClip, kExplode1Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void StartFlashing();
  // Breaks into one of two pieces' frames (chosen with SharedRandom) and plays the explosion.
  void Explode();
  void FinishExplode1();
  // The shared current-clip queries (AISandwichPiece): the current clip's frame (0 without
  // animation) and whether it is done (true without animation).
  u32 GetCurrentClipFrame() const;
  bool IsCurrentClipDone() const;

  // The clip the last flash or explosion chose.
  i32 m_CurrentClip = -1;
};

class GameBallPiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kShrinkClip, kBallRotateClip, kScoreClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the rolling frame once a bounce has played; then the clips advance. 1 without animation.
  int Update(f32 dt);
  void ShowBounce();
  void ShowScore();
  void ShowShrink();
  void FinishShrink();
  // The rotation frame of an angle in radians, one turn over the clip; angles outside one turn
  // (negative, a turn or more, not finite) show frame 0.
  void SetRotation(f32 angle);
};

class GemCounterPiece : public BasePiece {
 public:
  static i32 kYarnDrop1Clip, kGemFlash1Clip, kGemFlash2Clip, kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip,
      kGemFlash6Clip, kGemFlash7Clip, kExitOnOffClip, kExitDropClip, kExitFlourishClip, kYarnOrangeClip,
      kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kFlashCount = 7;
  // The yarn drop from its start, playing (once) or stopped.
  void SetPlayingYarnDrop1(u8 playing);
  // 0 rewinds and stops every flash; 1 to 7 plays that many flashes from the first; 8 or more
  // changes nothing.
  void SetGemCount(u32 count);
  // Shows or hides the exit sign; a sign already in that state is left alone.
  void ShowExit(u8 on);
  void ShowGemStrawberry(u8 flag);
};

class GemFlashFXPiece : public BasePiece {
 public:
  static i32 kGemFxClip, kGemYarn1Clip, kGemYarn2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void ShowGemYarn2(u32 frame);
  // True without animation.
  bool IsGemFxDone() const;
};

class GemPiece : public BasePiece {
 public:
  static i32 kGemTypeClip, kGem1Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetGemTypeFrame(u32 frame);
  void SetGem1Frame(u32 frame);
};

class GemThrowFXPiece : public BasePiece {
 public:
  static i32 kGemThrownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsGemThrownDone() const;
};

class GoldCoinPiece : public BasePiece {
 public:
  static i32 kMainCoin, kCoinLandingClip, kCoinLanding2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the plain coin once the first landing has played; then the clips advance. 1 without
  // animation.
  int Update(f32 dt);
  // Landing kind 0 or 1; any other kind changes nothing.
  void Land(u32 kind);
};

class GoldFloaterPiece : public BasePiece {
 public:
  static i32 kGoldPrepareClip, kGoldActions, kGoldSpitClip, kGoldPrepare2Clip, kGoldFloatClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  enum State : u32 { kFloating = 0, kPreparing = 1, kSpitting = 2, kRecovering = 3 };
  // The two moments of a spit, when the spit clip reaches these frames.
  static constexpr u32 kFirstSpitFrame = 18;
  static constexpr u32 kSecondSpitFrame = 44;

  // The prepare-spit-recover step, then the clips advance: 0, or 1 without animation.
  int Update(f32 dt);
  // Floating, recovering, or spitting with both events taken. Reads only the fields.
  bool IsIdle() const;
  // Asks for a spit; with onlyWhenIdle set only while IsIdle holds.
  void RequestSpit(u8 onlyWhenIdle);
  // 1 or 2, each once per spit once reached; 0 when none is waiting.
  u32 TakeSpitEvent();

  State GetState() const { return State(m_State); }

 private:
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

  // True without animation.
  bool IsGoldFallDone() const;
};

class GrassPiece : public BasePiece {
 public:
  static i32 kGrassClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The grass shows `frame`; the map's phase (its frame counter and an offset per cell) is not used.
  void SetGrassFrame(u32 frame, u32 phase);
};

class GrenadePiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kGrenadeExplosion1Clip, kGrenadeSpinClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the flying frame once a bounce has played; then the clips advance. 1 without animation.
  int Update(f32 dt);
  // Only while flying (main frame 0).
  void Bounce();
  // Plays the explosion and shows one of two spin frames (chosen with SharedRandom).
  void Explode();
  // Only while spinning (main frame 1 or 2): whether the spin has played. True without animation.
  bool IsGrenadeSpinDone() const;
  void FinishGrenadeExplosion1();
};
