// Pieces D and E: darts, the decolorizer, lamps, dodgeballs, doors, the editor panels, the level end and exploding
// blocks (door signs: DoorSignPiece.h). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/DoorSignPiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class DartPiece : public BasePiece {
 public:
  static i32 kMainClip, kDartMissClip, kDartFallClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
  // The dart missed: main frame 3 and the miss clip from its start.
  void ShowDartMiss();
  // The dart falls: main frame 2 and the fall clip from its start.
  void ShowDartFall();
  // True without animation.
  bool IsDartFallDone() const;
  bool IsDartMissDone() const;
};

class DecolorizerPiece : public BasePiece {
 public:
  static i32 kDecolorizerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetDecolorizerFrameTo0();
  // False without animation.
  bool IsDecolorizerDone() const;
  // The wave is over the blocks (frames 26 to 54): the map takes their colour only then. False
  // without animation.
  bool IsInSweepFrames() const;
  // Over the whole screen through the screen camera, scaled by 1.5, at depth -850000. 1 when
  // nothing was drawn (no animation or no screen camera).
  int Draw();
};

class DecorLampPiece : public BasePiece {
 public:
  static i32 kLampLoopClip, kLightFlickerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Puts both the lamp's loop and its flicker at the frame.
  void ShowLightFlicker(u32 frame);
};

class DodgeballPiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kShrinkClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the resting frame once a bounce has played; then the clips advance. 1 without animation.
  int Update(f32 dt);
  // Ignored while the ball shrinks.
  void Bounce();
  void ShowShrink();
  void FinishShrink();
};

class DoorPiece : public BasePiece {
 public:
  static i32 kMainClip, kDoorClose, kDoorOpeningClip, kIconListClip, kDoorFrameClip, kDoorPanelClip, kDoorPanel2Clip,
      kDoorPanel3Clip, kLockStatesClip, kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Shut: main frame 2 and the closing clip at its end.
  void ShowClosed();
  void StartOpening();
  void StartClosing();
  void SetMainFrameTo3();
  // Only from main frame 3: shut.
  void FinishClosing();
  void SetLockStatesFrameTo1();
  // The icon over the door; icon 0 (the gem) also shows the strawberry when flag is set.
  void ShowGemStrawberry(u32 icon, u8 flag);
  void SetMainFrameTo4();
  // Frame, panel and both inner panels in one style.
  void SetDoorStyle(u32 style);
};

class EditBoxPiece : public BasePiece {
 public:
  static i32 kFlashingX, kMainClip, kRSLeftRightKBClip, kRSAllDirKBClip, kRSUpDownKBClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
  // The slot of the editor's key bindings whose key the animated keyboard hint shows now; 0 when
  // it shows none, and without animation.
  u32 GetRSAllDirKBSlot() const;
  u32 GetRSUpDownKBSlot() const;
  u32 GetRSLeftRightKBSlot() const;
  // The option hints of a controller type (looked up by name on each call).
  void SetPadIcons(u32 controllerType);
};

class EditorOptionsPiece : public BasePiece {
 public:
  static i32 kColumnClip, kRiseMirrorClip, kBlockTypeClip, kColorRiseClip, kColorRise2Clip, kColorRise3Clip,
      kColorRise4Clip, kSkyColorRiseClip, kSkyTypeClip, kModeRiseClip, kMirrorSelectClip, kTypeClip, kColorSelectClip,
      kSkyColorClip, kModeSelectClip, kSkyTypeSelectClip, kTimeRiseClip, kTimeSliderClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kColumnCount = 10;
  // Selects the column (any value) and replays the rise of columns 0 to 9.
  void RiseColumn(u32 column);
  // The column's selection; columns 10 and more change nothing.
  void SetSelection(u32 column, u32 value);
  // False for column 10 or more and without animation.
  bool IsRiseDone(u32 column) const;
};

class EditorPalettePiece : public BasePiece {
 public:
  static i32 kPull1Clip, kPull2Clip, kPull3Clip, kPull4Clip, kPull5Clip, kPull6Clip, kPull7Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kTabCount = 7;
  // Tab 0 to 6 pulled out (selected) or in; other tabs change nothing.
  void SetPull(u32 tab, u8 selected);
};

class EditorParamPiece : public BasePiece {
 public:
  static i32 kMainClip, KMeterFrame1Clip, kMeterFrame2Clip, kMeter1Clip, kMeter2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
  void ShowMeterFrame2At0();
  void ShowMeterFrame2At1();
  // The meter at fraction x its frame count, truncated (fractions below 0, and not-a-number, show
  // frame 0; the clip holds a frame past its end at the last one).
  void SetMeter1(f32 fraction);
  void SetMeter2(f32 fraction);
  // Through the screen camera, scaled by 2 and lowered by 0.1, at depth -949900. 1 when nothing
  // was drawn.
  int Draw();
};

class EndPiece : public BasePiece {
 public:
  static i32 kExitStatusClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetExitStatusFrame(u32 frame);
};

class ExplodingBlockPiece : public BasePiece {
 public:
  static i32 kMainClip, kExplodingClip, kGrowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void StartExploding();
  void StartGrow();
};
