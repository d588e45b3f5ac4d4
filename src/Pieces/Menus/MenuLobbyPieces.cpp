/*
 * Runs the online lobby's panels and foreground by setting frames on clips bound at load. SetSlots
 * puts the four panels straight into the states of a layout; AnimateSlot moves one panel between
 * state 0, where its up clip counts, and state 1, where its down clip counts. The objects store no
 * progress here: each call reads the state clip's frame and asks whether the transition clip is
 * done, so AnimateSlot has to be called repeatedly to carry a change through.
 */
#include "Pieces/Menus/MenuLobbyPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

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

namespace {
struct LobbyPanel {
  const i32* state;
  const i32* up;
  const i32* down;
};
using LP = MenuMultiplayerLobbyPiece;
// Holds pointers to the ids, since the ids are still -1 when this table is built and get their
// values in Load. Panel 0 is L4 and panel 1 is L3, the reverse of the column order in SetSlots.
const LobbyPanel kLobbyPanels[4] = {
    {&LP::kL4Slot, &LP::kL4UpClip, &LP::kL4DownClip},
    {&LP::kL3Slot, &LP::kL3UpClip, &LP::kL3DownClip},
    {&LP::kR1Slot, &LP::kR1UpClip, &LP::kR1DownClip},
    {&LP::kR2Slot, &LP::kR2UpClip, &LP::kR2DownClip},
};
}  // namespace

void MenuMultiplayerLobbyPiece::SetSlots(u32 layout) {
  FlashObject* a = Anim(*this);
  if (!a || layout > 2) return;
  // Columns are L3, L4, R1, R2: layout 1 puts L3 and R2 in state 2 and the other two in state 0.
  // AnimateSlot leaves a panel in state 2 or 3 alone.
  static const u32 kLayouts[3][4] = {{0, 0, 2, 3}, {2, 0, 0, 2}, {0, 0, 0, 0}};
  Set(*a, kL3Slot, kLayouts[layout][0]);
  Set(*a, kL4Slot, kLayouts[layout][1]);
  Set(*a, kR1Slot, kLayouts[layout][2]);
  Set(*a, kR2Slot, kLayouts[layout][3]);
}

void MenuMultiplayerLobbyPiece::AnimateSlot(i32 panel, u8 up, u32) {
  FlashObject* a = Anim(*this);
  if (!a || panel < 0 || panel > 3) return;
  const LobbyPanel& p = kLobbyPanels[panel];
  const u32 state = a->GetClipFrame(*p.state);
  if (!up) {
    // Going down waits for the up clip to end; until then the call changes nothing and a later one
    // tries again.
    if (state == 0 && Done(*a, *p.up)) {
      Set(*a, *p.state, 1);
      RewindAndPlayOnce(*a, *p.down);
    }
  } else if (state == 0) {
    PlayOnce(*a, *p.up);
  } else if (state == 1 && Done(*a, *p.down)) {
    // This call only returns to state 0 with the up clip rewound; the next one that wants up
    // starts it.
    Set(*a, *p.state, 0);
    Rewind(*a, *p.up);
  }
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
  // Has to follow the binding above, because kMainClip is -1 before the first load.
  anim->SetClipFrame(kMainClip, 1);
  return 0;
}

void MenuMultiplayerLobbyFGPiece::Set4SelectFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, k4SelectClip, n);
}
