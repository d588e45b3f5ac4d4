// The level editor's panels drawn in the level: the edit box with its key hints, the options columns, the palette
// tabs, the parameter meters, the prompts, the bracket, the path-test markers and the campaign trigger
// (EditorBracketPiece and CampaignTriggerPiece load with BasePiece::Load and bind no clips of their own). Each class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load
// returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing
// and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class EditBoxPiece : public BasePiece {
 public:
  static i32 kFlashingX, kMainClip, kRSLeftRightKBClip, kRSAllDirKBClip, kRSUpDownKBClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kTabCount = 7;
  // Tab 0 to 6 pulled out (selected) or in; other tabs change nothing.
  void SetPull(u32 tab, u8 selected);
};

class EditorParamPiece : public BasePiece {
 public:
  static i32 kMainClip, KMeterFrame1Clip, kMeterFrame2Clip, kMeter1Clip, kMeter2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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

class EditorPromptPiece : public BasePiece {
 public:
  static i32 kMainClip, kPromptAnimClip, kLTBumpClip, kRTBumpClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Shows a prompt (0 right-trigger bump, 1 left-trigger bump, 2 prompt animation, rewound when it
  // comes up); the prompt already shown changes nothing.
  void SetPrompt(u32 prompt);
};

class EditorBracketPiece : public BasePiece {};

class PathTestPiece : public BasePiece {
 public:
  static i32 kNumberClip, kFlagsClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The marker's number, and its flag: 1, 2, 4, 8 or 16 show frames 1 to 5, anything else (a
  // combination of flags included) frame 0.
  void SetMarker(u32 number, i32 flag);
};

class CampaignTriggerPiece : public BasePiece {};
