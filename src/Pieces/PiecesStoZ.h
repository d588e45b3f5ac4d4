// Pieces S to Z: blocks, mechanisms and effects, the player set-up parts, the store door, the trading post, tutorials
// and the working title. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded. A piece whose animation is
// missing or did not load changes nothing, and its queries give the answers their comments state (a "done" query true,
// a frame 0), so nobody waits on a piece that cannot play.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class SelectDoorPiece : public BasePiece {
 public:
  static i32 kDoorStagesClip, kDoorOpenClip, kDoorCloseClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Opening and closing play from the start; the stage clip shows open (1) or closed (0).
  void Open();
  void Close();
  // The door shut at once: the closing clip at its last frame, stopped.
  void ShowClosed();
};

class SelectHeadPiece : public BasePiece {
 public:
  static i32 kHeadShapeChoiceClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetHeadShapeChoiceFrame(u32 frame);
};

class SelectSliderPiece : public BasePiece {
 public:
  static i32 kPositionClip, kUp1Clip, kUp2Clip, kUp3Clip, kDown1Clip, kDown2Clip, kDown3Clip, kRightLightClip,
      kLeftLightClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Positions 0 to 5 play their move clip from the start; any position is shown on the position clip.
  void Move(u32 position);
  // The move clip of the position shown is done; true for positions without a clip and without
  // animation.
  bool IsMoveDone() const;
  // Position 2 with its move finished.
  void ShowBottom();
  // Plays a light once from frame 0.
  void PlayRightLight();
  void PlayLeftLight();

  // The move clip of a position, -1 for none.
  static i32 MoveClip(u32 position);
};

class ShrapnelFXPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class ShufflePiece : public BasePiece {
 public:
  static i32 kMainClip, kWoodSettle, kFromLeft, kFromRight;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Shows the kind (0 wood settling, 1 from the left, 2 from the right) and sets that kind's clip
  // to frame; other kinds only show.
  void SetShuffle(u32 kind, u32 frame);
};

class SideFloaterPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class SignInMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kHandBounce, kSignInClip, kSignIn2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Draws through the screen camera at twice the asset's size, untinted. 1 without animation or
  // without a screen camera.
  int Draw(f32 depth);
  // Each sets its clip to frame and bounces the hand once from the start.
  void ShowMain(u32 frame);
  void ShowSignIn(u32 frame);
  void ShowSignIn2(u32 frame);

 private:
  void ShowAndBounce(i32 clip, u32 frame);
};

class SmackFXPiece : public BasePiece {
 public:
  static i32 kArrayClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsArrayDone() const;
};

class SoulSparklePiece : public BasePiece {
 public:
  static i32 kCloudRiseClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsCloudRiseDone() const;
};

class SparklePiece : public BasePiece {
 public:
  static i32 kMainClip, kSparkleClip, kAllGemsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
  // Frame 0: the sparkle is done; frame 1: the all-gems flash is done; any other frame and without
  // animation: true.
  bool IsDone() const;
};

class SpikePiece : public BasePiece {
 public:
  static i32 kMainClip, kSlasherClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // The blade faces the direction: 2 -> frame 2, 4 -> 3, 8 -> 1, anything else -> 0.
  void SetMainFrame(u32 direction);
  // Starts a slash from frame 0 unless the slasher clip is playing; true when it started. The clip
  // keeps playing at its last frame until StopSlasher.
  bool Slash();
  void StopSlasher();
  // True without animation.
  bool IsSlasherDone() const;
  // 0 without animation.
  u32 GetSlasherFrameCount() const;
  u32 GetSlasherFrame() const;
  void SetSlasherFrame(u32 frame);
};

class StoreDoorGuardPiece : public BasePiece {
 public:
  static i32 kMainClip, kGuardLoopClip, kSpeechAppearClip, kSpeechDisappearClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // The guard's loop at frame 46 when the player is late, else 0.
  void SetGuardLoopFrame(bool late);
  // Speech bubble: main frame 1 and the appearing clip from the start, or frame 2 and the
  // disappearing clip.
  void StartSpeechAppear();
  void StartSpeechDisappear();
  // True without animation; false unless the bubble is appearing; then whether that clip is done.
  bool IsSpeechAppearDone() const;
};

class StoreDoorPiece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TarPiece : public BasePiece {
 public:
  static i32 kTarBlockClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetTarBlockFrame(u32 frame);
};

class TarTrailPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsSplashDone() const;
};

class TeamStartPiece : public BasePiece {
 public:
  static i32 kTeamClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetTeamFrame(u32 frame);
};

class TeleportFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kTeleportClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Direction 1 -> frame 0, 8 -> 1, 2 -> 2, 4 -> 3; other values change nothing.
  void SetDirection(u32 direction);
  // True without animation.
  bool IsTeleportDone() const;
};

class TeleportPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class ThankYouPiece : public BasePiece {
 public:
  static i32 kMainClip, kSelectItemClip, kThumbsUpClip, kRatingClip, kHandStarClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ToasterPiece : public BasePiece {
 public:
  static i32 kPopClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrameTo0();
  // Main frame 1 with the pop clip from the start.
  void ShowPop();
  // True without animation.
  bool IsPopDone() const;
};

class TradingPostPiece : public BasePiece {
 public:
  static i32 kTradeConfirmClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once; or back to the start, stopped.
  void PlayTradeConfirm();
  void StopTradeConfirm();
  // True without animation.
  bool IsTradeConfirmDone() const;
};

class TradingPost2Piece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TradingPostTVPiece : public BasePiece {
 public:
  static i32 kLeftArrowClip, kReadyUpClip, kYellowBlinkClip, kTrans1Clip, kTrans2Clip, kRightArrowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // The arrow of the side (0 left, else right) shows the state; state 1 sets the ready-up clip to
  // frame, 3 the yellow blink, 4 the side's transition clip; other states set nothing more.
  void SetSide(u32 side, u32 state, u32 frame);
};

class TradingPostQMPiece : public BasePiece {
 public:
  static i32 kHeadFrameClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetHeadFrameFrame(u32 frame);
};

class TriggerBlockFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kReappearClip, kWipeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrameTo0();
  void SetMainFrameTo1();
  // Main frame 0: the wipe is done; any other frame: the reappearing is done. True without animation.
  bool IsDone() const;
};

class GhostBlockFXPiece : public BasePiece {
 public:
  static i32 kOnceThereClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetOnceThereFrameTo0();
  // True without animation.
  bool IsOnceThereDone() const;
};

class TurretPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
  // 0 without animation.
  u32 GetMainFrame() const;
};

class MiniTutorialGuyPiece : public BasePiece {
 public:
  static i32 kQuickRulesClip, kColorRulesClip, kKingRulesClip, kGoldRulesClip, kSoulRulesClip, kClassRulesClip,
      kHorseRulesClip, kBallRulesClip, kMuckleRulesClip, kChallengeDropClip, kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Shows the mode on the quick-rules clip; modes 0 to 8 also play their rules clip from the start.
  void ShowRules(u32 mode);
  void SetGemStrawberryFrame(bool strawberry);

  // The rules clip of a mode, -1 for none.
  static i32 RulesClip(u32 mode);
};

class TutorialSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kThrowLoopClip, kBoatLoopClip, kHelpLoopClip, kRockThrowLoopClip, kHorseLoopClip,
      kSlideLoopClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Shows the sign; signs 0, 7, 8, 9, 10 and 11 also set their loop clip to time / 2.
  void SetSign(u32 sign, u32 time);
  // The frames of the loop clips; 0 without animation.
  u32 GetThrowLoopFrame() const;
  u32 GetBoatLoopFrame() const;
  u32 GetHelpLoopFrame() const;
  u32 GetRockThrowLoopFrame() const;
  u32 GetHorseLoopFrame() const;
  u32 GetSlideLoopFrame() const;

  // The loop clip of a sign, -1 for none.
  static i32 LoopClip(u32 sign);
};

class TVFramePiece : public BasePiece {
 public:
  static i32 kStaticClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once.
  void PlayStatic();
};

class UnlockDoorFXPiece : public BasePiece {
 public:
  static i32 kUnlockClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsUnlockDone() const;
};

class WallHuggerPiece : public BasePiece {
 public:
  static i32 kOrientClip, kExplodeClip, kWarningClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetOrientFrame(u32 frame);
  // True without animation; false unless the orientation shows a warning frame (4 to 7); then
  // whether the warning clip is done.
  bool IsWarningDone() const;
  // The same with the exploding frames (8 to 11) and the explode clip.
  bool IsExplodeDone() const;
};

class WaterPiece : public BasePiece {
 public:
  static i32 kMainClip, kPostRenderClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Sets the main and the post-render clip to the frame.
  void ShowPostRender(u32 frame);
};

class WaterSplashPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsSplashDone() const;
};

class WeaponPiece : public BasePiece {
 public:
  static i32 kWeaponChoiceClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  void SetWeaponChoiceFrame(u32 frame);
};

class WonderWozzlePiece : public BasePiece {
 public:
  static i32 kBirdStandClip, kBirdWalkClip, kBirdRunClip, kBirdFlyClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // Motions 0 to 3 (stand, walk, run, fly) choose the current clip; other values keep it. The main
  // clip shows the motion and the current clip starts again from frame 0.
  void SetMotion(u32 motion);
  // The current clip is done; false without animation.
  bool IsCurrentClipDone() const;

  // The motion clip the last motion change chose.
  u32 m_CurrentClip = u32(-1);
};

class WorkingTitlePiece : public BasePiece {
 public:
  static i32 kMainClip, kTitleClip, kEndClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsTitleDone() const;
  void SetMainFrameTo1();
};

class ZapFXPiece : public BasePiece {
 public:
  static i32 kZapGrowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsZapGrowDone() const;
};
