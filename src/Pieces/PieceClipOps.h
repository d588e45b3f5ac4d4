// The small clip operations the piece classes are written in: a piece "has an animation" only when
// its FlashObject exists and loaded, so a piece whose asset failed to load changes nothing and
// answers its queries as a piece without animation does.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"

// The piece's animation when it has a loaded one, else null.
inline FlashObject* LiveAnim(const BasePiece& piece) {
  FlashObject* anim = piece.GetAnim();
  return anim && anim->IsLoaded() ? anim : nullptr;
}

// Frame 0 and time 0; the playing and loop flags stay as they are.
inline void RewindClip(FlashObject& anim, i32 clip) { anim.SetClipFrame(clip, 0); }
inline void PlayClipOnce(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, true, false); }
inline void LoopClip(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, true, true); }
inline void StopClip(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, false, false); }
inline void RewindAndPlayOnce(FlashObject& anim, i32 clip) {
  anim.SetClipFrame(clip, 0);
  anim.SetClipPlaying(clip, true, false);
}
// Frame count minus 1; a clip without frames stays at 0.
inline void SetClipLast(FlashObject& anim, i32 clip) {
  const u32 count = anim.GetClipFrameCount(clip);
  anim.SetClipFrame(clip, count ? count - 1 : 0);
}
inline bool ClipShows(const FlashObject& anim, i32 clip, u32 frame) { return anim.GetClipFrame(clip) == frame; }
inline bool ClipDone(const FlashObject& anim, i32 clip) { return anim.IsClipAtLastFrame(clip); }
