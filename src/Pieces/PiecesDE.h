// Pieces D and E: darts, the decolorizer, lamps, dodgeballs, doors, door signs, the editor panels, the level end and
// exploding blocks. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when
// its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class DartPiece : public BasePiece {
 public:
  static i32 kMainClip, kDartMissClip, kDartFallClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DecolorizerPiece : public BasePiece {
 public:
  static i32 kDecolorizerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DecorLampPiece : public BasePiece {
 public:
  static i32 kLampLoopClip, kLightFlickerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DodgeballPiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kShrinkClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DoorPiece : public BasePiece {
 public:
  static i32 kMainClip, kDoorClose, kDoorOpeningClip, kIconListClip, kDoorFrameClip, kDoorPanelClip, kDoorPanel2Clip,
      kDoorPanel3Clip, kLockStatesClip, kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DoorSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kScoreDown2Clip, kScoreUpClip, kScoreUp2Clip, kCheckMarkClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // 0 idle (up), 1 dropping, 2 down, 3 rising.
  u32 m_State = 0;
  // Set by every drop request, cleared at the end of every update.
  u8 m_Held = 0;
  // How far the level name is shown (its text scale factor), 0 to about 1.
  f32 m_Reveal = 0.0f;
};

class EditBoxPiece : public BasePiece {
 public:
  static i32 kFlashingX, kMainClip, kRSLeftRightKBClip, kRSAllDirKBClip, kRSUpDownKBClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class EditorOptionsPiece : public BasePiece {
 public:
  static i32 kColumnClip, kRiseMirrorClip, kBlockTypeClip, kColorRiseClip, kColorRise2Clip, kColorRise3Clip,
      kColorRise4Clip, kSkyColorRiseClip, kSkyTypeClip, kModeRiseClip, kMirrorSelectClip, kTypeClip, kColorSelectClip,
      kSkyColorClip, kModeSelectClip, kSkyTypeSelectClip, kTimeRiseClip, kTimeSliderClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class EditorPalettePiece : public BasePiece {
 public:
  static i32 kPull1Clip, kPull2Clip, kPull3Clip, kPull4Clip, kPull5Clip, kPull6Clip, kPull7Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class EditorParamPiece : public BasePiece {
 public:
  static i32 kMainClip, KMeterFrame1Clip, kMeterFrame2Clip, kMeter1Clip, kMeter2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class EndPiece : public BasePiece {
 public:
  static i32 kExitStatusClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ExplodingBlockPiece : public BasePiece {
 public:
  static i32 kMainClip, kExplodingClip, kGrowClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
