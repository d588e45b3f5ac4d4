/*
 * Loads the animations of effects, pickups, prompts and menu panels, and moves them between poses.
 * The first half gives each class its static clip ids, a table pairing them with clip names, and a
 * Load that fills them; the second half holds the operations that use those ids. Many pieces
 * follow one pattern: a main, states or orientation clip selects what is shown, a second clip
 * plays the action, and a done query first checks the selector before it looks at the action clip.
 * Frame numbers in setters and queries therefore have to agree.
 */
#include "Pieces/EffectPieces.h"

#include <iterator>

#include "Core/Math.h"
#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// AcidBubbleFXPiece
i32 AcidBubbleFXPiece::kSplashClip = -1;
namespace {
// Each entry pairs a clip name with the address of the static that receives its id. The ids belong
// to the class, so all its pieces use the same values.
const ClipSlot kAcidBubbleFXPieceBound[] = {
    {"kSplashClip", &AcidBubbleFXPiece::kSplashClip},
};
}  // namespace
// The count comes from the table itself, so adding an entry needs no second edit. The two null and
// 0 pairs leave the set's other lists empty.
const PieceClipSet AcidBubbleFXPiece::kClipSet = {
    kAcidBubbleFXPieceBound, std::size(kAcidBubbleFXPieceBound), nullptr, 0, nullptr, 0};

// Any nonzero result of LoadPieceClips becomes 1, so callers only need to tell 0 from 1.
int AcidBubbleFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// AcidBubblePiece
i32 AcidBubblePiece::kPopClip = -1;
i32 AcidBubblePiece::kMainClip = -1;
namespace {
// kPopClip holds the burst and kMainClip selects what the bubble shows; IsPopDone reads both.
const ClipSlot kAcidBubblePieceBound[] = {
    {"kPopClip", &AcidBubblePiece::kPopClip},
    {"kMainClip", &AcidBubblePiece::kMainClip},
};
}  // namespace
const PieceClipSet AcidBubblePiece::kClipSet = {
    kAcidBubblePieceBound, std::size(kAcidBubblePieceBound), nullptr, 0, nullptr, 0};

int AcidBubblePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// AIDucklingPiece
i32 AIDucklingPiece::kOrientClip = -1;
i32 AIDucklingPiece::kIdleEggClip = -1;
i32 AIDucklingPiece::kEggBreakClip = -1;
i32 AIDucklingPiece::kDuckExplodeClip = -1;
i32 AIDucklingPiece::kEggLeftClip = -1;
i32 AIDucklingPiece::kEggRightClip = -1;
i32 AIDucklingPiece::kJawClip = -1;
i32 AIDucklingPiece::kFartClip = -1;
i32 AIDucklingPiece::kFootDownClip = -1;
i32 AIDucklingPiece::kFootUpClip = -1;
namespace {
// kOrientClip is the selector, and the other clips are the actions that SetState starts. SetState
// picks them by id, so the order of this table does not affect it.
const ClipSlot kAIDucklingPieceBound[] = {
    {"kOrientClip", &AIDucklingPiece::kOrientClip},     {"kIdleEggClip", &AIDucklingPiece::kIdleEggClip},
    {"kEggBreakClip", &AIDucklingPiece::kEggBreakClip}, {"kDuckExplodeClip", &AIDucklingPiece::kDuckExplodeClip},
    {"kEggLeftClip", &AIDucklingPiece::kEggLeftClip},   {"kEggRightClip", &AIDucklingPiece::kEggRightClip},
    {"kJawClip", &AIDucklingPiece::kJawClip},           {"kFartClip", &AIDucklingPiece::kFartClip},
    {"kFootDownClip", &AIDucklingPiece::kFootDownClip}, {"kFootUpClip", &AIDucklingPiece::kFootUpClip},
};
}  // namespace
const PieceClipSet AIDucklingPiece::kClipSet = {
    kAIDucklingPieceBound, std::size(kAIDucklingPieceBound), nullptr, 0, nullptr, 0};

int AIDucklingPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Frame 5 is the orientation that SetState pairs with the idle egg, so a new duckling starts as
  // an egg. This needs the ids bound and an animation present, and the early return above ensures
  // that it runs only after a successful load.
  anim->SetClipFrame(kOrientClip, 5);
  return 0;
}

// CatapultPiece
i32 CatapultPiece::kMainClip = -1;
i32 CatapultPiece::kStatesClip = -1;
i32 CatapultPiece::kActivatedClip = -1;
i32 CatapultPiece::kLaunchClip = -1;
namespace {
// kStatesClip selects between idle (0), activated (1) and launch (2), and the last two clips play
// those phases. kMainClip is set separately by SetMainFrame.
const ClipSlot kCatapultPieceBound[] = {
    {"kMainClip", &CatapultPiece::kMainClip},
    {"kStatesClip", &CatapultPiece::kStatesClip},
    {"kActivatedClip", &CatapultPiece::kActivatedClip},
    {"kLaunchClip", &CatapultPiece::kLaunchClip},
};
}  // namespace
const PieceClipSet CatapultPiece::kClipSet = {
    kCatapultPieceBound, std::size(kCatapultPieceBound), nullptr, 0, nullptr, 0};

// No starting pose is chosen here; ShowIdle is the call that puts the catapult at rest.
int CatapultPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DaisyWheelPiece
i32 DaisyWheelPiece::kMainClip = -1;
i32 DaisyWheelPiece::kSelectionClip = -1;
i32 DaisyWheelPiece::kDescButtonClip = -1;
i32 DaisyWheelPiece::kFileNameButtonClip = -1;
namespace {
const ClipSlot kDaisyWheelPieceBound[] = {
    {"kMainClip", &DaisyWheelPiece::kMainClip},
    {"kSelectionClip", &DaisyWheelPiece::kSelectionClip},
    {"kDescButtonClip", &DaisyWheelPiece::kDescButtonClip},
    {"kFileNameButtonClip", &DaisyWheelPiece::kFileNameButtonClip},
};
}  // namespace
const PieceClipSet DaisyWheelPiece::kClipSet = {
    kDaisyWheelPieceBound, std::size(kDaisyWheelPieceBound), nullptr, 0, nullptr, 0};

int DaisyWheelPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DuckFeatherPiece
i32 DuckFeatherPiece::kDuckFeatherClip = -1;
namespace {
const ClipSlot kDuckFeatherPieceBound[] = {
    {"kDuckFeatherClip", &DuckFeatherPiece::kDuckFeatherClip},
};
}  // namespace
const PieceClipSet DuckFeatherPiece::kClipSet = {
    kDuckFeatherPieceBound, std::size(kDuckFeatherPieceBound), nullptr, 0, nullptr, 0};

int DuckFeatherPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// DuckStopPiece
i32 DuckStopPiece::kMainClip = -1;
namespace {
const ClipSlot kDuckStopPieceBound[] = {
    {"kMainClip", &DuckStopPiece::kMainClip},
};
}  // namespace
const PieceClipSet DuckStopPiece::kClipSet = {
    kDuckStopPieceBound, std::size(kDuckStopPieceBound), nullptr, 0, nullptr, 0};

int DuckStopPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// EditorPromptPiece
i32 EditorPromptPiece::kMainClip = -1;
i32 EditorPromptPiece::kPromptAnimClip = -1;
i32 EditorPromptPiece::kLTBumpClip = -1;
i32 EditorPromptPiece::kRTBumpClip = -1;
namespace {
const ClipSlot kEditorPromptPieceBound[] = {
    {"kMainClip", &EditorPromptPiece::kMainClip},
    {"kPromptAnimClip", &EditorPromptPiece::kPromptAnimClip},
    {"kLTBumpClip", &EditorPromptPiece::kLTBumpClip},
    {"kRTBumpClip", &EditorPromptPiece::kRTBumpClip},
};
// These clips are listed by name only. No static of the class receives an id for them, so code
// that needs one of them by id must first move it to the bound table and add a static for it.
const char* const kEditorPromptPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace
// Here the last pair of the set is filled with the name-only list. Both counts are taken from the
// arrays, so they follow any edit.
const PieceClipSet EditorPromptPiece::kClipSet = {
    kEditorPromptPieceBound, std::size(kEditorPromptPieceBound), nullptr, 0,
    kEditorPromptPieceNamed, std::size(kEditorPromptPieceNamed)};

int EditorPromptPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GiftShopPopupPiece
i32 GiftShopPopupPiece::kMainClip = -1;
i32 GiftShopPopupPiece::kTutorialOnClip = -1;
i32 GiftShopPopupPiece::kTutorialOffClip = -1;
i32 GiftShopPopupPiece::kStatesClip = -1;
namespace {
// The two tutorial clips are the on and off animations, and frames 0 and 1 of kMainClip decide
// which of them counts as showing.
const ClipSlot kGiftShopPopupPieceBound[] = {
    {"kMainClip", &GiftShopPopupPiece::kMainClip},
    {"kTutorialOnClip", &GiftShopPopupPiece::kTutorialOnClip},
    {"kTutorialOffClip", &GiftShopPopupPiece::kTutorialOffClip},
    {"kStatesClip", &GiftShopPopupPiece::kStatesClip},
};
}  // namespace
const PieceClipSet GiftShopPopupPiece::kClipSet = {
    kGiftShopPopupPieceBound, std::size(kGiftShopPopupPieceBound), nullptr, 0, nullptr, 0};

int GiftShopPopupPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GoldenHatFightPiece
i32 GoldenHatFightPiece::kMainClip = -1;
namespace {
const ClipSlot kGoldenHatFightPieceBound[] = {
    {"kMainClip", &GoldenHatFightPiece::kMainClip},
};
}  // namespace
const PieceClipSet GoldenHatFightPiece::kClipSet = {
    kGoldenHatFightPieceBound, std::size(kGoldenHatFightPieceBound), nullptr, 0, nullptr, 0};

int GoldenHatFightPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// JailCellTVPiece
i32 JailCellTVPiece::kP1A1 = -1;
i32 JailCellTVPiece::kP1A2 = -1;
i32 JailCellTVPiece::kP1A3 = -1;
i32 JailCellTVPiece::kP1A4 = -1;
i32 JailCellTVPiece::kP1A5 = -1;
i32 JailCellTVPiece::kP1A6 = -1;
i32 JailCellTVPiece::kP1A7 = -1;
i32 JailCellTVPiece::kP1A8 = -1;
i32 JailCellTVPiece::kP1A9 = -1;
i32 JailCellTVPiece::kP1A10 = -1;
i32 JailCellTVPiece::kP1A11 = -1;
i32 JailCellTVPiece::kP1A12 = -1;
i32 JailCellTVPiece::kP1A13 = -1;
i32 JailCellTVPiece::kP1A14 = -1;
i32 JailCellTVPiece::kP1A15 = -1;
i32 JailCellTVPiece::kP1A16 = -1;
i32 JailCellTVPiece::kP1A17 = -1;
i32 JailCellTVPiece::kP1A18 = -1;
i32 JailCellTVPiece::kP1A19 = -1;
i32 JailCellTVPiece::kP1A20 = -1;
i32 JailCellTVPiece::kP1A21 = -1;
i32 JailCellTVPiece::kP1A22 = -1;
i32 JailCellTVPiece::kP1A23 = -1;
i32 JailCellTVPiece::kP1A24 = -1;
i32 JailCellTVPiece::kP1A25 = -1;
i32 JailCellTVPiece::kP1A26 = -1;
i32 JailCellTVPiece::kP1A27 = -1;
i32 JailCellTVPiece::kP1A28 = -1;
i32 JailCellTVPiece::kP1A29 = -1;
i32 JailCellTVPiece::kP1A30 = -1;
i32 JailCellTVPiece::kP2A1 = -1;
i32 JailCellTVPiece::kP2A2 = -1;
i32 JailCellTVPiece::kP2A3 = -1;
i32 JailCellTVPiece::kP2A4 = -1;
i32 JailCellTVPiece::kP2A5 = -1;
i32 JailCellTVPiece::kP2A6 = -1;
i32 JailCellTVPiece::kP2A7 = -1;
i32 JailCellTVPiece::kP2A8 = -1;
i32 JailCellTVPiece::kP2A9 = -1;
i32 JailCellTVPiece::kP2A10 = -1;
i32 JailCellTVPiece::kP2A11 = -1;
i32 JailCellTVPiece::kP2A12 = -1;
i32 JailCellTVPiece::kP2A13 = -1;
i32 JailCellTVPiece::kP2A14 = -1;
i32 JailCellTVPiece::kP2A15 = -1;
i32 JailCellTVPiece::kP2A16 = -1;
i32 JailCellTVPiece::kP2A17 = -1;
i32 JailCellTVPiece::kP2A18 = -1;
i32 JailCellTVPiece::kP2A19 = -1;
i32 JailCellTVPiece::kP2A20 = -1;
i32 JailCellTVPiece::kP2A21 = -1;
i32 JailCellTVPiece::kP2A22 = -1;
i32 JailCellTVPiece::kP2A23 = -1;
i32 JailCellTVPiece::kP2A24 = -1;
i32 JailCellTVPiece::kP2A25 = -1;
i32 JailCellTVPiece::kP2A26 = -1;
i32 JailCellTVPiece::kP2A27 = -1;
i32 JailCellTVPiece::kP2A28 = -1;
i32 JailCellTVPiece::kP2A29 = -1;
i32 JailCellTVPiece::kP2A30 = -1;
i32 JailCellTVPiece::kP1W1 = -1;
i32 JailCellTVPiece::kP1W2 = -1;
i32 JailCellTVPiece::kP1W3 = -1;
i32 JailCellTVPiece::kP1W4 = -1;
i32 JailCellTVPiece::kP1W5 = -1;
i32 JailCellTVPiece::kP1W6 = -1;
i32 JailCellTVPiece::kP1W7 = -1;
i32 JailCellTVPiece::kP1W8 = -1;
i32 JailCellTVPiece::kP1W9 = -1;
i32 JailCellTVPiece::kP1W10 = -1;
i32 JailCellTVPiece::kP1W11 = -1;
i32 JailCellTVPiece::kP1W12 = -1;
i32 JailCellTVPiece::kP1W13 = -1;
i32 JailCellTVPiece::kP2W1 = -1;
i32 JailCellTVPiece::kP2W2 = -1;
i32 JailCellTVPiece::kP2W3 = -1;
i32 JailCellTVPiece::kP2W4 = -1;
i32 JailCellTVPiece::kP2W5 = -1;
i32 JailCellTVPiece::kP2W6 = -1;
i32 JailCellTVPiece::kP2W7 = -1;
i32 JailCellTVPiece::kP2W8 = -1;
i32 JailCellTVPiece::kP2W9 = -1;
i32 JailCellTVPiece::kP2W10 = -1;
i32 JailCellTVPiece::kP2W11 = -1;
i32 JailCellTVPiece::kP2W12 = -1;
i32 JailCellTVPiece::kP2W13 = -1;
namespace {
// Holds 86 slots: 30 A lamps and 13 W lamps for each of two players. A further lamp needs its
// static, an entry here, a place in kAClips or kWClips and a larger kALamps or kWLamps; with any
// of these left out it is either unbound or out of reach of the setters.
const ClipSlot kJailCellTVPieceBound[] = {
    {"kP1A1", &JailCellTVPiece::kP1A1},   {"kP1A2", &JailCellTVPiece::kP1A2},   {"kP1A3", &JailCellTVPiece::kP1A3},
    {"kP1A4", &JailCellTVPiece::kP1A4},   {"kP1A5", &JailCellTVPiece::kP1A5},   {"kP1A6", &JailCellTVPiece::kP1A6},
    {"kP1A7", &JailCellTVPiece::kP1A7},   {"kP1A8", &JailCellTVPiece::kP1A8},   {"kP1A9", &JailCellTVPiece::kP1A9},
    {"kP1A10", &JailCellTVPiece::kP1A10}, {"kP1A11", &JailCellTVPiece::kP1A11}, {"kP1A12", &JailCellTVPiece::kP1A12},
    {"kP1A13", &JailCellTVPiece::kP1A13}, {"kP1A14", &JailCellTVPiece::kP1A14}, {"kP1A15", &JailCellTVPiece::kP1A15},
    {"kP1A16", &JailCellTVPiece::kP1A16}, {"kP1A17", &JailCellTVPiece::kP1A17}, {"kP1A18", &JailCellTVPiece::kP1A18},
    {"kP1A19", &JailCellTVPiece::kP1A19}, {"kP1A20", &JailCellTVPiece::kP1A20}, {"kP1A21", &JailCellTVPiece::kP1A21},
    {"kP1A22", &JailCellTVPiece::kP1A22}, {"kP1A23", &JailCellTVPiece::kP1A23}, {"kP1A24", &JailCellTVPiece::kP1A24},
    {"kP1A25", &JailCellTVPiece::kP1A25}, {"kP1A26", &JailCellTVPiece::kP1A26}, {"kP1A27", &JailCellTVPiece::kP1A27},
    {"kP1A28", &JailCellTVPiece::kP1A28}, {"kP1A29", &JailCellTVPiece::kP1A29}, {"kP1A30", &JailCellTVPiece::kP1A30},
    {"kP2A1", &JailCellTVPiece::kP2A1},   {"kP2A2", &JailCellTVPiece::kP2A2},   {"kP2A3", &JailCellTVPiece::kP2A3},
    {"kP2A4", &JailCellTVPiece::kP2A4},   {"kP2A5", &JailCellTVPiece::kP2A5},   {"kP2A6", &JailCellTVPiece::kP2A6},
    {"kP2A7", &JailCellTVPiece::kP2A7},   {"kP2A8", &JailCellTVPiece::kP2A8},   {"kP2A9", &JailCellTVPiece::kP2A9},
    {"kP2A10", &JailCellTVPiece::kP2A10}, {"kP2A11", &JailCellTVPiece::kP2A11}, {"kP2A12", &JailCellTVPiece::kP2A12},
    {"kP2A13", &JailCellTVPiece::kP2A13}, {"kP2A14", &JailCellTVPiece::kP2A14}, {"kP2A15", &JailCellTVPiece::kP2A15},
    {"kP2A16", &JailCellTVPiece::kP2A16}, {"kP2A17", &JailCellTVPiece::kP2A17}, {"kP2A18", &JailCellTVPiece::kP2A18},
    {"kP2A19", &JailCellTVPiece::kP2A19}, {"kP2A20", &JailCellTVPiece::kP2A20}, {"kP2A21", &JailCellTVPiece::kP2A21},
    {"kP2A22", &JailCellTVPiece::kP2A22}, {"kP2A23", &JailCellTVPiece::kP2A23}, {"kP2A24", &JailCellTVPiece::kP2A24},
    {"kP2A25", &JailCellTVPiece::kP2A25}, {"kP2A26", &JailCellTVPiece::kP2A26}, {"kP2A27", &JailCellTVPiece::kP2A27},
    {"kP2A28", &JailCellTVPiece::kP2A28}, {"kP2A29", &JailCellTVPiece::kP2A29}, {"kP2A30", &JailCellTVPiece::kP2A30},
    {"kP1W1", &JailCellTVPiece::kP1W1},   {"kP1W2", &JailCellTVPiece::kP1W2},   {"kP1W3", &JailCellTVPiece::kP1W3},
    {"kP1W4", &JailCellTVPiece::kP1W4},   {"kP1W5", &JailCellTVPiece::kP1W5},   {"kP1W6", &JailCellTVPiece::kP1W6},
    {"kP1W7", &JailCellTVPiece::kP1W7},   {"kP1W8", &JailCellTVPiece::kP1W8},   {"kP1W9", &JailCellTVPiece::kP1W9},
    {"kP1W10", &JailCellTVPiece::kP1W10}, {"kP1W11", &JailCellTVPiece::kP1W11}, {"kP1W12", &JailCellTVPiece::kP1W12},
    {"kP1W13", &JailCellTVPiece::kP1W13}, {"kP2W1", &JailCellTVPiece::kP2W1},   {"kP2W2", &JailCellTVPiece::kP2W2},
    {"kP2W3", &JailCellTVPiece::kP2W3},   {"kP2W4", &JailCellTVPiece::kP2W4},   {"kP2W5", &JailCellTVPiece::kP2W5},
    {"kP2W6", &JailCellTVPiece::kP2W6},   {"kP2W7", &JailCellTVPiece::kP2W7},   {"kP2W8", &JailCellTVPiece::kP2W8},
    {"kP2W9", &JailCellTVPiece::kP2W9},   {"kP2W10", &JailCellTVPiece::kP2W10}, {"kP2W11", &JailCellTVPiece::kP2W11},
    {"kP2W12", &JailCellTVPiece::kP2W12}, {"kP2W13", &JailCellTVPiece::kP2W13},
};
}  // namespace
const PieceClipSet JailCellTVPiece::kClipSet = {
    kJailCellTVPieceBound, std::size(kJailCellTVPieceBound), nullptr, 0, nullptr, 0};

int JailCellTVPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuCinemaPiece
i32 MenuCinemaPiece::kMainClip = -1;
i32 MenuCinemaPiece::kUnlockClip = -1;
i32 MenuCinemaPiece::kUnlock1Clip = -1;
i32 MenuCinemaPiece::kUnlock2Clip = -1;
i32 MenuCinemaPiece::kUnlock3Clip = -1;
i32 MenuCinemaPiece::kUnlock4Clip = -1;
i32 MenuCinemaPiece::kUnlock5Clip = -1;
i32 MenuCinemaPiece::kUnlock6Clip = -1;
i32 MenuCinemaPiece::kUnlock7Clip = -1;
i32 MenuCinemaPiece::kUnlock8Clip = -1;
i32 MenuCinemaPiece::kUnlock9Clip = -1;
i32 MenuCinemaPiece::kUnlock10Clip = -1;
namespace {
// kUnlockClip is separate from the ten numbered clips: ShowUnlock sets the former, and
// SetUnlockMask the latter through kUnlockClips.
const ClipSlot kMenuCinemaPieceBound[] = {
    {"kMainClip", &MenuCinemaPiece::kMainClip},       {"kUnlockClip", &MenuCinemaPiece::kUnlockClip},
    {"kUnlock1Clip", &MenuCinemaPiece::kUnlock1Clip}, {"kUnlock2Clip", &MenuCinemaPiece::kUnlock2Clip},
    {"kUnlock3Clip", &MenuCinemaPiece::kUnlock3Clip}, {"kUnlock4Clip", &MenuCinemaPiece::kUnlock4Clip},
    {"kUnlock5Clip", &MenuCinemaPiece::kUnlock5Clip}, {"kUnlock6Clip", &MenuCinemaPiece::kUnlock6Clip},
    {"kUnlock7Clip", &MenuCinemaPiece::kUnlock7Clip}, {"kUnlock8Clip", &MenuCinemaPiece::kUnlock8Clip},
    {"kUnlock9Clip", &MenuCinemaPiece::kUnlock9Clip}, {"kUnlock10Clip", &MenuCinemaPiece::kUnlock10Clip},
};
}  // namespace
const PieceClipSet MenuCinemaPiece::kClipSet = {
    kMenuCinemaPieceBound, std::size(kMenuCinemaPieceBound), nullptr, 0, nullptr, 0};

int MenuCinemaPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuUnlockPiece
i32 MenuUnlockPiece::kMainClip = -1;
i32 MenuUnlockPiece::kUnlockNoticeClip = -1;
i32 MenuUnlockPiece::kMessageClip = -1;
namespace {
// Frame 0 of kMainClip goes with the notice animation, which is why both notice queries test that
// frame first.
const ClipSlot kMenuUnlockPieceBound[] = {
    {"kMainClip", &MenuUnlockPiece::kMainClip},
    {"kUnlockNoticeClip", &MenuUnlockPiece::kUnlockNoticeClip},
    {"kMessageClip", &MenuUnlockPiece::kMessageClip},
};
}  // namespace
const PieceClipSet MenuUnlockPiece::kClipSet = {
    kMenuUnlockPieceBound, std::size(kMenuUnlockPieceBound), nullptr, 0, nullptr, 0};

int MenuUnlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PickupHatPiece
i32 PickupHatPiece::kMainClip = -1;
i32 PickupHatPiece::kHatTouchedClip = -1;
namespace {
// kMainClip doubles as the touched flag: 0 means waiting to be picked up, 1 means touched.
const ClipSlot kPickupHatPieceBound[] = {
    {"kMainClip", &PickupHatPiece::kMainClip},
    {"kHatTouchedClip", &PickupHatPiece::kHatTouchedClip},
};
}  // namespace
const PieceClipSet PickupHatPiece::kClipSet = {
    kPickupHatPieceBound, std::size(kPickupHatPieceBound), nullptr, 0, nullptr, 0};

int PickupHatPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PickupKeyPiece
i32 PickupKeyPiece::kMainClip = -1;
i32 PickupKeyPiece::kKeyTouchedClip = -1;
namespace {
const ClipSlot kPickupKeyPieceBound[] = {
    {"kMainClip", &PickupKeyPiece::kMainClip},
    {"kKeyTouchedClip", &PickupKeyPiece::kKeyTouchedClip},
};
}  // namespace
const PieceClipSet PickupKeyPiece::kClipSet = {
    kPickupKeyPieceBound, std::size(kPickupKeyPieceBound), nullptr, 0, nullptr, 0};

int PickupKeyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PlayersInChallengePiece
i32 PlayersInChallengePiece::kPlayerNumberClip = -1;
namespace {
const ClipSlot kPlayersInChallengePieceBound[] = {
    {"kPlayerNumberClip", &PlayersInChallengePiece::kPlayerNumberClip},
};
}  // namespace
const PieceClipSet PlayersInChallengePiece::kClipSet = {
    kPlayersInChallengePieceBound, std::size(kPlayersInChallengePieceBound), nullptr, 0, nullptr, 0};

int PlayersInChallengePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PreviewImageBkgrdPiece
i32 PreviewImageBkgrdPiece::kMainClip = -1;
namespace {
const ClipSlot kPreviewImageBkgrdPieceBound[] = {
    {"kMainClip", &PreviewImageBkgrdPiece::kMainClip},
};
}  // namespace
const PieceClipSet PreviewImageBkgrdPiece::kClipSet = {
    kPreviewImageBkgrdPieceBound, std::size(kPreviewImageBkgrdPieceBound), nullptr, 0, nullptr, 0};

int PreviewImageBkgrdPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Operations

namespace {
// The scaled matrices of the screen-space panels.
const Matrix kScale2 = ScaledPlacement(2.0f, 2.0f);
// GoldenHatFightPiece draws with this matrix, while the gift shop popup and the menu cinema use
// the doubled one.
const Matrix kScale1p5 = ScaledPlacement(1.5f, 1.5f);

// The lamps of the jail-cell TV wall by player and slot.
i32* const kAClips[2][JailCellTVPiece::kALamps] = {
    {&JailCellTVPiece::kP1A1,  &JailCellTVPiece::kP1A2,  &JailCellTVPiece::kP1A3,  &JailCellTVPiece::kP1A4,
     &JailCellTVPiece::kP1A5,  &JailCellTVPiece::kP1A6,  &JailCellTVPiece::kP1A7,  &JailCellTVPiece::kP1A8,
     &JailCellTVPiece::kP1A9,  &JailCellTVPiece::kP1A10, &JailCellTVPiece::kP1A11, &JailCellTVPiece::kP1A12,
     &JailCellTVPiece::kP1A13, &JailCellTVPiece::kP1A14, &JailCellTVPiece::kP1A15, &JailCellTVPiece::kP1A16,
     &JailCellTVPiece::kP1A17, &JailCellTVPiece::kP1A18, &JailCellTVPiece::kP1A19, &JailCellTVPiece::kP1A20,
     &JailCellTVPiece::kP1A21, &JailCellTVPiece::kP1A22, &JailCellTVPiece::kP1A23, &JailCellTVPiece::kP1A24,
     &JailCellTVPiece::kP1A25, &JailCellTVPiece::kP1A26, &JailCellTVPiece::kP1A27, &JailCellTVPiece::kP1A28,
     &JailCellTVPiece::kP1A29, &JailCellTVPiece::kP1A30},
    {&JailCellTVPiece::kP2A1,  &JailCellTVPiece::kP2A2,  &JailCellTVPiece::kP2A3,  &JailCellTVPiece::kP2A4,
     &JailCellTVPiece::kP2A5,  &JailCellTVPiece::kP2A6,  &JailCellTVPiece::kP2A7,  &JailCellTVPiece::kP2A8,
     &JailCellTVPiece::kP2A9,  &JailCellTVPiece::kP2A10, &JailCellTVPiece::kP2A11, &JailCellTVPiece::kP2A12,
     &JailCellTVPiece::kP2A13, &JailCellTVPiece::kP2A14, &JailCellTVPiece::kP2A15, &JailCellTVPiece::kP2A16,
     &JailCellTVPiece::kP2A17, &JailCellTVPiece::kP2A18, &JailCellTVPiece::kP2A19, &JailCellTVPiece::kP2A20,
     &JailCellTVPiece::kP2A21, &JailCellTVPiece::kP2A22, &JailCellTVPiece::kP2A23, &JailCellTVPiece::kP2A24,
     &JailCellTVPiece::kP2A25, &JailCellTVPiece::kP2A26, &JailCellTVPiece::kP2A27, &JailCellTVPiece::kP2A28,
     &JailCellTVPiece::kP2A29, &JailCellTVPiece::kP2A30}};
// Both lamp tables hold pointers to the ids instead of the ids themselves. The ids are still -1
// when these tables are set up, so copied values would never see the binding done at load. The
// first index is the player's row and the second the slot counted from 0, so kWClips[1][4] points
// to kP2W5.
i32* const kWClips[2][JailCellTVPiece::kWLamps] = {
    {&JailCellTVPiece::kP1W1, &JailCellTVPiece::kP1W2, &JailCellTVPiece::kP1W3, &JailCellTVPiece::kP1W4,
     &JailCellTVPiece::kP1W5, &JailCellTVPiece::kP1W6, &JailCellTVPiece::kP1W7, &JailCellTVPiece::kP1W8,
     &JailCellTVPiece::kP1W9, &JailCellTVPiece::kP1W10, &JailCellTVPiece::kP1W11, &JailCellTVPiece::kP1W12,
     &JailCellTVPiece::kP1W13},
    {&JailCellTVPiece::kP2W1, &JailCellTVPiece::kP2W2, &JailCellTVPiece::kP2W3, &JailCellTVPiece::kP2W4,
     &JailCellTVPiece::kP2W5, &JailCellTVPiece::kP2W6, &JailCellTVPiece::kP2W7, &JailCellTVPiece::kP2W8,
     &JailCellTVPiece::kP2W9, &JailCellTVPiece::kP2W10, &JailCellTVPiece::kP2W11, &JailCellTVPiece::kP2W12,
     &JailCellTVPiece::kP2W13}};

// Index i holds the clip numbered i + 1, which ties bit 0 of the unlock mask to kUnlock1Clip and
// bit 9 to kUnlock10Clip. Reordering the entries would change which unlock a bit shows.
i32* const kUnlockClips[10] = {&MenuCinemaPiece::kUnlock1Clip, &MenuCinemaPiece::kUnlock2Clip,
                               &MenuCinemaPiece::kUnlock3Clip, &MenuCinemaPiece::kUnlock4Clip,
                               &MenuCinemaPiece::kUnlock5Clip, &MenuCinemaPiece::kUnlock6Clip,
                               &MenuCinemaPiece::kUnlock7Clip, &MenuCinemaPiece::kUnlock8Clip,
                               &MenuCinemaPiece::kUnlock9Clip, &MenuCinemaPiece::kUnlock10Clip};
}  // namespace

// A splash without animation counts as done, so whoever waits to remove it is not held up.
bool AcidBubbleFXPiece::IsSplashDone() const { return PieceClipDone(*this, kSplashClip, true); }

// Frame 1 is the main frame IsPopDone asks for, so the pop can count as done only after this call
// or FinishPop.
void AcidBubblePiece::SetMainFrameTo1() {
  SetPieceClipFrame(*this, kMainClip, 1);
}

// Skips the burst: the pop clip goes to its end and the main clip to frame 1, which are the two
// conditions IsPopDone tests.
void AcidBubblePiece::FinishPop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipLast(*anim, kPopClip);
  anim->SetClipFrame(kMainClip, 1);
}

bool AcidBubblePiece::IsPopDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // While the main clip shows another frame the answer is false even if the pop clip stands at its
  // end. The catapult and popup queries answer true in the matching case.
  return ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kPopClip);
}

// AIDucklingPiece

void AIDucklingPiece::SetState(u32 state) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The state number is itself the orientation frame, and the queries below read it back to learn
  // which action is running.
  anim->SetClipFrame(kOrientClip, state);
  // The order is fixed by the states: index 0 belongs to state 6 and index 7 to state 13. The
  // array is built on each call, so it holds the ids as they are bound now.
  const i32 actions[] = {kEggBreakClip, kDuckExplodeClip, kEggLeftClip,  kEggRightClip,
                         kJawClip,      kFartClip,        kFootDownClip, kFootUpClip};
  // State 5 only rewinds the idle egg, while states 6 to 13 start their clip from the beginning
  // for a single run. State 9, for example, takes actions[3], the egg rolling right. The range
  // test keeps the index in 0 to 7; states 0 to 4 and those above 13 change the orientation and
  // nothing else.
  if (state == 5)
    RewindClip(*anim, kIdleEggClip);
  else if (state >= 6 && state <= 13)
    RewindAndPlayOnce(*anim, actions[state - 6]);
}

namespace {
// Whether the duckling shows the orientation; and the answer of an action query: `other` when another
// orientation shows, the clip's end otherwise; true without animation.
bool DucklingQuery(const BasePiece& piece, u32 orientation, i32 clip, bool other) {
  const FlashObject* anim = LiveAnim(piece);
  if (!anim) return true;
  // The orientation is tested before the clip because an action clip may still stand at the end of
  // an earlier run, which says nothing about the present state.
  if (!ClipShows(*anim, AIDucklingPiece::kOrientClip, orientation)) return other;
  return ClipDone(*anim, clip);
}
}  // namespace

// One query covers both roll directions: state 8 started the left clip and state 9 the right one,
// so the orientation tells which to read. Any other orientation means that no roll is under way
// and counts as done.
bool AIDucklingPiece::IsEggRollDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kOrientClip)) {
    case 8:
      return ClipDone(*anim, kEggLeftClip);
    case 9:
      return ClipDone(*anim, kEggRightClip);
    default:
      return true;
  }
}

// The false makes this a strict query: it is true only while orientation 6 still shows. If the
// state changes before the caller asks, the break is never reported as done.
bool AIDucklingPiece::IsEggBreakDone() const { return DucklingQuery(*this, 6, kEggBreakClip, false); }
// Orientation 7 is the state that starts the explosion, and the query is strict in the same way as
// the one for the egg break.
bool AIDucklingPiece::IsDuckExplodeDone() const { return DucklingQuery(*this, 7, kDuckExplodeClip, false); }

bool AIDucklingPiece::HasDuckExplodePassedFrame5() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // The comparison is strict, so frame 5 is still false and frame 6 is the first that counts. In
  // any orientation but 7 the answer is false, whatever the explosion clip shows.
  return ClipShows(*anim, kOrientClip, 7) && anim->GetClipFrame(kDuckExplodeClip) > 5;
}

// With true for other orientations, this and the next three queries treat an action that is not
// showing as over. The numbers 10 to 13 are the states for which SetState starts these clips, so a
// change there must be made here too.
bool AIDucklingPiece::IsJawDone() const { return DucklingQuery(*this, 10, kJawClip, true); }
bool AIDucklingPiece::IsFartDone() const { return DucklingQuery(*this, 11, kFartClip, true); }
bool AIDucklingPiece::IsFootDownDone() const { return DucklingQuery(*this, 12, kFootDownClip, true); }
bool AIDucklingPiece::IsFootUpDone() const { return DucklingQuery(*this, 13, kFootUpClip, true); }

bool AIDucklingPiece::HasFartReachedFrame12() const {
  const FlashObject* anim = LiveAnim(*this);
  // Another orientation answers true here, the reverse of HasDuckExplodePassedFrame5, so a caller
  // is not left waiting when the action is cut short.
  if (!anim || !ClipShows(*anim, kOrientClip, 11)) return true;
  // Frame 12 itself counts: 11 gives false and 12 gives true.
  return anim->GetClipFrame(kFartClip) >= 12;
}

// CatapultPiece

void CatapultPiece::SetMainFrame(u32 value) {
  // The value is inverted on the way to the frame: 1 selects frame 0, and everything else, 0
  // included, selects frame 1.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMainClip, value == 1 ? 0 : 1);
}

void CatapultPiece::ShowIdle() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Leaving states frame 2 also makes both launch queries answer true, since neither looks at the
  // launch clip any more.
  anim->SetClipFrame(kStatesClip, 0);
  RewindClip(*anim, kLaunchClip);
  // StartLaunch sets this clip playing, so going back to idle has to stop it as well as rewind it;
  // otherwise an interrupted launch could run on while the catapult rests.
  StopClip(*anim, kLaunchClip);
}

// States frame 1 is what IsActivatedDone checks for, so the frame and the clip have to be set
// together.
void CatapultPiece::StartActivated() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kStatesClip, 1);
  RewindAndPlayOnce(*anim, kActivatedClip);
}

// Selects states frame 2, the condition of both launch queries, and starts the launch from its
// beginning even if one was already under way.
void CatapultPiece::StartLaunch() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kStatesClip, 2);
  RewindAndPlayOnce(*anim, kLaunchClip);
}

bool CatapultPiece::IsActivatedDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // When the catapult is idle or already launching, the activation counts as over.
  if (!anim || !ClipShows(*anim, kStatesClip, 1)) return true;
  return ClipDone(*anim, kActivatedClip);
}

// True for launch frames 0 to 4 and false from frame 5 on. It is also true without animation or
// when no launch shows, so a true answer alone does not prove that a launch is running.
bool CatapultPiece::IsLaunchBeforeFrame5() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kStatesClip, 2)) return true;
  return anim->GetClipFrame(kLaunchClip) < 5;
}

bool CatapultPiece::IsLaunchDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // Any state but the launch counts as done, so a launch cancelled by ShowIdle does not block a
  // waiting caller.
  if (!anim || !ClipShows(*anim, kStatesClip, 2)) return true;
  return ClipDone(*anim, kLaunchClip);
}

// DaisyWheelPiece, DuckFeatherPiece, DuckStopPiece, EditorPromptPiece

void DaisyWheelPiece::SetSelection(u32 index) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The same index goes to the selection and both button clips, so the three always show the same
  // entry. No range is checked here.
  anim->SetClipFrame(kSelectionClip, index);
  anim->SetClipFrame(kFileNameButtonClip, index);
  anim->SetClipFrame(kDescButtonClip, index);
}

bool DuckFeatherPiece::IsDuckFeatherDone() const { return PieceClipDone(*this, kDuckFeatherClip, true); }

void DuckStopPiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

void EditorPromptPiece::SetPrompt(u32 prompt) {
  FlashObject* anim = LiveAnim(*this);
  // A prompt that already shows is left alone. This lets a caller set the prompt repeatedly
  // without sending its animation back to the start each time.
  if (!anim || ClipShows(*anim, kMainClip, prompt)) return;
  anim->SetClipFrame(kMainClip, prompt);
  // Prompts 0, 1 and 2 have an animation of their own, which starts over when the prompt appears:
  // right bump, left bump and the general prompt clip. Other prompts only change the main frame.
  switch (prompt) {
    case 0:
      RewindClip(*anim, kRTBumpClip);
      break;
    case 1:
      RewindClip(*anim, kLTBumpClip);
      break;
    case 2:
      RewindClip(*anim, kPromptAnimClip);
      break;
    default:
      break;
  }
}

// GiftShopPopupPiece, GoldenHatFightPiece

int GiftShopPopupPiece::Draw(f32 depth) {
  // Size and camera are fixed for this panel, and the caller chooses only the depth.
  return BasePiece::Draw(kScale2, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

void GiftShopPopupPiece::SetState(u32 state) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Rewinding the main clip selects the tutorial-on side again, so after each state change
  // IsTutorialOnDone follows its clip and IsTutorialOffDone answers true. Both tutorial clips are
  // rewound, which makes the later switch to the off side start from its beginning too.
  RewindClip(*anim, kMainClip);
  RewindClip(*anim, kTutorialOnClip);
  RewindClip(*anim, kTutorialOffClip);
  anim->SetClipFrame(kStatesClip, state);
}

// Switches the popup to its off side: from here on IsTutorialOffDone follows its clip, and
// IsTutorialOnDone is true at once.
void GiftShopPopupPiece::SetMainFrameTo1() {
  SetPieceClipFrame(*this, kMainClip, 1);
}

bool GiftShopPopupPiece::IsTutorialOnDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // Main frame 0 is the on side; when the other side shows, the on animation counts as over.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return true;
  return ClipDone(*anim, kTutorialOnClip);
}

bool GiftShopPopupPiece::IsTutorialOffDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // The mirror of the query above, tied to main frame 1.
  if (!anim || !ClipShows(*anim, kMainClip, 1)) return true;
  return ClipDone(*anim, kTutorialOffClip);
}

void GoldenHatFightPiece::SetMainFrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kMainClip);
}

// Passes false where most queries here pass true, so a piece without animation never reports its
// main clip as done.
bool GoldenHatFightPiece::IsMainDone() const {
  return PieceClipDone(*this, kMainClip, false);
}

// The depth is a constant here, while the gift shop popup and the menu cinema take theirs from the
// caller.
int GoldenHatFightPiece::Draw() { return BasePiece::Draw(kScale1p5, g_ScreenCamera, false, -935000, 0xFFFFFFFF, 0, 0); }

// JailCellTVPiece

void JailCellTVPiece::SetAClipFrame(u32 player, u32 slot, bool on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || slot >= kALamps) return;
  // A lit A lamp is frame 0 and a dark one frame 1. Player 0 uses the first row and any other
  // number the second, so player 1, slot 4, on puts kP2A5 on frame 0.
  anim->SetClipFrame(*kAClips[player == 0 ? 0 : 1][slot], on ? 0 : 1);
}

void JailCellTVPiece::SetWClipFrame(u32 player, u32 slot, bool on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || slot >= kWLamps) return;
  // The frames run the other way round from the A lamps: lit is 1 and dark is 0. Slots go from 0
  // to 12, so player 0 with slot 12 reaches kP1W13, and slot 13 has already been turned away
  // above.
  anim->SetClipFrame(*kWClips[player == 0 ? 0 : 1][slot], on ? 1 : 0);
}

// MenuCinemaPiece, MenuUnlockPiece

void MenuCinemaPiece::SetUnlockMask(u32 mask) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // A set bit gives frame 0 and a clear bit frame 1. Mask 5, binary 101, puts kUnlock1Clip and
  // kUnlock3Clip on frame 0 and the other eight on 1. All ten clips are written on each call, so
  // earlier unlocks are not added up, and bits from 10 upwards are ignored.
  for (u32 i = 0; i < std::size(kUnlockClips); ++i) anim->SetClipFrame(*kUnlockClips[i], (mask >> i) & 1 ? 0 : 1);
}

void MenuCinemaPiece::ShowUnlock(u32 frame, bool unlocked) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, frame);
  // Uses the same sense as the mask: frame 0 is unlocked and frame 1 is not.
  anim->SetClipFrame(kUnlockClip, unlocked ? 0 : 1);
}

int MenuCinemaPiece::Draw(f32 depth) {
  // Drawn like the gift shop popup, at double size through the screen camera, with only the depth
  // left to the caller.
  return BasePiece::Draw(kScale2, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

void MenuUnlockPiece::ShowMessage(u32 message) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Message 0 keeps the main clip on frame 0, where the notice queries apply. Any other message
  // moves it to frame 1, so message 3 gives main frame 1 and message frame 3.
  anim->SetClipFrame(kMainClip, message == 0 ? 0 : 1);
  // The notice starts over on each call, even when the same message is set again, so this should
  // be called once per message and not on each update.
  RewindClip(*anim, kUnlockNoticeClip);
  anim->SetClipFrame(kMessageClip, message);
}

bool MenuUnlockPiece::IsNoticeDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // A message other than 0 has no notice to wait for and counts as done.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return true;
  return ClipDone(*anim, kUnlockNoticeClip);
}

// The answer is false without animation or when another message shows, while IsNoticeDone answers
// true in both cases.
bool MenuUnlockPiece::IsNoticeWaiting() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return false;
  const u32 frame = anim->GetClipFrame(kUnlockNoticeClip);
  // Both ends belong to the range: frame 41 is false, 42 and 161 are true and 162 is false, which
  // makes 120 frames.
  return frame >= 42 && frame <= 161;
}

// PickupHatPiece, PickupKeyPiece, PreviewImageBkgrdPiece

void PickupHatPiece::Touch() {
  FlashObject* anim = LiveAnim(*this);
  // Only an untouched hat reacts. Further touches find the main clip on frame 1 and return, so
  // they do not restart the touched animation.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kHatTouchedClip);
}

// Puts the hat back into the untouched state, after which Touch works again.
void PickupHatPiece::SetMainFrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kMainClip);
}

// Works like the hat's Touch: the main frame is the flag, and moving it from 0 to 1 before the
// rewind lets the touched animation start just once until SetMainFrameTo0 resets it.
void PickupKeyPiece::Touch() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kKeyTouchedClip);
}

// Resets the flag that Touch tests, so the key can be touched again.
void PickupKeyPiece::SetMainFrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kMainClip);
}

void PreviewImageBkgrdPiece::SetMainFrame(u32 n) {
  // Values 0 to 3 share frame 0, and from 4 on the frame is n - 3: 4 gives 1 and 7 gives 4. The
  // test also protects the unsigned subtraction, which would wrap to a huge frame number for n
  // below 3.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMainClip, n < 4 ? 0 : n - 3);
}
