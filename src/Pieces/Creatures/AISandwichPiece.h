// The sandwich creature and its action clips, with the current-clip queries that the other pieces keeping a current
// clip share. The class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its
// template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation every
// operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AISandwichPiece : public BasePiece {
 public:
  static i32 kToastRunClip, kIdleClip, kJumpClip, kToastTurnClip, kToastAttackClip, kToastFallClip, kToastFlyingClip,
      kToastDieingClip, kSmashClip, kToastClimbClip, kShrapnelDeathClip, kMainClip, kToastFaceClip, kToastSpawnClip,
      kDrowningClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // States 0 to 14 choose the current clip (15 and above keep it); the state is shown on the main
  // clip and the current clip is set to frame. Nothing is started or stopped.
  void SetActionState(u32 state, u32 frame);
  u32 GetCurrentClipFrame() const { return GetCurrentClipFrame(*this, m_CurrentClip); }
  bool IsCurrentClipDone() const { return IsCurrentClipDone(*this, m_CurrentClip); }
  void SetToastFaceFrame(u8 face);

  // The current-clip queries of every piece that keeps a current clip id after its BasePiece part
  // (the player, the computer-controlled fighter, the sandwich, the frisbee): the clip's frame (0
  // without animation or for clip -1), and whether it is at its last frame (false for clip -1, true
  // without animation, so nobody waits on a piece that cannot play).
  static u32 GetCurrentClipFrame(const BasePiece& piece, i32 currentClip);
  static bool IsCurrentClipDone(const BasePiece& piece, i32 currentClip);

  // The action clip the last state change chose.
  i32 m_CurrentClip = -1;
};
