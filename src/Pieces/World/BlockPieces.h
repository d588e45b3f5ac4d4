// Blocks of the level: exploding, riddle and shuffle blocks, the team start block, and the square, start and end
// blocks (SquarePiece and StartPiece load with BasePiece::Load and bind no clips of their own). Each class binds its
// asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0,
// or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries
// give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ExplodingBlockPiece : public BasePiece {
 public:
  static i32 kMainClip, kExplodingClip, kGrowClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void StartExploding();
  void StartGrow();
};

class RiddleBlockPiece : public BasePiece {
 public:
  static i32 kFaceClip, kMainClip, kSolvedClip, kTouchedClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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

class ShufflePiece : public BasePiece {
 public:
  static i32 kMainClip, kWoodSettle, kFromLeft, kFromRight;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Shows the kind (0 wood settling, 1 from the left, 2 from the right) and sets that kind's clip
  // to frame; other kinds only show.
  void SetShuffle(u32 kind, u32 frame);
};

class SquarePiece : public BasePiece {};

class TeamStartPiece : public BasePiece {
 public:
  static i32 kTeamClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetTeamFrame(u32 frame);
};

class StartPiece : public BasePiece {};

class EndPiece : public BasePiece {
 public:
  static i32 kExitStatusClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetExitStatusFrame(u32 frame);
};
