// Pieces C: the chapter card, cash register, cat saucer, checkpoints, clock, clouds, puffs, confetti, conveyors, cubes
// and the curtains. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when
// its template loads; Load returns 0, or 1 when the animation could not be loaded. A piece whose animation is missing
// or did not load changes nothing, and its queries give the answers their comments state. The clock and the curtains
// have files of their own.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class CampaignMenuPiece : public BasePiece {
 public:
  static i32 kSlideInClip, kChaptersClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Plays the slide-in once from where it is and shows the chapter.
  void SlideIn(u32 chapter);
  // Frame count minus the current frame of the slide-in; 0 without animation.
  u32 GetSlideInFramesLeft() const;
  // Jumps the slide-in forward to n frames before its end (never backwards).
  void SkipSlideIn(u32 n);
  // True without animation.
  bool IsSlideInDone() const;
};

class CashRegisterPiece : public BasePiece {
 public:
  static i32 kCashPopClip, kNumbersBClip, kNumbers1Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Pops the register from the start and shows the amount's tens and ones.
  void ShowAmount(u32 amount);
  // True without animation.
  bool IsCashPopDone() const;
  // 0 without animation.
  u32 GetCashPopFrame() const;
};

class CatUFOPiece : public BasePiece {
 public:
  static i32 kMainClip, kDamageStatesClip, kCatFaceClip, kLeftClip, kLeftStatesClip, kRightClip, kRightStatesClip,
      kUFOExplosionClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetDamageStatesFrame(u32 frame);
  // The main and the cat-face clip both at 1 or both at 0.
  void ShowCatFaceAt1();
  void ShowCatFaceAt0();
  // The side clip at 0 and its states clip at 1.
  void ShowLeftStates();
  void ShowRightStates();
  // The side clip has reached half its frames (rounded down); true without animation.
  bool IsLeftPastHalf() const;
  bool IsRightPastHalf() const;
  void SetMainFrameTo2();
  // True without animation.
  bool IsUFOExplosionDone() const;
};

class CheckpointPiece : public BasePiece {
 public:
  static i32 kMainClip, kFlagRiseClip, kFlagActivatedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // The flag fully risen.
  void SetFlagRiseToEnd();
  // Both flag clips stopped; the main and both flag clips at 0.
  void Reset();
  // Plays both flag clips once from where they are and shows the active block.
  void Activate();
};

class CheckpointScreenPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class CloudBackPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class CloudPiece : public BasePiece {
 public:
  static i32 kCloudClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetCloudFrame(u32 frame);
};

class ColorpuffFXPiece : public BasePiece {
 public:
  static i32 kColorPuffClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Direction 1 -> frame 0, 2 -> 2, 4 -> 3, 8 -> 1; other values change nothing.
  void SetDirection(u32 dir);
  // True without animation.
  bool IsColorPuffDone() const;
};

class ConfettiCloudPiece : public BasePiece {
 public:
  static i32 kCloudDownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once.
  void PlayCloudDown();
};

class ConfettiStarPiece : public BasePiece {
 public:
  static i32 kStarDownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once.
  void PlayStarDown();
};

class ConfettiTopPiece : public BasePiece {
 public:
  static i32 kHandsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetHandsFrameTo0();
};

class ConveyorPiece : public BasePiece {
 public:
  static i32 kMainClip, kRightLoopClip, kLeftLoopClip, kBounceLoopClip, kWheelLoopClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Direction 4 shows the left belt at frame, 8 the right belt; any other direction neither. The
  // bounce and wheel clips follow the frame, wrapped to their lengths.
  void SetDirection(u32 dir, u32 frame);
};

class CubePiece : public BasePiece {
 public:
  static i32 kCubeTypeClip;
  // Frame count of the cube-type clip, read at load; 0 until then.
  static u32 CubeTypeCount;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetCubeTypeFrame(u32 frame);
  // The number of cube types; needs no piece (0 before the asset has loaded).
  static u32 GetCubeTypeCount() { return CubeTypeCount; }
  // Binds the ids and the count again from a loaded template.
  static void Rebind(const CubePiece& from);
};

#include "Pieces/ClockPiece.h"
#include "Pieces/CurtainsPiece.h"
