// The missile robot and its missiles, with their trail. Each class binds its asset's named clips into class-wide clip
// ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be
// loaded. Without a loaded animation every operation changes nothing and queries give the answers their comments
// state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MissileRobotPiece : public BasePiece {
 public:
  static i32 kMainClip, kRoboFireClip, kEyeStatesClip, kWarningLoopClip, kStunnedClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowEyeStates();
  void ShowWarningLoop();
  void StartRoboFire();
  void ShowStunned();
  // The done queries and the cues: each true without animation. The robot launches its missile once
  // the fire clip passes frame 9 and plays a sound once the stunned clip reaches frame 112.
  bool IsRoboFireDone() const;
  bool IsStunnedDone() const;
  bool IsRoboFireCueFrame() const;
  bool IsStunnedCueFrame() const;
};

class MissilePiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Plays the main clip once from where it is and shows its frame 1.
  void PlayMain();
  void SetMainToEnd();
};

class MissileTrailPiece : public BasePiece {
 public:
  static i32 kThrustFXClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  bool IsThrustFXDone() const;  // true without animation
};
