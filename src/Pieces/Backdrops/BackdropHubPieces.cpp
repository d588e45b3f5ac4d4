/*
 * Connects the clip names in the five hub animations to the static ids that the hub classes use at
 * run time. For each hub, a table pairs every bound name with the address of one id, kClipSet
 * wraps that table, and Load hands the set to LoadPieceClips. SetPlayerCount and SetDoorFrame of
 * BackdropHubPiece then read the same ids by chapter, player and slot, so a hub has to be loaded
 * before they can reach its clips. The ids are static and therefore shared by all instances of a
 * hub class. Only hub 1 adds behaviour of its own, the speech bubble.
 */
#include "Pieces/Backdrops/BackdropHubPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// The position in this list is the slot number: 0 to 8 are the levels, 9 and 10 the finales, 11 to
// 13 the encores. The binding tables below spell their names out and don't read this list, so a
// change of order has to be made in both places. The extern declaration in the header gives this
// const array external linkage; without it the array would be local to this file.
const char* const kHubDoorSlotNames[kHubDoorSlots] = {"Level1",  "Level2",  "Level3",  "Level4", "Level5",
                                                      "Level6",  "Level7",  "Level8",  "Level9", "Finale1",
                                                      "Finale2", "Encore1", "Encore2", "Encore3"};

namespace {
// Names that go into the clip set without an id variable, unlike those in kBackdropHub1PieceBound.
// A clip that code here must drive through a stored id belongs in the bound table instead.
const char* const kHub1Named[] = {"kXButtonShowClip",    "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",
                                  "kLBButtonShowClip",   "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip",
                                  "kRSLeftRightDirClip", "kLeftRightDirClip", "kUpDownDirClip",    "kFourDirClip",
                                  "kUpAndXShowClip"};
}  // namespace

// BackdropHub1Piece
i32 BackdropHub1Piece::kTalkStatesClip = -1;
// Holds -1 until a load binds it, as do the other ids. ShowSpeechAppear rewinds this clip, while
// kTalkStatesClip selects the talk state.
i32 BackdropHub1Piece::kSpeechAppearClip = -1;
i32 BackdropHub1Piece::kSpeechDisappearClip = -1;
// One id per chapter, indexed by chapter - kFirstChapter: [0] is chapter 1 and [1] is chapter 2.
// SetPlayerCount walks the whole array, so both chapters always show the same count; a count of 2
// puts both clips on frame 1.
i32 BackdropHub1Piece::kPlayersClips[BackdropHub1Piece::kChapterCount] = {-1, -1};
// Every -1 is written out because C++ sets omitted array elements to 0, which would no longer read
// as unbound. If kHubDoorSlots or kChapterCount grows, these rows must grow with it; the compiler
// rejects too many values but accepts too few.
i32 BackdropHub1Piece::kDoorClips[BackdropHub1Piece::kChapterCount][2][kHubDoorSlots] = {
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}};

namespace {
// Each row carries its own target, so a clip's place in the arrays comes from the pointer and not
// from the row's position. The indices follow the name: chapter - 1, player - 1, then the slot.
// For example SetDoorFrame(1, 1, 10, frame) computes chapter 2, which lies in 1 to 2, and uses
// kDoorClips[1][1][10], the id bound to "kC2P2Finale2". A name paired with the wrong index still
// compiles and would move another door. There are 61 rows: 3 for the speech, 2 for the player
// counts and 2 * 2 * 14 for the doors.
const ClipSlot kBackdropHub1PieceBound[] = {
    {"kTalkStatesClip", &BackdropHub1Piece::kTalkStatesClip},
    {"kSpeechAppearClip", &BackdropHub1Piece::kSpeechAppearClip},
    {"kSpeechDisappearClip", &BackdropHub1Piece::kSpeechDisappearClip},
    {"kC1PlayersClip", &BackdropHub1Piece::kPlayersClips[0]},
    {"kC2PlayersClip", &BackdropHub1Piece::kPlayersClips[1]},
    {"kC1P1Level1", &BackdropHub1Piece::kDoorClips[0][0][0]},
    {"kC1P1Level2", &BackdropHub1Piece::kDoorClips[0][0][1]},
    {"kC1P1Level3", &BackdropHub1Piece::kDoorClips[0][0][2]},
    {"kC1P1Level4", &BackdropHub1Piece::kDoorClips[0][0][3]},
    {"kC1P1Level5", &BackdropHub1Piece::kDoorClips[0][0][4]},
    {"kC1P1Level6", &BackdropHub1Piece::kDoorClips[0][0][5]},
    {"kC1P1Level7", &BackdropHub1Piece::kDoorClips[0][0][6]},
    {"kC1P1Level8", &BackdropHub1Piece::kDoorClips[0][0][7]},
    {"kC1P1Level9", &BackdropHub1Piece::kDoorClips[0][0][8]},
    {"kC1P1Finale1", &BackdropHub1Piece::kDoorClips[0][0][9]},
    {"kC1P1Finale2", &BackdropHub1Piece::kDoorClips[0][0][10]},
    {"kC1P1Encore1", &BackdropHub1Piece::kDoorClips[0][0][11]},
    {"kC1P1Encore2", &BackdropHub1Piece::kDoorClips[0][0][12]},
    {"kC1P1Encore3", &BackdropHub1Piece::kDoorClips[0][0][13]},
    {"kC1P2Level1", &BackdropHub1Piece::kDoorClips[0][1][0]},
    {"kC1P2Level2", &BackdropHub1Piece::kDoorClips[0][1][1]},
    {"kC1P2Level3", &BackdropHub1Piece::kDoorClips[0][1][2]},
    {"kC1P2Level4", &BackdropHub1Piece::kDoorClips[0][1][3]},
    {"kC1P2Level5", &BackdropHub1Piece::kDoorClips[0][1][4]},
    {"kC1P2Level6", &BackdropHub1Piece::kDoorClips[0][1][5]},
    {"kC1P2Level7", &BackdropHub1Piece::kDoorClips[0][1][6]},
    {"kC1P2Level8", &BackdropHub1Piece::kDoorClips[0][1][7]},
    {"kC1P2Level9", &BackdropHub1Piece::kDoorClips[0][1][8]},
    {"kC1P2Finale1", &BackdropHub1Piece::kDoorClips[0][1][9]},
    {"kC1P2Finale2", &BackdropHub1Piece::kDoorClips[0][1][10]},
    {"kC1P2Encore1", &BackdropHub1Piece::kDoorClips[0][1][11]},
    {"kC1P2Encore2", &BackdropHub1Piece::kDoorClips[0][1][12]},
    {"kC1P2Encore3", &BackdropHub1Piece::kDoorClips[0][1][13]},
    {"kC2P1Level1", &BackdropHub1Piece::kDoorClips[1][0][0]},
    {"kC2P1Level2", &BackdropHub1Piece::kDoorClips[1][0][1]},
    {"kC2P1Level3", &BackdropHub1Piece::kDoorClips[1][0][2]},
    {"kC2P1Level4", &BackdropHub1Piece::kDoorClips[1][0][3]},
    {"kC2P1Level5", &BackdropHub1Piece::kDoorClips[1][0][4]},
    {"kC2P1Level6", &BackdropHub1Piece::kDoorClips[1][0][5]},
    {"kC2P1Level7", &BackdropHub1Piece::kDoorClips[1][0][6]},
    {"kC2P1Level8", &BackdropHub1Piece::kDoorClips[1][0][7]},
    {"kC2P1Level9", &BackdropHub1Piece::kDoorClips[1][0][8]},
    {"kC2P1Finale1", &BackdropHub1Piece::kDoorClips[1][0][9]},
    {"kC2P1Finale2", &BackdropHub1Piece::kDoorClips[1][0][10]},
    {"kC2P1Encore1", &BackdropHub1Piece::kDoorClips[1][0][11]},
    {"kC2P1Encore2", &BackdropHub1Piece::kDoorClips[1][0][12]},
    {"kC2P1Encore3", &BackdropHub1Piece::kDoorClips[1][0][13]},
    {"kC2P2Level1", &BackdropHub1Piece::kDoorClips[1][1][0]},
    {"kC2P2Level2", &BackdropHub1Piece::kDoorClips[1][1][1]},
    {"kC2P2Level3", &BackdropHub1Piece::kDoorClips[1][1][2]},
    {"kC2P2Level4", &BackdropHub1Piece::kDoorClips[1][1][3]},
    {"kC2P2Level5", &BackdropHub1Piece::kDoorClips[1][1][4]},
    {"kC2P2Level6", &BackdropHub1Piece::kDoorClips[1][1][5]},
    {"kC2P2Level7", &BackdropHub1Piece::kDoorClips[1][1][6]},
    {"kC2P2Level8", &BackdropHub1Piece::kDoorClips[1][1][7]},
    {"kC2P2Level9", &BackdropHub1Piece::kDoorClips[1][1][8]},
    {"kC2P2Finale1", &BackdropHub1Piece::kDoorClips[1][1][9]},
    {"kC2P2Finale2", &BackdropHub1Piece::kDoorClips[1][1][10]},
    {"kC2P2Encore1", &BackdropHub1Piece::kDoorClips[1][1][11]},
    {"kC2P2Encore2", &BackdropHub1Piece::kDoorClips[1][1][12]},
    {"kC2P2Encore3", &BackdropHub1Piece::kDoorClips[1][1][13]},
};
}  // namespace

// The set stores pointers to the two tables, which have static storage and so outlive every piece.
// The sizes come from std::size, so an added row is counted without another edit. ClipsOf in the
// asset registry finds this same member, which keeps the names reported there equal to the names
// used by Load.
const PieceClipSet BackdropHub1Piece::kClipSet = {
    kBackdropHub1PieceBound, std::size(kBackdropHub1PieceBound), nullptr, 0, kHub1Named, std::size(kHub1Named)};

// Replaces the load of BackdropPiece, which brings in the animation alone and would leave the ids
// of this class unbound. kClipSet is a static member and not virtual, so the name means this hub's
// set here, and a class derived from this one would still load with it.
int BackdropHub1Piece::Load(PlatformRenderer* owner, const char* fileName) {
  // Any nonzero result becomes 1, the failure value of the shared load, and leaves before the talk
  // states are touched.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // Has to follow the load, because kTalkStatesClip gets its id from the bindings. The last frame
  // is the one without a bubble, so a fresh hub stays quiet until ShowSpeechAppear is called.
  SetClipToLastFrame(GetAnim(), kTalkStatesClip);
  return 0;
}

// Moves two clips together: the talk states choose which phase is shown, and the appearing clip is
// rewound so that a repeated call starts it from frame 0 again. Without a live animation the call
// does nothing and isn't remembered for later.
void BackdropHub1Piece::ShowSpeechAppear() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kTalkStatesClip, 0);
  anim->SetClipFrame(kSpeechAppearClip, 0);
}

// Counterpart of ShowSpeechAppear, with talk state 1 and the other clip. It doesn't check that a
// bubble was showing, so a call without an earlier ShowSpeechAppear also starts the disappearing
// clip. The talk states are set to frame 1 here, not to the end frame that Load picks.
void BackdropHub1Piece::ShowSpeechDisappear() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kTalkStatesClip, 1);
  anim->SetClipFrame(kSpeechDisappearClip, 0);
}

// BackdropHub2Piece
i32 BackdropHub2Piece::kPlayersClips[BackdropHub2Piece::kChapterCount] = {-1, -1};
// First index 0 is chapter 3 and 1 is chapter 4, since SetDoorFrame subtracts kFirstChapter. The
// arrays belong to this class alone, so loading hub 2 leaves the ids of hub 1 as they are.
i32 BackdropHub2Piece::kDoorClips[BackdropHub2Piece::kChapterCount][2][kHubDoorSlots] = {
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}};

namespace {
// The number in the name is the real chapter while the index starts at 0 for each hub.
// SetDoorFrame(0, 3, 0, frame) gives chapter 4, then 4 - 3 = 1, and reaches kDoorClips[1][0][0],
// bound to "kC4P1Level1". A chapterIndex of 1 gives chapter 2, which is below kFirstChapter, and
// changes nothing.
const ClipSlot kBackdropHub2PieceBound[] = {
    {"kC3PlayersClip", &BackdropHub2Piece::kPlayersClips[0]},
    {"kC4PlayersClip", &BackdropHub2Piece::kPlayersClips[1]},
    {"kC3P1Level1", &BackdropHub2Piece::kDoorClips[0][0][0]},
    {"kC3P1Level2", &BackdropHub2Piece::kDoorClips[0][0][1]},
    {"kC3P1Level3", &BackdropHub2Piece::kDoorClips[0][0][2]},
    {"kC3P1Level4", &BackdropHub2Piece::kDoorClips[0][0][3]},
    {"kC3P1Level5", &BackdropHub2Piece::kDoorClips[0][0][4]},
    {"kC3P1Level6", &BackdropHub2Piece::kDoorClips[0][0][5]},
    {"kC3P1Level7", &BackdropHub2Piece::kDoorClips[0][0][6]},
    {"kC3P1Level8", &BackdropHub2Piece::kDoorClips[0][0][7]},
    {"kC3P1Level9", &BackdropHub2Piece::kDoorClips[0][0][8]},
    {"kC3P1Finale1", &BackdropHub2Piece::kDoorClips[0][0][9]},
    {"kC3P1Finale2", &BackdropHub2Piece::kDoorClips[0][0][10]},
    {"kC3P1Encore1", &BackdropHub2Piece::kDoorClips[0][0][11]},
    {"kC3P1Encore2", &BackdropHub2Piece::kDoorClips[0][0][12]},
    {"kC3P1Encore3", &BackdropHub2Piece::kDoorClips[0][0][13]},
    {"kC3P2Level1", &BackdropHub2Piece::kDoorClips[0][1][0]},
    {"kC3P2Level2", &BackdropHub2Piece::kDoorClips[0][1][1]},
    {"kC3P2Level3", &BackdropHub2Piece::kDoorClips[0][1][2]},
    {"kC3P2Level4", &BackdropHub2Piece::kDoorClips[0][1][3]},
    {"kC3P2Level5", &BackdropHub2Piece::kDoorClips[0][1][4]},
    {"kC3P2Level6", &BackdropHub2Piece::kDoorClips[0][1][5]},
    {"kC3P2Level7", &BackdropHub2Piece::kDoorClips[0][1][6]},
    {"kC3P2Level8", &BackdropHub2Piece::kDoorClips[0][1][7]},
    {"kC3P2Level9", &BackdropHub2Piece::kDoorClips[0][1][8]},
    {"kC3P2Finale1", &BackdropHub2Piece::kDoorClips[0][1][9]},
    {"kC3P2Finale2", &BackdropHub2Piece::kDoorClips[0][1][10]},
    {"kC3P2Encore1", &BackdropHub2Piece::kDoorClips[0][1][11]},
    {"kC3P2Encore2", &BackdropHub2Piece::kDoorClips[0][1][12]},
    {"kC3P2Encore3", &BackdropHub2Piece::kDoorClips[0][1][13]},
    {"kC4P1Level1", &BackdropHub2Piece::kDoorClips[1][0][0]},
    {"kC4P1Level2", &BackdropHub2Piece::kDoorClips[1][0][1]},
    {"kC4P1Level3", &BackdropHub2Piece::kDoorClips[1][0][2]},
    {"kC4P1Level4", &BackdropHub2Piece::kDoorClips[1][0][3]},
    {"kC4P1Level5", &BackdropHub2Piece::kDoorClips[1][0][4]},
    {"kC4P1Level6", &BackdropHub2Piece::kDoorClips[1][0][5]},
    {"kC4P1Level7", &BackdropHub2Piece::kDoorClips[1][0][6]},
    {"kC4P1Level8", &BackdropHub2Piece::kDoorClips[1][0][7]},
    {"kC4P1Level9", &BackdropHub2Piece::kDoorClips[1][0][8]},
    {"kC4P1Finale1", &BackdropHub2Piece::kDoorClips[1][0][9]},
    {"kC4P1Finale2", &BackdropHub2Piece::kDoorClips[1][0][10]},
    {"kC4P1Encore1", &BackdropHub2Piece::kDoorClips[1][0][11]},
    {"kC4P1Encore2", &BackdropHub2Piece::kDoorClips[1][0][12]},
    {"kC4P1Encore3", &BackdropHub2Piece::kDoorClips[1][0][13]},
    {"kC4P2Level1", &BackdropHub2Piece::kDoorClips[1][1][0]},
    {"kC4P2Level2", &BackdropHub2Piece::kDoorClips[1][1][1]},
    {"kC4P2Level3", &BackdropHub2Piece::kDoorClips[1][1][2]},
    {"kC4P2Level4", &BackdropHub2Piece::kDoorClips[1][1][3]},
    {"kC4P2Level5", &BackdropHub2Piece::kDoorClips[1][1][4]},
    {"kC4P2Level6", &BackdropHub2Piece::kDoorClips[1][1][5]},
    {"kC4P2Level7", &BackdropHub2Piece::kDoorClips[1][1][6]},
    {"kC4P2Level8", &BackdropHub2Piece::kDoorClips[1][1][7]},
    {"kC4P2Level9", &BackdropHub2Piece::kDoorClips[1][1][8]},
    {"kC4P2Finale1", &BackdropHub2Piece::kDoorClips[1][1][9]},
    {"kC4P2Finale2", &BackdropHub2Piece::kDoorClips[1][1][10]},
    {"kC4P2Encore1", &BackdropHub2Piece::kDoorClips[1][1][11]},
    {"kC4P2Encore2", &BackdropHub2Piece::kDoorClips[1][1][12]},
    {"kC4P2Encore3", &BackdropHub2Piece::kDoorClips[1][1][13]},
};
}  // namespace

// Only the first pair is filled: this hub has bound clips but no list of extra names like
// kHub1Named. Each null pointer goes with a count of 0.
const PieceClipSet BackdropHub2Piece::kClipSet = {
    kBackdropHub2PieceBound, std::size(kBackdropHub2PieceBound), nullptr, 0, nullptr, 0};

// Needed even though it sets no starting frame, because the inherited load would skip the bindings
// and SetPlayerCount and SetDoorFrame would work with ids still at -1. Player count and door
// frames are left to those two calls, made after a successful load.
int BackdropHub2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BackdropHub3Piece
i32 BackdropHub3Piece::kPlayersClips[BackdropHub3Piece::kChapterCount] = {-1, -1};
// Rows are chapter 5 and then chapter 6, each with the first player's 14 doors before the second
// player's.
i32 BackdropHub3Piece::kDoorClips[BackdropHub3Piece::kChapterCount][2][kHubDoorSlots] = {
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}};

namespace {
// Holds 2 player-count rows and 56 door rows. SetDoorFrame(1, 4, 13, frame) gives chapter 5 and
// index 5 - 5 = 0, so it uses kDoorClips[0][1][13], bound to "kC5P2Encore3". Slot 14 would be past
// the last door and is turned away before the array is read.
const ClipSlot kBackdropHub3PieceBound[] = {
    {"kC5PlayersClip", &BackdropHub3Piece::kPlayersClips[0]},
    {"kC6PlayersClip", &BackdropHub3Piece::kPlayersClips[1]},
    {"kC5P1Level1", &BackdropHub3Piece::kDoorClips[0][0][0]},
    {"kC5P1Level2", &BackdropHub3Piece::kDoorClips[0][0][1]},
    {"kC5P1Level3", &BackdropHub3Piece::kDoorClips[0][0][2]},
    {"kC5P1Level4", &BackdropHub3Piece::kDoorClips[0][0][3]},
    {"kC5P1Level5", &BackdropHub3Piece::kDoorClips[0][0][4]},
    {"kC5P1Level6", &BackdropHub3Piece::kDoorClips[0][0][5]},
    {"kC5P1Level7", &BackdropHub3Piece::kDoorClips[0][0][6]},
    {"kC5P1Level8", &BackdropHub3Piece::kDoorClips[0][0][7]},
    {"kC5P1Level9", &BackdropHub3Piece::kDoorClips[0][0][8]},
    {"kC5P1Finale1", &BackdropHub3Piece::kDoorClips[0][0][9]},
    {"kC5P1Finale2", &BackdropHub3Piece::kDoorClips[0][0][10]},
    {"kC5P1Encore1", &BackdropHub3Piece::kDoorClips[0][0][11]},
    {"kC5P1Encore2", &BackdropHub3Piece::kDoorClips[0][0][12]},
    {"kC5P1Encore3", &BackdropHub3Piece::kDoorClips[0][0][13]},
    {"kC5P2Level1", &BackdropHub3Piece::kDoorClips[0][1][0]},
    {"kC5P2Level2", &BackdropHub3Piece::kDoorClips[0][1][1]},
    {"kC5P2Level3", &BackdropHub3Piece::kDoorClips[0][1][2]},
    {"kC5P2Level4", &BackdropHub3Piece::kDoorClips[0][1][3]},
    {"kC5P2Level5", &BackdropHub3Piece::kDoorClips[0][1][4]},
    {"kC5P2Level6", &BackdropHub3Piece::kDoorClips[0][1][5]},
    {"kC5P2Level7", &BackdropHub3Piece::kDoorClips[0][1][6]},
    {"kC5P2Level8", &BackdropHub3Piece::kDoorClips[0][1][7]},
    {"kC5P2Level9", &BackdropHub3Piece::kDoorClips[0][1][8]},
    {"kC5P2Finale1", &BackdropHub3Piece::kDoorClips[0][1][9]},
    {"kC5P2Finale2", &BackdropHub3Piece::kDoorClips[0][1][10]},
    {"kC5P2Encore1", &BackdropHub3Piece::kDoorClips[0][1][11]},
    {"kC5P2Encore2", &BackdropHub3Piece::kDoorClips[0][1][12]},
    {"kC5P2Encore3", &BackdropHub3Piece::kDoorClips[0][1][13]},
    {"kC6P1Level1", &BackdropHub3Piece::kDoorClips[1][0][0]},
    {"kC6P1Level2", &BackdropHub3Piece::kDoorClips[1][0][1]},
    {"kC6P1Level3", &BackdropHub3Piece::kDoorClips[1][0][2]},
    {"kC6P1Level4", &BackdropHub3Piece::kDoorClips[1][0][3]},
    {"kC6P1Level5", &BackdropHub3Piece::kDoorClips[1][0][4]},
    {"kC6P1Level6", &BackdropHub3Piece::kDoorClips[1][0][5]},
    {"kC6P1Level7", &BackdropHub3Piece::kDoorClips[1][0][6]},
    {"kC6P1Level8", &BackdropHub3Piece::kDoorClips[1][0][7]},
    {"kC6P1Level9", &BackdropHub3Piece::kDoorClips[1][0][8]},
    {"kC6P1Finale1", &BackdropHub3Piece::kDoorClips[1][0][9]},
    {"kC6P1Finale2", &BackdropHub3Piece::kDoorClips[1][0][10]},
    {"kC6P1Encore1", &BackdropHub3Piece::kDoorClips[1][0][11]},
    {"kC6P1Encore2", &BackdropHub3Piece::kDoorClips[1][0][12]},
    {"kC6P1Encore3", &BackdropHub3Piece::kDoorClips[1][0][13]},
    {"kC6P2Level1", &BackdropHub3Piece::kDoorClips[1][1][0]},
    {"kC6P2Level2", &BackdropHub3Piece::kDoorClips[1][1][1]},
    {"kC6P2Level3", &BackdropHub3Piece::kDoorClips[1][1][2]},
    {"kC6P2Level4", &BackdropHub3Piece::kDoorClips[1][1][3]},
    {"kC6P2Level5", &BackdropHub3Piece::kDoorClips[1][1][4]},
    {"kC6P2Level6", &BackdropHub3Piece::kDoorClips[1][1][5]},
    {"kC6P2Level7", &BackdropHub3Piece::kDoorClips[1][1][6]},
    {"kC6P2Level8", &BackdropHub3Piece::kDoorClips[1][1][7]},
    {"kC6P2Level9", &BackdropHub3Piece::kDoorClips[1][1][8]},
    {"kC6P2Finale1", &BackdropHub3Piece::kDoorClips[1][1][9]},
    {"kC6P2Finale2", &BackdropHub3Piece::kDoorClips[1][1][10]},
    {"kC6P2Encore1", &BackdropHub3Piece::kDoorClips[1][1][11]},
    {"kC6P2Encore2", &BackdropHub3Piece::kDoorClips[1][1][12]},
    {"kC6P2Encore3", &BackdropHub3Piece::kDoorClips[1][1][13]},
};
}  // namespace

// Must come after the table, because std::size needs the array's full type.
const PieceClipSet BackdropHub3Piece::kClipSet = {
    kBackdropHub3PieceBound, std::size(kBackdropHub3PieceBound), nullptr, 0, nullptr, 0};

// Binds through the set of hub 3. On failure it returns 1 and does nothing further, so the caller
// has to check the result before using the hub.
int BackdropHub3Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BackdropHub4Piece
i32 BackdropHub4Piece::kPlayersClips[BackdropHub4Piece::kChapterCount] = {-1};
// A single chapter still keeps the outer dimension, because the shared template indexes every
// hub's array as [chapter][player][slot].
i32 BackdropHub4Piece::kDoorClips[BackdropHub4Piece::kChapterCount][2][kHubDoorSlots] = {
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}};

namespace {
// With one chapter the first index is 0 in every row, leaving 1 + 2 * 14 = 29 rows. Only
// chapterIndex 6 acts on this hub: it gives chapter 7, the one value in the range from 7 up to but
// not including 8.
const ClipSlot kBackdropHub4PieceBound[] = {
    {"kC7PlayersClip", &BackdropHub4Piece::kPlayersClips[0]},
    {"kC7P1Level1", &BackdropHub4Piece::kDoorClips[0][0][0]},
    {"kC7P1Level2", &BackdropHub4Piece::kDoorClips[0][0][1]},
    {"kC7P1Level3", &BackdropHub4Piece::kDoorClips[0][0][2]},
    {"kC7P1Level4", &BackdropHub4Piece::kDoorClips[0][0][3]},
    {"kC7P1Level5", &BackdropHub4Piece::kDoorClips[0][0][4]},
    {"kC7P1Level6", &BackdropHub4Piece::kDoorClips[0][0][5]},
    {"kC7P1Level7", &BackdropHub4Piece::kDoorClips[0][0][6]},
    {"kC7P1Level8", &BackdropHub4Piece::kDoorClips[0][0][7]},
    {"kC7P1Level9", &BackdropHub4Piece::kDoorClips[0][0][8]},
    {"kC7P1Finale1", &BackdropHub4Piece::kDoorClips[0][0][9]},
    {"kC7P1Finale2", &BackdropHub4Piece::kDoorClips[0][0][10]},
    {"kC7P1Encore1", &BackdropHub4Piece::kDoorClips[0][0][11]},
    {"kC7P1Encore2", &BackdropHub4Piece::kDoorClips[0][0][12]},
    {"kC7P1Encore3", &BackdropHub4Piece::kDoorClips[0][0][13]},
    {"kC7P2Level1", &BackdropHub4Piece::kDoorClips[0][1][0]},
    {"kC7P2Level2", &BackdropHub4Piece::kDoorClips[0][1][1]},
    {"kC7P2Level3", &BackdropHub4Piece::kDoorClips[0][1][2]},
    {"kC7P2Level4", &BackdropHub4Piece::kDoorClips[0][1][3]},
    {"kC7P2Level5", &BackdropHub4Piece::kDoorClips[0][1][4]},
    {"kC7P2Level6", &BackdropHub4Piece::kDoorClips[0][1][5]},
    {"kC7P2Level7", &BackdropHub4Piece::kDoorClips[0][1][6]},
    {"kC7P2Level8", &BackdropHub4Piece::kDoorClips[0][1][7]},
    {"kC7P2Level9", &BackdropHub4Piece::kDoorClips[0][1][8]},
    {"kC7P2Finale1", &BackdropHub4Piece::kDoorClips[0][1][9]},
    {"kC7P2Finale2", &BackdropHub4Piece::kDoorClips[0][1][10]},
    {"kC7P2Encore1", &BackdropHub4Piece::kDoorClips[0][1][11]},
    {"kC7P2Encore2", &BackdropHub4Piece::kDoorClips[0][1][12]},
    {"kC7P2Encore3", &BackdropHub4Piece::kDoorClips[0][1][13]},
};
}  // namespace

// Being a member of this class, it hides the set inherited from BackdropPiece, both in Load and in
// the registry's ClipsOf.
const PieceClipSet BackdropHub4Piece::kClipSet = {
    kBackdropHub4PieceBound, std::size(kBackdropHub4PieceBound), nullptr, 0, nullptr, 0};

// Turns any nonzero result of LoadPieceClips into 1. No clip is placed here, so the caller sets
// the player count and the doors afterwards.
int BackdropHub4Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BackdropHub5Piece
i32 BackdropHub5Piece::kPlayersClips[BackdropHub5Piece::kChapterCount] = {-1};
// Same shape as in hub 4: one chapter, two players, 14 slots, all unbound at start.
i32 BackdropHub5Piece::kDoorClips[BackdropHub5Piece::kChapterCount][2][kHubDoorSlots] = {
    {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}};

namespace {
// Chapter 8 is the last one: chapterIndex 7 passes the range check here and is ignored by the
// other four hubs. SetDoorFrame(0, 7, 9, frame) reaches kDoorClips[0][0][9], bound to
// "kC8P1Finale1".
const ClipSlot kBackdropHub5PieceBound[] = {
    {"kC8PlayersClip", &BackdropHub5Piece::kPlayersClips[0]},
    {"kC8P1Level1", &BackdropHub5Piece::kDoorClips[0][0][0]},
    {"kC8P1Level2", &BackdropHub5Piece::kDoorClips[0][0][1]},
    {"kC8P1Level3", &BackdropHub5Piece::kDoorClips[0][0][2]},
    {"kC8P1Level4", &BackdropHub5Piece::kDoorClips[0][0][3]},
    {"kC8P1Level5", &BackdropHub5Piece::kDoorClips[0][0][4]},
    {"kC8P1Level6", &BackdropHub5Piece::kDoorClips[0][0][5]},
    {"kC8P1Level7", &BackdropHub5Piece::kDoorClips[0][0][6]},
    {"kC8P1Level8", &BackdropHub5Piece::kDoorClips[0][0][7]},
    {"kC8P1Level9", &BackdropHub5Piece::kDoorClips[0][0][8]},
    {"kC8P1Finale1", &BackdropHub5Piece::kDoorClips[0][0][9]},
    {"kC8P1Finale2", &BackdropHub5Piece::kDoorClips[0][0][10]},
    {"kC8P1Encore1", &BackdropHub5Piece::kDoorClips[0][0][11]},
    {"kC8P1Encore2", &BackdropHub5Piece::kDoorClips[0][0][12]},
    {"kC8P1Encore3", &BackdropHub5Piece::kDoorClips[0][0][13]},
    {"kC8P2Level1", &BackdropHub5Piece::kDoorClips[0][1][0]},
    {"kC8P2Level2", &BackdropHub5Piece::kDoorClips[0][1][1]},
    {"kC8P2Level3", &BackdropHub5Piece::kDoorClips[0][1][2]},
    {"kC8P2Level4", &BackdropHub5Piece::kDoorClips[0][1][3]},
    {"kC8P2Level5", &BackdropHub5Piece::kDoorClips[0][1][4]},
    {"kC8P2Level6", &BackdropHub5Piece::kDoorClips[0][1][5]},
    {"kC8P2Level7", &BackdropHub5Piece::kDoorClips[0][1][6]},
    {"kC8P2Level8", &BackdropHub5Piece::kDoorClips[0][1][7]},
    {"kC8P2Level9", &BackdropHub5Piece::kDoorClips[0][1][8]},
    {"kC8P2Finale1", &BackdropHub5Piece::kDoorClips[0][1][9]},
    {"kC8P2Finale2", &BackdropHub5Piece::kDoorClips[0][1][10]},
    {"kC8P2Encore1", &BackdropHub5Piece::kDoorClips[0][1][11]},
    {"kC8P2Encore2", &BackdropHub5Piece::kDoorClips[0][1][12]},
    {"kC8P2Encore3", &BackdropHub5Piece::kDoorClips[0][1][13]},
};
}  // namespace

// Takes its count from the table, so a row added above reaches both Load and the asset registry.
const PieceClipSet BackdropHub5Piece::kClipSet = {
    kBackdropHub5PieceBound, std::size(kBackdropHub5PieceBound), nullptr, 0, nullptr, 0};

// Writes its ids into the statics of hub 5, so a second instance loaded later binds the same
// variables again.
int BackdropHub5Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
