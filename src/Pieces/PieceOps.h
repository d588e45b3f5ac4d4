// One-clip setters and queries on a whole piece, for the operations that do nothing but set or ask
// one clip: each checks that the piece has an animation (PieceClipOps.h) and otherwise answers as a
// piece without animation does.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"
#include "Core/Math.h"
#include "Pieces/PieceClipOps.h"

// Whether the clip is done; `none` for a piece without animation.
inline bool PieceClipDone(const BasePiece& piece, i32 clip, bool none) {
  FlashObject* anim = LiveAnim(piece);
  return anim ? anim->IsClipAtLastFrame(clip) : none;
}
// Sets the clip's frame; nothing without animation.
inline void SetPieceClipFrame(const BasePiece& piece, i32 clip, u32 frame) {
  if (FlashObject* anim = LiveAnim(piece)) anim->SetClipFrame(clip, frame);
}
// The clip's frame; 0 without animation.
inline u32 PieceClipFrame(const BasePiece& piece, i32 clip) {
  FlashObject* anim = LiveAnim(piece);
  return anim ? anim->GetClipFrame(clip) : 0;
}

// Scaling by (sx, sy, 1), then a move by (tx, ty): the fixed placements of the pieces drawn at a set
// size on the screen.
inline Matrix ScaledPlacement(f32 sx, f32 sy, f32 tx = 0.0f, f32 ty = 0.0f) {
  Matrix m;
  m.SetScaling(sx, sy, 1.0f);
  m.m[3][0] = tx;
  m.m[3][1] = ty;
  return m;
}
