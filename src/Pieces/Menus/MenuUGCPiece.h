// The user-content menu: its pages, rating meters and upload prompts. The class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuUGCPiece : public BasePiece {
 public:
  static i32 kMainClip, kUgcMenuClip, kMenuRiseClip, kMenuDropClip, kUGCFeedListClip, kDataTypeClip, kLayoutClip,
      kEditorMenuClip, KMeterFrame1Clip, kMeterFrame2Clip, kMeter1Clip, kMeter2Clip, kEditorRiseClip, kEditorDropClip,
      kArrowLightClip, kSodaFillClip, kSodaFill2Clip, kSodaFill3Clip, kFeedArrowsClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
