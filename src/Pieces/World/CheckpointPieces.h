// Checkpoints: the flag block and the screens shown at a checkpoint. Each class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class CheckpointPiece : public BasePiece {
 public:
  static i32 kMainClip, kFlagRiseClip, kFlagActivatedClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};
