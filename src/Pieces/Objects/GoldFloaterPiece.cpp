/*
 * Runs the gold floater as a four-state machine: floating, preparing, spitting, recovering.
 * RequestSpit only raises a flag; Update acts on it, moves the state when the current clip is done
 * and records the two spit moments, which the game collects through TakeSpitEvent. Update
 * therefore has to run between a request and its events.
 */
#include "Pieces/Objects/GoldFloaterPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

i32 GoldFloaterPiece::kGoldPrepareClip = -1;
i32 GoldFloaterPiece::kGoldActions = -1;
i32 GoldFloaterPiece::kGoldSpitClip = -1;
i32 GoldFloaterPiece::kGoldPrepare2Clip = -1;
i32 GoldFloaterPiece::kGoldFloatClip = -1;

namespace {
const ClipSlot kGoldFloaterPieceBound[] = {
    {"kGoldPrepareClip", &GoldFloaterPiece::kGoldPrepareClip},
    {"kGoldActions", &GoldFloaterPiece::kGoldActions},
    {"kGoldSpitClip", &GoldFloaterPiece::kGoldSpitClip},
    {"kGoldPrepare2Clip", &GoldFloaterPiece::kGoldPrepare2Clip},
    {"kGoldFloatClip", &GoldFloaterPiece::kGoldFloatClip},
};
}  // namespace

const PieceClipSet GoldFloaterPiece::kClipSet = {
    kGoldFloaterPieceBound, std::size(kGoldFloaterPieceBound), nullptr, 0, nullptr, 0};

// The fields are reset before the load is tried, so even a failed Load leaves a floating piece
// with no request or event pending.
int GoldFloaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  m_State = 0;
  m_FirstSpitEvent = 0;
  m_SecondSpitEvent = 0;
  m_FirstEventTaken = 0;
  m_SecondEventTaken = 0;
  m_SpitRequested = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

int GoldFloaterPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    // Uses up the request and clears both moments with their taken marks, so the new spit can hand
    // out 1 and 2 again.
    auto startSpit = [&] {
      m_SpitRequested = 0;
      m_FirstSpitEvent = m_SecondSpitEvent = 0;
      m_FirstEventTaken = m_SecondEventTaken = 0;
    };
    switch (m_State) {
      case kFloating:
        if (m_SpitRequested) {
          startSpit();
          m_State = kPreparing;
          RewindClip(*anim, kGoldPrepareClip);
          anim->SetClipFrame(kGoldActions, 1);
        }
        break;
      case kPreparing:
        if (ClipDone(*anim, kGoldPrepareClip)) {
          m_State = kSpitting;
          RewindClip(*anim, kGoldSpitClip);
          anim->SetClipFrame(kGoldActions, 2);
        }
        break;
      case kSpitting: {
        const u32 frame = anim->GetClipFrame(kGoldSpitClip);
        // At or past the frame, not equal to it: a step from frame 17 to 20 still raises the first
        // moment, and one from 10 to 50 raises both.
        if (frame >= kFirstSpitFrame && m_FirstSpitEvent == 0) m_FirstSpitEvent = 1;
        if (frame >= kSecondSpitFrame && m_SecondSpitEvent == 0) m_SecondSpitEvent = 2;
        if (ClipDone(*anim, kGoldSpitClip)) {
          // A request waiting at the clip's end chains straight into another spit, without
          // preparing again. Events of the finished spit not yet taken are dropped.
          if (m_SpitRequested) {
            startSpit();
            RewindClip(*anim, kGoldSpitClip);
          } else {
            m_State = kRecovering;
            RewindClip(*anim, kGoldPrepare2Clip);
            anim->SetClipFrame(kGoldActions, 3);
          }
        }
        break;
      }
      case kRecovering:
        if (ClipDone(*anim, kGoldPrepare2Clip)) {
          RewindClip(*anim, kGoldFloatClip);
          m_State = kFloating;
          anim->SetClipFrame(kGoldActions, 0);
        }
        break;
      default:
        break;
    }
  }
  // Clips advance after the state step, so the tests above see positions from before this dt.
  return BasePiece::Update(dt);
}

bool GoldFloaterPiece::IsIdle() const {
  switch (m_State) {
    case kFloating:
    case kRecovering:
      return true;
    case kSpitting:
      return m_FirstEventTaken && m_SecondEventTaken;
    default:
      return false;
  }
}

// A flag, not a count: several requests before it is used give one spit. One made while recovering
// waits until the piece floats again.
void GoldFloaterPiece::RequestSpit(u8 onlyWhenIdle) {
  if (!onlyWhenIdle || IsIdle()) m_SpitRequested = 1;
}

// Hands out one event a call, the first before the second. Events outlive the spitting state,
// since only a new spit or a Load clears them.
u32 GoldFloaterPiece::TakeSpitEvent() {
  if (m_FirstSpitEvent && !m_FirstEventTaken) {
    m_FirstEventTaken = 1;
    return 1;
  }
  if (m_SecondSpitEvent && !m_SecondEventTaken) {
    m_SecondEventTaken = 1;
    return 2;
  }
  return 0;
}
