// Pieces M to R: missiles and their robot, monkey bars, nets, effects, the player indicator, riddle blocks, the rolling
// rock and the round banner. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding
// order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded
// animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraNode;

class PlatformRenderer;

class MissilePiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Plays the main clip once from where it is and shows its frame 1.
  void PlayMain();
  void SetMainToEnd();
};

class MissileRobotPiece : public BasePiece {
 public:
  static i32 kMainClip, kRoboFireClip, kEyeStatesClip, kWarningLoopClip, kStunnedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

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

class MissileTrailPiece : public BasePiece {
 public:
  static i32 kThrustFXClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  bool IsThrustFXDone() const;  // true without animation
};

class MonkeyBarPiece : public BasePiece {
 public:
  static i32 kMainClip, kMonkeyShineClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void ShowMonkeyShine(u32 main, u32 shine);
};

class NetBackPiece : public BasePiece {
 public:
  static i32 kNetTypeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetNetTypeFrame(u32 frame);
};

class NetFrontPiece : public BasePiece {
 public:
  static i32 kBasketSwayClip, kNetTypeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetNetTypeFrame(u32 frame);
  // Rewinds the basket's sway and plays it once.
  void PlayBasketSway();
};

class NoSignFXPiece : public BasePiece {
 public:
  static i32 kNoSignClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  bool IsNoSignDone() const;  // true without animation
};

class PaperAirplanePiece : public BasePiece {
 public:
  static i32 kStatesClip, kActivatedClip, kPaperExplodeClip, kPlaneStatesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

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

class PathTestPiece : public BasePiece {
 public:
  static i32 kNumberClip, kFlagsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The marker's number, and its flag: 1, 2, 4, 8 or 16 show frames 1 to 5, anything else (a
  // combination of flags included) frame 0.
  void SetMarker(u32 number, i32 flag);
};

class PlayerIndicatorPiece : public BasePiece {
 public:
  static i32 kMainClip, kArrowFramesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  PlayerIndicatorPiece() = default;
  PlayerIndicatorPiece(const PlayerIndicatorPiece& from) = default;

  // Nothing drawn (1) while hidden; otherwise drawn at (x, y), not mirrored, tinted by colour.
  int DrawAt(f32 x, f32 y, CameraNode* view, f32 depth, u32 colour);
  // Stores the mode (also without animation); in mode 1 shows player 1 to 4, or 5 for any other.
  void SetMode(u8 mode, i32 player);
  // Stores the mode; in mode 1 turns the arrow to the angle (radians, counter-clockwise from +x):
  // frame trunc(a / 2 pi x frames) with a taken into 0 .. 2 pi from below, held at the last frame
  // for 2 pi and above. A non-finite angle leaves the arrow as it is.
  void SetAngle(u8 mode, f32 angle);
  // The arrow frame of an angle for a clip of frameCount frames.
  static u32 ArrowFrame(f32 angle, u32 frameCount);

  // 0 hidden; 1 the mode whose frames the operations drive.
  u8 m_Mode = 0;
};

class PlayerMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kReady1Clip, kReady2Clip, kReady3Clip, kReady4Clip, kAButtonShowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Player 0 to 3's ready mark; other players nothing.
  void SetReady(i32 player, u32 n);
  // Shows the prompt family of a controller type (1 pad, 2 joystick, 4 keyboard; other types keep
  // it) and rewinds the A-button prompt. extra has no effect.
  void SetPromptType(u32 controllerType, u32 extra);
};

class PlusOneFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kPlusMinusClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The sign, and the frame of the magnitude: 2 to 6, 10, 20, 25 and 30 have their own, any other
  // magnitude frame 0.
  void SetValue(i32 value);
};

class PowerUpPiece : public BasePiece {
 public:
  static i32 kPowerupsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetPowerupsFrame(u32 frame);
};

class RiddleBlockPiece : public BasePiece {
 public:
  static i32 kFaceClip, kMainClip, kSolvedClip, kTouchedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Stores and shows the face (its solved look, face + 4, once solved); nothing without animation.
  void SetFace(u32 face);
  // The next of the four faces.
  void NextFace();
  // Marks the block solved (also without animation) and plays the solving from where it is.
  void ShowSolved();
  // A touch of a block not yet solved.
  void StartTouched();
  // Solid unless solved; a solved block stays solid while its solving shows frames below 11 (and
  // for good without animation).
  bool IsSolid() const;
  // False without animation and unless solved.
  bool IsSolvedDone() const;

  // The face shown (0 to 3) and 2 once solved (0 otherwise).
  u32 m_Face = 0;
  u32 m_State = 0;
};

class RockPiece : public BasePiece {
 public:
  static i32 kCartMoveClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The cart's frame n modulo 21 (its frames).
  void SetCartMoveFrame(u32 n);
};

class RoseThrowFXPiece : public BasePiece {
 public:
  static i32 kMainAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Stops the animation and rewinds it.
  void StopMainAnim();
  // Plays it once from where it is.
  void PlayMainAnim();
};

class Round2Piece : public BasePiece {
 public:
  static i32 kRound2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetRound2FrameTo0();
  // Both false without animation. The map acts on its coloured blocks only inside the window, while
  // the banner shows frames 26 to 54.
  bool IsRound2Done() const;
  bool IsInRound2Window() const;
  // One and a half times its size through the screen camera, in front of the level.
  int Draw();
};
