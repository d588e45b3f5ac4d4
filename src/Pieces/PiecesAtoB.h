// Pieces A to B: the act sign, the monster, sandwich and saw-blade creatures, arrows, auras, the blob, boats, weapons,
// boss doors, bridges and buttons. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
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
  int Load(PlatformRenderer* owner, const char* fileName);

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

class AIMonsterPiece : public BasePiece {
 public:
  static i32 kPantLoopClip, kMonsterRunClip, kAsleepClip, kAwakenClip, kMonsterTurnClip, kFallClip, kEatenClip,
      kEaten2Clip, kJumpClip, kAwakeSleepClip, kPantClip, kMainClip, kSleepFramesClip, kStunnedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // A state 0 to 13 with a clip sets that clip to frame and plays it (looping or once); every state
  // is shown on the main clip.
  void SetState(u32 state, u32 frame);
  // The frame of the clip of the state shown; 0 when that state has no clip and without animation.
  u32 GetStateClipFrame() const;
  void SetSleepFrame(bool asleep);
  // False without animation and while still asleep (main frame 1); while awakening (2) whether the
  // awaken clip is done; true in any other state.
  bool IsAwakenDone() const;
  // Each true without animation.
  bool IsMonsterTurnDone() const;
  bool IsEatenDone() const;
  bool IsEaten2Done() const;
  bool IsAwakeSleepDone() const;
  bool IsPantDone() const;
  bool IsStunnedDone() const;

  // The clip of a monster state, -1 for none (4 to 6, 14 and above).
  static i32 StateClip(u32 state);
};

class AISandwichPiece : public BasePiece {
 public:
  static i32 kToastRunClip, kIdleClip, kJumpClip, kToastTurnClip, kToastAttackClip, kToastFallClip, kToastFlyingClip,
      kToastDieingClip, kSmashClip, kToastClimbClip, kShrapnelDeathClip, kMainClip, kToastFaceClip, kToastSpawnClip,
      kDrowningClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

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

class AISawbladePiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
};

class ArrowPiece : public BasePiece {
 public:
  static i32 kArrowDirClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Direction 1, 2, 4 or 8 shows its arrow; any other value changes nothing.
  void SetDirection(u32 dir);
};

class AurasPiece : public BasePiece {
 public:
  static i32 kSparkleClip, kSparkle2Clip, kSparkle3Clip, kSparkle4Clip, kFireBurningClip, kTeleportTrailClip,
      kAromaClip, kTargetClip, kFireTypesClip, kFlowerAuraClip, kHatAuraClip, kMainClip, kAllGemsClip, kKingClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Aura 1 (fire, a random fire kind) to 12: 0 when set; 1 for any other aura or without animation.
  int SetAura(u32 aura);
  // Whether the clip of the aura shown is done; true when none is shown and without animation.
  bool IsAuraDone() const;
};

class BlobPiece : public BasePiece {
 public:
  static i32 kRotateClip, kMainClip, kBlobTrailClip, kFaceBob, kFaceStates;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // A random rotation frame, then the spinning body (main frame 1).
  void Spin();
  void SetMainFrameTo2();
  bool IsBlobTrailDone() const;
  // Faces 0 to 10 but 3 and 7 move the face-bob clip to their frame; the others change nothing.
  void SetFace(u32 face);
  void SetFaceStatesFrame(u32 frame);
};

class BoatPiece : public BasePiece {
 public:
  static i32 kInOutWaterClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetInOutWaterFrameTo0();
  void SetInOutWaterFrameTo1();
};

class BoomerangPiece : public BasePiece {
 public:
  static i32 kBoomerangFlyClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Stops the flight and shows the landed boomerang.
  void Land();
  void SetMainFrameTo2();
};

class BossDoorPiece : public BasePiece {
 public:
  static i32 kMainClip, kOpenCloseClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetOpenCloseFrameTo1();
  void SetOpenCloseFrameTo0();
  // Frame 1, leaving the clip's time alone when it already shows 1.
  void ForceOpenCloseFrame1();
  // Frame 1 only from frame 0.
  void AdvanceOpenCloseFrom0();
  void SetMainFrame(u32 frame);
};

class BridgePiece : public BasePiece {
 public:
  static i32 kMainClip, kHologramClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
  void SetHologramFrame(u32 frame);
};

class BulletPiece : public BasePiece {
 public:
  static i32 kMainAnimClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Plays the main animation once from where it is.
  void PlayMainAnim();
  void SetMainAnimToEnd();
};

class BulletTrailPiece : public BasePiece {
 public:
  static i32 kPinkTrailClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  bool IsPinkTrailDone() const;
};

class ButtonPiece : public BasePiece {
 public:
  static i32 kButtonTypeClip, kBallPassClip, kPLoop1Clip, kPloop2Clip, kWeapSwapClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Shows a button type; type 4 (ball pass) and 9 (weapon swap) also rewind their animations.
  // The key prompts show the arrow keys as types 5 (left), 6 (right), 7 (up) and 8 (down).
  void SetButtonType(u32 type);
  u32 GetPLoop1Frame() const;
  u32 GetPloop2Frame() const;
  bool IsWeapSwapDone() const;
};
