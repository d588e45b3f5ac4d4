#include "Pieces/PiecesDE.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// DartPiece
i32 DartPiece::kMainClip = -1;
i32 DartPiece::kDartMissClip = -1;
i32 DartPiece::kDartFallClip = -1;
namespace {
const ClipSlot kDartPieceBound[] = {
    {"kMainClip", &DartPiece::kMainClip},
    {"kDartMissClip", &DartPiece::kDartMissClip},
    {"kDartFallClip", &DartPiece::kDartFallClip},
};
}  // namespace
const PieceClipSet DartPiece::kClipSet = {kDartPieceBound, std::size(kDartPieceBound), nullptr, 0, nullptr, 0};

int DartPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DecolorizerPiece
i32 DecolorizerPiece::kDecolorizerClip = -1;
namespace {
const ClipSlot kDecolorizerPieceBound[] = {
    {"kDecolorizerClip", &DecolorizerPiece::kDecolorizerClip},
};
}  // namespace
const PieceClipSet DecolorizerPiece::kClipSet = {
    kDecolorizerPieceBound, std::size(kDecolorizerPieceBound), nullptr, 0, nullptr, 0};

int DecolorizerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DecorLampPiece
i32 DecorLampPiece::kLampLoopClip = -1;
i32 DecorLampPiece::kLightFlickerClip = -1;
namespace {
const ClipSlot kDecorLampPieceBound[] = {
    {"kLampLoopClip", &DecorLampPiece::kLampLoopClip},
    {"kLightFlickerClip", &DecorLampPiece::kLightFlickerClip},
};
}  // namespace
const PieceClipSet DecorLampPiece::kClipSet = {
    kDecorLampPieceBound, std::size(kDecorLampPieceBound), nullptr, 0, nullptr, 0};

int DecorLampPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DodgeballPiece
i32 DodgeballPiece::kMainClip = -1;
i32 DodgeballPiece::kBounceClip = -1;
i32 DodgeballPiece::kShrinkClip = -1;
namespace {
const ClipSlot kDodgeballPieceBound[] = {
    {"kMainClip", &DodgeballPiece::kMainClip},
    {"kBounceClip", &DodgeballPiece::kBounceClip},
    {"kShrinkClip", &DodgeballPiece::kShrinkClip},
};
}  // namespace
const PieceClipSet DodgeballPiece::kClipSet = {
    kDodgeballPieceBound, std::size(kDodgeballPieceBound), nullptr, 0, nullptr, 0};

int DodgeballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DoorPiece
i32 DoorPiece::kMainClip = -1;
i32 DoorPiece::kDoorClose = -1;
i32 DoorPiece::kDoorOpeningClip = -1;
i32 DoorPiece::kIconListClip = -1;
i32 DoorPiece::kDoorFrameClip = -1;
i32 DoorPiece::kDoorPanelClip = -1;
i32 DoorPiece::kDoorPanel2Clip = -1;
i32 DoorPiece::kDoorPanel3Clip = -1;
i32 DoorPiece::kLockStatesClip = -1;
i32 DoorPiece::kGemStrawberryClip = -1;
namespace {
const ClipSlot kDoorPieceBound[] = {
    {"kMainClip", &DoorPiece::kMainClip},
    {"kDoorClose", &DoorPiece::kDoorClose},
    {"kDoorOpeningClip", &DoorPiece::kDoorOpeningClip},
    {"kIconListClip", &DoorPiece::kIconListClip},
    {"kDoorFrameClip", &DoorPiece::kDoorFrameClip},
    {"kDoorPanelClip", &DoorPiece::kDoorPanelClip},
    {"kDoorPanel2Clip", &DoorPiece::kDoorPanel2Clip},
    {"kDoorPanel3Clip", &DoorPiece::kDoorPanel3Clip},
    {"kLockStatesClip", &DoorPiece::kLockStatesClip},
    {"kGemStrawberryClip", &DoorPiece::kGemStrawberryClip},
};
}  // namespace
const PieceClipSet DoorPiece::kClipSet = {kDoorPieceBound, std::size(kDoorPieceBound), nullptr, 0, nullptr, 0};

int DoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 2);
  SetClipToLastFrame(anim, kDoorClose);
  return 0;
}

// DoorSignPiece
i32 DoorSignPiece::kMainClip = -1;
i32 DoorSignPiece::kScoreDown2Clip = -1;
i32 DoorSignPiece::kScoreUpClip = -1;
i32 DoorSignPiece::kScoreUp2Clip = -1;
i32 DoorSignPiece::kCheckMarkClip = -1;
namespace {
const ClipSlot kDoorSignPieceBound[] = {
    {"kMainClip", &DoorSignPiece::kMainClip},           {"kScoreDown2Clip", &DoorSignPiece::kScoreDown2Clip},
    {"kScoreUpClip", &DoorSignPiece::kScoreUpClip},     {"kScoreUp2Clip", &DoorSignPiece::kScoreUp2Clip},
    {"kCheckMarkClip", &DoorSignPiece::kCheckMarkClip},
};
}  // namespace
const PieceClipSet DoorSignPiece::kClipSet = {
    kDoorSignPieceBound, std::size(kDoorSignPieceBound), nullptr, 0, nullptr, 0};

int DoorSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 2);
  return 0;
}

// EditBoxPiece
i32 EditBoxPiece::kFlashingX = -1;
i32 EditBoxPiece::kMainClip = -1;
i32 EditBoxPiece::kRSLeftRightKBClip = -1;
i32 EditBoxPiece::kRSAllDirKBClip = -1;
i32 EditBoxPiece::kRSUpDownKBClip = -1;
namespace {
const ClipSlot kEditBoxPieceBound[] = {
    {"kFlashingX", &EditBoxPiece::kFlashingX},
    {"kMainClip", &EditBoxPiece::kMainClip},
    {"kRSLeftRightKBClip", &EditBoxPiece::kRSLeftRightKBClip},
    {"kRSAllDirKBClip", &EditBoxPiece::kRSAllDirKBClip},
    {"kRSUpDownKBClip", &EditBoxPiece::kRSUpDownKBClip},
};
const char* const kEditBoxPieceNamed[] = {"kRSLeftRightOptionsClip", "kRSAllDirOptionsClip", "kRSUpDownOptionsClip"};
}  // namespace
const PieceClipSet EditBoxPiece::kClipSet = {kEditBoxPieceBound, std::size(kEditBoxPieceBound), nullptr, 0,
                                             kEditBoxPieceNamed, std::size(kEditBoxPieceNamed)};

int EditBoxPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// EditorOptionsPiece
i32 EditorOptionsPiece::kColumnClip = -1;
i32 EditorOptionsPiece::kRiseMirrorClip = -1;
i32 EditorOptionsPiece::kBlockTypeClip = -1;
i32 EditorOptionsPiece::kColorRiseClip = -1;
i32 EditorOptionsPiece::kColorRise2Clip = -1;
i32 EditorOptionsPiece::kColorRise3Clip = -1;
i32 EditorOptionsPiece::kColorRise4Clip = -1;
i32 EditorOptionsPiece::kSkyColorRiseClip = -1;
i32 EditorOptionsPiece::kSkyTypeClip = -1;
i32 EditorOptionsPiece::kModeRiseClip = -1;
i32 EditorOptionsPiece::kMirrorSelectClip = -1;
i32 EditorOptionsPiece::kTypeClip = -1;
i32 EditorOptionsPiece::kColorSelectClip = -1;
i32 EditorOptionsPiece::kSkyColorClip = -1;
i32 EditorOptionsPiece::kModeSelectClip = -1;
i32 EditorOptionsPiece::kSkyTypeSelectClip = -1;
i32 EditorOptionsPiece::kTimeRiseClip = -1;
i32 EditorOptionsPiece::kTimeSliderClip = -1;
namespace {
const ClipSlot kEditorOptionsPieceBound[] = {
    {"kColumnClip", &EditorOptionsPiece::kColumnClip},
    {"kRiseMirrorClip", &EditorOptionsPiece::kRiseMirrorClip},
    {"kBlockTypeClip", &EditorOptionsPiece::kBlockTypeClip},
    {"kColorRiseClip", &EditorOptionsPiece::kColorRiseClip},
    {"kColorRise2Clip", &EditorOptionsPiece::kColorRise2Clip},
    {"kColorRise3Clip", &EditorOptionsPiece::kColorRise3Clip},
    {"kColorRise4Clip", &EditorOptionsPiece::kColorRise4Clip},
    {"kSkyColorRiseClip", &EditorOptionsPiece::kSkyColorRiseClip},
    {"kSkyTypeClip", &EditorOptionsPiece::kSkyTypeClip},
    {"kModeRiseClip", &EditorOptionsPiece::kModeRiseClip},
    {"kMirrorSelectClip", &EditorOptionsPiece::kMirrorSelectClip},
    {"kTypeClip", &EditorOptionsPiece::kTypeClip},
    {"kColorSelectClip", &EditorOptionsPiece::kColorSelectClip},
    {"kSkyColorClip", &EditorOptionsPiece::kSkyColorClip},
    {"kModeSelectClip", &EditorOptionsPiece::kModeSelectClip},
    {"kSkyTypeSelectClip", &EditorOptionsPiece::kSkyTypeSelectClip},
    {"kTimeRiseClip", &EditorOptionsPiece::kTimeRiseClip},
    {"kTimeSliderClip", &EditorOptionsPiece::kTimeSliderClip},
};
}  // namespace
const PieceClipSet EditorOptionsPiece::kClipSet = {
    kEditorOptionsPieceBound, std::size(kEditorOptionsPieceBound), nullptr, 0, nullptr, 0};

int EditorOptionsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// EditorPalettePiece
i32 EditorPalettePiece::kPull1Clip = -1;
i32 EditorPalettePiece::kPull2Clip = -1;
i32 EditorPalettePiece::kPull3Clip = -1;
i32 EditorPalettePiece::kPull4Clip = -1;
i32 EditorPalettePiece::kPull5Clip = -1;
i32 EditorPalettePiece::kPull6Clip = -1;
i32 EditorPalettePiece::kPull7Clip = -1;
namespace {
const ClipSlot kEditorPalettePieceBound[] = {
    {"kPull1Clip", &EditorPalettePiece::kPull1Clip}, {"kPull2Clip", &EditorPalettePiece::kPull2Clip},
    {"kPull3Clip", &EditorPalettePiece::kPull3Clip}, {"kPull4Clip", &EditorPalettePiece::kPull4Clip},
    {"kPull5Clip", &EditorPalettePiece::kPull5Clip}, {"kPull6Clip", &EditorPalettePiece::kPull6Clip},
    {"kPull7Clip", &EditorPalettePiece::kPull7Clip},
};
}  // namespace
const PieceClipSet EditorPalettePiece::kClipSet = {
    kEditorPalettePieceBound, std::size(kEditorPalettePieceBound), nullptr, 0, nullptr, 0};

int EditorPalettePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kPull1Clip, 1);
  anim->SetClipFrame(kPull2Clip, 1);
  anim->SetClipFrame(kPull3Clip, 1);
  anim->SetClipFrame(kPull4Clip, 1);
  anim->SetClipFrame(kPull5Clip, 1);
  anim->SetClipFrame(kPull6Clip, 1);
  anim->SetClipFrame(kPull7Clip, 1);
  return 0;
}

// EditorParamPiece
i32 EditorParamPiece::kMainClip = -1;
i32 EditorParamPiece::KMeterFrame1Clip = -1;
i32 EditorParamPiece::kMeterFrame2Clip = -1;
i32 EditorParamPiece::kMeter1Clip = -1;
i32 EditorParamPiece::kMeter2Clip = -1;
namespace {
const ClipSlot kEditorParamPieceBound[] = {
    {"kMainClip", &EditorParamPiece::kMainClip},
    {"KMeterFrame1Clip", &EditorParamPiece::KMeterFrame1Clip},
    {"kMeterFrame2Clip", &EditorParamPiece::kMeterFrame2Clip},
    {"kMeter1Clip", &EditorParamPiece::kMeter1Clip},
    {"kMeter2Clip", &EditorParamPiece::kMeter2Clip},
};
}  // namespace
const PieceClipSet EditorParamPiece::kClipSet = {
    kEditorParamPieceBound, std::size(kEditorParamPieceBound), nullptr, 0, nullptr, 0};

int EditorParamPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// EndPiece
i32 EndPiece::kExitStatusClip = -1;
namespace {
const ClipSlot kEndPieceBound[] = {
    {"kExitStatusClip", &EndPiece::kExitStatusClip},
};
}  // namespace
const PieceClipSet EndPiece::kClipSet = {kEndPieceBound, std::size(kEndPieceBound), nullptr, 0, nullptr, 0};

int EndPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ExplodingBlockPiece
i32 ExplodingBlockPiece::kMainClip = -1;
i32 ExplodingBlockPiece::kExplodingClip = -1;
i32 ExplodingBlockPiece::kGrowClip = -1;
namespace {
const ClipSlot kExplodingBlockPieceBound[] = {
    {"kMainClip", &ExplodingBlockPiece::kMainClip},
    {"kExplodingClip", &ExplodingBlockPiece::kExplodingClip},
    {"kGrowClip", &ExplodingBlockPiece::kGrowClip},
};
}  // namespace
const PieceClipSet ExplodingBlockPiece::kClipSet = {
    kExplodingBlockPieceBound, std::size(kExplodingBlockPieceBound), nullptr, 0, nullptr, 0};

int ExplodingBlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
