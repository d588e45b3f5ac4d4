// The playlist and leaderboard chooser. The class binds its asset's named clips into class-wide clip ids (kClipSet,
// in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuPlaylistPiece : public BasePiece {
 public:
  static i32 kNameTagClip, kPlaylistChoice, kMainClip, kPlayListShort, kLeaderboard1Clip, kLeaderboard2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Through the playlist matrix and the screen camera; the draw's result.
  int Draw(f32 depth);
  void SetChoice(u32 choice);
  // Only while the short list (main frame 3) shows.
  void SetShortList(u32 n);
  void SetPlaylistChoiceFrame(u32 n);
  // Also shows the name tag of choice 0.
  void SetPlaylistChoice(u32 n);
  void SetLeaderboard1Frame(u32 n);
  void SetLeaderboard2Frame(u32 n);
};
