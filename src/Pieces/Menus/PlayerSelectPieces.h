// The player set-up screen: its ready marks and prompts (PlayerMenuPiece), background (PlayerMenuBkgrdPiece, which
// loads with BasePiece::Load and binds no clips of its own), door, head chooser, slider and weapon chooser. Each
// class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads;
// Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes
// nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class PlayerMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kReady1Clip, kReady2Clip, kReady3Clip, kReady4Clip, kAButtonShowClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Player 0 to 3's ready mark; other players nothing.
  void SetReady(i32 player, u32 n);
  // Shows the prompt family of a controller type (1 pad, 2 joystick, 4 keyboard; other types keep
  // it) and rewinds the A-button prompt. extra has no effect. The player set-up passes its largest
  // number of local players (1, 2 or 4), whose panels' layout the frame then shows.
  void SetPromptType(u32 controllerType, u32 extra);
  // The frame SetPromptType chose (0, 1 or 2) as it looks while the ready countdown runs (3, 4, 5),
  // or back; 0 without animation.
  void ShowCountdown(u8 on);
  static constexpr u32 kLayoutFrames = 3;
};

class PlayerMenuBkgrdPiece : public BasePiece {};

class SelectDoorPiece : public BasePiece {
 public:
  static i32 kDoorStagesClip, kDoorOpenClip, kDoorCloseClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Opening and closing play from the start; the stage clip shows open (1) or closed (0).
  void Open();
  void Close();
  // The door shut at once: the closing clip at its last frame, stopped.
  void ShowClosed();
};

class SelectHeadPiece : public BasePiece {
 public:
  static i32 kHeadShapeChoiceClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetHeadShapeChoiceFrame(u32 frame);
};

class SelectSliderPiece : public BasePiece {
 public:
  static i32 kPositionClip, kUp1Clip, kUp2Clip, kUp3Clip, kDown1Clip, kDown2Clip, kDown3Clip, kRightLightClip,
      kLeftLightClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Positions 0 to 5 play their move clip from the start; any position is shown on the position clip.
  void Move(u32 position);
  // The move clip of the position shown is done; true for positions without a clip and without
  // animation.
  bool IsMoveDone() const;
  // Position 2 with its move finished.
  void ShowBottom();
  // Plays a light once from frame 0.
  void PlayRightLight();
  void PlayLeftLight();

  // The move clip of a position, -1 for none.
  static i32 MoveClip(u32 position);
};

class WeaponPiece : public BasePiece {
 public:
  static i32 kWeaponChoiceClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetWeaponChoiceFrame(u32 frame);
};
