/*
 * Loads and advances the backdrops that need no stored clip ids, and lists for the general kind,
 * the breezeway and the lobby the clips that are looked up by name. The shared load passes an
 * empty set of bindings to LoadPieceClips, so a clip such as the main one is searched for when its
 * frame is set. The lobby runs that load first and then sets one more clip.
 */
#include "Pieces/Backdrops/BackdropPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

namespace {
const char* const kMainName[] = {"kMainClip"};
}  // namespace

// BackdropPiece
const PieceClipSet BackdropPiece::kClipSet = {nullptr, 0, nullptr, 0, kMainName, std::size(kMainName)};

int BackdropPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadPieceClips(*this, owner, fileName, kNoPieceClips);
}

int BackdropPiece::Update(f32 dt) { return BasePiece::Update(dt); }

void BackdropPiece::SetMainFrame(u32 frame) { SetClipFrameByName("kMainClip", frame); }

namespace {
const char* const kBreezewayNamed[] = {
    "kMainClip",         "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",
    "kLBButtonShowClip", "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip",
    "kLeftRightDirClip", "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace

// BackdropBreezewayPiece
const PieceClipSet BackdropBreezewayPiece::kClipSet = {
    nullptr, 0, nullptr, 0, kBreezewayNamed, std::size(kBreezewayNamed)};

namespace {
const char* const kLobbyNamed[] = {"kMainClip", "kLockedExitClip"};
}  // namespace

// BackdropLobbyPiece
const PieceClipSet BackdropLobbyPiece::kClipSet = {nullptr, 0, nullptr, 0, kLobbyNamed, std::size(kLobbyNamed)};

int BackdropLobbyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (BackdropPiece::Load(owner, fileName) != 0) return 1;
  // The animation is used without a null test because the failed load has already returned above;
  // keep that order.
  FlashObject* anim = LiveAnim(*this);
  anim->SetClipFrame(anim->FindClip("kLockedExitClip"), 1);
  return 0;
}
