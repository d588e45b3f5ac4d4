// Pieces H to L: horses, the HUD counters, ice, jail buttons, jets, lasers and lava.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraNode;
class PlatformRenderer;

class HitHeadFXPiece : public BasePiece {
 public:
  static i32 kStarClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsStarDone() const;
  // Shows frame n - 1 of the main clip; n = 0 changes nothing.
  void SetMainFrame(u32 n);
};

class HorseCaptureFXPiece : public BasePiece {
 public:
  static i32 kHorseCaptureClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsHorseCaptureDone() const;
};

class HorsePiece : public BasePiece {
 public:
  static i32 kAnimClip, kIdleClip, kRunClip, kHorseKickClip, kHorseRearClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Each shows its action and puts the action's clip at the frame.
  void ShowIdle(u32 frame);
  void ShowRun(u32 frame);
  void ShowHorseKick(u32 frame);
  void ShowHorseRear(u32 frame);
  // 0 without animation.
  u32 GetRunFrame() const;
};

class HubDoorPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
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

  // The flash once from its start.
  void PlayBulbFlash();
};

class HudTugOfWarPiece : public BasePiece {
 public:
  static i32 kTugOfWarClip, kLeftClip, kRightClip, kFrameClip, kSoulCountClip, kSoulCount2Clip, kHorseCountClip,
      kHorseCount2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The bar modes that also show two counters.
  static constexpr u32 kModeSouls = 3, kModeHorses = 6;

  // Draws the arena HUD's tug-of-war bar at height y: the two halves of the bar in colourA and
  // colourB, its frame and, in modes 3 (souls) and 6 (horses), the two teams' counters
  // (counts[0] and counts[1]; counts is read only in those modes). frame is the bar position,
  // 1 to 99. Each part is one track of the bar clip drawn on its own pass. Nothing without
  // animation or view.
  void Draw(u32 mode, f32 y, CameraNode* view, u32 frame, u32 colourA, u32 colourB, const u32* counts);
};

class HudMoneyCounterPiece : public BasePiece {
 public:
  static i32 kMainClip, kRiseClip, kDropClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  static const f32 DropOffsets[12];
  static const f32 RiseOffsets[10];

  // Only while dropped (main frame 0): rises from the start of the rise.
  void Rise();
  // Only while risen (main frame 1): drops, starting as far into the drop as the rise had left to go.
  void Drop();
  // True without animation.
  bool IsRiseDone() const;
  // The height the HUD adds to the counter's head and numbers for the current frame of the rise or
  // drop; 0.0 without animation.
  f32 GetOffset() const;
};

class IceballPiece : public BasePiece {
 public:
  static i32 kMainClip, kSnowHitClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void StartSnowHit();
  void FinishSnowHit();
  // True without animation.
  bool IsSnowHitShown() const;
};

class IceBreakPiece : public BasePiece {
 public:
  static i32 kIceBreakClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsIceBreakDone() const;
};

class IcePiece : public BasePiece {
 public:
  static i32 kIceAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetIceAnimFrame(u32 frame);
};

class ReleaseButtonPiece : public BasePiece {
 public:
  static i32 kButtonClip, kTriggerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Updates the button counts as held after a press.
  static constexpr u32 kHoldUpdates = 12;

  // Presses the button: a raised button goes down and plays its trigger; the hold starts again in
  // any case (only with animation).
  void Press();
  void SetButtonFrameTo1();
  // No press in the last 12 updates (the counter only; no animation test).
  bool IsReleased() const;
  // Counts the hold down, then the clips advance: 0, or 1 without animation.
  int Update(f32 dt);

  u32 GetHoldCounter() const { return m_HoldCounter; }

 private:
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

  // True without animation.
  bool IsSmokeDone() const;
};

class KingCubePiece : public BasePiece {
 public:
  static i32 kMainClip, kSparkleClip;
  // Frame count of the sparkle clip, read at load; 0 until then.
  static u32 SparkleCount;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Only once the sparkle's length is known (SparkleCount above 0): the crown's sparkle on or off
  // and the sparkle at n, wrapped to its length.
  void ShowSparkle(u8 on, u32 n);
  // Binds the ids and the count again from a loaded template.
  static void Rebind(const KingCubePiece& from);
};

class LaserBeamPiece : public BasePiece {
 public:
  static i32 kHorzClip, kLazerloop, kLaserLoopClip, kBeamHelperClip, kBeamCurve;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The beam's direction, its loop frame, its pulse (phase mod 21), its bend (bend mod 10) and
  // its curve (bits 2 and 3 of phase).
  void SetBeam(u8 horizontal, u32 loopFrame, u32 phase, u32 bend);
};

class LaserHitPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The spark of a hit from direction dir (1 up; 4 left and 8 right share one frame; others 0).
  void SetMainFrame(u32 dir);
};

class LaserPiece : public BasePiece {
 public:
  static i32 kDirClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The laser block's direction (1 up, 2 down, 4 left, 8 right); any other value is a frame itself.
  void SetDirFrame(u32 dir);
};

class LavaPiece : public BasePiece {
 public:
  static i32 kHeatClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetHeatFrame(u32 frame);
};

class LavaTrailPiece : public BasePiece {
 public:
  static i32 kAshAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsAshAnimDone() const;
};
