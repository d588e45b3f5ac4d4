// The sign that shows the act and scene (or the finale's and encore's) when a level starts and ends. The class binds
// its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns
// 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing and
// queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ActNameSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kActNumClip, kSceneNumClip, kNameDownClip, kActDownClip, kSceneDownClip, kNameUpClip,
      kActUpClip, kSceneUpClip, kFinaleDownClip, kFinaleUpClip, kEncoreDownClip, kEncoreUpClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Shows the sign of act/scene index 0 to 13: 0 to 8 an act (index / 3) and its scene (index mod 3),
  // 9 and 10 the finale's scenes, 11 to 13 the encore's. Higher indices change nothing.
  void SetAct(u32 index);
  // Plays the falling (in) or rising (out) clips of the sign shown; nothing is rewound.
  void StartIn();
  void StartOut();
  // True without animation and when no sign is shown.
  bool IsInDone() const;
  bool IsOutDone() const;
};
