// The small clip steps the piece classes are written in. A piece "has an animation" only when its
// FlashObject exists and has loaded: a piece whose asset failed to load changes no clip and answers
// its queries as a piece without animation does.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"

namespace pieceops {

// The piece's animation when it has a loaded one, else null.
inline FlashObject* Anim(const BasePiece& piece) {
  FlashObject* anim = piece.GetAnim();
  return anim && anim->IsLoaded() ? anim : nullptr;
}

// Frame 0 (and time 0); the playing and loop flags stay as they are.
inline void Rewind(FlashObject& anim, i32 clip) { anim.SetClipFrame(clip, 0); }
inline void PlayOnce(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, true, false); }
inline void Loop(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, true, true); }
inline void Stop(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, false, false); }
// Frame count minus 1; a clip without frames stays at 0.
inline void SetLast(FlashObject& anim, i32 clip) {
  const u32 count = anim.GetClipFrameCount(clip);
  anim.SetClipFrame(clip, count ? count - 1 : 0);
}
inline bool Shows(const FlashObject& anim, i32 clip, u32 frame) { return anim.GetClipFrame(clip) == frame; }
inline bool Done(const FlashObject& anim, i32 clip) { return anim.IsClipAtLastFrame(clip); }

// "Is the clip done", answering `none` for a piece without animation.
inline bool DoneOr(const BasePiece& piece, i32 clip, bool none) {
  FlashObject* anim = Anim(piece);
  return anim ? anim->IsClipAtLastFrame(clip) : none;
}
// Sets a clip's frame when the piece has an animation.
inline void SetFrame(const BasePiece& piece, i32 clip, u32 frame) {
  if (FlashObject* anim = Anim(piece)) anim->SetClipFrame(clip, frame);
}
// The frame of a clip; 0 without animation.
inline u32 Frame(const BasePiece& piece, i32 clip) {
  FlashObject* anim = Anim(piece);
  return anim ? anim->GetClipFrame(clip) : 0;
}

}  // namespace pieceops
