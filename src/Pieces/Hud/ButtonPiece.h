// The pad-button icon the key prompts draw beside an action (button type, weapon swap). The class binds its asset's
// named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1
// when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries give
// the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ButtonPiece : public BasePiece {
 public:
  static i32 kButtonTypeClip, kBallPassClip, kPLoop1Clip, kPloop2Clip, kWeapSwapClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Shows a button type; type 4 (ball pass) and 9 (weapon swap) also rewind their animations.
  // The key prompts show the arrow keys as types 5 (left), 6 (right), 7 (up) and 8 (down).
  void SetButtonType(u32 type);
  u32 GetPLoop1Frame() const;
  u32 GetPloop2Frame() const;
  bool IsWeapSwapDone() const;
};
