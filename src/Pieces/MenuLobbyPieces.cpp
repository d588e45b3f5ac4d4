#include "Pieces/MenuLobbyPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// MenuMultiplayerLobbyPiece
i32 MenuMultiplayerLobbyPiece::kL3Slot = -1;
i32 MenuMultiplayerLobbyPiece::kL4Slot = -1;
i32 MenuMultiplayerLobbyPiece::kR1Slot = -1;
i32 MenuMultiplayerLobbyPiece::kR2Slot = -1;
i32 MenuMultiplayerLobbyPiece::kL3UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kL4UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kR1UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kR2UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kL3DownClip = -1;
i32 MenuMultiplayerLobbyPiece::kL4DownClip = -1;
i32 MenuMultiplayerLobbyPiece::kR1DownClip = -1;
i32 MenuMultiplayerLobbyPiece::kR2DownClip = -1;
namespace {
const ClipSlot kMenuMultiplayerLobbyPieceBound[] = {
    {"kL3Slot", &MenuMultiplayerLobbyPiece::kL3Slot},         {"kL4Slot", &MenuMultiplayerLobbyPiece::kL4Slot},
    {"kR1Slot", &MenuMultiplayerLobbyPiece::kR1Slot},         {"kR2Slot", &MenuMultiplayerLobbyPiece::kR2Slot},
    {"kL3UpClip", &MenuMultiplayerLobbyPiece::kL3UpClip},     {"kL4UpClip", &MenuMultiplayerLobbyPiece::kL4UpClip},
    {"kR1UpClip", &MenuMultiplayerLobbyPiece::kR1UpClip},     {"kR2UpClip", &MenuMultiplayerLobbyPiece::kR2UpClip},
    {"kL3DownClip", &MenuMultiplayerLobbyPiece::kL3DownClip}, {"kL4DownClip", &MenuMultiplayerLobbyPiece::kL4DownClip},
    {"kR1DownClip", &MenuMultiplayerLobbyPiece::kR1DownClip}, {"kR2DownClip", &MenuMultiplayerLobbyPiece::kR2DownClip},
};
}  // namespace
const PieceClipSet MenuMultiplayerLobbyPiece::kClipSet = {
    kMenuMultiplayerLobbyPieceBound, std::size(kMenuMultiplayerLobbyPieceBound), nullptr, 0, nullptr, 0};

int MenuMultiplayerLobbyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuMultiplayerLobbyFGPiece
i32 MenuMultiplayerLobbyFGPiece::kMainClip = -1;
i32 MenuMultiplayerLobbyFGPiece::k4SelectClip = -1;
namespace {
const ClipSlot kMenuMultiplayerLobbyFGPieceBound[] = {
    {"kMainClip", &MenuMultiplayerLobbyFGPiece::kMainClip},
    {"k4SelectClip", &MenuMultiplayerLobbyFGPiece::k4SelectClip},
};
}  // namespace
const PieceClipSet MenuMultiplayerLobbyFGPiece::kClipSet = {
    kMenuMultiplayerLobbyFGPieceBound, std::size(kMenuMultiplayerLobbyFGPieceBound), nullptr, 0, nullptr, 0};

int MenuMultiplayerLobbyFGPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 1);
  return 0;
}

// MenuPlaylistPiece
i32 MenuPlaylistPiece::kNameTagClip = -1;
i32 MenuPlaylistPiece::kPlaylistChoice = -1;
i32 MenuPlaylistPiece::kMainClip = -1;
i32 MenuPlaylistPiece::kPlayListShort = -1;
i32 MenuPlaylistPiece::kLeaderboard1Clip = -1;
i32 MenuPlaylistPiece::kLeaderboard2Clip = -1;
namespace {
const ClipSlot kMenuPlaylistPieceBound[] = {
    {"kNameTagClip", &MenuPlaylistPiece::kNameTagClip},
    {"kPlaylistChoice", &MenuPlaylistPiece::kPlaylistChoice},
    {"kMainClip", &MenuPlaylistPiece::kMainClip},
    {"kPlayListShort", &MenuPlaylistPiece::kPlayListShort},
    {"kLeaderboard1Clip", &MenuPlaylistPiece::kLeaderboard1Clip},
    {"kLeaderboard2Clip", &MenuPlaylistPiece::kLeaderboard2Clip},
};
}  // namespace
const PieceClipSet MenuPlaylistPiece::kClipSet = {
    kMenuPlaylistPieceBound, std::size(kMenuPlaylistPieceBound), nullptr, 0, nullptr, 0};

int MenuPlaylistPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuSearchingPiece
i32 MenuSearchingPiece::kMainClip = -1;
namespace {
const ClipSlot kMenuSearchingPieceBound[] = {
    {"kMainClip", &MenuSearchingPiece::kMainClip},
};
}  // namespace
const PieceClipSet MenuSearchingPiece::kClipSet = {
    kMenuSearchingPieceBound, std::size(kMenuSearchingPieceBound), nullptr, 0, nullptr, 0};

int MenuSearchingPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuSliderPiece
i32 MenuSliderPiece::kBallOnOffClip = -1;
i32 MenuSliderPiece::kBallSliderClip = -1;
i32 MenuSliderPiece::kSliderFrameClip = -1;
namespace {
const ClipSlot kMenuSliderPieceBound[] = {
    {"kBallOnOffClip", &MenuSliderPiece::kBallOnOffClip},
    {"kBallSliderClip", &MenuSliderPiece::kBallSliderClip},
    {"kSliderFrameClip", &MenuSliderPiece::kSliderFrameClip},
};
}  // namespace
const PieceClipSet MenuSliderPiece::kClipSet = {
    kMenuSliderPieceBound, std::size(kMenuSliderPieceBound), nullptr, 0, nullptr, 0};

int MenuSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ColorSliderPiece
i32 ColorSliderPiece::kWindowOnOffClip = -1;
i32 ColorSliderPiece::kSliderFrameClip = -1;
i32 ColorSliderPiece::kMainClip = -1;
namespace {
const ClipSlot kColorSliderPieceBound[] = {
    {"kWindowOnOffClip", &ColorSliderPiece::kWindowOnOffClip},
    {"kSliderFrameClip", &ColorSliderPiece::kSliderFrameClip},
    {"kMainClip", &ColorSliderPiece::kMainClip},
};
}  // namespace
const PieceClipSet ColorSliderPiece::kClipSet = {
    kColorSliderPieceBound, std::size(kColorSliderPieceBound), nullptr, 0, nullptr, 0};

int ColorSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TextSliderPiece
i32 TextSliderPiece::kMainClip = -1;
namespace {
const ClipSlot kTextSliderPieceBound[] = {
    {"kMainClip", &TextSliderPiece::kMainClip},
};
}  // namespace
const PieceClipSet TextSliderPiece::kClipSet = {
    kTextSliderPieceBound, std::size(kTextSliderPieceBound), nullptr, 0, nullptr, 0};

int TextSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuUGCPiece
i32 MenuUGCPiece::kMainClip = -1;
i32 MenuUGCPiece::kUgcMenuClip = -1;
i32 MenuUGCPiece::kMenuRiseClip = -1;
i32 MenuUGCPiece::kMenuDropClip = -1;
i32 MenuUGCPiece::kUGCFeedListClip = -1;
i32 MenuUGCPiece::kDataTypeClip = -1;
i32 MenuUGCPiece::kLayoutClip = -1;
i32 MenuUGCPiece::kEditorMenuClip = -1;
i32 MenuUGCPiece::KMeterFrame1Clip = -1;
i32 MenuUGCPiece::kMeterFrame2Clip = -1;
i32 MenuUGCPiece::kMeter1Clip = -1;
i32 MenuUGCPiece::kMeter2Clip = -1;
i32 MenuUGCPiece::kEditorRiseClip = -1;
i32 MenuUGCPiece::kEditorDropClip = -1;
i32 MenuUGCPiece::kArrowLightClip = -1;
i32 MenuUGCPiece::kSodaFillClip = -1;
i32 MenuUGCPiece::kSodaFill2Clip = -1;
i32 MenuUGCPiece::kSodaFill3Clip = -1;
i32 MenuUGCPiece::kFeedArrowsClip = -1;
namespace {
const ClipSlot kMenuUGCPieceBound[] = {
    {"kMainClip", &MenuUGCPiece::kMainClip},
    {"kUgcMenuClip", &MenuUGCPiece::kUgcMenuClip},
    {"kMenuRiseClip", &MenuUGCPiece::kMenuRiseClip},
    {"kMenuDropClip", &MenuUGCPiece::kMenuDropClip},
    {"kUGCFeedListClip", &MenuUGCPiece::kUGCFeedListClip},
    {"kDataTypeClip", &MenuUGCPiece::kDataTypeClip},
    {"kLayoutClip", &MenuUGCPiece::kLayoutClip},
    {"kEditorMenuClip", &MenuUGCPiece::kEditorMenuClip},
    {"KMeterFrame1Clip", &MenuUGCPiece::KMeterFrame1Clip},
    {"kMeterFrame2Clip", &MenuUGCPiece::kMeterFrame2Clip},
    {"kMeter1Clip", &MenuUGCPiece::kMeter1Clip},
    {"kMeter2Clip", &MenuUGCPiece::kMeter2Clip},
    {"kEditorRiseClip", &MenuUGCPiece::kEditorRiseClip},
    {"kEditorDropClip", &MenuUGCPiece::kEditorDropClip},
    {"kArrowLightClip", &MenuUGCPiece::kArrowLightClip},
    {"kSodaFillClip", &MenuUGCPiece::kSodaFillClip},
    {"kSodaFill2Clip", &MenuUGCPiece::kSodaFill2Clip},
    {"kSodaFill3Clip", &MenuUGCPiece::kSodaFill3Clip},
    {"kFeedArrowsClip", &MenuUGCPiece::kFeedArrowsClip},
};
}  // namespace
const PieceClipSet MenuUGCPiece::kClipSet = {kMenuUGCPieceBound, std::size(kMenuUGCPieceBound), nullptr, 0, nullptr, 0};

int MenuUGCPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
