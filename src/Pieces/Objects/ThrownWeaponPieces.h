// The thrown and fired weapons: boomerang, dart, dodgeball, fireball and its trail, force ball, frisbee, grenade,
// iceball, paper airplane and wall hugger. Each class binds its asset's named clips into class-wide clip ids
// (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
// Without a loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class BoomerangPiece : public BasePiece {
 public:
  static i32 kBoomerangFlyClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Stops the flight and shows the landed boomerang.
  void Land();
  void SetMainFrameTo2();
};

class DartPiece : public BasePiece {
 public:
  static i32 kMainClip, kDartMissClip, kDartFallClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
  // The dart missed: main frame 3 and the miss clip from its start.
  void ShowDartMiss();
  // The dart falls: main frame 2 and the fall clip from its start.
  void ShowDartFall();
  // True without animation.
  bool IsDartFallDone() const;
  bool IsDartMissDone() const;
};

class DodgeballPiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kShrinkClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the resting frame once a bounce has played; then the clips advance. 1 without animation.
  int Update(f32 dt);
  // Ignored while the ball shrinks.
  void Bounce();
  void ShowShrink();
  void FinishShrink();
};

class FireballPiece : public BasePiece {
 public:
  static i32 kMainClip, kFireBallHitClip, kFireBallShrinkClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsFireTrailDone() const;
};

class ForceballPiece : public BasePiece {
 public:
  static i32 kVisualModeClip, kForceExplodeClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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

class GrenadePiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kGrenadeExplosion1Clip, kGrenadeSpinClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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

class IceballPiece : public BasePiece {
 public:
  static i32 kMainClip, kSnowHitClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void StartSnowHit();
  void FinishSnowHit();
  // True without animation.
  bool IsSnowHitShown() const;
};

class PaperAirplanePiece : public BasePiece {
 public:
  static i32 kStatesClip, kActivatedClip, kPaperExplodeClip, kPlaneStatesClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowActivated();
  // Plays the explosion from where it is and shows the exploding plane (plane state 2).
  void Explode();
  void FinishPaperExplode();
  // The plane's first state (0) becomes 1; other states stay.
  void EnsurePlaneStatesFrame();
  // False without animation and unless their state is shown.
  bool IsActivatedDone() const;
  bool IsPaperExplodeDone() const;
};

class WallHuggerPiece : public BasePiece {
 public:
  static i32 kOrientClip, kExplodeClip, kWarningClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetOrientFrame(u32 frame);
  // True without animation; false unless the orientation shows a warning frame (4 to 7); then
  // whether the warning clip is done.
  bool IsWarningDone() const;
  // The same with the exploding frames (8 to 11) and the explode clip.
  bool IsExplodeDone() const;
};
