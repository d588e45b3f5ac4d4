// Full-screen effects the map plays over the level: the decolorizer wave, the golden-hat fight banner and the round-
// two banner. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its
// template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation every
// operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class DecolorizerPiece : public BasePiece {
 public:
  static i32 kDecolorizerClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetDecolorizerFrameTo0();
  // False without animation.
  bool IsDecolorizerDone() const;
  // The wave is over the blocks (frames 26 to 54): the map takes their colour only then. False
  // without animation.
  bool IsInSweepFrames() const;
  // Over the whole screen through the screen camera, scaled by 1.5, at depth -850000. 1 when
  // nothing was drawn (no animation or no screen camera).
  int Draw();
};

class GoldenHatFightPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo0();
  // False without animation: the banner is waited for only where it can play.
  bool IsMainDone() const;
  // One and a half times its size through the screen camera, in front of the level.
  int Draw();
};

class Round2Piece : public BasePiece {
 public:
  static i32 kRound2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetRound2FrameTo0();
  // Both false without animation. The map acts on its coloured blocks only inside the window, while
  // the banner shows frames 26 to 54.
  bool IsRound2Done() const;
  bool IsInRound2Window() const;
  // One and a half times its size through the screen camera, in front of the level.
  int Draw();
};
