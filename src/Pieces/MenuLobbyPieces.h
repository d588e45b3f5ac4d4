// Menu pieces of the online lobby (four player panels and their foreground), the playlist and
// leaderboard chooser, the searching animation, the three kinds of slider (a bar with a number,
// colour choosers, text switches) and the user-content menu. Each class binds its asset's named
// clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns
// 0, or 1 when the animation could not be loaded. Without a loaded animation every operation
// changes nothing and returns the value its comment gives for that case.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraNode;
class PlatformRenderer;

class MenuMultiplayerLobbyPiece : public BasePiece {
 public:
  static i32 kL3Slot, kL4Slot, kR1Slot, kR2Slot, kL3UpClip, kL4UpClip, kR1UpClip, kR2UpClip, kL3DownClip, kL4DownClip,
      kR1DownClip, kR2DownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Layout 0, 1 or 2 of the four panels' states; other layouts change nothing.
  void SetSlots(u32 layout);
  // One step of panel 0..3 toward up or down: a panel finishes its transition before it reverses.
  // Called every frame with the wanted state; extra has no effect.
  void AnimateSlot(i32 panel, u8 up, u32 extra);
};

class MenuMultiplayerLobbyFGPiece : public BasePiece {
 public:
  static i32 kMainClip, k4SelectClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void Set4SelectFrame(u32 n);
};

class MenuPlaylistPiece : public BasePiece {
 public:
  static i32 kNameTagClip, kPlaylistChoice, kMainClip, kPlayListShort, kLeaderboard1Clip, kLeaderboard2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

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

class MenuSearchingPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 n);
  // At scale 3 through the screen camera; the draw's result.
  int Draw(f32 depth);
};

class MenuSliderPiece : public BasePiece {
 public:
  static i32 kBallOnOffClip, kBallSliderClip, kSliderFrameClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  MenuSliderPiece() = default;
  MenuSliderPiece(const MenuSliderPiece& copy) = default;

  // The number a slider shows is capped at this.
  static constexpr u32 kMaxShownValue = 99;

  void SetActive(u8 on);
  // Moves the ball to the value's place between min and max (value clamped into the range; frame 0
  // when the range is empty) and keeps the value for the number.
  void SetValue(u32 value, u32 min, u32 max);
  // The ball's frame for a value of the range on a clip of frameCount frames.
  static u32 BallFrame(u32 value, u32 min, u32 max, u32 frameCount);
  // The slider at (x, y) through the view, and its number beside it (drawn also without
  // animation). Returns 0.
  int DrawValue(f32 x, f32 y, CameraNode* view, f32 depth);

  // The value last given to the slider.
  u32 m_Value = 0;
};

class ColorSliderPiece : public BasePiece {
 public:
  static i32 kWindowOnOffClip, kSliderFrameClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void ShowSliderFrame(u8 on);
  // Colour n (the asset's frame 0 is the empty window).
  void SetMainFrame(u32 n);
};

class TextSliderPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u8 on);
  // At (x, y) through the view; returns 0.
  int Draw(f32 x, f32 y, CameraNode* view, f32 depth);
};

class MenuUGCPiece : public BasePiece {
 public:
  static i32 kMainClip, kUgcMenuClip, kMenuRiseClip, kMenuDropClip, kUGCFeedListClip, kDataTypeClip, kLayoutClip,
      kEditorMenuClip, KMeterFrame1Clip, kMeterFrame2Clip, kMeter1Clip, kMeter2Clip, kEditorRiseClip, kEditorDropClip,
      kArrowLightClip, kSodaFillClip, kSodaFill2Clip, kSodaFill3Clip, kFeedArrowsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // At scale 2 through the screen camera, depth -945000; 1 without animation.
  int Draw();
  // The menu's state: 1 rises, 2 drops, 4 and 5 the editor menu's rise and drop.
  void SetState(i32 state);
  void SetFeedArrowsFrame(u32 n);
  void SetUgcMenuFrame(u32 n);
  void SetUGCFeedListFrame(u32 n);
  void SetLayoutFrame(u32 n);
  // True without animation and while the state is not the drop's.
  bool IsMenuDropDone() const;
  bool IsEditorDropDone() const;
  // False without animation and while the state is not the rise's.
  bool IsEditorRiseDone() const;
  void SetSodaFill(u32 n);
  void ShowMeterFrames();
  void ShowMeterFrame1();
  // A meter filled to the fraction (0 to 1) of its frames.
  void SetMeter1(f32 fraction);
  void SetMeter2(f32 fraction);
};
