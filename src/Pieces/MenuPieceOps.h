// The clip words the menu and score pieces are written in: set a clip's frame, rewind it, play it
// once, loop or stop it, ask whether it is done or shows a frame. A piece "has an animation" only
// when its FlashObject exists and has loaded, so a piece whose asset failed to load changes nothing
// and answers its queries as a piece without animation does.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"

namespace menuclip {

// The piece's animation when it has a loaded one, else null.
inline FlashObject* Anim(const BasePiece& piece) {
  FlashObject* anim = piece.GetAnim();
  return anim && anim->IsLoaded() ? anim : nullptr;
}

inline void Set(FlashObject& anim, i32 clip, u32 frame) { anim.SetClipFrame(clip, frame); }
// Frame 0 (and time 0); the playing and loop flags stay as they are.
inline void Rewind(FlashObject& anim, i32 clip) { anim.SetClipFrame(clip, 0); }
inline void PlayOnce(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, true, false); }
inline void Loop(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, true, true); }
inline void Stop(FlashObject& anim, i32 clip) { anim.SetClipPlaying(clip, false, false); }
inline void RewindAndPlayOnce(FlashObject& anim, i32 clip) {
  anim.SetClipFrame(clip, 0);
  anim.SetClipPlaying(clip, true, false);
}
inline void RewindAndStop(FlashObject& anim, i32 clip) {
  anim.SetClipFrame(clip, 0);
  anim.SetClipPlaying(clip, false, false);
}
// The clip's frame count minus 1 (0 for a clip without frames or an unbound one).
inline u32 LastFrame(const FlashObject& anim, i32 clip) {
  const u32 count = anim.GetClipFrameCount(clip);
  return count ? count - 1 : 0;
}
inline bool Shows(const FlashObject& anim, i32 clip, u32 frame) { return anim.GetClipFrame(clip) == frame; }
inline bool Done(const FlashObject& anim, i32 clip) { return anim.IsClipAtLastFrame(clip); }

// diag(sx, sy, 1, 1): the draw matrices of the menu pages.
inline Matrix Scaling(f32 sx, f32 sy) {
  Matrix m;
  m.SetScaling(sx, sy, 1);
  return m;
}

}  // namespace menuclip
