/*
 * Drives the lamps of a two-player TV wall and a release button by setting frames on clips whose
 * ids are class-wide, shared by every instance and filled when a piece loads. Lamp calls go
 * through lookup tables from player and slot to the id, then set one of two frames. The button
 * joins a two-frame clip, a trigger clip and a countdown: a press lowers the button and refills
 * the countdown, and each update takes one off. Raising the button again is a separate call that
 * the countdown does not make.
 */
#include "Pieces/World/JailPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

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
// The second player's A lamps have ids of their own, so a frame set for one player never touches
// the other's lamp.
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
// The W lamps are a separate, shorter group of 13 per player, and their on and off frames are the
// reverse of the A lamps'.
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
// Each row pairs a clip name with the address of the id that receives it. There are 86 rows, 30 A
// and 13 W lamps for each of two players. A name set against the wrong address would make one
// lamp's calls move another lamp, so a new lamp needs its row here as well as its place in the
// lookup tables below.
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

// The set points at the table and takes its length from std::size, so added rows are counted
// without a second edit. The remaining pointer and count pairs are left empty.
const PieceClipSet JailCellTVPiece::kClipSet = {
    kJailCellTVPieceBound, std::size(kJailCellTVPieceBound), nullptr, 0, nullptr, 0};

// Any nonzero result from the shared loader becomes 1, so callers only have to tell 0 from 1.
int JailCellTVPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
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
// Entries are addresses of the ids, not their values: the ids are still -1 when this table is set
// up and get their real values on loading. The order within a row is the slot order, so slot 0 is
// W1 and slot 12 is W13.
i32* const kWClips[2][JailCellTVPiece::kWLamps] = {
    {&JailCellTVPiece::kP1W1, &JailCellTVPiece::kP1W2, &JailCellTVPiece::kP1W3, &JailCellTVPiece::kP1W4,
     &JailCellTVPiece::kP1W5, &JailCellTVPiece::kP1W6, &JailCellTVPiece::kP1W7, &JailCellTVPiece::kP1W8,
     &JailCellTVPiece::kP1W9, &JailCellTVPiece::kP1W10, &JailCellTVPiece::kP1W11, &JailCellTVPiece::kP1W12,
     &JailCellTVPiece::kP1W13},
    {&JailCellTVPiece::kP2W1, &JailCellTVPiece::kP2W2, &JailCellTVPiece::kP2W3, &JailCellTVPiece::kP2W4,
     &JailCellTVPiece::kP2W5, &JailCellTVPiece::kP2W6, &JailCellTVPiece::kP2W7, &JailCellTVPiece::kP2W8,
     &JailCellTVPiece::kP2W9, &JailCellTVPiece::kP2W10, &JailCellTVPiece::kP2W11, &JailCellTVPiece::kP2W12,
     &JailCellTVPiece::kP2W13}};
}  // namespace

// Both tests come before the table lookup, since a slot of 30 or more would read past the end of
// the row. Slots count from 0 while the names count from 1: player 0 with slot 4 reaches kP1A5,
// and player 1 with slot 29 reaches kP2A30.
void JailCellTVPiece::SetAClipFrame(u32 player, u32 slot, bool on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || slot >= kALamps) return;
  // Any nonzero player is folded to row 1, which keeps the first index within the two rows. Lit is
  // frame 0 here, so the two values must not be swapped to match the W lamps.
  anim->SetClipFrame(*kAClips[player == 0 ? 0 : 1][slot], on ? 0 : 1);
}

// Works as for the A lamps but with the limit of 13, so a slot such as 20 is good for an A lamp
// and ignored here.
void JailCellTVPiece::SetWClipFrame(u32 player, u32 slot, bool on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || slot >= kWLamps) return;
  // Lit is frame 1 for these lamps. For example player 1, slot 2, on reaches kP2W3 and shows frame
  // 1.
  anim->SetClipFrame(*kWClips[player == 0 ? 0 : 1][slot], on ? 1 : 0);
}

// ReleaseButtonPiece
i32 ReleaseButtonPiece::kButtonClip = -1;
i32 ReleaseButtonPiece::kTriggerClip = -1;

namespace {
const ClipSlot kReleaseButtonPieceBound[] = {
    {"kButtonClip", &ReleaseButtonPiece::kButtonClip},
    {"kTriggerClip", &ReleaseButtonPiece::kTriggerClip},
};
}  // namespace

const PieceClipSet ReleaseButtonPiece::kClipSet = {
    kReleaseButtonPieceBound, std::size(kReleaseButtonPieceBound), nullptr, 0, nullptr, 0};

// Adds one step to the shared load: the button is put in its raised frame, which the first press
// depends on.
int ReleaseButtonPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Frame 1 is the raised button. Press only plays the trigger when it finds this frame, so a
  // piece that started on frame 0 would take its first press as a button already down.
  anim->SetClipFrame(kButtonClip, 1);
  return 0;
}

// The raised frame itself serves as the record of whether the button is up, so there is no
// separate flag to keep in step. Pressing again while it is down leaves both clips alone and only
// refills the countdown.
void ReleaseButtonPiece::Press() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // This test keeps a button that is pressed on every update from restarting its trigger clip each
  // time.
  if (ClipShows(*anim, kButtonClip, 1)) {
    anim->SetClipFrame(kButtonClip, 0);
    // The trigger clip may stand at the end of an earlier run, so it goes back to its start before
    // it is played once.
    RewindClip(*anim, kTriggerClip);
    PlayClipOnce(*anim, kTriggerClip);
  }
  // Set outside the test above so that a button held down stays held: pressed before each update,
  // the counter goes 12, 11, 12, 11 and never reaches 0.
  m_HoldCounter = kHoldUpdates;
}

// Raises the button and so lets the next press play the trigger again. The countdown is left as it
// is, so the button can be raised while IsReleased still answers false.
void ReleaseButtonPiece::SetButtonFrameTo1() { SetPieceClipFrame(*this, kButtonClip, 1); }

// The counter starts at 0, so a button that has never been pressed also counts as released.
bool ReleaseButtonPiece::IsReleased() const { return m_HoldCounter == 0; }

// The countdown is in calls, not in time: dt only goes on to the base update. After a press the
// counter reads 11 after the first call and 0 after the twelfth.
int ReleaseButtonPiece::Update(f32 dt) {
  // The counter is unsigned, so without this test a step below 0 would wrap to a huge value and
  // the button would seem held.
  if (m_HoldCounter > 0) --m_HoldCounter;
  return BasePiece::Update(dt);
}
