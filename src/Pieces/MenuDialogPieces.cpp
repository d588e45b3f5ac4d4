/*
 * Defines the clip ids, binding tables and Load methods of the menu dialog pieces. Each class has
 * static ids that start at -1 and a table that pairs a clip's name with the address of its id.
 * kClipSet wraps that table, and Load passes it to LoadPieceClips, which binds the ids from the
 * asset. The ids belong to the class, not to one instance, so they are usable only after a Load of
 * that class has succeeded. A new clip needs three matching edits: the declaration in the header,
 * a definition here and a table row.
 */
#include "Pieces/MenuDialogPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// MenuConfirmPiece
i32 MenuConfirmPiece::kMainClip = -1;
// -1 means not bound yet. A successful Load of one MenuConfirmPiece gives the id its value for the
// other instances as well.
i32 MenuConfirmPiece::kResetConfirmClip = -1;
// Other classes in this file bind a clip of the same name, but each keeps its own id, because an
// index found in one asset says nothing about another.
i32 MenuConfirmPiece::kHandBounce = -1;
i32 MenuConfirmPiece::kExitLevelConfirmClip = -1;
i32 MenuConfirmPiece::kExitGameConfirmClip = -1;
i32 MenuConfirmPiece::kSaveDiscardClip = -1;
i32 MenuConfirmPiece::kOverwriteClip = -1;
i32 MenuConfirmPiece::kTrashConfirmClip = -1;
i32 MenuConfirmPiece::kYesNoClip = -1;
i32 MenuConfirmPiece::kSingleDuoClip = -1;
namespace {
// The rows hold addresses rather than values: the ids are still -1 when the table is built, and
// loading writes through the pointers. The compiler can't compare the quoted name with the member
// beside it, so a copied row with the wrong pointer still builds and binds the wrong id.
const ClipSlot kMenuConfirmPieceBound[] = {
    {"kMainClip", &MenuConfirmPiece::kMainClip},
    {"kResetConfirmClip", &MenuConfirmPiece::kResetConfirmClip},
    {"kHandBounce", &MenuConfirmPiece::kHandBounce},
    {"kExitLevelConfirmClip", &MenuConfirmPiece::kExitLevelConfirmClip},
    {"kExitGameConfirmClip", &MenuConfirmPiece::kExitGameConfirmClip},
    {"kSaveDiscardClip", &MenuConfirmPiece::kSaveDiscardClip},
    {"kOverwriteClip", &MenuConfirmPiece::kOverwriteClip},
    {"kTrashConfirmClip", &MenuConfirmPiece::kTrashConfirmClip},
    {"kYesNoClip", &MenuConfirmPiece::kYesNoClip},
    {"kSingleDuoClip", &MenuConfirmPiece::kSingleDuoClip},
};
}  // namespace
// std::size takes the count from the array, so a row added above needs no number changed here. The
// array must be defined before this line, since its size has to be known. Only the first table is
// filled; the two pointer-and-count pairs after it are null and 0.
const PieceClipSet MenuConfirmPiece::kClipSet = {
    kMenuConfirmPieceBound, std::size(kMenuConfirmPieceBound), nullptr, 0, nullptr, 0};

int MenuConfirmPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Whatever nonzero value LoadPieceClips returns is folded into 1, so a caller can tell failure
  // from success but not one failure from another.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuEditorPausePiece
i32 MenuEditorPausePiece::kEditorPauseMenuClip = -1;
// An id defined without a table row compiles and links, yet stays at -1 after a successful load,
// so the two have to be added together.
i32 MenuEditorPausePiece::kHandBounce = -1;
namespace {
// The table is a namespace-scope constant and not a local of Load because kClipSet keeps a pointer
// to it for the whole run. The unnamed namespace hides it from other sources, which reach it
// through kClipSet.
const ClipSlot kMenuEditorPausePieceBound[] = {
    {"kEditorPauseMenuClip", &MenuEditorPausePiece::kEditorPauseMenuClip},
    {"kHandBounce", &MenuEditorPausePiece::kHandBounce},
};
}  // namespace
// With the two rows above, the count passed on is 2.
const PieceClipSet MenuEditorPausePiece::kClipSet = {
    kMenuEditorPausePieceBound, std::size(kMenuEditorPausePieceBound), nullptr, 0, nullptr, 0};

// Has to succeed before kEditorPauseMenuClip or kHandBounce is used to address a clip; until then
// both are -1.
int MenuEditorPausePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuHelpOptionsPiece
i32 MenuHelpOptionsPiece::kMainClip = -1;
// This id and its two neighbours, kMainClip and kMainMenuClip, stand alone; the ids after them
// come in pairs.
i32 MenuHelpOptionsPiece::kHandBounce = -1;
i32 MenuHelpOptionsPiece::kMainMenuClip = -1;
// From here to kKeyCameraLeftAltClip each game-key binding has two ids, a plain one and an Alt
// one: 19 bindings, so 38 ids. Adding a binding means adding both halves here, in the header and
// in the table.
i32 MenuHelpOptionsPiece::kKeyEnterClip = -1;
i32 MenuHelpOptionsPiece::kKeyEnterAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyBackClip = -1;
i32 MenuHelpOptionsPiece::kKeyBackAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyUpClip = -1;
i32 MenuHelpOptionsPiece::kKeyUpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyDownClip = -1;
i32 MenuHelpOptionsPiece::kKeyDownAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyRightClip = -1;
i32 MenuHelpOptionsPiece::kKeyRightAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyLeftClip = -1;
i32 MenuHelpOptionsPiece::kKeyLeftAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyPressToTalkClip = -1;
i32 MenuHelpOptionsPiece::kKeyPressToTalkAltClip = -1;
i32 MenuHelpOptionsPiece::kKeySwapClip = -1;
i32 MenuHelpOptionsPiece::kKeySwapAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyHudClip = -1;
i32 MenuHelpOptionsPiece::kKeyHudAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyGrabClip = -1;
i32 MenuHelpOptionsPiece::kKeyGrabAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyHelpClip = -1;
i32 MenuHelpOptionsPiece::kKeyHelpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyJumpClip = -1;
i32 MenuHelpOptionsPiece::kKeyJumpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyAttackClip = -1;
i32 MenuHelpOptionsPiece::kKeyAttackAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyShoveClip = -1;
i32 MenuHelpOptionsPiece::kKeyShoveAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyReliefClip = -1;
i32 MenuHelpOptionsPiece::kKeyReliefAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraUpClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraUpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraDownClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraDownAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraRightClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraRightAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraLeftClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraLeftAltClip = -1;
// The editor bindings follow the same pairing: 16 bindings, so 32 ids. They are separate from the
// game-key ids even where the control has the same name, as with kKeyUpClip and kEdUpClip, so
// setting a frame on one leaves the other alone.
i32 MenuHelpOptionsPiece::kEdUpClip = -1;
i32 MenuHelpOptionsPiece::kEdUpAltClip = -1;
i32 MenuHelpOptionsPiece::kEdDownClip = -1;
i32 MenuHelpOptionsPiece::kEdDownAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRightClip = -1;
i32 MenuHelpOptionsPiece::kEdRightAltClip = -1;
i32 MenuHelpOptionsPiece::kEdLeftClip = -1;
i32 MenuHelpOptionsPiece::kEdLeftAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateUpClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateUpAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateDownClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateDownAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateRightClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateRightAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateLeftClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateLeftAltClip = -1;
i32 MenuHelpOptionsPiece::kEdPlaceBlockClip = -1;
i32 MenuHelpOptionsPiece::kEdPlaceBlockAltClip = -1;
i32 MenuHelpOptionsPiece::kEdDeleteBlockClip = -1;
i32 MenuHelpOptionsPiece::kEdDeleteBlockAltClip = -1;
i32 MenuHelpOptionsPiece::kEdBlockPaletteClip = -1;
i32 MenuHelpOptionsPiece::kEdBlockPaletteAltClip = -1;
i32 MenuHelpOptionsPiece::kEdOptionsPaletteClip = -1;
i32 MenuHelpOptionsPiece::kEdOptionsPaletteAltClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomInClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomInAltClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomOutClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomOutAltClip = -1;
i32 MenuHelpOptionsPiece::kEdPauseClip = -1;
i32 MenuHelpOptionsPiece::kEdPauseAltClip = -1;
i32 MenuHelpOptionsPiece::kEdHowToPlayClip = -1;
i32 MenuHelpOptionsPiece::kEdHowToPlayAltClip = -1;
namespace {
// There are 73 rows: 3 single ids, 38 for the game keys and 32 for the editor keys, the same
// number as the definitions above. That sum is a quick check after a pair is added or removed.
// Within a pair the plain row comes first; exchanging the two pointers would still compile, but
// each id would then drive the other's clip.
const ClipSlot kMenuHelpOptionsPieceBound[] = {
    {"kMainClip", &MenuHelpOptionsPiece::kMainClip},
    {"kHandBounce", &MenuHelpOptionsPiece::kHandBounce},
    {"kMainMenuClip", &MenuHelpOptionsPiece::kMainMenuClip},
    {"kKeyEnterClip", &MenuHelpOptionsPiece::kKeyEnterClip},
    {"kKeyEnterAltClip", &MenuHelpOptionsPiece::kKeyEnterAltClip},
    {"kKeyBackClip", &MenuHelpOptionsPiece::kKeyBackClip},
    {"kKeyBackAltClip", &MenuHelpOptionsPiece::kKeyBackAltClip},
    {"kKeyUpClip", &MenuHelpOptionsPiece::kKeyUpClip},
    {"kKeyUpAltClip", &MenuHelpOptionsPiece::kKeyUpAltClip},
    {"kKeyDownClip", &MenuHelpOptionsPiece::kKeyDownClip},
    {"kKeyDownAltClip", &MenuHelpOptionsPiece::kKeyDownAltClip},
    {"kKeyRightClip", &MenuHelpOptionsPiece::kKeyRightClip},
    {"kKeyRightAltClip", &MenuHelpOptionsPiece::kKeyRightAltClip},
    {"kKeyLeftClip", &MenuHelpOptionsPiece::kKeyLeftClip},
    {"kKeyLeftAltClip", &MenuHelpOptionsPiece::kKeyLeftAltClip},
    {"kKeyPressToTalkClip", &MenuHelpOptionsPiece::kKeyPressToTalkClip},
    {"kKeyPressToTalkAltClip", &MenuHelpOptionsPiece::kKeyPressToTalkAltClip},
    {"kKeySwapClip", &MenuHelpOptionsPiece::kKeySwapClip},
    {"kKeySwapAltClip", &MenuHelpOptionsPiece::kKeySwapAltClip},
    {"kKeyHudClip", &MenuHelpOptionsPiece::kKeyHudClip},
    {"kKeyHudAltClip", &MenuHelpOptionsPiece::kKeyHudAltClip},
    {"kKeyGrabClip", &MenuHelpOptionsPiece::kKeyGrabClip},
    {"kKeyGrabAltClip", &MenuHelpOptionsPiece::kKeyGrabAltClip},
    {"kKeyHelpClip", &MenuHelpOptionsPiece::kKeyHelpClip},
    {"kKeyHelpAltClip", &MenuHelpOptionsPiece::kKeyHelpAltClip},
    {"kKeyJumpClip", &MenuHelpOptionsPiece::kKeyJumpClip},
    {"kKeyJumpAltClip", &MenuHelpOptionsPiece::kKeyJumpAltClip},
    {"kKeyAttackClip", &MenuHelpOptionsPiece::kKeyAttackClip},
    {"kKeyAttackAltClip", &MenuHelpOptionsPiece::kKeyAttackAltClip},
    {"kKeyShoveClip", &MenuHelpOptionsPiece::kKeyShoveClip},
    {"kKeyShoveAltClip", &MenuHelpOptionsPiece::kKeyShoveAltClip},
    {"kKeyReliefClip", &MenuHelpOptionsPiece::kKeyReliefClip},
    {"kKeyReliefAltClip", &MenuHelpOptionsPiece::kKeyReliefAltClip},
    {"kKeyCameraUpClip", &MenuHelpOptionsPiece::kKeyCameraUpClip},
    {"kKeyCameraUpAltClip", &MenuHelpOptionsPiece::kKeyCameraUpAltClip},
    {"kKeyCameraDownClip", &MenuHelpOptionsPiece::kKeyCameraDownClip},
    {"kKeyCameraDownAltClip", &MenuHelpOptionsPiece::kKeyCameraDownAltClip},
    {"kKeyCameraRightClip", &MenuHelpOptionsPiece::kKeyCameraRightClip},
    {"kKeyCameraRightAltClip", &MenuHelpOptionsPiece::kKeyCameraRightAltClip},
    {"kKeyCameraLeftClip", &MenuHelpOptionsPiece::kKeyCameraLeftClip},
    {"kKeyCameraLeftAltClip", &MenuHelpOptionsPiece::kKeyCameraLeftAltClip},
    {"kEdUpClip", &MenuHelpOptionsPiece::kEdUpClip},
    {"kEdUpAltClip", &MenuHelpOptionsPiece::kEdUpAltClip},
    {"kEdDownClip", &MenuHelpOptionsPiece::kEdDownClip},
    {"kEdDownAltClip", &MenuHelpOptionsPiece::kEdDownAltClip},
    {"kEdRightClip", &MenuHelpOptionsPiece::kEdRightClip},
    {"kEdRightAltClip", &MenuHelpOptionsPiece::kEdRightAltClip},
    {"kEdLeftClip", &MenuHelpOptionsPiece::kEdLeftClip},
    {"kEdLeftAltClip", &MenuHelpOptionsPiece::kEdLeftAltClip},
    {"kEdRotateUpClip", &MenuHelpOptionsPiece::kEdRotateUpClip},
    {"kEdRotateUpAltClip", &MenuHelpOptionsPiece::kEdRotateUpAltClip},
    {"kEdRotateDownClip", &MenuHelpOptionsPiece::kEdRotateDownClip},
    {"kEdRotateDownAltClip", &MenuHelpOptionsPiece::kEdRotateDownAltClip},
    {"kEdRotateRightClip", &MenuHelpOptionsPiece::kEdRotateRightClip},
    {"kEdRotateRightAltClip", &MenuHelpOptionsPiece::kEdRotateRightAltClip},
    {"kEdRotateLeftClip", &MenuHelpOptionsPiece::kEdRotateLeftClip},
    {"kEdRotateLeftAltClip", &MenuHelpOptionsPiece::kEdRotateLeftAltClip},
    {"kEdPlaceBlockClip", &MenuHelpOptionsPiece::kEdPlaceBlockClip},
    {"kEdPlaceBlockAltClip", &MenuHelpOptionsPiece::kEdPlaceBlockAltClip},
    {"kEdDeleteBlockClip", &MenuHelpOptionsPiece::kEdDeleteBlockClip},
    {"kEdDeleteBlockAltClip", &MenuHelpOptionsPiece::kEdDeleteBlockAltClip},
    {"kEdBlockPaletteClip", &MenuHelpOptionsPiece::kEdBlockPaletteClip},
    {"kEdBlockPaletteAltClip", &MenuHelpOptionsPiece::kEdBlockPaletteAltClip},
    {"kEdOptionsPaletteClip", &MenuHelpOptionsPiece::kEdOptionsPaletteClip},
    {"kEdOptionsPaletteAltClip", &MenuHelpOptionsPiece::kEdOptionsPaletteAltClip},
    {"kEdZoomInClip", &MenuHelpOptionsPiece::kEdZoomInClip},
    {"kEdZoomInAltClip", &MenuHelpOptionsPiece::kEdZoomInAltClip},
    {"kEdZoomOutClip", &MenuHelpOptionsPiece::kEdZoomOutClip},
    {"kEdZoomOutAltClip", &MenuHelpOptionsPiece::kEdZoomOutAltClip},
    {"kEdPauseClip", &MenuHelpOptionsPiece::kEdPauseClip},
    {"kEdPauseAltClip", &MenuHelpOptionsPiece::kEdPauseAltClip},
    {"kEdHowToPlayClip", &MenuHelpOptionsPiece::kEdHowToPlayClip},
    {"kEdHowToPlayAltClip", &MenuHelpOptionsPiece::kEdHowToPlayAltClip},
};
}  // namespace
// The count of 73 follows from the array, which matters most here, where a missing row would be
// hard to spot by eye.
const PieceClipSet MenuHelpOptionsPiece::kClipSet = {
    kMenuHelpOptionsPieceBound, std::size(kMenuHelpOptionsPieceBound), nullptr, 0, nullptr, 0};

// One load binds the game-key rows and the editor rows together, because both belong to the same
// asset and the same table. Switching between the two pages therefore needs no second load.
int MenuHelpOptionsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuHowToPlayPiece
i32 MenuHowToPlayPiece::kMainClip = -1;
// The swipe in and the swipe out are two clips with an id each, so the state of one can be read or
// reset without touching the other.
i32 MenuHowToPlayPiece::kSwipeInClip = -1;
i32 MenuHowToPlayPiece::kSwipeOutClip = -1;
i32 MenuHowToPlayPiece::kTopClip = -1;
i32 MenuHowToPlayPiece::kPageClip = -1;
// Holds the index of the clip and not the chosen mode; the mode is the frame that clip shows,
// which lives in the animation.
i32 MenuHowToPlayPiece::kArenaModeClip = -1;
i32 MenuHowToPlayPiece::kOptionsAnimationClip = -1;
// The member and its string in the table share this spelling. If the member is renamed, the string
// must stay, because it is the name looked up in the asset.
i32 MenuHowToPlayPiece::kLTonoffClip = -1;
namespace {
// Eight rows for the eight ids above. This class has no kHandBounce, unlike the other three in
// this file, so code that moves the pointing hand can't be copied here unchanged.
const ClipSlot kMenuHowToPlayPieceBound[] = {
    {"kMainClip", &MenuHowToPlayPiece::kMainClip},
    {"kSwipeInClip", &MenuHowToPlayPiece::kSwipeInClip},
    {"kSwipeOutClip", &MenuHowToPlayPiece::kSwipeOutClip},
    {"kTopClip", &MenuHowToPlayPiece::kTopClip},
    {"kPageClip", &MenuHowToPlayPiece::kPageClip},
    {"kArenaModeClip", &MenuHowToPlayPiece::kArenaModeClip},
    {"kOptionsAnimationClip", &MenuHowToPlayPiece::kOptionsAnimationClip},
    {"kLTonoffClip", &MenuHowToPlayPiece::kLTonoffClip},
};
}  // namespace
// The set stores the address of the table and makes no copy of its rows, so the table must stay at
// namespace scope.
const PieceClipSet MenuHowToPlayPiece::kClipSet = {
    kMenuHowToPlayPieceBound, std::size(kMenuHowToPlayPieceBound), nullptr, 0, nullptr, 0};

// On failure it returns 1 without touching the animation itself, and the caller has to test the
// result before relying on the ids.
int MenuHowToPlayPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
