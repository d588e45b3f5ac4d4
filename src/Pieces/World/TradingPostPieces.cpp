/*
 * Binds the clips of the trading post's animations to ids and drives those clips. The ids start at
 * -1 and are static, so the pieces of one class share them, while each piece has an animation of
 * its own. Load passes the class's tables to LoadPieceClips through kClipSet; the play, stop, set
 * and query methods then apply the shared ids to the piece's own animation. They depend on the
 * ids, so Load comes first.
 */
#include "Pieces/World/TradingPostPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// TradingPostPiece
i32 TradingPostPiece::kTradeConfirmClip = -1;

namespace {
// Each slot pairs a clip name with the address of its id, not the value, so the table can exist
// before the id is known.
const ClipSlot kTradingPostPieceBound[] = {
    {"kTradeConfirmClip", &TradingPostPiece::kTradeConfirmClip},
};
}  // namespace

// Three lists, each a pointer with its count: slots with ids, language clips, and clips given by
// name only. An unused list is nullptr with 0.
const PieceClipSet TradingPostPiece::kClipSet = {
    kTradingPostPieceBound, std::size(kTradingPostPieceBound), nullptr, 0, nullptr, 0};

int TradingPostPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Folds every non-zero result into 1, so callers see only 0 or 1.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TradingPostPiece::PlayTradeConfirm() {
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kTradeConfirmClip);
}

void TradingPostPiece::StopTradeConfirm() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Both calls are needed: the first goes back to frame 0, the second turns playing off so that
  // the clip stays there.
  anim->SetClipFrame(kTradeConfirmClip, 0);
  anim->SetClipPlaying(kTradeConfirmClip, false, false);
}

// The last argument is the answer without an animation, so a caller waiting for the end is not
// held up by a missing one.
bool TradingPostPiece::IsTradeConfirmDone() const { return PieceClipDone(*this, kTradeConfirmClip, true); }

namespace {
// Listed by name alone: no id receives this clip, so the class has no member to address it by.
const char* const kTradingPost2PieceLang[] = {"kLangTradingClip"};
}  // namespace

// TradingPost2Piece
const PieceClipSet TradingPost2Piece::kClipSet = {nullptr, 0, kTradingPost2PieceLang, std::size(kTradingPost2PieceLang),
                                                  nullptr, 0};

int TradingPost2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TradingPostTVPiece
i32 TradingPostTVPiece::kLeftArrowClip = -1;
i32 TradingPostTVPiece::kReadyUpClip = -1;
i32 TradingPostTVPiece::kYellowBlinkClip = -1;
i32 TradingPostTVPiece::kTrans1Clip = -1;
i32 TradingPostTVPiece::kTrans2Clip = -1;
i32 TradingPostTVPiece::kRightArrowClip = -1;

namespace {
// A new clip needs its declaration, its definition with -1 and an entry here; without the entry
// nothing in this class links the id to a name.
const ClipSlot kTradingPostTVPieceBound[] = {
    {"kLeftArrowClip", &TradingPostTVPiece::kLeftArrowClip},
    {"kReadyUpClip", &TradingPostTVPiece::kReadyUpClip},
    {"kYellowBlinkClip", &TradingPostTVPiece::kYellowBlinkClip},
    {"kTrans1Clip", &TradingPostTVPiece::kTrans1Clip},
    {"kTrans2Clip", &TradingPostTVPiece::kTrans2Clip},
    {"kRightArrowClip", &TradingPostTVPiece::kRightArrowClip},
};
const char* const kTradingPostTVPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace

const PieceClipSet TradingPostTVPiece::kClipSet = {
    kTradingPostTVPieceBound, std::size(kTradingPostTVPieceBound), nullptr, 0,
    kTradingPostTVPieceNamed, std::size(kTradingPostTVPieceNamed)};

int TradingPostTVPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TradingPostTVPiece::SetSide(u32 side, u32 state, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The state itself is the arrow clip's frame number. For example, side 1, state 4, frame 7 puts
  // the right arrow on frame 4 and kTrans2Clip on frame 7.
  anim->SetClipFrame(side == 0 ? kLeftArrowClip : kRightArrowClip, state);
  // States 1 and 3 use one clip for both sides, so the latest call decides its frame. In states
  // without a case, frame is ignored.
  switch (state) {
    case 1: anim->SetClipFrame(kReadyUpClip, frame); break;
    case 3: anim->SetClipFrame(kYellowBlinkClip, frame); break;
    case 4: anim->SetClipFrame(side == 0 ? kTrans1Clip : kTrans2Clip, frame); break;
    default: break;
  }
}

// TradingPostQMPiece
i32 TradingPostQMPiece::kHeadFrameClip = -1;

namespace {
const ClipSlot kTradingPostQMPieceBound[] = {
    {"kHeadFrameClip", &TradingPostQMPiece::kHeadFrameClip},
};
}  // namespace

const PieceClipSet TradingPostQMPiece::kClipSet = {
    kTradingPostQMPieceBound, std::size(kTradingPostQMPieceBound), nullptr, 0, nullptr, 0};

int TradingPostQMPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TradingPostQMPiece::SetHeadFrameFrame(u32 frame) { SetPieceClipFrame(*this, kHeadFrameClip, frame); }

// TVFramePiece
i32 TVFramePiece::kStaticClip = -1;

namespace {
const ClipSlot kTVFramePieceBound[] = {
    {"kStaticClip", &TVFramePiece::kStaticClip},
};
}  // namespace

const PieceClipSet TVFramePiece::kClipSet = {kTVFramePieceBound, std::size(kTVFramePieceBound), nullptr, 0, nullptr, 0};

int TVFramePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TVFramePiece::PlayStatic() {
  // Rewinds on each call, so calling again during the static starts it over.
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kStaticClip);
}
