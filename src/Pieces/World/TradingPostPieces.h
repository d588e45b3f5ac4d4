// The trading post: its counter, second part, TV, question-mark heads and the TV frames (TVFrame2Piece loads with
// BasePiece::Load and binds no clips of its own). Each class binds its asset's named clips into class-wide clip ids
// (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
// Without a loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class TradingPostPiece : public BasePiece {
 public:
  static i32 kTradeConfirmClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once; or back to the start, stopped.
  void PlayTradeConfirm();
  void StopTradeConfirm();
  // True without animation.
  bool IsTradeConfirmDone() const;
};

class TradingPost2Piece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class TradingPostTVPiece : public BasePiece {
 public:
  static i32 kLeftArrowClip, kReadyUpClip, kYellowBlinkClip, kTrans1Clip, kTrans2Clip, kRightArrowClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // The arrow of the side (0 left, else right) shows the state; state 1 sets the ready-up clip to
  // frame, 3 the yellow blink, 4 the side's transition clip; other states set nothing more.
  void SetSide(u32 side, u32 state, u32 frame);
};

class TradingPostQMPiece : public BasePiece {
 public:
  static i32 kHeadFrameClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetHeadFrameFrame(u32 frame);
};

class TVFramePiece : public BasePiece {
 public:
  static i32 kStaticClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once.
  void PlayStatic();
};

class TVFrame2Piece : public BasePiece {};
