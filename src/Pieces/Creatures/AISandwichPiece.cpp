/*
 * Puts the sandwich animation into its action poses and reports how far the chosen action has
 * played. Loading fills the class-wide clip ids through the binding table, and they hold -1 until
 * then. SetActionState turns a state number into one of those ids and keeps it in m_CurrentClip,
 * which the frame and done queries read later. Load therefore has to succeed before a state can
 * select a real clip.
 */
#include "Pieces/Creatures/AISandwichPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

i32 AISandwichPiece::kToastRunClip = -1;
i32 AISandwichPiece::kIdleClip = -1;
i32 AISandwichPiece::kJumpClip = -1;
i32 AISandwichPiece::kToastTurnClip = -1;
i32 AISandwichPiece::kToastAttackClip = -1;
i32 AISandwichPiece::kToastFallClip = -1;
i32 AISandwichPiece::kToastFlyingClip = -1;
i32 AISandwichPiece::kToastDieingClip = -1;
i32 AISandwichPiece::kSmashClip = -1;
i32 AISandwichPiece::kToastClimbClip = -1;
i32 AISandwichPiece::kShrapnelDeathClip = -1;
i32 AISandwichPiece::kMainClip = -1;
i32 AISandwichPiece::kToastFaceClip = -1;
i32 AISandwichPiece::kToastSpawnClip = -1;
i32 AISandwichPiece::kDrowningClip = -1;

namespace {
const ClipSlot kAISandwichPieceBound[] = {
    {"kToastRunClip", &AISandwichPiece::kToastRunClip},
    {"kIdleClip", &AISandwichPiece::kIdleClip},
    {"kJumpClip", &AISandwichPiece::kJumpClip},
    {"kToastTurnClip", &AISandwichPiece::kToastTurnClip},
    {"kToastAttackClip", &AISandwichPiece::kToastAttackClip},
    {"kToastFallClip", &AISandwichPiece::kToastFallClip},
    {"kToastFlyingClip", &AISandwichPiece::kToastFlyingClip},
    {"kToastDieingClip", &AISandwichPiece::kToastDieingClip},
    {"kSmashClip", &AISandwichPiece::kSmashClip},
    {"kToastClimbClip", &AISandwichPiece::kToastClimbClip},
    {"kShrapnelDeathClip", &AISandwichPiece::kShrapnelDeathClip},
    {"kMainClip", &AISandwichPiece::kMainClip},
    {"kToastFaceClip", &AISandwichPiece::kToastFaceClip},
    {"kToastSpawnClip", &AISandwichPiece::kToastSpawnClip},
    {"kDrowningClip", &AISandwichPiece::kDrowningClip},
};
}  // namespace

const PieceClipSet AISandwichPiece::kClipSet = {
    kAISandwichPieceBound, std::size(kAISandwichPieceBound), nullptr, 0, nullptr, 0};

// The current clip is set only after LoadPieceClips succeeds, because kToastRunClip is still -1
// before the first binding. A failed load returns 1 and leaves m_CurrentClip as it was.
int AISandwichPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  m_CurrentClip = kToastRunClip;
  return 0;
}

u32 AISandwichPiece::GetCurrentClipFrame(const BasePiece& piece, i32 currentClip) {
  return PieceClipFrame(piece, currentClip);
}

// The last argument is the answer given when the piece has no animation.
bool AISandwichPiece::IsCurrentClipDone(const BasePiece& piece, i32 currentClip) {
  return PieceClipDone(piece, currentClip, true);
}

// Returns before touching m_CurrentClip when no animation is loaded, so the earlier choice
// survives. State 11 with frame 3, for example, selects kToastClimbClip, puts kMainClip on frame
// 11 and the climb clip on frame 3.
void AISandwichPiece::SetActionState(u32 state, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (state) {
    case 0:
    case 1:
      m_CurrentClip = kIdleClip;
      break;
    case 2:
      m_CurrentClip = kToastRunClip;
      break;
    case 3:
      m_CurrentClip = kJumpClip;
      break;
    case 4:
      m_CurrentClip = kToastTurnClip;
      break;
    case 5:
      m_CurrentClip = kToastAttackClip;
      break;
    case 6:
      m_CurrentClip = kToastFallClip;
      break;
    case 7:
      m_CurrentClip = kToastFlyingClip;
      break;
    case 8:
      m_CurrentClip = kToastDieingClip;
      break;
    case 9:
      m_CurrentClip = kSmashClip;
      break;
    case 10:
    case 11:
      m_CurrentClip = kToastClimbClip;
      break;
    case 12:
      m_CurrentClip = kShrapnelDeathClip;
      break;
    case 13:
      m_CurrentClip = kToastSpawnClip;
      break;
    case 14:
      m_CurrentClip = kDrowningClip;
      break;
    default:
      break;  // an unknown state keeps the current clip
  }
  anim->SetClipFrame(kMainClip, state);
  // After an unknown state this still applies frame, to the clip kept from before.
  anim->SetClipFrame(m_CurrentClip, frame);
}

void AISandwichPiece::SetToastFaceFrame(u8 face) {
  // Face 1 gives frame 1 and every other value frame 0, so face 2 looks the same as face 0.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kToastFaceClip, face == 1 ? 1 : 0);
}
