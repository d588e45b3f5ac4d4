// Effect and creature pieces: acid bubbles, the duckling, the catapult, pickups, banners, the jail-cell TV wall and
// small menu panels. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation
// every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AcidBubbleFXPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  bool IsSplashDone() const;  // true without animation
};

class AcidBubblePiece : public BasePiece {
 public:
  static i32 kPopClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
  // The pop at its end and the popped bubble shown.
  void FinishPop();
  // False until the popped bubble (main frame 1) shows; then whether the pop is done.
  bool IsPopDone() const;
};

class AIDucklingPiece : public BasePiece {
 public:
  static i32 kOrientClip, kIdleEggClip, kEggBreakClip, kDuckExplodeClip, kEggLeftClip, kEggRightClip, kJawClip,
      kFartClip, kFootDownClip, kFootUpClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Orientation frames of kOrientClip: 5 idle egg, 6 egg breaking, 7 duck exploding, 8 and 9 egg
  // rolling left and right, 10 jaw, 11 fart, 12 foot down, 13 foot up.
  // Shows the orientation; 5 rewinds the idle egg, 6 to 13 rewind their clip and play it once.
  void SetState(u32 state);
  // The queries of one orientation: the "Is...Done" of an action that is not shown is true, the
  // egg-break and explode queries false (they wait for their own state). All true without animation.
  bool IsEggRollDone() const;
  bool IsEggBreakDone() const;
  bool IsDuckExplodeDone() const;
  bool HasDuckExplodePassedFrame5() const;
  bool IsJawDone() const;
  bool IsFartDone() const;
  bool IsFootDownDone() const;
  bool IsFootUpDone() const;
  bool HasFartReachedFrame12() const;
};

class CatapultPiece : public BasePiece {
 public:
  static i32 kMainClip, kStatesClip, kActivatedClip, kLaunchClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // kStatesClip frames: 0 idle, 1 activated, 2 launching.
  // Main frame 0 for value 1, else 1.
  void SetMainFrame(u32 value);
  void ShowIdle();
  void StartActivated();
  void StartLaunch();
  // Each true unless its state is shown, and without animation.
  bool IsActivatedDone() const;
  bool IsLaunchBeforeFrame5() const;
  bool IsLaunchDone() const;
};

class DaisyWheelPiece : public BasePiece {
 public:
  static i32 kMainClip, kSelectionClip, kDescButtonClip, kFileNameButtonClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The selection and both of its buttons to the index's frame.
  void SetSelection(u32 index);
};

class DuckFeatherPiece : public BasePiece {
 public:
  static i32 kDuckFeatherClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  bool IsDuckFeatherDone() const;  // true without animation
};

class DuckStopPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
};

class EditorPromptPiece : public BasePiece {
 public:
  static i32 kMainClip, kPromptAnimClip, kLTBumpClip, kRTBumpClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Shows a prompt (0 right-trigger bump, 1 left-trigger bump, 2 prompt animation, rewound when it
  // comes up); the prompt already shown changes nothing.
  void SetPrompt(u32 prompt);
};

class GiftShopPopupPiece : public BasePiece {
 public:
  static i32 kMainClip, kTutorialOnClip, kTutorialOffClip, kStatesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // kMainClip frames: 0 tutorial on, 1 tutorial off.
  // At twice its size through the screen camera, untinted.
  int Draw(f32 depth);
  // Rewinds the popup and its tutorial clips and shows the state.
  void SetState(u32 state);
  void SetMainFrameTo1();
  // Each true unless its frame of the main clip is shown, and without animation.
  bool IsTutorialOnDone() const;
  bool IsTutorialOffDone() const;
};

class GoldenHatFightPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo0();
  // False without animation: the banner is waited for only where it can play.
  bool IsMainDone() const;
  // One and a half times its size through the screen camera, in front of the level.
  int Draw();
};

class JailCellTVPiece : public BasePiece {
 public:
  static i32 kP1A1, kP1A2, kP1A3, kP1A4, kP1A5, kP1A6, kP1A7, kP1A8, kP1A9, kP1A10, kP1A11, kP1A12, kP1A13, kP1A14,
      kP1A15, kP1A16, kP1A17, kP1A18, kP1A19, kP1A20, kP1A21, kP1A22, kP1A23, kP1A24, kP1A25, kP1A26, kP1A27, kP1A28,
      kP1A29, kP1A30, kP2A1, kP2A2, kP2A3, kP2A4, kP2A5, kP2A6, kP2A7, kP2A8, kP2A9, kP2A10, kP2A11, kP2A12, kP2A13,
      kP2A14, kP2A15, kP2A16, kP2A17, kP2A18, kP2A19, kP2A20, kP2A21, kP2A22, kP2A23, kP2A24, kP2A25, kP2A26, kP2A27,
      kP2A28, kP2A29, kP2A30, kP1W1, kP1W2, kP1W3, kP1W4, kP1W5, kP1W6, kP1W7, kP1W8, kP1W9, kP1W10, kP1W11, kP1W12,
      kP1W13, kP2W1, kP2W2, kP2W3, kP2W4, kP2W5, kP2W6, kP2W7, kP2W8, kP2W9, kP2W10, kP2W11, kP2W12, kP2W13;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kALamps = 30;
  static constexpr u32 kWLamps = 13;
  // Player 0 the first player's lamps, any other player the second's. An "A" lamp shows frame 0 when
  // on and 1 when off; a "W" lamp frame 1 when on and 0 when off. Slots past the lamps: nothing.
  void SetAClipFrame(u32 player, u32 slot, bool on);
  void SetWClipFrame(u32 player, u32 slot, bool on);
};

class MenuCinemaPiece : public BasePiece {
 public:
  static i32 kMainClip, kUnlockClip, kUnlock1Clip, kUnlock2Clip, kUnlock3Clip, kUnlock4Clip, kUnlock5Clip, kUnlock6Clip,
      kUnlock7Clip, kUnlock8Clip, kUnlock9Clip, kUnlock10Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Bit i of the mask unlocks movie i + 1 (frame 0; locked movies frame 1).
  void SetUnlockMask(u32 mask);
  void ShowUnlock(u32 frame, bool unlocked);
  // At twice its size through the screen camera, untinted.
  int Draw(f32 depth);
};

class MenuUnlockPiece : public BasePiece {
 public:
  static i32 kMainClip, kUnlockNoticeClip, kMessageClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // kMainClip frame 0 shows the unlock notice (message 0); other messages frame 1.
  void ShowMessage(u32 message);
  // While the notice shows, whether it has run out; otherwise true (also without animation).
  bool IsNoticeDone() const;
  // While the notice shows, whether it is in its hold part (frames 42 to 161), when the notice texts
  // are drawn over it; otherwise false (also without animation).
  bool IsNoticeWaiting() const;
};

class PickupHatPiece : public BasePiece {
 public:
  static i32 kMainClip, kHatTouchedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The first touch shows the touched hat; later touches do nothing.
  void Touch();
  void SetMainFrameTo0();
};

class PickupKeyPiece : public BasePiece {
 public:
  static i32 kMainClip, kKeyTouchedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The first touch shows the touched key; later touches do nothing.
  void Touch();
  void SetMainFrameTo0();
};

class PlayersInChallengePiece : public BasePiece {
 public:
  static i32 kPlayerNumberClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PreviewImageBkgrdPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Frame 0 for n below 4, else n - 3.
  void SetMainFrame(u32 n);
};
