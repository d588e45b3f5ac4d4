// Mechanisms of the level: bridges, catapults, conveyors, fans, monkey bars, the moving platform (SideFloaterPiece),
// spikes and the toaster. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding
// order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded
// animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class BridgePiece : public BasePiece {
 public:
  static i32 kMainClip, kHologramClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
  void SetHologramFrame(u32 frame);
};

class CatapultPiece : public BasePiece {
 public:
  static i32 kMainClip, kStatesClip, kActivatedClip, kLaunchClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // kStatesClip frames: 0 idle, 1 activated, 2 launching.
  // Main frame 0 for value 1, else 1.
  void SetMainFrame(u32 value);
  void ShowIdle();
  void StartActivated();
  void StartLaunch();
  // Each true unless its state is shown, and without animation.
  bool IsActivatedDone() const;
  bool IsLaunchBeforeFrame5() const;
  bool IsLaunchDone() const;
};

class ConveyorPiece : public BasePiece {
 public:
  static i32 kMainClip, kRightLoopClip, kLeftLoopClip, kBounceLoopClip, kWheelLoopClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Direction 4 shows the left belt at frame, 8 the right belt; any other direction neither. The
  // bounce and wheel clips follow the frame, wrapped to their lengths.
  void SetDirection(u32 dir, u32 frame);
};

class FanPiece : public BasePiece {
 public:
  static i32 kMainClip, kOnOffClip, kLeftOnOffClip, kRightLoopClip, kLeftLoopClip, kTopOnOffClip, kUpLoopClip,
      kBottomOnOffClip, kDownLoopClip, kLightLoopClip, kSwooshClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Direction bits of a fan.
  static constexpr u32 kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
  // Points the fan up, down, left or right (one bit of dir) and switches it on or off; a running
  // fan's blades, light and swoosh show `frame`. Any other dir changes nothing.
  void SetDirection(u32 dir, u8 on, u32 frame);
};

class MonkeyBarPiece : public BasePiece {
 public:
  static i32 kMainClip, kMonkeyShineClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowMonkeyShine(u32 main, u32 shine);
};

class SideFloaterPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class SpikePiece : public BasePiece {
 public:
  static i32 kMainClip, kSlasherClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // The blade faces the direction: 2 -> frame 2, 4 -> 3, 8 -> 1, anything else -> 0.
  void SetMainFrame(u32 direction);
  // Starts a slash from frame 0 unless the slasher clip is playing; true when it started. The clip
  // keeps playing at its last frame until StopSlasher.
  bool Slash();
  void StopSlasher();
  // True without animation.
  bool IsSlasherDone() const;
  // 0 without animation.
  u32 GetSlasherFrameCount() const;
  u32 GetSlasherFrame() const;
  void SetSlasherFrame(u32 frame);
};

class ToasterPiece : public BasePiece {
 public:
  static i32 kPopClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrameTo0();
  // Main frame 1 with the pop clip from the start.
  void ShowPop();
  // True without animation.
  bool IsPopDone() const;
};
