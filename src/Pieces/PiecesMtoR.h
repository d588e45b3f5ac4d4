// Pieces M to R: missiles and their robot, monkey bars, nets, effects, the player indicator, riddle blocks, the rolling
// rock and the round banner. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding
// order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MissilePiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MissileRobotPiece : public BasePiece {
 public:
  static i32 kMainClip, kRoboFireClip, kEyeStatesClip, kWarningLoopClip, kStunnedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MissileTrailPiece : public BasePiece {
 public:
  static i32 kThrustFXClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MonkeyBarPiece : public BasePiece {
 public:
  static i32 kMainClip, kMonkeyShineClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class NetBackPiece : public BasePiece {
 public:
  static i32 kNetTypeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class NetFrontPiece : public BasePiece {
 public:
  static i32 kBasketSwayClip, kNetTypeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class NoSignFXPiece : public BasePiece {
 public:
  static i32 kNoSignClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PaperAirplanePiece : public BasePiece {
 public:
  static i32 kStatesClip, kActivatedClip, kPaperExplodeClip, kPlaneStatesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PathTestPiece : public BasePiece {
 public:
  static i32 kNumberClip, kFlagsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PlayerIndicatorPiece : public BasePiece {
 public:
  static i32 kMainClip, kArrowFramesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // 0 hidden; 1 the mode whose frames the operations drive.
  u8 m_Mode = 0;
};

class PlayerMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kReady1Clip, kReady2Clip, kReady3Clip, kReady4Clip, kAButtonShowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PlusOneFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kPlusMinusClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PowerUpPiece : public BasePiece {
 public:
  static i32 kPowerupsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class RiddleBlockPiece : public BasePiece {
 public:
  static i32 kFaceClip, kMainClip, kSolvedClip, kTouchedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The face shown (0 to 3) and 2 once solved (0 otherwise).
  u32 m_Face = 0;
  u32 m_State = 0;
};

class RockPiece : public BasePiece {
 public:
  static i32 kCartMoveClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class RoseThrowFXPiece : public BasePiece {
 public:
  static i32 kMainAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class Round2Piece : public BasePiece {
 public:
  static i32 kRound2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
