/*
 * Runs the blueprint menu: a left hand that plays transitions between pages, a right hand that
 * points at the current choice, and the lights and page clips around them. A caller starts a
 * transition, polls the matching Done query, then sets the right hand for the new page. On the
 * mode page the right hand's frame is itself the selection: moves read that frame, map it through
 * a grid and write it back, so no separate choice is stored. m_ModePage is the one piece of state
 * kept outside the animation, and it decides whether the grid has a third row.
 */
#include "Pieces/Menus/MenuBlueprintPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

i32 MenuBlueprintPiece::kRightHandActionsClip = -1;
i32 MenuBlueprintPiece::kLeftHandActionsClip = -1;
i32 MenuBlueprintPiece::kDifficultyUpClip = -1;
i32 MenuBlueprintPiece::kDifficultyDownClip = -1;
i32 MenuBlueprintPiece::kHandBothUpClip = -1;
i32 MenuBlueprintPiece::kHandBothDownClip = -1;
i32 MenuBlueprintPiece::kSparklesClip = -1;
i32 MenuBlueprintPiece::kNormalOnOffClip = -1;
i32 MenuBlueprintPiece::kNormal2OnOffClip = -1;
i32 MenuBlueprintPiece::kInsaneOnOffClip = -1;
i32 MenuBlueprintPiece::kFireOnOffClip = -1;
i32 MenuBlueprintPiece::kNotesClip = -1;
i32 MenuBlueprintPiece::kBounceClip = -1;
i32 MenuBlueprintPiece::kHandModeUpClip = -1;
i32 MenuBlueprintPiece::kHandModeDownClip = -1;
i32 MenuBlueprintPiece::kModePageClip = -1;
i32 MenuBlueprintPiece::kLiveUpClip = -1;
i32 MenuBlueprintPiece::kLiveDownClip = -1;
i32 MenuBlueprintPiece::kHostParamUpClip = -1;
i32 MenuBlueprintPiece::kHostParamDownClip = -1;
i32 MenuBlueprintPiece::kHostParamsClip = -1;
i32 MenuBlueprintPiece::kStoryUpClip = -1;
i32 MenuBlueprintPiece::kStoryDownClip = -1;
i32 MenuBlueprintPiece::kStoryPageClip = -1;
i32 MenuBlueprintPiece::kModeSelectionClip = -1;

namespace {
const ClipSlot kMenuBlueprintPieceBound[] = {
    {"kRightHandActionsClip", &MenuBlueprintPiece::kRightHandActionsClip},
    {"kLeftHandActionsClip", &MenuBlueprintPiece::kLeftHandActionsClip},
    {"kDifficultyUpClip", &MenuBlueprintPiece::kDifficultyUpClip},
    {"kDifficultyDownClip", &MenuBlueprintPiece::kDifficultyDownClip},
    {"kHandBothUpClip", &MenuBlueprintPiece::kHandBothUpClip},
    {"kHandBothDownClip", &MenuBlueprintPiece::kHandBothDownClip},
    {"kSparklesClip", &MenuBlueprintPiece::kSparklesClip},
    {"kNormalOnOffClip", &MenuBlueprintPiece::kNormalOnOffClip},
    {"kNormal2OnOffClip", &MenuBlueprintPiece::kNormal2OnOffClip},
    {"kInsaneOnOffClip", &MenuBlueprintPiece::kInsaneOnOffClip},
    {"kFireOnOffClip", &MenuBlueprintPiece::kFireOnOffClip},
    {"kNotesClip", &MenuBlueprintPiece::kNotesClip},
    {"kBounceClip", &MenuBlueprintPiece::kBounceClip},
    {"kHandModeUpClip", &MenuBlueprintPiece::kHandModeUpClip},
    {"kHandModeDownClip", &MenuBlueprintPiece::kHandModeDownClip},
    {"kModePageClip", &MenuBlueprintPiece::kModePageClip},
    {"kLiveUpClip", &MenuBlueprintPiece::kLiveUpClip},
    {"kLiveDownClip", &MenuBlueprintPiece::kLiveDownClip},
    {"kHostParamUpClip", &MenuBlueprintPiece::kHostParamUpClip},
    {"kHostParamDownClip", &MenuBlueprintPiece::kHostParamDownClip},
    {"kHostParamsClip", &MenuBlueprintPiece::kHostParamsClip},
    {"kStoryUpClip", &MenuBlueprintPiece::kStoryUpClip},
    {"kStoryDownClip", &MenuBlueprintPiece::kStoryDownClip},
    {"kStoryPageClip", &MenuBlueprintPiece::kStoryPageClip},
    {"kModeSelectionClip", &MenuBlueprintPiece::kModeSelectionClip},
};
const char* const kMenuBlueprintPieceLang[] = {"kLangStoryClip",      "kLangArenaClip",
                                               "kLangFeaturesClip",   "kLangFeatureOnClip",
                                               "kLangFeatureOffClip", "kLangCommunityPlayhouseClip",
                                               "kLangNormalClip",     "kLangInsaneClip"};
}  // namespace

const PieceClipSet MenuBlueprintPiece::kClipSet = {kMenuBlueprintPieceBound,
                                                   std::size(kMenuBlueprintPieceBound),
                                                   kMenuBlueprintPieceLang,
                                                   std::size(kMenuBlueprintPieceLang),
                                                   nullptr,
                                                   0};

int MenuBlueprintPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kMenuPageMatrix = Scaling(2, 2);

constexpr f32 kBlueprintDepth = -945000;
constexpr u32 kWhite = 0xFFFFFFFF;

int DrawPage(BasePiece& piece, f32 depth) {
  return piece.Draw(kMenuPageMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}

// The mode grid of the blueprint's mode page: rows 7-10 and 11-14, and on mode page 1 a third
// row 16, 25, 15.
u32 MoveDown(u32 f, u32 modePage) {
  // The upper rows line up column by column, so each step down adds 4, as in 7 to 11. These moves
  // hold on every mode page.
  switch (f) {
    case 7: return 11;
    case 8: return 12;
    case 9: return 13;
    case 10: return 14;
    default: break;
  }
  // Without the third row the lower row is the bottom edge, and the hand stays where it is.
  if (modePage != 1) return f;
  switch (f) {
    case 11: return 16;
    case 12: return 25;
    // Three cells lie below four columns, so 12 and 13 both lead to 25. The way back is not
    // symmetric: from 13, down and then up ends on 12.
    case 13: return 25;
    case 14: return 15;
    default: return f;
  }
}

// Rows do not wrap: 10, 14 and 15 return themselves. The unnamed second parameter is unused but
// keeps the signature MoveHand expects of a move.
u32 MoveRight(u32 f, u32) {
  switch (f) {
    case 7: return 8;
    case 8: return 9;
    case 9: return 10;
    case 11: return 12;
    case 12: return 13;
    case 13: return 14;
    case 16: return 25;
    case 25: return 15;
    default: return f;
  }
}

// Needs no page check, since 15, 16 and 25 can only be left from here if the hand is already on
// them. Frames of the top row and frames outside the grid come back unchanged.
u32 MoveUp(u32 f, u32) {
  switch (f) {
    case 11: return 7;
    case 12: return 8;
    case 13: return 9;
    case 14: return 10;
    case 15: return 14;
    case 16: return 11;
    case 25: return 12;
    default: return f;
  }
}

// The mirror of MoveRight, including the third row's order 16, 25, 15, which does not follow the
// frame numbers.
u32 MoveLeft(u32 f, u32) {
  switch (f) {
    case 8: return 7;
    case 9: return 8;
    case 10: return 9;
    case 12: return 11;
    case 13: return 12;
    case 14: return 13;
    case 15: return 25;
    case 25: return 16;
    default: return f;
  }
}
}  // namespace

int MenuBlueprintPiece::Draw() { return DrawPage(*this, kBlueprintDepth); }

// The left-hand clip selects which transition is visible and the transition clip supplies its
// motion, so the two arguments must belong together. The rewind makes a repeated transition start
// from its beginning instead of its last frame.
void MenuBlueprintPiece::StartLeftHand(u32 frame, i32 transition) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kLeftHandActionsClip, frame);
  RewindAndPlayOnce(*a, transition);
}

// A piece without animation counts as done, so a menu waiting for the transition is not held up
// forever.
bool MenuBlueprintPiece::IsTransitionDone(i32 transition) const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, transition);
}

// The frame numbers below belong to the asset's left-hand clip and are fixed pairs: the up
// transition has the even frame and its down partner the next odd one, such as 8 and 9 for Live.
void MenuBlueprintPiece::StartDifficultyUp() { StartLeftHand(0, kDifficultyUpClip); }
void MenuBlueprintPiece::StartDifficultyDown() { StartLeftHand(1, kDifficultyDownClip); }
void MenuBlueprintPiece::StartHandBothUp() { StartLeftHand(2, kHandBothUpClip); }
void MenuBlueprintPiece::StartHandBothDown() { StartLeftHand(3, kHandBothDownClip); }
void MenuBlueprintPiece::StartHandModeUp() { StartLeftHand(4, kHandModeUpClip); }
void MenuBlueprintPiece::StartHandModeDown() { StartLeftHand(5, kHandModeDownClip); }
void MenuBlueprintPiece::StartLiveUp() { StartLeftHand(8, kLiveUpClip); }
void MenuBlueprintPiece::StartLiveDown() { StartLeftHand(9, kLiveDownClip); }
void MenuBlueprintPiece::StartHostParamDown() { StartLeftHand(11, kHostParamDownClip); }
void MenuBlueprintPiece::StartStoryUp() { StartLeftHand(14, kStoryUpClip); }
void MenuBlueprintPiece::StartStoryDown() { StartLeftHand(15, kStoryDownClip); }

// Frame 10 is the partner of StartHostParamDown's 11. It does not go through StartLeftHand because
// the parameter page and the hand's bounce must also be set before the rise begins.
void MenuBlueprintPiece::ShowHostParamUp(u32 page) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kLeftHandActionsClip, 10);
  Rewind(*a, kBounceClip);
  Set(*a, kHostParamsClip, page);
  RewindAndPlayOnce(*a, kHostParamUpClip);
}

// Waits only while the left hand shows this transition's frame 0. After StartDifficultyDown has
// set frame 1, for example, this returns true whatever the up clip is doing.
bool MenuBlueprintPiece::IsDifficultyUpDone() const {
  FlashObject* a = Anim(*this);
  if (!a || !Shows(*a, kLeftHandActionsClip, 0)) return true;
  return Done(*a, kDifficultyUpClip);
}

bool MenuBlueprintPiece::IsDifficultyDownDone() const {
  FlashObject* a = Anim(*this);
  if (!a || !Shows(*a, kLeftHandActionsClip, 1)) return true;
  return Done(*a, kDifficultyDownClip);
}

// Unlike the two difficulty queries, these ask only the transition's own clip and ignore which
// frame the left hand shows.
bool MenuBlueprintPiece::IsHandBothUpDone() const { return IsTransitionDone(kHandBothUpClip); }
bool MenuBlueprintPiece::IsHandBothDownDone() const { return IsTransitionDone(kHandBothDownClip); }
bool MenuBlueprintPiece::IsHandModeUpDone() const { return IsTransitionDone(kHandModeUpClip); }
bool MenuBlueprintPiece::IsHandModeDownDone() const { return IsTransitionDone(kHandModeDownClip); }
bool MenuBlueprintPiece::IsLiveUpDone() const { return IsTransitionDone(kLiveUpClip); }
bool MenuBlueprintPiece::IsLiveDownDone() const { return IsTransitionDone(kLiveDownClip); }
bool MenuBlueprintPiece::IsHostParamUpDone() const { return IsTransitionDone(kHostParamUpClip); }
bool MenuBlueprintPiece::IsHostParamDownDone() const { return IsTransitionDone(kHostParamDownClip); }
bool MenuBlueprintPiece::IsStoryUpDone() const { return IsTransitionDone(kStoryUpClip); }
bool MenuBlueprintPiece::IsStoryDownDone() const { return IsTransitionDone(kStoryDownClip); }

// Puts the difficulty page in place without playing its rise: the up clip is held at frame 0,
// where StartDifficultyUp would play it. Only the right hand's frame and the sparkles differ
// between the three callers.
void MenuBlueprintPiece::ShowDifficulty(u32 right, u32 sparkles) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kRightHandActionsClip, right);
  Rewind(*a, kBounceClip);
  Set(*a, kLeftHandActionsClip, 0);
  RewindAndStop(*a, kDifficultyUpClip);
  Set(*a, kSparklesClip, sparkles);
}

void MenuBlueprintPiece::ShowDifficultyUp() { ShowDifficulty(0, 0); }
void MenuBlueprintPiece::ShowDifficultyDown() { ShowDifficulty(1, 1); }
void MenuBlueprintPiece::ShowDifficultyDown2() { ShowDifficulty(6, 2); }

// Sets all five clips together, so no light of the previous difficulty stays on. The two callers
// below pass exact opposites: 1, 1, 0, 1, 0 and 0, 0, 1, 0, 1.
void MenuBlueprintPiece::SetLights(u32 normal, u32 normal2, u32 insane, u32 fire, u32 notes) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kNormalOnOffClip, normal);
  Set(*a, kNormal2OnOffClip, normal2);
  Set(*a, kInsaneOnOffClip, insane);
  Set(*a, kFireOnOffClip, fire);
  Set(*a, kNotesClip, notes);
}

void MenuBlueprintPiece::ShowNormalLights() { SetLights(1, 1, 0, 1, 0); }
void MenuBlueprintPiece::ShowInsaneLights() { SetLights(0, 0, 1, 0, 1); }

// Rewinds the bounce without touching its playing or loop flags, so a bounce that is running
// continues from its start.
void MenuBlueprintPiece::BounceRightHand(u32 frame) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kRightHandActionsClip, frame);
  Rewind(*a, kBounceClip);
}

void MenuBlueprintPiece::ShowBounceAt2() { BounceRightHand(2); }
void MenuBlueprintPiece::ShowBounceAt3() { BounceRightHand(3); }
void MenuBlueprintPiece::ShowBounceAt4() { BounceRightHand(4); }
void MenuBlueprintPiece::ShowBounceAt5() { BounceRightHand(5); }

// BounceRightHand checks the animation for itself; the check here guards the story page clip set
// afterwards.
void MenuBlueprintPiece::ShowStoryPage() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  BounceRightHand(27);
  Set(*a, kStoryPageClip, 1);
}

void MenuBlueprintPiece::ShowStoryPage2() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  BounceRightHand(28);
  Set(*a, kStoryPageClip, 2);
}

// Choices 0, 1 and 2 give frames 19, 20 and 21. A larger choice leaves the hand's frame alone but
// still restarts the bounce.
void MenuBlueprintPiece::ShowRightHand(u32 choice) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  if (choice <= 2) Set(*a, kRightHandActionsClip, 19 + choice);
  Rewind(*a, kBounceClip);
}

// Uses a different mapping from ShowRightHand: here 2 gives 19 and 1 gives 21. Choices above 2 are
// taken as frame numbers directly, and the bounce is not restarted.
void MenuBlueprintPiece::SetRightHandAction(u32 choice) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  u32 frame = choice;
  if (choice == 0)
    frame = 25;
  else if (choice == 1)
    frame = 21;
  else if (choice == 2)
    frame = 19;
  Set(*a, kRightHandActionsClip, frame);
}

void MenuBlueprintPiece::SetRightHandActionsFrame(bool on) {
  if (FlashObject* a = Anim(*this)) Set(*a, kRightHandActionsClip, on ? 29 : 30);
}

// The clip's frames run opposite to the page number: page 0 shows frame 1, and any other page
// shows frame 0. The page is remembered for MoveDown, which opens the third row only for exactly
// 1. Without an animation the stored page also stays as it was.
void MenuBlueprintPiece::SetModePageFrame(u32 page) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kModePageClip, page == 0 ? 1 : 0);
  m_ModePage = page;
}

// The inverse of MapHandToMode. Mode 6 has no case because the default target, 10, is its frame;
// an unknown mode lands there too and would read back as 6. A change in one table needs the same
// change in the other.
void MenuBlueprintPiece::SetModeSelection(i32 mode) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  u32 target = 10;
  switch (mode) {
    case 1: target = 25; break;
    case 2: target = 11; break;
    case 3: target = 12; break;
    case 4: target = 7; break;
    case 5: target = 13; break;
    case 7: target = 8; break;
    case 8: target = 14; break;
    case 9: target = 9; break;
    case 10: target = 15; break;
    case 13: target = 16; break;
    default: break;
  }
  // Leaves early when the hand is already there, so calling this repeatedly with the same mode
  // does not keep restarting the bounce.
  if (Shows(*a, kRightHandActionsClip, target)) return;
  Set(*a, kRightHandActionsClip, target);
  Rewind(*a, kBounceClip);
  Set(*a, kModeSelectionClip, target);
}

// Turns a right-hand frame of the mode grid into its mode number. Frames outside the grid, such as
// 27 for the story page, give 0.
u32 MenuBlueprintPiece::MapHandToMode(i32 frame) {
  switch (frame) {
    case 7: return 4;
    case 8: return 7;
    case 9: return 9;
    case 10: return 6;
    case 11: return 2;
    case 12: return 3;
    case 13: return 5;
    case 14: return 8;
    case 15: return 10;
    case 16: return 13;
    case 25: return 1;
    default: return 0;
  }
}

// Takes the move as a function, so the four directions share the reading, writing and mapping.
// With the hand at 12 on mode page 1, MoveDown gives 25, both clips go to 25, and mode 1 is
// returned.
u32 MenuBlueprintPiece::MoveHand(u32 (*move)(u32 from, u32 modePage)) {
  FlashObject* a = Anim(*this);
  // Gives 6, the mode of frame 10, which is also the default target of SetModeSelection.
  if (!a) return MapHandToMode(10);
  const u32 from = a->GetClipFrame(kRightHandActionsClip);
  const u32 to = move(from, m_ModePage);
  // At an edge nothing is written and the bounce runs on, but the current mode is still returned.
  // The hand and the mode selection clip are set to the same frame, as in SetModeSelection.
  if (to != from) {
    Set(*a, kRightHandActionsClip, to);
    Rewind(*a, kBounceClip);
    Set(*a, kModeSelectionClip, to);
  }
  return MapHandToMode(i32(to));
}

// The numbers stand for directions, not modes: 1 is down, 2 right, 3 up and 4 left. The return
// value is the mode the hand ends on.
u32 MenuBlueprintPiece::SelectMode1() { return MoveHand(MoveDown); }
u32 MenuBlueprintPiece::SelectMode2() { return MoveHand(MoveRight); }
u32 MenuBlueprintPiece::SelectMode3() { return MoveHand(MoveUp); }
u32 MenuBlueprintPiece::SelectMode4() { return MoveHand(MoveLeft); }
