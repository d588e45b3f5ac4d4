// Small front-end panels: the menu background, the campaign/arena and multiplayer boards (those three only bind their
// clips), the searching animation, the sign-in box, the notice popup, the story menu's chapter card, the on-screen
// keyboard, the backing of level previews, the challenge's player count, the title screen's working title and the
// thank-you screen. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation
// every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuBkgrdPiece : public BasePiece {
 public:
  static i32 kPaperOpenClip, kPaperCloseClip, kMainClip, kPaperStatesClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuCampaignArenaPiece : public BasePiece {
 public:
  static i32 kMainClip, kSlideInClip, kLeftSelectClip, kRightSelectClip, kSlideOutClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuMultiPiece : public BasePiece {
 public:
  static i32 kMainClip, kContinueClip, kHandBounce, kMenuMultiClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuSearchingPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 n);
  // At scale 3 through the screen camera; the draw's result.
  int Draw(f32 depth);
};

class SignInMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kHandBounce, kSignInClip, kSignIn2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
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

class GiftShopPopupPiece : public BasePiece {
 public:
  static i32 kMainClip, kTutorialOnClip, kTutorialOffClip, kStatesClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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

class CampaignMenuPiece : public BasePiece {
 public:
  static i32 kSlideInClip, kChaptersClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Plays the slide-in once from where it is and shows the chapter.
  void SlideIn(u32 chapter);
  // Frame count minus the current frame of the slide-in; 0 without animation.
  u32 GetSlideInFramesLeft() const;
  // Jumps the slide-in forward to n frames before its end (never backwards).
  void SkipSlideIn(u32 n);
  // True without animation.
  bool IsSlideInDone() const;
};

class DaisyWheelPiece : public BasePiece {
 public:
  static i32 kMainClip, kSelectionClip, kDescButtonClip, kFileNameButtonClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The selection and both of its buttons to the index's frame.
  void SetSelection(u32 index);
};

class PreviewImageBkgrdPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Frame 0 for n below 4, else n - 3.
  void SetMainFrame(u32 n);
};

class PlayersInChallengePiece : public BasePiece {
 public:
  static i32 kPlayerNumberClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class WorkingTitlePiece : public BasePiece {
 public:
  static i32 kMainClip, kTitleClip, kEndClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsTitleDone() const;
  void SetMainFrameTo1();
};

class ThankYouPiece : public BasePiece {
 public:
  static i32 kMainClip, kSelectItemClip, kThumbsUpClip, kRatingClip, kHandStarClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};
