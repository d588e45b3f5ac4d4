// Creatures and bosses: the saw blade, the blob boss, the cat in its flying saucer (CatUFOPiece) and the bird
// (WonderWozzlePiece). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation
// every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AISawbladePiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
};

class BlobPiece : public BasePiece {
 public:
  static i32 kRotateClip, kMainClip, kBlobTrailClip, kFaceBob, kFaceStates;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // A random rotation frame, then the spinning body (main frame 1).
  void Spin();
  void SetMainFrameTo2();
  bool IsBlobTrailDone() const;
  // Faces 0 to 10 but 3 and 7 move the face-bob clip to their frame; the others change nothing.
  void SetFace(u32 face);
  void SetFaceStatesFrame(u32 frame);
};

class CatUFOPiece : public BasePiece {
 public:
  static i32 kMainClip, kDamageStatesClip, kCatFaceClip, kLeftClip, kLeftStatesClip, kRightClip, kRightStatesClip,
      kUFOExplosionClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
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

class WonderWozzlePiece : public BasePiece {
 public:
  static i32 kBirdStandClip, kBirdWalkClip, kBirdRunClip, kBirdFlyClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Motions 0 to 3 (stand, walk, run, fly) choose the current clip; other values keep it. The main
  // clip shows the motion and the current clip starts again from frame 0.
  void SetMotion(u32 motion);
  // The current clip is done; false without animation.
  bool IsCurrentClipDone() const;

  // The motion clip the last motion change chose.
  u32 m_CurrentClip = u32(-1);
};
