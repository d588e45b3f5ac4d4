// Short effects played where something happens: hit stars, the "no" sign, the floating score numbers, the rose throw,
// shrapnel, smack, zap, colour puff, trigger and ghost blocks, door unlock and feathers. Each class binds its asset's
// named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1
// when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries give
// the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class HitHeadFXPiece : public BasePiece {
 public:
  static i32 kStarClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsStarDone() const;
  // Shows frame n - 1 of the main clip; n = 0 changes nothing.
  void SetMainFrame(u32 n);
};

class NoSignFXPiece : public BasePiece {
 public:
  static i32 kNoSignClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  bool IsNoSignDone() const;  // true without animation
};

class PlusOneFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kPlusMinusClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The sign, and the frame of the magnitude: 2 to 6, 10, 20, 25 and 30 have their own, any other
  // magnitude frame 0.
  void SetValue(i32 value);
};

class RoseThrowFXPiece : public BasePiece {
 public:
  static i32 kMainAnimClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Stops the animation and rewinds it.
  void StopMainAnim();
  // Plays it once from where it is.
  void PlayMainAnim();
};

class ShrapnelFXPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class SmackFXPiece : public BasePiece {
 public:
  static i32 kArrayClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsArrayDone() const;
};

class ZapFXPiece : public BasePiece {
 public:
  static i32 kZapGrowClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsZapGrowDone() const;
};

class ColorpuffFXPiece : public BasePiece {
 public:
  static i32 kColorPuffClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Direction 1 -> frame 0, 2 -> 2, 4 -> 3, 8 -> 1; other values change nothing.
  void SetDirection(u32 dir);
  // True without animation.
  bool IsColorPuffDone() const;
};

class TriggerBlockFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kReappearClip, kWipeClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrameTo0();
  void SetMainFrameTo1();
  // Main frame 0: the wipe is done; any other frame: the reappearing is done. True without animation.
  bool IsDone() const;
};

class GhostBlockFXPiece : public BasePiece {
 public:
  static i32 kOnceThereClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetOnceThereFrameTo0();
  // True without animation.
  bool IsOnceThereDone() const;
};

class UnlockDoorFXPiece : public BasePiece {
 public:
  static i32 kUnlockClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsUnlockDone() const;
};

class FeatherPiece : public BasePiece {
 public:
  static i32 kFeatherClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsFeatherDone() const;
};
