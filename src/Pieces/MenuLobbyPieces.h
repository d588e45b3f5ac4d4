// Menu pieces of the online lobby, the playlist chooser, the sliders and the user-content menu.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuMultiplayerLobbyPiece : public BasePiece {
 public:
  static i32 kL3Slot, kL4Slot, kR1Slot, kR2Slot, kL3UpClip, kL4UpClip, kR1UpClip, kR2UpClip, kL3DownClip, kL4DownClip,
      kR1DownClip, kR2DownClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuMultiplayerLobbyFGPiece : public BasePiece {
 public:
  static i32 kMainClip, k4SelectClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuPlaylistPiece : public BasePiece {
 public:
  static i32 kNameTagClip, kPlaylistChoice, kMainClip, kPlayListShort, kLeaderboard1Clip, kLeaderboard2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuSearchingPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuSliderPiece : public BasePiece {
 public:
  static i32 kBallOnOffClip, kBallSliderClip, kSliderFrameClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The value last given to the slider.
  u32 m_Value = 0;
};

class ColorSliderPiece : public BasePiece {
 public:
  static i32 kWindowOnOffClip, kSliderFrameClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class TextSliderPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuUGCPiece : public BasePiece {
 public:
  static i32 kMainClip, kUgcMenuClip, kMenuRiseClip, kMenuDropClip, kUGCFeedListClip, kDataTypeClip, kLayoutClip,
      kEditorMenuClip, KMeterFrame1Clip, kMeterFrame2Clip, kMeter1Clip, kMeter2Clip, kEditorRiseClip, kEditorDropClip,
      kArrowLightClip, kSodaFillClip, kSodaFill2Clip, kSodaFill3Clip, kFeedArrowsClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
