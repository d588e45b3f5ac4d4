// The store: its door and guard, the second door and the exit (StoreDoor2Piece and StoreExitPiece load with
// BasePiece::Load and bind no clips of their own) and the cash register. Each class binds its asset's named clips
// into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the
// animation could not be loaded. Without a loaded animation every operation changes nothing and queries give the
// answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class StoreDoorPiece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class StoreDoor2Piece : public BasePiece {};

class StoreDoorGuardPiece : public BasePiece {
 public:
  static i32 kMainClip, kGuardLoopClip, kSpeechAppearClip, kSpeechDisappearClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // The guard's loop at frame 46 when the player is late, else 0.
  void SetGuardLoopFrame(bool late);
  // Speech bubble: main frame 1 and the appearing clip from the start, or frame 2 and the
  // disappearing clip.
  void StartSpeechAppear();
  void StartSpeechDisappear();
  // True without animation; false unless the bubble is appearing; then whether that clip is done.
  bool IsSpeechAppearDone() const;
};

class StoreExitPiece : public BasePiece {};

class CashRegisterPiece : public BasePiece {
 public:
  static i32 kCashPopClip, kNumbersBClip, kNumbers1Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Pops the register from the start and shows the amount's tens and ones.
  void ShowAmount(u32 amount);
  // True without animation.
  bool IsCashPopDone() const;
  // 0 without animation.
  u32 GetCashPopFrame() const;
};
