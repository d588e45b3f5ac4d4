// The arena result screen: the win tallies, the rolling numbers, the cups and the time result's circle
// (ScoreArenaCupPiece and ScoreTimeStampPiece load with BasePiece::Load and bind no clips of their own) and the cat's
// hand that points out the winner. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing; the "done" queries then answer true and the frame queries 0
// unless their comment says otherwise.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ScoreArenaWinsPiece : public BasePiece {
 public:
  static i32 kArenaTallyClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetArenaTallyFrameTo0();
  void PlayArenaTally();
  bool IsArenaTallyDone() const;
};

class ScoreArenaNumbersPiece : public BasePiece {
 public:
  static i32 kTensClip, kOnesClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Each digit clip holds ten runs of 13 frames; digit d runs from 13 d to 13 d + 12.
  static constexpr u32 kDigitFrames = 13;
  // Shows n (99 at most), idle.
  void SetNumber(u32 n);
  // Rolls the ones digit up by one (and the tens with it from 9).
  void StartCount();
  // Advances the clips and ends the roll at the end of the ones digit's run.
  int Update(f32 dt);

  // The number shown and whether the ones digit is rolling up.
  u32 m_Tens = 0;
  u32 m_Ones = 0;
  u8 m_Counting = 0;
};

class ScoreArenaCupPiece : public BasePiece {};

class ScoreTimeStampPiece : public BasePiece {};

class ScoreTimeCatHandPiece : public BasePiece {
 public:
  static i32 kWinnerClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void PlayWinner();
  bool IsWinnerDone() const;
};
